// The undo history and the swap check without a window: the ten-entry cap, the tolerant readers, re-keying of
// track entries, the rate text and every reason the check gives (or none), with the relabelled channels.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mainwindow/records/swap_check.h"
#include "mainwindow/records/undo_history.h"

namespace kvr::gui {
namespace {

UndoEntry file_entry(const std::string& path) {
    UndoEntry e;
    e.type = "file";
    e.path = path;
    return e;
}

TEST(UndoHistory, KeepsTheTenNewestEntriesOldestFirst) {
    std::vector<UndoEntry> stack;
    for (int i = 0; i < 11; ++i) push_undo_entry(stack, file_entry("f" + std::to_string(i) + ".wav"));
    ASSERT_EQ(stack.size(), 10u);
    EXPECT_EQ(*stack.front().path, "f1.wav");
    EXPECT_EQ(*stack.back().path, "f10.wav");
}

TEST(UndoHistory, ReadsAbsentFieldsTolerantly) {
    const UndoEntry bare = file_entry("x.wav");
    EXPECT_EQ(entry_hardware(bare), "External");
    const std::vector<TrackRecord> tracks = entry_processors(bare);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(record_source(tracks[0]), "(None)");
    EXPECT_EQ(record_gain_db(tracks[0]), 0);
    EXPECT_FALSE(tracks[0].sample_rate);
    UndoEntry empty_list = bare;
    empty_list.processors.emplace();
    EXPECT_EQ(entry_processors(empty_list).size(), 1u);
    EXPECT_EQ(record_source(TrackRecord{}), "(None)");
}

TEST(UndoHistory, RekeysOnlyTheTrackEntriesOfTheOldKey) {
    std::vector<UndoEntry> stack{file_entry("a.wav")};
    for (const char* key : {"a.wav", "a.wav#2"}) {
        UndoEntry pane;
        pane.type = "pane";
        pane.file_path = key;
        stack.push_back(pane);
    }
    rekey_undo_entries(stack, "a.wav", "b.wav");
    EXPECT_EQ(*stack[0].path, "a.wav");
    EXPECT_FALSE(stack[0].file_path);
    EXPECT_EQ(*stack[1].file_path, "b.wav");
    EXPECT_EQ(*stack[2].file_path, "a.wav#2");
}

TEST(SwapCheck, RateTextIsKilohertzInPercentG) {
    EXPECT_EQ(rate_text_khz(48000), "48");
    EXPECT_EQ(rate_text_khz(44100), "44.1");
    EXPECT_EQ(rate_text_khz(22050), "22.05");
    EXPECT_EQ(rate_text_khz(11025), "11.025");
}

// Kits of the table: "Quad" needs four channels at 48 or 32 kHz input and runs tracks at 48, 32 and 16 kHz
// from 48 kHz and at 32 and 16 kHz from 44.1 kHz; "Mono" takes anything.
SwapCheckServices table_services() {
    SwapCheckServices s;
    s.fits_kit = [](const std::string& kit, int channels, int) { return kit != "Quad" || channels >= 4; };
    s.pipeline_rates = [](const std::string&, int input) {
        return input >= 48000 ? std::vector<int>{48000, 32000, 16000} : std::vector<int>{32000, 16000};
    };
    s.display_label = [](const std::string& kit) { return "Vantrel " + kit; };
    return s;
}

struct SwapCase {
    const char* name;
    std::string kit;
    std::vector<SwapTrack> tracks;
    int channels;
    int rate;
    std::optional<std::vector<std::string>> names;
    std::optional<std::string> problem;
    std::map<int, std::string> relabel;
};

TEST(SwapCheck, GivesTheFirstReasonOrTheRelabelledChannels) {
    // The current recording: six channels, the fifth and sixth named in the file.
    LoadedFile current;
    current.n_channels = 6;
    current.audio = std::make_shared<AudioBuffer>(0, 6);
    current.channel_names = std::vector<std::string>{"", "", "", "", "", "Mic F"};
    const std::vector<SwapCase> cases{
        {"kit needs four channels",
         "Quad",
         {{1, "Beam", std::string("quad"), 48000}},
         2,
         48000,
         {},
         "Vantrel Quad can't run on x.wav (2 channels, 48 kHz).",
         {}},
        {"track rate not available",
         "Quad",
         {{1, "Beam", std::string("quad"), 48000}},
         4,
         44100,
         {},
         "Track 1 runs at 48 kHz, which x.wav (44.1 kHz) can't provide.",
         {}},
        {"track's own kit",
         "Mono",
         {{1, "(None)", {}, 0}, {2, "Beam", std::string("Quad"), 16000}},
         2,
         48000,
         {},
         "Track 2 (Beam) can't run on x.wav (2 channels, 48 kHz).",
         {}},
        {"kit fits at a lower rate", "Quad", {{1, "Beam", std::string("quad"), 32000}}, 4, 44100, {}, std::nullopt, {}},
        {"External channel missing, (None) still counts",
         "External",
         {{1, "(None)", {}, 0}, {2, "Channel 1", {}, 0}, {3, "Mic F", {}, 0}},
         4,
         48000,
         {},
         "Track 3 plays channel 5, which x.wav doesn't have (4 channels).",
         {{2, "Channel 1"}}},
        {"External relabelled from the new names",
         "External",
         {{1, "Mic F", {}, 0}, {2, "Channel 0", {}, 0}},
         6,
         16000,
         std::vector<std::string>{"Left", "", "", "", "", "Front"},
         std::nullopt,
         {{1, "Front"}, {2, "Left"}}},
        {"External ignores unknown sources and rates",
         "External",
         {{1, "Beam", {}, 48000}},
         1,
         8000,
         {},
         std::nullopt,
         {}},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [problem, relabel] =
            swap_recording_problem(c.kit, c.tracks, current, "/d/x.wav", c.channels, c.rate, c.names, table_services());
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(relabel, c.relabel);
    }
}

}  // namespace
}  // namespace kvr::gui
