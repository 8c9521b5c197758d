/*
 * Each case seeds a Generator, makes a JSON text of depth one to five, mutates it half the time
 * and parses it. The parse result is checked against the whole value's type code, against the JSON
 * library's reading and by a write-and-reread round trip, and then twelve random paths go through
 * checkPath. A copy sharing the value then takes six random writes. The original must then write
 * the same text, and four more paths are checked on the changed value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/JsonDocument.h"
#include "json/NumberText.h"
#include "platform/text/CodePage.h"

// Random and mutated JSON texts and paths against every operation, with fixed seeds. Besides not
// crashing, the operations must agree with each other.
namespace vd {
namespace {

// Concatenations start from a std::string where g++ 12 at -O3 reports a false -Wrestrict for a
// leading literal.
class Generator {
public:
    // One seed fixes every choice in a case, so the seed named in a failure's context reproduces
    // it.
    explicit Generator(std::uint64_t seed) : random_(seed) {}

    int below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }

    // The pool holds names a bare dotted path cannot spell, such as a digit, one with a comma, one
    // with a space and the empty name, so paths both fail and go through quoted brackets.
    std::string name() {
        static const char* const kNames[] = {"a", "b", "words", "words_result", "result", "0", "1", "length",
                                             "a,b", "in", "k_2", "$x", "颜色", "toJSONString", "", "a b"};
        return kNames[below(static_cast<int>(std::size(kNames)))];
    }

    std::string number() {
        switch (below(6)) {
        case 0: return std::to_string(below(1000) - 500);
        case 1: return ecmaNumberToString(static_cast<double>(random_()) / 1e9);
        // Any 64 random bits taken as a double; the infinities and NaNs they can form have no JSON
        // text, so those draws become 1e308.
        case 2: {
            double value = 0;
            const std::uint64_t bits = random_();
            std::memcpy(&value, &bits, sizeof value);
            return std::isfinite(value) ? ecmaNumberToString(value) : "1e308";
        }
        case 3: return "1e21";
        case 4: return "-0.0";
        default: return "97.02147674560547";
        }
    }

    // Zero to five pieces, each already a JSON escape or raw character, including a surrogate pair
    // and characters the writer must escape.
    std::string stringLiteral() {
        static const char* const kPieces[] = {"a", "Z", " ", "\\\"", "\\\\", "\\n", "\\u0000", "\\u00ad", "\\u2028",
                                              "\\ud83d\\ude00", "中", "苏HS", "'", ",", "\\/", "\\uFFFF", "\\t"};
        std::string text = "\"";
        for (int n = below(6); n > 0; --n) text += kPieces[below(static_cast<int>(std::size(kPieces)))];
        return text + "\"";
    }

    std::string json(int depth) {
        // At depth zero only the five scalar kinds can be drawn, which ends the recursion; above
        // it three of the eight kinds are containers.
        const int kind = depth <= 0 ? below(5) : below(8);
        switch (kind) {
        case 0: return "null";
        case 1: return chance(50) ? "true" : "false";
        case 2: return number();
        case 3:
        case 4: return stringLiteral();
        case 5:
        case 6: {
            std::string text = "{";
            for (int n = below(5); n > 0; --n) {
                text += std::string("\"") + name() + "\"" + space() + ":" + space() + json(depth - 1);
                if (n > 1) text += ",";
            }
            return text + "}";
        }
        default: {
            std::string text = "[";
            for (int n = below(5); n > 0; --n) {
                text += space() + json(depth - 1);
                if (n > 1) text += ",";
            }
            return text + "]";
        }
        }
    }

    std::string space() { return chance(80) ? "" : (chance(50) ? " " : "\n\t"); }

    // One to three edits at a position from 0 to the size, so an insert may append: erase up to
    // three bytes, insert a token, cut the text there, or overwrite one byte, which is skipped at
    // the end.
    std::string mutate(std::string text) {
        // The NUL token gets an explicit length because a view of the literal alone would stop at
        // the NUL and be empty.
        static constexpr std::string_view kTokens[] = {"[", "]",  "{",    "}", "\"",    ",",    ":",
                                                       "\\u", "\\", "'",    "\x81", "\xff", "\x81\x5b", "1e999",
                                                       "-", ".",  "null", "/*", "\n", std::string_view("\0", 1)};
        for (int n = 1 + below(3); n > 0; --n) {
            const std::size_t at = text.empty() ? 0 : static_cast<std::size_t>(below(static_cast<int>(text.size()) + 1));
            switch (below(4)) {
            case 0: text.erase(at, static_cast<std::size_t>(below(4))); break;
            case 1: text.insert(at, kTokens[below(static_cast<int>(std::size(kTokens)))]); break;
            case 2: text.resize(at); break;
            default:
                if (!text.empty() && at < text.size()) text[at] = static_cast<char>(below(256));
                break;
            }
        }
        return text;
    }

    // About 15% of paths start with a top-level index, most others with a name and a few with
    // nothing; later indices run from -1 to 3, so negative ones occur, and a fifth of paths are
    // mutated.
    std::string path() {
        std::string path;
        if (chance(15)) {
            path = std::string("[") + std::to_string(below(4)) + "]";
        } else if (chance(90)) {
            path = name();
        }
        for (int n = below(4); n > 0; --n) {
            switch (below(4)) {
            case 0: path += std::string(".") + name(); break;
            case 1: path += std::string("[") + std::to_string(below(5) - 1) + "]"; break;
            case 2: path += std::string("['") + name() + "']"; break;
            default: path += std::string("[\"") + name() + "\"]"; break;
            }
        }
        return chance(20) ? mutate(path) : path;
    }

private:
    std::mt19937_64 random_;
};

// The readers must agree with each other on any path.
void checkPath(const JsonDocument& document, const std::string& path, const std::string& context) {
    const int type = document.typeOf(path);
    EXPECT_TRUE(type == -1 || type == 0 || type == 1 || type == 2 || type == 4 || type == 5 || type == 6) << context;
    const bool present = document.hasValue(path);
    if (path.empty()) {
        // Only typeOf and the counters address the whole value.
        EXPECT_FALSE(present) << context;
        EXPECT_EQ(document.getText(path), "") << context;
        EXPECT_EQ(document.getJson(path), "") << context;
    } else if (type == 1 || type == 2 || type == 4 || type == 5 || type == 6) {
        EXPECT_TRUE(present) << context;
    } else {
        EXPECT_FALSE(present) << context;
    }
    const Text text = document.getText(path);
    const Text json = document.getText(path, true);
    const double number = document.getNumber(path);
    // For a number, plain text must equal formatNumber13g of the value getNumber returns.
    if (type == 2 && !path.empty()) {
        EXPECT_EQ(text, formatNumber13g(number)) << context;
    }
    // getJson refuses a path starting with a bracket, so it is compared only for the others.
    if (!path.empty() && path[0] != '[') {
        EXPECT_EQ(json, document.getJson(path)) << context;
    }
    // getDocument must write exactly the JSON form getText gives, including "" when the path
    // fails.
    EXPECT_EQ(document.getDocument(path).toText(), json) << context;

    std::vector<Text> names;
    EXPECT_EQ(document.memberNames(names, path), document.memberCount(path)) << context;
    // Index -1 lies before the first element and 2 may lie past the end, so failing element reads
    // are checked too; the plain read is made only to run it.
    for (int index = -1; index < 3; ++index) {
        const Text element = document.getElementText(index, path, true);
        EXPECT_EQ(document.getElementDocument(index, path).toText(), element) << context;
        document.getElementText(index, path);
    }
}

// The JSON library's own reading of a GBK text; discarded when it is no JSON.
nlohmann::json libraryReading(std::string_view gbk) {
    // The GBK bytes become UTF-8 first; with no callback and exceptions off, a text that is not
    // JSON comes back discarded instead of throwing.
    return nlohmann::json::parse(platform::gbkToUtf8Bytes(gbk), nullptr, false);
}

// Equal values, numbers compared as the doubles a document holds.
bool sameValue(const nlohmann::json& a, const nlohmann::json& b) {
    // Numbers compare as doubles, so the library's integer and floating kinds of one value match;
    // object members are looked up by name, so their order does not matter.
    if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameValue(a[i], b[i])) return false;
        }
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (const auto& [name, value] : a.items()) {
            const auto other = b.find(name);
            if (other == b.end() || !sameValue(value, *other)) return false;
        }
        return true;
    }
    return a == b;
}

// What the document loaded, written out as JSON and read back by the library, is what the
// library reads in the text itself.
void checkAgainstTheLibrary(const JsonDocument& document, bool loaded, const std::string& text,
                            const std::string& context) {
    const nlohmann::json original = libraryReading(text);
    if (original.is_discarded()) {
        // Only an unpaired surrogate escape, read as U+FFFD, makes a text load that the library refuses.
        if (text.find("\\u") == std::string::npos) {
            EXPECT_FALSE(loaded) << context;
        }
        return;
    }
    // A text the library reads as null is one the document does not load, as parse reports false
    // for a null value.
    EXPECT_EQ(loaded, !original.is_null()) << context;
    // Bytes that are no GBK were read as U+FFFD, which goes out as '?'.
    if (original.dump().find("\xEF\xBF\xBD") != std::string::npos) return;
    const nlohmann::json written = libraryReading(document.toText());
    ASSERT_FALSE(written.is_discarded()) << context << " wrote " << document.toText();
    EXPECT_TRUE(sameValue(original, written)) << context << " read back " << written.dump();
}

// An empty text, written for no value, is skipped; otherwise the output must be JSON and must come
// back unchanged after a second parse.
void checkRoundTrip(const JsonDocument& document, const std::string& context) {
    const Text text = document.toText();
    if (text.empty()) return;
    EXPECT_FALSE(libraryReading(text).is_discarded()) << context << " wrote " << text;
    JsonDocument again;
    again.parse(text);
    EXPECT_EQ(again.toText(), text) << context;
}

// Six writes with random paths, values of which about half are mutated, indices from -2 to 4 and
// random flags; the round trip is checked after each.
void exerciseWriters(JsonDocument& document, Generator& generator, const std::string& context) {
    for (int n = 0; n < 6; ++n) {
        const std::string path = generator.path();
        const std::string value = generator.chance(50) ? generator.json(2) : generator.mutate(generator.json(2));
        switch (generator.below(9)) {
        case 0: document.setText(path, value, generator.chance(50)); break;
        case 1: document.setJson(path, value); break;
        case 2: document.setNumber(path, std::strtod(generator.number().c_str(), nullptr)); break;
        case 3: document.appendElement(value, generator.chance(30) ? std::string() : path, generator.chance(50)); break;
        case 4: document.setElement(generator.below(6) - 1, value, generator.chance(50)); break;
        case 5: document.removeElement(generator.below(6) - 2); break;
        case 6: document.removeElementAt(path); break;
        case 7: document.setRoot(value, generator.chance(70)); break;
        default: document.reset(generator.below(7) - 1); break;
        }
        checkRoundTrip(document, context + " after writing " + path);
    }
}

TEST(JsonFuzz, RandomAndMutatedTextsAndPaths) {
    constexpr int kCases = 20000;
    // A bound on processor time keeps slow (sanitizer) builds within the test timeout.
    const std::clock_t deadline = std::clock() + 5 * CLOCKS_PER_SEC;
    int cases = 0;
    // Stops after kCases seeds or at the deadline, whichever comes first; cases counts the seeds
    // finished.
    for (std::uint64_t seed = 1; seed <= kCases && std::clock() < deadline; ++seed, ++cases) {
        Generator generator(seed);
        std::string text = generator.json(1 + generator.below(5));
        if (generator.chance(50)) text = generator.mutate(text);
        const std::string context = "seed " + std::to_string(seed) + " text " + text;

        JsonDocument document;
        const bool loaded = document.parse(text);
        // Since type codes lie from -1 to 6, the parse result must be false exactly when the whole
        // value's code is 0.
        EXPECT_EQ(loaded, document.typeOf("") > 0 || document.typeOf("") == -1) << context;
        checkAgainstTheLibrary(document, loaded, text, context);
        checkRoundTrip(document, context);
        for (int n = 0; n < 12; ++n) {
            const std::string path = generator.path();
            checkPath(document, path, context + " path " + path);
        }
        // The copy shares the value, so every write to it must show in document too.
        JsonDocument shared(document);
        exerciseWriters(shared, generator, context);
        EXPECT_EQ(document.toText(), shared.toText()) << context;
        for (int n = 0; n < 4; ++n) checkPath(shared, generator.path(), context);
    }
    // At least 101 seeds must finish, so an early deadline cannot let the test pass with almost
    // nothing run.
    EXPECT_GT(cases, 100);
}

}  // namespace
}  // namespace vd
