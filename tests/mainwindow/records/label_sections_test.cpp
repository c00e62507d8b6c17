// Label sidecars and sections: the path rule, the reader's line cases, grouping and the 3QUEST order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/capped_read.h"
#include "mainwindow/records/label_sections.h"
#include "mainwindow/records/label_sections_internal.h"
#include "support/peak_memory.h"
#include "support/temp_dir.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

const std::string HEX(64, 'a');

TEST(LabelSections, WorkedExampleGivesFourSortedSections) {
    test::TempDir dir;
    write(dir.path() / "take1_dut.wav", "");
    write(dir.path() / "take1_labels.txt",
          "0.0\t10.0\tStandard 3Quest (SNR=26dB)\n10.0\t20.0\t3Quest (SNR=38dB)\n20.0\t30.0\t3Quest (SNR=32dB)\n"
          "30.0\t35.0\tAGC/THD (77 dB SPL)\n35.0\t40.0\tAGC/THD (94 dB SPL)\n");
    const auto sections = _load_label_sections((dir.path() / "take1_dut.wav").string(), 48000);
    ASSERT_TRUE(sections);
    const std::vector<LabelSection> expected{{"3Quest (SNR=38dB)", 480000, 960000},
                                             {"3Quest (SNR=32dB)", 960000, 1440000},
                                             {"Standard 3Quest (SNR=26dB)", 0, 480000},
                                             {"AGC/THD", 1440000, 1920000}};
    EXPECT_EQ(*sections, expected);
    EXPECT_FALSE(_load_label_sections((dir.path() / "other.wav").string(), 48000));
    write(dir.path() / "empty_labels.txt", "\\\t1\t2\n\n");
    EXPECT_FALSE(_load_label_sections((dir.path() / "empty.wav").string(), 48000));
}

TEST(LabelSections, SidecarPathRule) {
    test::TempDir dir;
    const auto in = [&](const std::string& name) { return (dir.path() / name).string(); };
    EXPECT_EQ(_label_file_path_for(in("take1_dut.wav")), in("take1_labels.txt"));
    EXPECT_EQ(_label_file_path_for(in("take1_DUT.wav")), in("take1_DUT_labels.txt"));
    EXPECT_EQ(_label_file_path_for(in("clip.flac")), in("clip_labels.txt"));
    EXPECT_EQ(_label_file_path_for(in("take1_dut.wav"), "_transcript.txt"), in("take1_transcript.txt"));
    // Content tokens: none present gives the plain candidate; a stamped sidecar is found by listing; the plain
    // one wins when it exists. A capital-hex token is no token.
    EXPECT_EQ(_label_file_path_for(in("Kit." + HEX + ".flac")), in("Kit_labels.txt"));
    write(dir.path() / ("Kit_labels." + HEX + ".txt"), "");
    write(dir.path() / ("Kit_labels." + std::string(64, 'A') + ".txt"), "");
    EXPECT_EQ(_label_file_path_for(in("Kit." + HEX + ".flac")), in("Kit_labels." + HEX + ".txt"));
    EXPECT_EQ(_label_file_path_for(in("Kit." + std::string(64, 'B') + ".flac")),
              in("Kit." + std::string(64, 'B') + "_labels.txt"));
    write(dir.path() / "Kit_labels.txt", "");
    EXPECT_EQ(_label_file_path_for(in("Kit." + HEX + ".flac")), in("Kit_labels.txt"));
    // A folder that cannot be listed ends the search with the candidate.
    EXPECT_EQ(_label_file_path_for("/no/such/folder/a.wav"), "/no/such/folder/a_labels.txt");
}

TEST(LabelSections, ReaderSkipsWhatItCannotUse) {
    test::TempDir dir;
    const fs::path file = dir.path() / "l.txt";
    write(file,
          "0.0\t5.0\tStandard 3Quest (SNR=26dB)\r\n\\\t100.0\t200.0\r\n  \n1\t2\n1\tx\tname\n3\t4\t   \n"
          " 5 \t 6e0 \t  Four fields \tignored\rinf\t1\tInf\n-1\t-2\tBack\n");
    const std::vector<LabelRow> expected{{0.0, 5.0, "Standard 3Quest (SNR=26dB)"},
                                         {5.0, 6.0, "Four fields"},
                                         {std::numeric_limits<double>::infinity(), 1.0, "Inf"},
                                         {-1.0, -2.0, "Back"}};
    EXPECT_EQ(_parse_label_file(file.string()), expected);
    EXPECT_TRUE(_parse_label_file((dir.path() / "missing.txt").string()).empty());
    EXPECT_TRUE(_parse_label_file(dir.path().string()).empty());
    write(file, "0\t1\tok\n0\t1\t\xff\xfe\n");
    try {
        _parse_label_file(file.string());
        FAIL() << "no decode error";
    } catch (const LabelDecodeError& e) {
        EXPECT_EQ(std::string(e.what()), "'utf-8' codec can't decode byte 0xff in position 11");
    }
}

