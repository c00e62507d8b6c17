// The rules read from the shared constants: which names are recordings, and a name without its extension.
#include <gtest/gtest.h>

#include <string>

#include "mainwindow/base/gui_constants.h"

namespace kvr::gui {
namespace {

TEST(RecordingNames, TheLastExtensionDecidesInAnyLetterCase) {
    struct Case {
        std::string name;
        bool recording;
    };
    const Case cases[] = {
        {"take.wav", true},
        {"TAKE.WAV", true},
        {"Take.FlAc", true},
        {"/home/me/takes.d/take.flac", true},  // a path: its file's extension
        {".wav", true},                        // a file named by its extension alone
        {"take.wav.txt", false},               // only the last extension counts
        {"take.wave", false},
        {"take.wav ", false},
        {"take.w\xC3\xA4v", false},
        {"takes.wav/take", false},  // a folder's extension is not the file's
        {"wav", false},
        {"take.", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_recording_name(c.name), c.recording) << c.name;
}

TEST(RecordingNames, TheStemIsTheTextBeforeTheLastDot) {
    EXPECT_EQ(stem_of("take.wav"), "take");
    EXPECT_EQ(stem_of("Orv \xC2\xB7 Tabletop.take.FLAC"), "Orv \xC2\xB7 Tabletop.take");
    EXPECT_EQ(stem_of("folder/take.wav"), "folder/take");  // a relative key keeps its folder
    EXPECT_EQ(stem_of("take"), "take");
    EXPECT_EQ(stem_of(".wav"), "");
    EXPECT_EQ(stem_of(""), "");
}

}  // namespace
}  // namespace kvr::gui
