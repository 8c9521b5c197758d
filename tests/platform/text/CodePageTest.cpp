/*
 * Tests conversion between GBK (code page 936 with GB18030's four-byte forms), UTF-8 and UTF-16.
 * It covers exact round trips, one U+FFFD for each unreadable part when decoding, '?' when
 * encoding something without a form, refusal of other code pages, and large input. It also checks
 * that the direct GBK to UTF-8 functions always agree with the road through decodeToWide and
 * encodeFromWide.
 */
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace vd::platform {
namespace {

struct RoundTripCase {
    const char* name;
    std::string gbk;
    std::string utf8;
};

TEST(CodePageTest, GbkAndUtf8ConvertBothWays) {
    // Each case is checked in both directions. A trail byte equal to ASCII backslash must stay
    // inside its pair, and a zero byte must not end the text.
    const RoundTripCase cases[] = {
        {"empty", "", ""},
        {"ascii", "abc 123", "abc 123"},
        {"chinese", "\xCD\xBC\xC6\xAC\x31", "\xE5\x9B\xBE\xE7\x89\x87\x31"},
        {"full-width space", "\xA1\xA1", "\xE3\x80\x80"},
        {"euro sign of code page 936", "\x80", "\xE2\x82\xAC"},
        {"trail byte 0x5C", "\x95\x5C", "\xE6\x98\x9E"},
        {"embedded zero", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gbkToUtf8Bytes(c.gbk), c.utf8) << c.name;
        EXPECT_EQ(utf8ToGbkBytes(c.utf8), c.gbk) << c.name;
    }
}

TEST(CodePageTest, WideFormsMatchTheCharacters) {
    // A character beyond U+FFFF comes back as a surrogate pair in the UTF-16 string.
    EXPECT_EQ(decodeToWide("\xCD\xBC\xC6\xAC\x31", kCodePageGbk), u"\u56FE\u72471");
    EXPECT_EQ(decodeToWide("\xF0\x9F\x98\x80", kCodePageUtf8), u"\U0001F600");
    EXPECT_EQ(encodeFromWide(u"\u56FE\u72471", kCodePageGbk), "\xCD\xBC\xC6\xAC\x31");
    EXPECT_EQ(encodeFromWide(u"\U0001F600", kCodePageUtf8), "\xF0\x9F\x98\x80");
}

struct BadInputCase {
    const char* name;
    std::string input;
    int codePage;
    std::u16string wide;
};

TEST(CodePageTest, InvalidBytesBecomeOneReplacementEachAndTheRestSurvives) {
    const BadInputCase cases[] = {
        {"gbk lone lead byte at end", "ab\x81", kCodePageGbk, u"ab\uFFFD"},
        {"gbk invalid byte 0xFF", "a\xFF" "b", kCodePageGbk, u"a\uFFFDb"},
        {"utf8 stray continuation", "a\x80" "b", kCodePageUtf8, u"a\uFFFDb"},
        {"utf8 truncated sequence", "a\xE5\x9B", kCodePageUtf8, u"a\uFFFD\uFFFD"},
        {"utf8 overlong slash", "\xC0\xAF" "z", kCodePageUtf8, u"\uFFFD\uFFFDz"},
        {"utf8 encoded surrogate", "\xED\xA0\x80" "z", kCodePageUtf8, u"\uFFFD\uFFFD\uFFFDz"},
    };
    for (const auto& c : cases) {
        // The truncated three-byte sequence gives two replacements. The overlong pair also gives
        // two, and the encoded surrogate gives three.
        EXPECT_EQ(decodeToWide(c.input, c.codePage), c.wide) << c.name;
    }
}

// Characters GBK lacks take their four-byte GB18030 form, so nothing is lost on the way through.
TEST(CodePageTest, CharactersWithoutAGbkFormKeepTheirFourByteForm) {
    const RoundTripCase cases[] = {
        {"emoji", "a\x94\x39\xFC\x36" "b", "a\xF0\x9F\x98\x80" "b"},
        {"cjk extension b", "\x95\x32\x82\x36", "\xF0\xA0\x80\x80"},
        {"hangul", "\x83\x36\x84\x33\x82\x37\xF4\x30\x83\x32\xEB\x35", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},
        {"bullet, trade mark, copyright", "\x81\x36\xA6\x31\x81\x36\xBE\x34\x81\x30\x84\x38",
         "\xE2\x80\xA2\xE2\x84\xA2\xC2\xA9"},
        {"thai", "\x81\x32\xCE\x39", "\xE0\xB8\x81"},
        {"next to gbk characters", "\x94\x39\xFC\x36\xCD\xBC", "\xF0\x9F\x98\x80\xE5\x9B\xBE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToGbkBytes(c.utf8), c.gbk) << c.name;
        EXPECT_EQ(gbkToUtf8Bytes(c.gbk), c.utf8) << c.name;
    }
    EXPECT_EQ(encodeFromWide(u"a\U0001F600b", kCodePageGbk), "a\x94\x39\xFC\x36" "b");
    EXPECT_EQ(decodeToWide("a\x94\x39\xFC\x36" "b", kCodePageGbk), u"a\U0001F600b");
    // What stands for bytes that could not be read stays the '?' it always was.
    EXPECT_EQ(encodeFromWide(u"x\uFFFDy", kCodePageGbk), "x?y");
    // An unreadable UTF-8 byte also becomes '?' on the way to GBK.
    EXPECT_EQ(utf8ToGbkBytes("x\xFFy"), "x?y");
}

// Every character of code page 936 keeps exactly its bytes, the euro sign at 0x80 included.
TEST(CodePageTest, EveryGbkCharacterKeepsItsBytes) {
    int characters = 0;
    // 126 lead bytes times 190 trail bytes (0x7F skipped) gives 23940 pairs to try.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string gbk = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string wide = decodeToWide(gbk, kCodePageGbk);
            // A2 E3 is GB18030's own form of the euro sign, which code page 936 writes as 0x80.
            if (wide == u"\uFFFD\uFFFD" || wide.size() != 1 || gbk == "\xA2\xE3") continue;
            // Pairs that decode to two replacements, or to anything but one UTF-16 unit, are not
            // characters here and are skipped.
            ++characters;
            EXPECT_EQ(encodeFromWide(wide, kCodePageGbk), gbk) << std::hex << lead << trail;
        }
    }
    EXPECT_GT(characters, 21000);
    EXPECT_EQ(decodeToWide("\x80", kCodePageGbk), u"\u20AC");
    EXPECT_EQ(encodeFromWide(u"\u20AC", kCodePageGbk), "\x80");
}

TEST(CodePageTest, UnpairedSurrogatesAreReplacedNotDropped) {
    // A high surrogate with no low one after it, and a low one with no high one before it.
    const std::u16string lone = {u'a', char16_t(0xD800), u'b', char16_t(0xDC00)};
    EXPECT_EQ(encodeFromWide(lone, kCodePageGbk), "a?b?");
    EXPECT_EQ(encodeFromWide(lone, kCodePageUtf8), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(CodePageTest, UnsupportedCodePageGivesEmptyResult) {
    // For an unsupported page, both directions give an empty result rather than an error.
    EXPECT_FALSE(isSupportedCodePage(1252));
    EXPECT_TRUE(decodeToWide("abc", 1252).empty());
    EXPECT_TRUE(encodeFromWide(u"abc", 1252).empty());
}

TEST(CodePageTest, LargeTextConvertsWhole) {
    std::string gbk;
    for (int i = 0; i < 100000; ++i) gbk += "\xCD\xBC" "a";
    const std::string utf8 = gbkToUtf8Bytes(gbk);
    // 100000 × (3 UTF-8 bytes for the pair + 1 for "a") = 400000.
    EXPECT_EQ(utf8.size(), 400000u);
    EXPECT_EQ(utf8ToGbkBytes(utf8), gbk);
}

// Texts with nothing special in them take a faster road between GBK and UTF-8; it must give what
// the road through UTF-16 gives, for every character and for bytes that are no text.
TEST(CodePageTest, BothRoadsGiveTheSameBytes) {
    const auto throughWide = [](std::string_view bytes, int from, int to) {
        return encodeFromWide(decodeToWide(bytes, from), to);
    };
    // Called only with c from 0x80 up, so it writes two, three or four bytes. U+20AC, for example,
    // gives E2 82 AC.
    const auto appendUtf8 = [](std::string& out, char32_t c) {
        if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
        } else {
            if (c < 0x10000) {
                out += static_cast<char>(0xE0 | (c >> 12));
            } else {
                out += static_cast<char>(0xF0 | (c >> 18));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            }
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (c & 0x3F));
    };
    int differences = 0;
    // Every scalar value from U+0080 to U+10FFFF except surrogates, each after an "a". The loop
    // stops after 10 mismatches to keep the failure output short.
    for (char32_t c = 0x80; c <= 0x10FFFF && differences < 10; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string utf8 = "a";
        appendUtf8(utf8, c);
        const std::string gbk = utf8ToGbkBytes(utf8);
        const bool same = gbk == throughWide(utf8, kCodePageUtf8, kCodePageGbk) &&
                          gbkToUtf8Bytes(gbk) == throughWide(gbk, kCodePageGbk, kCodePageUtf8);
        EXPECT_TRUE(same) << "U+" << std::hex << static_cast<unsigned>(c);
        differences += same ? 0 : 1;
    }
    // A fixed seed keeps the cases the same on every run. Lengths are 0 to 11, and two thirds of
    // the bytes fall in the lead-byte range 0x81 to 0xFE.
    std::mt19937 random(936);
    for (int n = 0; n < 100000 && differences < 10; ++n) {
        std::string bytes;
        for (int length = static_cast<int>(random() % 12); length > 0; --length) {
            bytes += static_cast<char>(random() % 3 != 0 ? 0x81 + random() % 126 : random() % 256);
        }
        const bool same = gbkToUtf8Bytes(bytes) == throughWide(bytes, kCodePageGbk, kCodePageUtf8) &&
                          utf8ToGbkBytes(bytes) == throughWide(bytes, kCodePageUtf8, kCodePageGbk);
        EXPECT_TRUE(same) << "bytes of case " << n;
        differences += same ? 0 : 1;
    }
}

}  // namespace
}  // namespace vd::platform
