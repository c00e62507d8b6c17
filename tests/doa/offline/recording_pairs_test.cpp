// Pairing a recording's audio and video halves, the messages of a missing half, and the output names.
#include "doa/offline/doa_postprocess.h"
#include "doa/offline/doa_postprocess_internal.h"

#include "support/error_of.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kvr::doa_postprocess {
namespace {

namespace fs = std::filesystem;

struct PairCase {
    const char* what;
    std::vector<std::string> files;
    std::string given;
    std::string audio;
    std::string video;
};

TEST(RecordingPairs, ResolvesEitherHalfWithExactProbeBeforeTheCaseScan) {
    const std::vector<PairCase> cases = {
        {"audio given", {"rec.wav", "rec.avi"}, "rec.wav", "rec.wav", "rec.avi"},
        {"video given", {"rec.wav", "rec.avi"}, "rec.avi", "rec.wav", "rec.avi"},
        {"preferred video extension", {"rec.wav", "rec.mov", "rec.mkv"}, "rec.wav", "rec.wav", "rec.mkv"},
        {"preferred audio extension", {"rec.avi", "rec.flac", "rec.wav"}, "rec.avi", "rec.wav", "rec.avi"},
        {"upper-case video given", {"REC.AVI", "REC.wav"}, "REC.AVI", "REC.wav", "REC.AVI"},
        {"case differs: the scan",
         {"Recording.wav", "Recording.AVI"},
         "Recording.wav",
         "Recording.wav",
         "Recording.AVI"},
        {"exact probe wins over a preferred case-differing one",
         {"rec.wav", "rec.mp4", "REC.avi"},
         "rec.wav",
         "rec.wav",
         "rec.mp4"},
        {"another extension is the audio half", {"rec.txt", "rec.avi"}, "rec.txt", "rec.txt", "rec.avi"},
        {"a name with blanks and dots",
         {"take 3.a.b.flac", "take 3.a.b.Mp4"},
         "take 3.a.b.flac",
         "take 3.a.b.flac",
         "take 3.a.b.Mp4"},
        {"scan in sorted order", {"x.wav", "X.MKV", "x.Mkv"}, "x.wav", "x.wav", "X.MKV"},
    };
    for (const PairCase& c : cases) {
        test::TempDir dir;
        for (const std::string& file : c.files) dir.write(file, "x");
        const auto [audio, video] = resolve_pair(dir / c.given);
        EXPECT_EQ(audio, dir / c.audio) << c.what;
        EXPECT_EQ(video, dir / c.video) << c.what;
    }
}

TEST(RecordingPairs, MissingHalvesGiveTheUserMessages) {
    test::TempDir dir;
    dir.write("rec.wav", "x");
    dir.write("clip.mp4", "x");
    std::filesystem::create_directories(dir / "folder.avi");  // a folder is not a partner found by the scan
    dir.write("folder.WAV/inner", "x");
    EXPECT_EQ(test::error_of([&] { resolve_pair(dir / "rec.wav"); }),
              "No video found next to rec.wav.\n\nExpected rec.avi in the same folder.");
    EXPECT_EQ(test::error_of([&] { resolve_pair(dir / "clip.mp4"); }),
              "No audio recording found next to clip.mp4.\n\nExpected clip.wav in the same folder.");
    EXPECT_EQ(test::error_of([&] { resolve_pair(dir / "gone.wav"); }), "gone.wav doesn't exist.");
    EXPECT_THROW(resolve_pair(dir / "folder.avi"), MissingPairError);
    try {
        resolve_pair(dir / "rec.wav");
    } catch (const UserError&) {
        SUCCEED();
    }
}

TEST(RecordingPairs, AFolderThatCannotBeListedGivesNoPartner) {
    test::TempDir dir;
    dir.write("blocker", "a file, not a folder");
    EXPECT_FALSE(_partner(dir / "blocker" / "rec.wav", {".avi"}));
    EXPECT_FALSE(_partner(dir / "missing" / "rec.wav", {".avi"}));
}

TEST(RecordingPairs, OutputNamesFollowTheAudioStem) {
    EXPECT_EQ(values_path_for("D/take 3.wav"), fs::path("D/take 3_doa.txt"));
    EXPECT_EQ(video_path_for("D/take 3.wav"), fs::path("D/take 3_doa.avi"));
    EXPECT_EQ(az_values_path_for("D/take 3.wav"), fs::path("D/take 3_doa_1d.txt"));
    EXPECT_EQ(az_video_path_for("D/take 3.wav"), fs::path("D/take 3_doa_1d.avi"));
    EXPECT_EQ(values_path_for("D/a.b.flac"), fs::path("D/a.b_doa.txt"));
}

}  // namespace
}  // namespace kvr::doa_postprocess
