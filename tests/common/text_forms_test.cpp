#include "common/text_forms.h"

#include "common/errors.h"
#include "python_reference_tables.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace kvr::text_forms;
using namespace std::string_view_literals;

namespace {

double from_bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

std::string describe(double v) {
    return float_repr(v) + " (bits " + std::to_string(std::bit_cast<std::uint64_t>(v)) + ")";
}

// Shows bytes of a case in a failure message without breaking the terminal.
std::string visible(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<%02x>", c);
            out += buf;
        }
    }
    return out;
}

constexpr double INF = std::numeric_limits<double>::infinity();

}  // namespace

// ---- float_repr ----

TEST(FloatRepr, NamedForms) {
    struct Case {
        double v;
        const char* want;
    };
    const Case cases[] = {
        {1.0, "1.0"},
        {0.1, "0.1"},
        {100.0, "100.0"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {-3.5, "-3.5"},
        {1e-05, "1e-05"},
        {0.0001, "0.0001"},
        {9.999e-05, "9.999e-05"},  // fixed/scientific lower edge
        {1e16, "1e+16"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},  // upper edge
        {1.5e+20, "1.5e+20"},
        {1.5e300, "1.5e+300"},
        {1e100, "1e+100"},  // three-digit exponents
        {5e-324, "5e-324"},
        {2.225073858507201e-308, "2.225073858507201e-308"},  // subnormals
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {0.30000000000000004, "0.30000000000000004"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {INF, "inf"},
        {-INF, "-inf"},
        {std::nan(""), "nan"},
        {-std::nan(""), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(float_repr(c.v), c.want) << c.want;
}

TEST(FloatRepr, MatchesPythonOnReferenceCorpus) {
    for (const auto& c : reference::FLOAT_REPR) {
        const double v = from_bits(c.bits);
        EXPECT_EQ(float_repr(v), c.repr) << "bits 0x" << std::hex << c.bits;
    }
}

TEST(FloatRepr, ReadsBackToTheSameDouble) {
    for (const auto& c : reference::FLOAT_REPR) {
        const double v = from_bits(c.bits);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(std::strtod(float_repr(v).c_str(), nullptr)), c.bits) << c.repr;
    }
}

// ---- format_g and format_fixed ----

TEST(FormatG, NamedForms) {
    struct Case {
        double v;
        int precision;
        bool plus;
        const char* want;
    };
    const Case cases[] = {
        {10.0, 6, false, "10"},
        {0.707, 6, false, "0.707"},
        {1e6, 6, false, "1e+06"},
        {-24.0, 6, false, "-24"},
        {INF, 6, false, "inf"},
        {3.0, 6, true, "+3"},
        {0.0, 6, true, "+0"},
        {-2.0, 6, true, "-2"},
        {1.9952623149688795, 9, false, "1.99526231"},
        {0.70710678118654757, 9, false, "0.707106781"},
        {-std::nan(""), 6, false, "nan"},
        {std::nan(""), 6, true, "+nan"},
        {-INF, 6, true, "-inf"},
        {2.5, 0, false, "2"},  // precision 0 counts as 1; exact tie goes to even
    };
    for (const auto& c : cases) EXPECT_EQ(format_g(c.v, c.precision, c.plus), c.want) << c.want;
    EXPECT_EQ(format_signed_g(-2.0), "-2");
    EXPECT_EQ(format_g(0.1), "0.1");
}

TEST(FormatG, MatchesPythonPercentG) {
    for (const auto& c : reference::FORMAT_G) {
        const double v = from_bits(c.bits);
        EXPECT_EQ(format_g(v, c.precision, c.plus), c.text)
            << describe(v) << " precision " << c.precision << (c.plus ? " plus" : "");
    }
}

TEST(FormatFixed, MatchesPythonFormatF) {
    for (const auto& c : reference::FORMAT_FIXED) {
        const double v = from_bits(c.bits);
        EXPECT_EQ(format_fixed(v, c.decimals, c.plus), c.text)
            << describe(v) << " decimals " << c.decimals << (c.plus ? " plus" : "");
    }
}

TEST(FormatFixed, LongOutputsAreComplete) {
    // 1e300 has 301 integer digits; a fixed-size buffer would cut them.
    const std::string text = format_fixed(1e300, 2);
    EXPECT_EQ(text.size(), 304u);
    EXPECT_EQ(text.substr(0, 10), "1000000000");
    EXPECT_EQ(text.substr(text.size() - 3), ".00");
    EXPECT_EQ(format_g(1.0 / 3.0, 40), "0.3333333333333333148296162562473909929395");
}

// The GUI sets the user's locale at start-up; numbers must keep their decimal point whatever it is.
// Machines often carry no locale with a decimal comma, so the test compiles one with localedef when it can.
TEST(FormatG, IgnoresTheProcessLocale) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    bool found = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (!found) {
        const std::string dir = std::string(KVR_TEST_BINARY_DIR) + "/locales";
        const std::string cmd = "test -d '" + dir + "/de_DE.UTF-8' || { mkdir -p '" + dir +
                                "' && localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8'; } >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0) {
            setenv("LOCPATH", dir.c_str(), 1);
            found = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
            unsetenv("LOCPATH");
        }
    }
    if (!found) GTEST_SKIP() << "no locale with a decimal comma available";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%g", 0.5);
    const std::string g = format_g(0.707);
    const std::string f = format_fixed(2.5, 1);
    const double r = round_half_even(2.675, 2);
    const double r_neg = round_half_even(25.5, -1);
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_STREQ(probe, "0,5") << "the locale in use has no decimal comma";
    EXPECT_EQ(g, "0.707");
    EXPECT_EQ(f, "2.5");
    EXPECT_EQ(r, 2.67);
    EXPECT_EQ(r_neg, 30.0);
}

// ---- round_half_even ----

TEST(RoundHalfEven, MatchesPythonRound) {
    for (const auto& c : reference::ROUND_HALF_EVEN) {
        const double v = from_bits(c.bits);
        const double got = round_half_even(v, c.ndigits);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), c.want_bits)
            << "round(" << describe(v) << ", " << c.ndigits << ") gave " << describe(got) << ", want "
            << describe(from_bits(c.want_bits));
    }
}