TEST(LabelSections, PrefixesBoundariesAndCleaning) {
    EXPECT_EQ(_longest_common_prefix("3Quest (SNR=38dB)", "3Quest (SNR=32dB)"), "3Quest (SNR=3");
    EXPECT_EQ(_longest_common_prefix("abc", ""), "");
    EXPECT_EQ(_longest_common_prefix("Abc", "abc"), "");
    EXPECT_EQ(_longest_common_prefix("Düsen A", "Düsen B"), "Düsen ");
    EXPECT_TRUE(_lcp_at_token_boundary("", "a", "b"));
    EXPECT_TRUE(_lcp_at_token_boundary("Noise", "Noise", "Noise floor"));
    EXPECT_FALSE(_lcp_at_token_boundary("3Quest (SNR=3", "3Quest (SNR=38dB)", "3Quest (SNR=32dB)"));
    EXPECT_FALSE(_lcp_at_token_boundary("Straß", "Straße A", "Straßen"));
    EXPECT_TRUE(_lcp_at_token_boundary("AGC/THD (", "AGC/THD (77", "AGC/THD (94"));
    EXPECT_EQ(_clean_section_name("AGC/THD ("), "AGC/THD");
    EXPECT_EQ(_clean_section_name("Standard 3Quest (SNR=26dB)"), "Standard 3Quest (SNR=26dB)");
    EXPECT_EQ(_clean_section_name("Take - : _/ "), "Take");
    EXPECT_EQ(_clean_section_name("----- "), "----- ");
}

