// The Unicode helpers against Python's codec, str.isspace(), str.lower() and str.casefold(), and the case
// mappings against ICU's strings.
#include "common/unicode.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <string>
#include <utility>
#include <vector>

namespace kvr::unicode {
namespace {

// Python's wording for bytes.decode("utf-8") failures: the first bad position and its reason.
TEST(Utf8Validation, FirstInvalidPositionAndReasonAsPythonGivesThem) {
    struct Case {
        std::string bytes;
        std::optional<std::size_t> position;
        Utf8Fault fault;
    };
    const Case cases[] = {
        {"", std::nullopt, Utf8Fault::None},
        {"plain \xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xA4", std::nullopt, Utf8Fault::None},
        {"ab\x80", 2, Utf8Fault::InvalidStart},
        {"\xC0\xAF", 0, Utf8Fault::InvalidStart},              // overlong lead byte
        {"\xF5\x80\x80\x80", 0, Utf8Fault::InvalidStart},      // above U+10FFFF
        {"x\xE0\x80\x80", 1, Utf8Fault::InvalidContinuation},  // overlong three-byte form
        {"\xED\xA0\x80", 0, Utf8Fault::InvalidContinuation},   // a surrogate
        {"\xF4\x90\x80\x80", 0, Utf8Fault::InvalidContinuation},
        {"\xE2\x82x", 0, Utf8Fault::InvalidContinuation},
        {"ok\xE2\x82", 2, Utf8Fault::UnexpectedEnd},
        {"\xF0\x9F\x8E", 0, Utf8Fault::UnexpectedEnd},
    };
    for (const Case& c : cases) {
        const auto error = first_invalid(c.bytes);
        EXPECT_EQ(is_valid_utf8(c.bytes), !c.position) << testing::PrintToString(c.bytes);
        ASSERT_EQ(error.has_value(), c.position.has_value()) << testing::PrintToString(c.bytes);
        if (!error) continue;
        EXPECT_EQ(error->position, *c.position) << testing::PrintToString(c.bytes);
        EXPECT_EQ(error->fault, c.fault) << testing::PrintToString(c.bytes);
    }
    EXPECT_EQ(fault_text(Utf8Fault::InvalidStart), "invalid start byte");
    EXPECT_EQ(fault_text(Utf8Fault::InvalidContinuation), "invalid continuation byte");
    EXPECT_EQ(fault_text(Utf8Fault::UnexpectedEnd), "unexpected end of data");
}

// Each undecodable stretch (the maximal subpart) becomes one U+FFFD, as Python's "replace" gives it.
TEST(Utf8Decoding, RoundTripsAndReplacesMaximalSubparts) {
    EXPECT_EQ(decode_utf8("a\xC3\xA9\xF0\x9F\x8E\xA4"), U"a\u00E9\U0001F3A4");
    EXPECT_EQ(decode_utf8("\xE2\x82x\xF0\x9F\x8E"), U"\uFFFDx\uFFFD");
    EXPECT_EQ(decode_utf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(decode_utf8("\xC0\xAF"), U"\uFFFD\uFFFD");
    const std::u32string all = U"\u0000\u007F\u0080\u07FF\u0800\uD7FF\uE000\uFFFF\U00010000\U0010FFFF";
    EXPECT_EQ(decode_utf8(encode_utf8(all)), all);
}

// The table against Python's own rule: bidirectional class WS, B or S, or general category Zs.
TEST(PythonSpace, MatchesPythonIsspaceOnEveryCodePoint) {
    std::vector<char32_t> mismatches;
    for (UChar32 cp = 0; cp <= 0x10FFFF; ++cp) {
        const auto dir = u_charDirection(cp);
        const bool python = u_charType(cp) == U_SPACE_SEPARATOR || dir == U_WHITE_SPACE_NEUTRAL ||
                            dir == U_BLOCK_SEPARATOR || dir == U_SEGMENT_SEPARATOR;
        if (is_python_space(static_cast<char32_t>(cp)) != python) mismatches.push_back(static_cast<char32_t>(cp));
    }
    EXPECT_TRUE(mismatches.empty()) << "first mismatch U+" << std::hex << static_cast<unsigned>(mismatches.front());
    EXPECT_FALSE(is_python_space(U'\u200B'));  // zero width space is not white space
}

TEST(CaseMapping, LowerAndCasefoldAsPython) {
    struct Case {
        std::string text, lower, casefold;
    };
    const Case cases[] = {
        {"Vantrel KIT", "vantrel kit", "vantrel kit"},
        {"STRASSE Stra\xC3\x9F"
         "e",
         "strasse stra\xC3\x9F"
         "e",
         "strasse strasse"},                                                      // ß folds to "ss"
        {"\xC4\xB0", "i\xCC\x87", "i\xCC\x87"},                                   // İ: one to many
        {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82",  // final sigma in context
         "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83"},
        {"\xEF\xAC\x81", "\xEF\xAC\x81", "fi"},  // the ﬁ ligature
        {"A\xFF"
         "B",
         "a\xEF\xBF\xBD"
         "b",
         "a\xEF\xBF\xBD"
         "b"},  // undecodable byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lower(c.text), c.lower) << c.text;
        EXPECT_EQ(casefold(c.text), c.casefold) << c.text;
        EXPECT_EQ(lower(decode_utf8(c.text)), decode_utf8(c.lower)) << c.text;
    }
}

// The mappings as ICU's own strings make them (UnicodeString from UTF-8, root-locale lower case, default case
// folding, back to UTF-8), which is the definition this program keeps: every code point, in runs of 64 so that
// context rules (final sigma) and lengthening meet their neighbours, and text that is not UTF-8.
TEST(CaseMapping, SameAsIcuStringsOnEveryCodePointAndOnBrokenText) {
    const auto icu_lower = [](const std::string& text) {
        std::string out;
        icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
        return out;
    };
    const auto icu_casefold = [](const std::string& text) {
        std::string out;
        icu::UnicodeString::fromUTF8(text).foldCase().toUTF8String(out);
        return out;
    };
    int mismatches = 0;
    const auto check = [&](const std::string& text) {
        if (lower(text) != icu_lower(text) || casefold(text) != icu_casefold(text)) {
            if (++mismatches <= 5) ADD_FAILURE() << "mappings differ from ICU's on " << text;
        }
    };
    for (const std::string& text :
         {std::string(), std::string("plain ascii 0-9 _ ~"), std::string("\xFF"), std::string("A\xC3"),
          std::string("\xE2\x82Z"), std::string("\xED\xA0\x80s"), std::string("\xF4\x90\x80\x80\xC0\xAF"),
          std::string("N\0UL\xC3\x84", 7), std::string(300, 'Q') + "\xC4\xB0\xC4\xB0\xC4\xB0"})
        check(text);
    std::string run;
    for (int32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;  // surrogates have no UTF-8 form
        append_utf8(run, cp);
        if (cp % 64 == 63 || cp == 0x10FFFF) check(std::exchange(run, std::string()));
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace kvr::unicode