TEST(RoundHalfEven, NamedCases) {
    EXPECT_EQ(round_half_even(2.675, 2), 2.67);  // 2.675 is 2.67499999... in binary: no tie
    EXPECT_EQ(round_half_even(0.125, 2), 0.12);  // exact tie: to even
    EXPECT_EQ(round_half_even(0.375, 2), 0.38);
    EXPECT_EQ(round_half_even(25.0, -1), 20.0);
    EXPECT_EQ(round_half_even(35.0, -1), 40.0);
    EXPECT_EQ(round_half_even(25.5, -1), 30.0);  // the fraction breaks the tie upwards
    EXPECT_TRUE(std::signbit(round_half_even(-0.04, 1)));
    EXPECT_TRUE(std::signbit(round_half_even(-4.0, -1)));
    EXPECT_TRUE(std::signbit(round_half_even(-1.0, -400)));
    EXPECT_TRUE(std::isnan(round_half_even(std::nan(""), 2)));
    EXPECT_EQ(round_half_even(-INF, 2), -INF);
    EXPECT_EQ(round_half_even(1.5), 2.0);
}

TEST(RoundHalfEven, OverflowIsAnInvalidValue) {
    try {
        round_half_even(1.7976931348623157e308, -308);
        FAIL() << "no exception";
    } catch (const kvr::InvalidValueError& e) {
        EXPECT_STREQ(e.what(), "rounded value too large to represent");
    }
    EXPECT_THROW(round_half_even(-1.7976931348623157e308, -304), kvr::InvalidValueError);
}

TEST(RoundHalfEvenToInt, TiesToEvenAndRefusals) {
    struct Case {
        double v;
        long long want;
    };
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-2.5, -2},
        {-0.5, 0},
        {2.4999999999999996, 2},
        {-3.7, -4},
        {4503599627370497.0, 4503599627370497LL},
        {1e18, 1000000000000000000LL},
        {-9223372036854775808.0, std::numeric_limits<long long>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(round_half_even_to_int(c.v), c.want) << describe(c.v);
    EXPECT_THROW(round_half_even_to_int(std::nan("")), kvr::InvalidValueError);
    EXPECT_THROW(round_half_even_to_int(INF), kvr::InvalidValueError);
    EXPECT_THROW(round_half_even_to_int(9223372036854775808.0), kvr::InvalidValueError);
    EXPECT_THROW(round_half_even_to_int(-1e19), kvr::InvalidValueError);
}