TEST(LabelSections, GroupingCases) {
    using Rows = std::vector<LabelRow>;
    struct Case {
        const char* name;
        Rows rows;
        int rate;
        std::vector<LabelSection> expected;
    };
    const std::vector<Case> cases{
        {"no rows", {}, 48000, {}},
        {"single label", {{1.0, 2.0, "Noise -"}}, 10, {{"Noise", 10, 20}}},
        {"same text merges", {{0, 1, "Quiet room"}, {1, 2, "Quiet room"}}, 10, {{"Quiet room", 0, 20}}},
        {"short prefix never merges", {{0, 1, "Abc x"}, {1, 2, "Abc y"}}, 1, {{"Abc x", 0, 1}, {"Abc y", 1, 2}}},
        {"whole first name merges", {{0, 1, "Noise"}, {1, 2, "Noise floor"}}, 1, {{"Noise", 0, 2}}},
        {"non-adjacent never merge",
         {{0, 1, "Alpha one"}, {1, 2, "Zeta"}, {2, 3, "Alpha two"}},
         1,
         {{"Alpha one", 0, 1}, {"Alpha two", 2, 3}, {"Zeta", 1, 2}}},
        {"group ends at its last label", {{0, 10, "Level (1)"}, {1, 2, "Level (2)"}}, 1, {{"Level", 0, 2}}},
        {"halves to even", {{0.5, 1.5, "Half"}}, 1, {{"Half", 0, 2}}},
        {"point label", {{3, 3, "Mark"}}, 2, {{"Mark", 6, 6}}},
        {"bad times stored as read", {{-1, -3, "Back"}}, 2, {{"Back", -2, -6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(_group_label_sections(c.rows, c.rate), c.expected);
    }
    EXPECT_THROW(_group_label_sections({{std::numeric_limits<double>::infinity(), 1, "x"}}, 48000), InvalidValueError);
}

TEST(LabelSections, ThreeQuestOrder) {
    std::vector<std::string> names{"name later",
                                   "AGC/THD",
                                   "THD Test (any SPL range)",
                                   "360 Distractor Test",
                                   "Very Low SNR 3Quest (SNR=10dB)",
                                   "Low SNR 3Quest (SNR=18dB)",
                                   "Standard 3Quest (SNR=26dB)",
                                   "3Quest no snr",
                                   "3Quest (SNR=32dB)",
                                   "3Quest (SNR=38dB)"};
    std::vector<std::string> sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return sort_key_3quest(a) < sort_key_3quest(b); });
    std::reverse(names.begin(), names.end());
    EXPECT_EQ(sorted, names);
    EXPECT_EQ(std::get<0>(sort_key_3quest("   standard 3QUEST extra")), 3);
    EXPECT_EQ(sort_key_3quest("3quest snr = 7"), (SortKey3Quest{2, -7, "3quest snr = 7"}));
    // An SNR too long for any integer type parses without throwing and sorts first.
    EXPECT_EQ(std::get<1>(sort_key_3quest("3Quest SNR=" + std::string(40, '9'))),
              -std::numeric_limits<std::int64_t>::max());
}

// The reader stops at MAX_LABEL_ROWS labels: a file that holds more is refused as soon as the next label is
// read, and a label file at its byte cap (rows of "0<TAB>1<TAB>x") is refused without building millions of rows:
// this program's peak grows by far less than 100 MiB.
TEST(LabelSections, TheReaderBoundsTheLabelsItBuilds) {
    std::string text;
    for (std::size_t i = 0; i < MAX_LABEL_ROWS; ++i) text += "0\t1\tx\n";
    EXPECT_EQ(_parse_label_text(text).size(), MAX_LABEL_ROWS);
    EXPECT_EQ(_parse_label_text(text + "skipped\n\n1\t2\n").size(), MAX_LABEL_ROWS);
    try {
        _parse_label_text(text + "2\t3\ty\n");
        FAIL() << "no refusal";
    } catch (const TooManyLabelsError& e) {
        EXPECT_EQ(std::string(e.what()), "the label file holds more than 10000 labels");
    }

    test::TempDir dir;
    write(dir.path() / "take.wav", "");
    std::string at_cap;
    at_cap.reserve(capped_read::LABEL_FILE.cap);
    while (at_cap.size() + 6 <= capped_read::LABEL_FILE.cap) at_cap += "0\t1\tx\n";
    write(dir.path() / "take_labels.txt", at_cap);
    at_cap = std::string();
    if (test::kMemoryInstrumented) GTEST_SKIP() << "resident sizes mean nothing under a sanitizer";
    ASSERT_TRUE(test::reset_peak());
    const long before = *test::peak_kib();
    EXPECT_THROW(_load_label_sections((dir.path() / "take.wav").string(), 48000), TooManyLabelsError);
    EXPECT_LT(*test::peak_kib() - before, 100 * 1024);
}

// A section's name is cut at MAX_SECTION_NAME_CHARS characters (code points, never inside one), so the sections
// of a label file of long names stay small whatever the file holds; the picker's rows come with them.
TEST(LabelSections, NamesAreBoundedInCharacters) {
    const std::string e_acute = "\xC3\xA9";
    const auto repeat = [](const std::string& piece, std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i) out += piece;
        return out;
    };
    const std::size_t most = MAX_SECTION_NAME_CHARS;
    const struct Case {
        const char* name;
        std::string given;
        std::string kept;
    } cases[] = {
        {"short", "Quiet room", "Quiet room"},
        {"at the bound", std::string(most, 'a'), std::string(most, 'a')},
        {"one past it", std::string(most + 1, 'a'), std::string(most, 'a') + "\xE2\x80\xA6"},
        {"two-byte letters", repeat(e_acute, most + 30), repeat(e_acute, most) + "\xE2\x80\xA6"},
        {"four-byte letters at the bound", repeat("\xF0\x9F\x8E\xA4", most), repeat("\xF0\x9F\x8E\xA4", most)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(_bounded_section_name(c.given), c.kept);
    }

    // Three labels of 10,000 letters (the first two sharing a long beginning), then a standard 3QUEST one.
    const std::string shared = "Shared beginning " + std::string(9000, 's') + " ";
    const std::vector<LabelRow> rows{{0, 1, shared + std::string(983, 'x')},
                                     {1, 2, shared + std::string(983, 'y')},
                                     {2, 3, "Zulu " + std::string(9995, 'z')},
                                     {3, 4, "Standard 3Quest (SNR=26dB)"}};
    const std::vector<LabelSection> sections = _group_label_sections(rows, 10);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0], (LabelSection{"Standard 3Quest (SNR=26dB)", 30, 40}));
    EXPECT_EQ(sections[1], (LabelSection{_bounded_section_name(shared), 0, 20}));
    EXPECT_EQ(sections[1].name.size(), most + 3);
    EXPECT_EQ(sections[2].name, "Zulu " + std::string(most - 5, 'z') + "\xE2\x80\xA6");
    EXPECT_EQ(_default_section_index(sections), 0);
    EXPECT_EQ(_default_section_index({{"a", 0, 1}, {"x STANDARD 3quest", 1, 2}}), 1);
    EXPECT_EQ(_default_section_index({{"a", 0, 1}}), 0);
}

}  // namespace
}  // namespace kvr::gui
