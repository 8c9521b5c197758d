/*
 * Table test of RequestHeaders::add: each case runs its steps on a fresh RequestHeaders, checks
 * the boolean each add call returns, then compares the lines it would send, as rendered by
 * wireLines. The cases cover duplicate names, the if-new refusal, replacing, removing, coalescing
 * and refused blocks.
 */
#include "http/RequestHeaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vd {
namespace {

// The lines as they go out after Host and User-Agent.
std::string wireLines(const RequestHeaders& headers) {
    // Name and value are joined by a bare colon with no added space, so each expected string shows
    // the value exactly, and an empty value gives "A:\r\n".
    std::string out;
    for (const platform::RequestHeader& h : headers.lines()) out += h.name + ":" + h.value + "\r\n";
    return out;
}

TEST(RequestHeadersTest, AddHeadersModifiers) {
    struct Step {
        std::string lines;
        std::uint32_t modifiers;
        bool result;
    };
    // One scenario: its steps run in order on one RequestHeaders, and expected holds the whole
    // result after the last step.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string expected;  // header lines after Host and User-Agent
    };
    const std::uint32_t addReplace = kAddHeaderAdd | kAddHeaderReplace;
    // In the if-new block case the call returns false because A is already present, yet B:3 from
    // the same block is still added; plain replace on an absent name returns false and adds
    // nothing.
    const Case cases[] = {
        {"add keeps duplicates", {{"A:1", kAddHeaderAdd, true}, {"A:2", kAddHeaderAdd, true}}, "A:1\r\nA:2\r\n"},
        {"no modifier adds", {{"A:1", 0, true}}, "A:1\r\n"},
        {"if-new refuses a present name in any case",
         {{"A:1", kAddHeaderAdd, true}, {"a:2", kAddHeaderIfNew, false}}, "A:1\r\n"},
        {"if-new takes the new lines of a block", {{"A:1", 0, true}, {"A:2\r\nB:3", kAddHeaderIfNew, false}}, "A:1\r\nB:3\r\n"},
        {"replace alone needs a present header", {{"A:1", kAddHeaderReplace, false}}, ""},
        {"replace replaces the first", {{"A:1\r\nB:2", 0, true}, {"A:9", kAddHeaderReplace, true}}, "A:9\r\nB:2\r\n"},
        {"replace with an empty value removes", {{"A:1\r\nB:2", 0, true}, {"A:", kAddHeaderReplace, true}}, "B:2\r\n"},
        {"add-or-replace with an empty value adds nothing", {{"A:", addReplace, true}}, ""},
        {"plain add of an empty value sends the name alone", {{"A:", kAddHeaderAdd, true}}, "A:\r\n"},
        {"coalesce with a comma", {{"A:1", 0, true}, {"A:2", kAddHeaderCoalesceWithComma, true}}, "A:1, 2\r\n"},
        {"coalesce with a semicolon", {{"A:1", 0, true}, {"A:2", kAddHeaderCoalesceWithSemicolon, true}}, "A:1; 2\r\n"},
        {"value kept exactly as given", {{"A:  spaced ", 0, true}}, "A:  spaced \r\n"},
        {"a line without a colon is refused", {{"nonsense", 0, false}}, ""},
        {"an empty block is refused", {{"", 0, false}}, ""},
        {"own Accept, Content-Type and Expect replace the stack's",
         {{"Accept:x/y\r\nContent-Type:a/b\r\nExpect:nothing", 0, true}}, "Accept:x/y\r\nContent-Type:a/b\r\nExpect:nothing\r\n"},
    };
    for (const Case& c : cases) {
        // A new object per case keeps headers from one case out of the next.
        RequestHeaders headers;
        for (const Step& s : c.steps) EXPECT_EQ(headers.add(s.lines, s.modifiers), s.result) << c.name << ": " << s.lines;
        EXPECT_EQ(wireLines(headers), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace vd
