// Label files of a take: reading the rows leniently and picking out the standard 3QUEST rows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "calibrator/takes/take_internal.h"
#include "take_generator.h"

namespace kvr::calibrator::take {
namespace {

using Rows = std::vector<LabelRow>;

struct LabelCase {
    const char* what;
    std::string text;
    Rows rows;
};

class ParseLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ParseLabels, GivesTheRowsInFileOrder) {
    EXPECT_EQ(parse_label_text_(GetParam().text), GetParam().rows) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseLabels,
    ::testing::Values(LabelCase{"plain row, extra fields ignored", "1.5\t2.5\tword\tmore\n", {{1.5, 2.5, "word"}}},
                      LabelCase{"decimal comma", "1,5\t2.5\tword\n", {}},
                      LabelCase{"blank-padded fields", "  1.5 \t 2.5  \t  some text  \n", {{1.5, 2.5, "some text"}}},
                      LabelCase{"empty text field", "1.5\t2.5\t\tword\n", {{1.5, 2.5, ""}}},
                      LabelCase{"trailing TAB stripped: two fields", "1.5\t2.5\t\n", {}},
                      LabelCase{"underscores between digits", "1_000.5\t2_0\tx\n", {{1000.5, 20.0, "x"}}},
                      LabelCase{"bad underscores", "1__0\t2\ta\n_1\t2\tb\n1_\t2\tc\n1_.5\t2\td\n", {}},
                      LabelCase{"Arabic-Indic digits", "\xD9\xA1.\xD9\xA5\t\xD9\xA2\tx\n", {{1.5, 2.0, "x"}}},
                      LabelCase{"number forms",
                                "1.\t.5\ta\n1e3\t-2.5E-1\tb\n+3\t4\tc\n",
                                {{1.0, 0.5, "a"}, {1000.0, -0.25, "b"}, {3.0, 4.0, "c"}}},
                      LabelCase{"not numbers", ".\t1\ta\n1e\t1\tb\n0x10\t1\tc\n1 2\t3\td\n", {}},
                      LabelCase{"frequency-range line", "1\t2\tx\n\\\t100\t2000\n", {{1.0, 2.0, "x"}}},
                      LabelCase{"line breaks of every kind",
                                "1\t2\ta\r3\t4\tb\r\n5\t6\tc\v7\t8\td\f9\t10\te\x1c"
                                "11\t12\tf\x1d"
                                "13\t14\tg\x1e"
                                "15\t16\th\xC2\x85"
                                "17\t18\ti\xE2\x80\xA8"
                                "19\t20\tj\xE2\x80\xA9"
                                "21\t22\tk",
                                {{1, 2, "a"},
                                 {3, 4, "b"},
                                 {5, 6, "c"},
                                 {7, 8, "d"},
                                 {9, 10, "e"},
                                 {11, 12, "f"},
                                 {13, 14, "g"},
                                 {15, 16, "h"},
                                 {17, 18, "i"},
                                 {19, 20, "j"},
                                 {21, 22, "k"}}},
                      LabelCase{"byte-order mark removed",
                                "\xEF\xBB\xBF"
                                "1\t2\tfirst\n3\t4\tsecond\n",
                                {{1, 2, "first"}, {3, 4, "second"}}},
                      LabelCase{"invalid UTF-8 becomes U+FFFD",
                                "1\t2\ta\xFF"
                                "b\n",
                                {{1, 2,
                                  "a\xEF\xBF\xBD"
                                  "b"}}},
                      LabelCase{"empty file", "", {}}));

TEST(ParseLabels, InfinitiesAndNotANumber) {
    const Rows rows = parse_label_text_("-inf\tInfinity\ta\nnan\t+NaN\tb\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].start, -INFINITY);
    EXPECT_EQ(rows[0].end, INFINITY);
    EXPECT_TRUE(std::isnan(rows[1].start));
    EXPECT_TRUE(std::isnan(rows[1].end));
}

TEST(ParseLabels, OutOfRangeNumbersOverflowOrUnderflow) {
    EXPECT_EQ(parse_label_number_("1e400"), INFINITY);
    EXPECT_EQ(parse_label_number_("-1e400"), -INFINITY);
    EXPECT_EQ(parse_label_number_("1e-400"), 0.0);
    EXPECT_EQ(parse_label_number_("0.00001e-400"), 0.0);
    EXPECT_EQ(parse_label_number_("12345678901234567890e290"), INFINITY);
}

TEST(ParseLabels, ReadsTheFileAndFailsOnAMissingOne) {
    const auto folder = test::temporary_folder("kvr_labels_");
    test::write_text(*folder / "t_labels.txt", "0\t1\tx\n");
    EXPECT_EQ(parse_labels_(*folder / "t_labels.txt"), (Rows{{0, 1, "x"}}));
    EXPECT_THROW(parse_labels_(*folder / "missing_labels.txt"), std::filesystem::filesystem_error);
}

const std::string STD = STD_LABEL;

TEST(StandardSpans, StandardLayoutKeysEveryRow) {
    const Rows rows{{0, 7.5, STD + " clean prefix"},
                    {7.5, 9.5, STD + " fade-in"},
                    {9.5, 15.5, STD + " noise only"},
                    {15.5, 20, STD}};
    const std::optional<StandardRowMap> map = standard_spans_(rows);
    ASSERT_TRUE(map);
    EXPECT_EQ(*map,
              (StandardRowMap{{"speech", rows[3]}, {"prefix", rows[0]}, {"fadein", rows[1]}, {"noise", rows[2]}}));
}

TEST(StandardSpans, OlderLayoutWithoutFadeIn) {
    const Rows rows{{1, 2, "3Q standard"}, {3, 4, "3Q clean prefix"}, {5, 6, "3Q noise only"}};
    const std::optional<StandardRowMap> map = standard_spans_(rows);
    ASSERT_TRUE(map);
    EXPECT_EQ(*map, (StandardRowMap{{"speech", rows[0]}, {"prefix", rows[1]}, {"noise", rows[2]}}));
}

TEST(StandardSpans, StandardLayoutHidesTheOlderOne) {
    const Rows rows{{0, 1, "3Q standard"}, {1, 2, "3Q clean prefix"}, {2, 3, STD}, {3, 4, STD + " noise only"}};
    const std::optional<StandardRowMap> map = standard_spans_(rows);
    ASSERT_TRUE(map);
    EXPECT_EQ(*map, (StandardRowMap{{"speech", rows[2]}, {"noise", rows[3]}}));
}

TEST(StandardSpans, DuplicatesResolveToTheFirstAndOneRowFillsTwoKeys) {
    const Rows rows{{5, 6, STD + " noise only (a)"},
                    {0, 1, STD},
                    {7, 8, STD + " noise only (b)"},
                    {1, 2, STD + " clean prefix and noise only"},
                    {9, 10, STD}};
    const std::optional<StandardRowMap> map = standard_spans_(rows);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->at("speech"), rows[1]);
    EXPECT_EQ(map->at("noise"), rows[0]);
    EXPECT_EQ(map->at("prefix"), rows[3]);
    const std::optional<StandardRowMap> both = standard_spans_({rows[1], rows[3]});
    ASSERT_TRUE(both);
    EXPECT_EQ(both->at("prefix"), rows[3]);
    EXPECT_EQ(both->at("noise"), rows[3]);
}

TEST(StandardSpans, LetterCaseAndBlanksOfTheMainRow) {
    EXPECT_FALSE(standard_spans_({{0, 1, "standard 3quest (snr=26db)"}, {0, 1, "Standard 3Quest (SNR = 26dB)"}}));
    // The parser trims the text, so blanks around it still make a main row.
    const Rows parsed = parse_label_text_("0\t1\t  " + STD + "  \n");
    EXPECT_TRUE(standard_spans_(parsed));
    EXPECT_FALSE(standard_spans_({{0, 1, "3q standard"}}));
    EXPECT_FALSE(standard_spans_({}));
}

}  // namespace
}  // namespace kvr::calibrator::take