// ---- quoted ----

TEST(Quoted, NamedForms) {
    struct Case {
        std::string_view text;
        std::string_view want;
    };
    const Case cases[] = {
        {"abc", "'abc'"},
        {"it's", "\"it's\""},      // single quote only: double quotes
        {"a'b\"c", "'a\\'b\"c'"},  // both: single quotes, the single escaped
        {"back\\slash", "'back\\\\slash'"},
        {"t\tn\nr\r", "'t\\tn\\nr\\r'"},
        {"\x01", "'\\x01'"},
        {"\x7f", "'\\x7f'"},
        {"\0"sv, "'\\x00'"},
        {"\u0085", "'\\x85'"},
        {"\u00a0", "'\\xa0'"},
        {"\u200b", "'\\u200b'"},
        {"\u2028", "'\\u2028'"},
        {"\ue000", "'\\ue000'"},
        {"\U000e0001", "'\\U000e0001'"},
        {"Vantrel \u00b7 Pellavine", "'Vantrel \u00b7 Pellavine'"},  // printable non-ASCII stands as it is
        {"\U0001f600", "'\U0001f600'"},
        {"\xff", "'\\udcff'"},  // undecodable byte
    };
    for (const auto& c : cases) EXPECT_EQ(quoted(c.text), c.want) << visible(c.text);
}

TEST(Quoted, MatchesPythonRepr) {
    for (const auto& c : reference::QUOTED) EXPECT_EQ(quoted(c.text), c.quoted) << visible(c.text);
}

// ---- bool_text and list_repr ----

TEST(ListRepr, PythonListForms) {
    EXPECT_EQ(bool_text(true), "True");
    EXPECT_EQ(bool_text(false), "False");
    EXPECT_EQ(list_repr(std::vector<int>{0, 2}), "[0, 2]");
    EXPECT_EQ(list_repr(std::vector<int>{}), "[]");
    EXPECT_EQ(list_repr(std::vector<std::uint64_t>{18446744073709551615ULL}), "[18446744073709551615]");
    EXPECT_EQ(list_repr(std::vector<double>{0.0012, 0.0031, 1.0, 1e-05}), "[0.0012, 0.0031, 1.0, 1e-05]");
    EXPECT_EQ(list_repr(std::vector<float>{0.5f, 0.1f}), "[0.5, 0.10000000149011612]");
    EXPECT_EQ(list_repr(std::vector<bool>{true, false}), "[True, False]");
    EXPECT_EQ(list_repr(std::vector<std::string>{"a", "it's"}), "['a', \"it's\"]");
    EXPECT_EQ(list_repr(std::vector<std::optional<double>>{2.0, std::nullopt}), "[2.0, None]");
    EXPECT_EQ(list_repr(std::vector<std::vector<int>>{{1, 2}, {}}), "[[1, 2], []]");
    const int raw[] = {-1, 3};
    EXPECT_EQ(list_repr(raw), "[-1, 3]");
}

// ---- utf8_replace_invalid, strip, ascii_lower ----

TEST(Utf8ReplaceInvalid, MatchesPythonDecodeReplace) {
    for (const auto& c : reference::UTF8_REPLACE) EXPECT_EQ(utf8_replace_invalid(c.bytes), c.text) << visible(c.bytes);
}

TEST(Strip, MatchesPythonStrip) {
    for (const auto& c : reference::STRIP) EXPECT_EQ(strip(c.text), c.stripped) << visible(c.text);
}

TEST(ReplaceAll, MatchesPythonReplace) {
    struct Case {
        std::string text, from, to, expected;
    };
    const Case cases[] = {
        {"a/b/c", "/", " / ", "a / b / c"},  // every occurrence
        {"aaa", "aa", "b", "ba"},            // non-overlapping, left to right
        {"a*/b", "*/", "* /", "a* /b"},      // the replacement is not searched again
        {"x\\y", "\\", "\\\\", "x\\\\y"},
        {"abc", "", "-", "abc"},  // an empty pattern changes nothing
        {"", "a", "b", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(replace_all(c.text, c.from, c.to), c.expected) << c.text;
}

TEST(AsciiLower, OnlyAsciiLettersChange) {
    EXPECT_EQ(ascii_lower("Vantrel-KIT_2 \u00c9"), "vantrel-kit_2 \u00c9");
    EXPECT_EQ(ascii_lower(""), "");
}
