/*
 * Tests the limits of JsonDocument. Parsing and writing are both bounded by kJsonMaxDepth, and a
 * refused parse leaves the document reading as "null". Objects and arrays with tens of thousands
 * of members parse, and so does a 4 MiB string. Sparse arrays store far writes as holes that take
 * no memory each, print as null and shift when removed. Many paths and very long paths read the
 * same on repeated lookups. Each test builds its own document; residentBytes and nested are shared
 * helpers.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "json/JsonDocument.h"
#include "json/JsonValue.h"

namespace vd {
namespace {

// Resident memory of the process in bytes, from /proc/self/status.
long long residentBytes() {
    // Returns -1 when the file cannot be opened or has no VmRSS line, which makes the caller's
    // ASSERT_GT fail rather than measure nothing.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind at position 0 is a prefix test. The VmRSS figure is given in kB, hence the factor
        // 1024, and stoll skips the blanks after the tag and stops at " kB".
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    }
    return -1;
}

// Wraps inner in depth copies of open and close. For example, nested(2, "[", "]") gives "[[]]",
// and nested(2, "{\"a\":", "}", "{}") gives {"a":{"a":{}}}.
std::string nested(int depth, const char* open, const char* close, const char* inner = "") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(JsonLimits, NestingUpToTheLimitOnly) {
    // Each result is both the parse outcome and whether toText reproduces the input. The object
    // rows use one wrapper fewer plus the inner "{}", so their depth equals the array rows'. The
    // unclosed row must fail even though it has no closers at all.
    struct Row {
        const char* name;
        std::string text;
        bool result;
    } rows[] = {
        {"arrays at the limit", nested(kJsonMaxDepth, "[", "]"), true},
        {"arrays past the limit", nested(kJsonMaxDepth + 1, "[", "]"), false},
        {"objects at the limit", nested(kJsonMaxDepth - 1, "{\"a\":", "}", "{}"), true},
        {"objects past the limit", nested(kJsonMaxDepth, "{\"a\":", "}", "{}"), false},
        {"far past the limit", nested(200000, "[", "]"), false},
        {"unclosed, far past the limit", std::string(200000, '['), false},
    };
    for (const Row& row : rows) {
        JsonDocument document;
        EXPECT_EQ(document.parse(row.text), row.result) << "case " << row.name;
        // On failure the document prints as "null", so a refused parse keeps no partial tree.
        EXPECT_EQ(document.toText(), row.result ? row.text : "null") << "case " << row.name;
    }
}

// deep is kJsonMaxDepth-1 levels, and under member "a" of the object it sits exactly at the limit.
// One more bracket is one level too many, so that write must leave no member behind.
TEST(JsonLimits, WritesCannotNestDeeper) {
    JsonDocument document;
    const std::string deep = nested(kJsonMaxDepth - 1, "[", "]");
    document.setJson("a", deep);
    EXPECT_EQ(document.getJson("a"), deep);
    document.setJson("b", "[" + deep + "]");
    EXPECT_FALSE(document.hasValue("b"));
    document.appendElement(deep, "c", true);
    EXPECT_FALSE(document.hasValue("c"));
    // Read back with a quoted key, element 0 is stored as a member named "0". The count of 2 is
    // therefore "a" plus "0", and the refused writes added nothing.
    document.setElement(0, deep, true);
    EXPECT_EQ(document.getText("['0']", true), deep);
    EXPECT_EQ(document.memberCount(), 2);
    // The value still reads back as a whole.
    JsonDocument copy;
    // Reparsing the printed form proves the stored values never exceeded the depth a parse
    // accepts.
    EXPECT_TRUE(copy.parse(document.toText()));
    EXPECT_EQ(copy.toText(), document.toText());
    EXPECT_EQ(document.getDocument("a").toText(), deep);
}

TEST(JsonLimits, LargeObjectsAndArrays) {
    constexpr int kMembers = 60000;
    std::string text = "{";
    for (int i = 0; i < kMembers; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // The second "k0" replaces the first value but keeps its first position. Members stay
    // k0..k59999 plus "list", which is why the count is kMembers + 1 and names.front() is "k0".
    text += "\"k0\":\"last\",\"list\":[";
    for (int i = 0; i < kMembers; ++i) text += std::to_string(i) + ",";
    text += "0]}";

    JsonDocument document;
    ASSERT_TRUE(document.parse(text));
    EXPECT_EQ(document.memberCount(), kMembers + 1);
    EXPECT_EQ(document.getText("k0"), "last");
    const std::string last = std::to_string(kMembers - 1);
    EXPECT_EQ(document.getText("k" + last), last);
    EXPECT_EQ(document.getText("list[" + last + "]"), last);
    EXPECT_EQ(document.memberCount("list"), kMembers + 1);
    std::vector<Text> names;
    document.memberNames(names);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kMembers + 1));
    EXPECT_EQ(names.front(), "k0");
    EXPECT_EQ(names.back(), "list");
    // Writing an existing key changes it in place, and only the new key "fresh" raises the count
    // to kMembers + 2.
    document.setText("k5", "changed");
    document.setText("fresh", "new");
    EXPECT_EQ(document.getText("k5"), "changed");
    EXPECT_EQ(document.memberCount(), kMembers + 2);

    // 4 << 20 is 4 MiB. Parsing it replaces the large object, and the string reads back at full
    // length.
    const std::string big(4 << 20, 'x');
    EXPECT_TRUE(document.parse("[\"" + big + "\"]"));
    EXPECT_EQ(document.getText("[0]").size(), big.size());
}

// Holes cost nothing: twenty writes, each 2^20 places past the end, keep the array's length,
// elements and JSON form as the script gives them without a full value per hole.
TEST(JsonLimits, WritesFarPastTheEndCostNoMemoryPerHole) {
    // kGap is 1048576, so every write skips about a million indexes.
    constexpr std::size_t kGap = std::size_t{1} << 20;
    const long long before = residentBytes();
    ASSERT_GT(before, 0);
    JsonDocument document;
    document.reset(JsonDocument::kTypeArray);
    std::size_t length = 0;
    for (int i = 0; i < 20; ++i) {
        // Each index is the previous length plus kGap: 1048576, then 2097153, and so on. After 20
        // writes the length is 20 * (kGap + 1) = 20971540, with 20 real elements.
        length += kGap + 1;
        document.setElement(static_cast<int>(length - 1), std::to_string(i), true);
    }
    const long long grown = residentBytes() - before;
    // Resident size of the whole process is compared, so the 16 MiB bound leaves room for noise
    // while still ruling out a stored value per hole.
    EXPECT_LT(grown, 16LL << 20) << "bytes resident after the writes";

    EXPECT_EQ(document.getNumber("length"), static_cast<double>(length));
    EXPECT_EQ(document.memberCount(), 20);
    EXPECT_EQ(document.getText("[" + std::to_string(kGap) + "]"), "0");
    EXPECT_EQ(document.getText("[" + std::to_string(length - 1) + "]"), "19");
    // A hole reads as empty text and type -1, unlike a stored null.
    EXPECT_EQ(document.getText("[5]"), "");
    EXPECT_EQ(document.typeOf("[5]"), -1);
    std::vector<Text> names;
    ASSERT_EQ(document.memberNames(names), 20);
    EXPECT_EQ(names.front(), std::to_string(kGap));
    EXPECT_EQ(names.back(), std::to_string(length - 1));

    // A write past the last element but within reach still works; one beyond the reach does not.
    document.setElement(static_cast<int>(length + kGap), "x");
    EXPECT_EQ(document.getNumber("length"), static_cast<double>(length + kGap + 1));
    document.setElement(static_cast<int>(length + 3 * kGap), "y");
    EXPECT_EQ(document.getNumber("length"), static_cast<double>(length + kGap + 1));

    // Splicing a hole or an element moves the later ones down by one.
    document.removeElement(0);
    EXPECT_EQ(document.getText("[" + std::to_string(kGap - 1) + "]"), "0");
    // This removes the element "0". The count stays at 20 because "x" was added above. Element
    // "1", first at 2*kGap+1, has now moved down twice to 2*kGap-1.
    document.removeElement(static_cast<int>(kGap - 1));
    EXPECT_EQ(document.memberCount(), 20);
    EXPECT_EQ(document.getText("[" + std::to_string(2 * kGap - 1) + "]"), "1");
}

TEST(JsonLimits, HolesInJsonAndTextForms) {
    JsonDocument document;
    ASSERT_TRUE(document.parse("[1]"));
    // Indexes 1 and 2 become holes, printed as null, and the count includes only the two stored
    // elements.
    document.setElement(3, "4", true);
    EXPECT_EQ(document.toText(), "[1,null,null,4]");
    EXPECT_EQ(document.memberCount(), 2);
    document.setElement(1, "2", true);
    EXPECT_EQ(document.toText(), "[1,2,null,4]");
    document.setElement(2, "3", true);
    EXPECT_EQ(document.toText(), "[1,2,3,4]");
    EXPECT_EQ(document.memberCount(), 4);
    // Index 6 leaves holes at 4 and 5. Removing index 4 drops one hole, so 7 moves to index 5.
    document.setElement(6, "7", true);
    document.removeElement(4);
    EXPECT_EQ(document.toText(), "[1,2,3,4,null,7]");
    // -1 removes the last element, leaving the trailing hole as the final entry.
    document.removeElement(-1);
    EXPECT_EQ(document.toText(), "[1,2,3,4,null]");
    // The append lands after the trailing hole, at index 5.
    document.appendElement("6", "", true);
    EXPECT_EQ(document.toText(), "[1,2,3,4,null,6]");
    document.setText("a", "x");
    EXPECT_EQ(document.getDocument("[5]").toText(), "6");
}

// A document keeps the paths it has split only up to a bound; paths past it, and long ones, read
// the same.
TEST(JsonLimits, ManyAndLongPathsReadAlike) {
    // 3000 distinct paths, read in two rounds, so the second round runs after the store of split
    // paths has reached its bound. Each read must still give i*7.
    constexpr int kLines = 3000;
    std::string text = "{\"lines\":[";
    for (int i = 0; i < kLines; ++i) text += (i > 0 ? ",{\"w\":" : "{\"w\":") + std::to_string(i * 7) + "}";
    // A 400-character key holds an object whose single 300-character key has the value "deep".
    text += "],\"" + std::string(400, 'n') + "\":{\"" + std::string(300, 'm') + "\":\"deep\"}}";
    JsonDocument document;
    ASSERT_TRUE(document.parse(text));
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kLines; ++i) {
            ASSERT_EQ(document.getText("lines[" + std::to_string(i) + "].w"), std::to_string(i * 7)) << "line " << i;
        }
    }
    const std::string longPath = std::string(400, 'n') + "['" + std::string(300, 'm') + "']";
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(document.getText(longPath), "deep");
        EXPECT_EQ(document.typeOf(longPath), JsonDocument::kTypeString);
        // Descending past a string value gives empty text instead of failing.
        EXPECT_EQ(document.getText(longPath + ".x.y"), "");
    }
}

}  // namespace
}  // namespace vd
