// Recognising the files of a take folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "calibrator/base/sound_file_internal.h"
#include "calibrator/takes/take_internal.h"
#include "take_generator.h"

namespace kvr::calibrator::take {
namespace {

namespace fs = std::filesystem;

// A folder entry: a WAV with that many channels (0: text that is not audio) or a text file.
struct Entry {
    std::string name;
    int channels = 1;
};

struct FolderCase {
    const char* what;
    FileNameRule rule;
    std::vector<Entry> entries;
    std::optional<std::string> dut, reference, labels;
};

std::optional<std::string> name_of(const std::optional<fs::path>& path) {
    if (!path) return std::nullopt;
    return path->filename().string();
}

void make_entries(const fs::path& folder, const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        if (entry.channels > 0 && entry.name.find(".txt") == std::string::npos) {
            test::write_float_wav(folder / entry.name,
                                  std::vector<std::vector<float>>(entry.channels, std::vector<float>(16)), 16000);
        } else {
            test::write_text(folder / entry.name, "not audio");
        }
    }
}

class FindTakeFiles : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FindTakeFiles, PicksTheMembers) {
    const FolderCase& c = GetParam();
    const auto folder = test::temporary_folder("kvr_find_");
    make_entries(*folder, c.entries);
    const TakeFiles files = find_take_files_for_(*folder, c.rule);
    EXPECT_EQ(name_of(files.dut), c.dut) << c.what;
    EXPECT_EQ(name_of(files.reference), c.reference) << c.what;
    EXPECT_EQ(name_of(files.labels), c.labels) << c.what;
    if (files.dut) {
        EXPECT_EQ(files.dut->parent_path(), *folder);
    }
}

constexpr auto SENSITIVE = FileNameRule::CaseSensitive;
constexpr auto INSENSITIVE = FileNameRule::CaseInsensitive;

INSTANTIATE_TEST_SUITE_P(
    Table, FindTakeFiles,
    ::testing::Values(FolderCase{"usual names",
                                 SENSITIVE,
                                 {{"t_dut.wav"}, {"t_reference.wav"}, {"t_labels.txt"}},
                                 "t_dut.wav",
                                 "t_reference.wav",
                                 "t_labels.txt"},
                      FolderCase{"_dut wins over more channels; no header read",
                                 SENSITIVE,
                                 {{"a.wav", 8}, {"b_DUT.wav", 0}, {"r_reference.wav"}},
                                 "b_DUT.wav",
                                 "r_reference.wav",
                                 std::nullopt},
                      FolderCase{"two _dut files: the first in name order",
                                 SENSITIVE,
                                 {{"b_dut.wav", 0}, {"a_dut.wav", 0}, {"r_reference.wav"}},
                                 "a_dut.wav",
                                 "r_reference.wav",
                                 std::nullopt},
                      FolderCase{"ranking by channel count, stable over name order",
                                 SENSITIVE,
                                 {{"a.wav", 2}, {"c.wav", 4}, {"b.wav", 4}, {"r_reference.wav"}},
                                 "b.wav",
                                 "r_reference.wav",
                                 std::nullopt},
                      FolderCase{"two references: the second is the single candidate",
                                 SENSITIVE,
                                 {{"b_reference.wav", 0}, {"a_reference.wav"}},
                                 "b_reference.wav",
                                 "a_reference.wav",
                                 std::nullopt},
                      FolderCase{"x_dut_reference.wav is the reference",
                                 SENSITIVE,
                                 {{"x_dut_reference.wav"}, {"y.wav", 0}},
                                 "y.wav",
                                 "x_dut_reference.wav",
                                 std::nullopt},
                      FolderCase{"_synced never; _Synced can be",
                                 SENSITIVE,
                                 {{"t_synced_dut.wav", 0}, {"t_Synced_dut.wav", 0}, {"t_reference.wav"}},
                                 "t_Synced_dut.wav",
                                 "t_reference.wav",
                                 std::nullopt},
                      FolderCase{"_synced alone leaves no device",
                                 SENSITIVE,
                                 {{"t_synced_dut.wav", 0}, {"t_reference.wav"}, {"t_labels.txt"}},
                                 std::nullopt,
                                 "t_reference.wav",
                                 "t_labels.txt"},
                      FolderCase{"upper-case extensions do not match here",
                                 SENSITIVE,
                                 {{"Take_DUT.WAV", 0}, {"TAKE_Reference.wav"}, {"take_LABELS.txt"}},
                                 std::nullopt,
                                 "TAKE_Reference.wav",
                                 std::nullopt},
                      FolderCase{"Windows: letter case ignored",
                                 INSENSITIVE,
                                 {{"Take_DUT.WAV", 0}, {"TAKE_Reference.wav"}, {"take_LABELS.txt"}},
                                 "Take_DUT.WAV",
                                 "TAKE_Reference.wav",
                                 "take_LABELS.txt"},
                      FolderCase{"Windows: lower-cased name order",
                                 INSENSITIVE,
                                 {{"B_reference.wav"}, {"a_reference.wav"}},
                                 "B_reference.wav",
                                 "a_reference.wav",
                                 std::nullopt},
                      FolderCase{"only a reference and labels",
                                 SENSITIVE,
                                 {{"t_reference.wav"}, {"t_labels.txt"}},
                                 std::nullopt,
                                 "t_reference.wav",
                                 "t_labels.txt"},
                      FolderCase{"empty folder", SENSITIVE, {}, std::nullopt, std::nullopt, std::nullopt}));

TEST(FindTakeFilesErrors, AMissingFolderGivesThreeAbsentEntries) {
    const auto folder = test::temporary_folder("kvr_find_");
    const TakeFiles files = find_take_files(*folder / "missing");
    EXPECT_FALSE(files.dut);
    EXPECT_FALSE(files.reference);
    EXPECT_FALSE(files.labels);
}

TEST(FindTakeFilesErrors, AFailingHeaderFailsTheRanking) {
    const auto folder = test::temporary_folder("kvr_find_");
    make_entries(*folder, {{"a.wav", 2}, {"b.wav", 0}, {"c.wav", 4}});
    try {
        find_take_files(*folder);
        FAIL() << "no error";
    } catch (const SoundFileError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Error opening '" + (*folder / "b.wav").string() + "': ", 0), 0u)
            << error.what();
    }
}

TEST(FindTakeFilesErrors, AnEmptyTextNamesTheCurrentFolder) {
    const auto folder = test::temporary_folder("kvr_find_");
    make_entries(*folder, {{"t_dut.wav"}, {"t_reference.wav"}, {"t_labels.txt"}});
    const fs::path before = fs::current_path();
    fs::current_path(*folder);
    const TakeFiles files = find_take_files("");
    fs::current_path(before);
    EXPECT_EQ(files.dut, fs::path("t_dut.wav"));
    EXPECT_EQ(files.reference, fs::path("t_reference.wav"));
    EXPECT_EQ(files.labels, fs::path("t_labels.txt"));
}

}  // namespace
}  // namespace kvr::calibrator::take
