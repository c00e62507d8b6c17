// The camera video of a DoA take: arming a real take writer on a fake camera window's canvas at the take's first
// audio block, frames pushed with monotonic times, the take's end keeping it pending, Export copying it beside
// the WAV with a sidecar that names its siblings, the takes without video, failures, and the start-up prune
// (a file another process holds is kept; a base name cannot leave the scratch folder).
#include <gtest/gtest.h>

#include <QDialog>
#include <QTranslator>

#include <opencv2/core.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "common/json_reader.h"
#include "companion_windows_support.h"
#include "mainwindow/parts/companions/companion_windows_internal.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "mainwindow/records/loaded_file.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;
using test::DiagnosticLines;
using test::pump_until;

class TakeVideoTest : public CompanionWindowTest {
protected:
    void SetUp() override {
        CompanionWindowTest::SetUp();
        manual_polls_ = true;
        make_window();
        Internals::takes_folder(companions()) = dir_ / "takes";
    }
    // The live slot on the camera kit with its window open and visible (the canvas delivers 64 x 48 frames).
    FileWidget* slot_with_camera_window(bool visible = true) {
        FileWidget* slot = add_slot("Ostrel");
        if (!slot) return nullptr;
        companions().on_doa_clicked(key(slot));
        EXPECT_FALSE(fakes_.made.empty());
        auto& r = *fakes_.made.back();
        r.can_capture = true;
        r.frame_size = {64, 48};
        if (!visible) r.dialog->hide();
        return slot;
    }
    LoadedFilePtr record(FileWidget* slot) { return records().at(key(slot)); }
    // Record on the slot: the take is the recording one, named `name`, and its first block came at t0.
    void start_take(FileWidget* slot, const std::string& name, std::optional<double> t0 = 1000.25) {
        LiveRecordingInternals::recording_path(window_->live_recording()) = key(slot);
        LoadedFilePtr lf = record(slot);
        lf->basename = name;
        lf->capture_t0 = t0;
        companions().arm_doa_video_capture(key(slot), lf, 48000);
    }
    // The canvas hands `n` frames to the attached writer, 1/30 s apart on the monotonic clock.
    void push_frames(int n) {
        auto& r = *fakes_.made.back();
        ASSERT_TRUE(r.writer);
        for (int i = 0; i < n; ++i) {
            cv::Mat frame(r.frame_size.second, r.frame_size.first, CV_8UC3, cv::Scalar(i * 8 % 255, 80, 160));
            r.writer->write(frame, 1000.3 + i / 30.0);
        }
    }
    static Json read_json(const fs::path& p) {
        std::ifstream in(p);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return json_reader::parse(text);
    }
};

TEST_F(TakeVideoTest, ATakeWithTheCameraWindowOpenIsCapturedKeptAndExportedBesideEachWav) {
    FileWidget* slot = slot_with_camera_window();
    ASSERT_TRUE(slot);
    DiagnosticLines log;
    start_take(slot, "Ostrel 10-45-00");
    const fs::path scratch = dir_ / "takes" / "Ostrel 10-45-00.avi";
    ASSERT_EQ(log.starting("[doa-take]"),
              (std::vector<std::string>{"[doa-take] capturing video for Ostrel 10-45-00 -> " + scratch.string()}));
    ASSERT_EQ(Internals::doa_take_writers(companions()).count(key(slot)), 1u);
    const auto writer = Internals::doa_take_writers(companions()).at(key(slot));
    EXPECT_EQ(writer->audio_t0, 1000.25);
    EXPECT_EQ(writer->sample_rate, 48000);
    EXPECT_EQ(writer->frame_size, std::make_pair(64, 48));
    EXPECT_EQ(writer->kit, "Ostrel");
    EXPECT_EQ(writer->doa_group, "Camera Vantrel (Halvek)");
    push_frames(30);

    LiveRecordingInternals::recording_path(window_->live_recording()).reset();
    companions().finalize_doa_video_capture(key(slot));
    EXPECT_TRUE(Internals::doa_take_writers(companions()).empty());
    ASSERT_EQ(Internals::doa_take_pending(companions()).count(key(slot)), 1u);
    const auto lines = log.starting("[doa-take] captured");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("[doa-take] captured 30 frames (")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(" MB) for " + key(slot))) << lines[0];

    for (const std::string stem : {"x", "y"}) {
        fs::create_directories(dir_ / "out");
        const fs::path wav = dir_ / "out" / (stem + ".wav");
        const auto [suffix, error] = companions().export_doa_take(key(slot), wav.string());
        EXPECT_FALSE(error) << *error;
        EXPECT_TRUE(suffix.starts_with(" Video: 30 frames, ")) << suffix;
        EXPECT_TRUE(suffix.ends_with(" MB."));
        ASSERT_TRUE(fs::exists(dir_ / "out" / (stem + ".avi")));
        EXPECT_EQ(fs::file_size(dir_ / "out" / (stem + ".avi")), fs::file_size(scratch));
        const fs::path sidecar = dir_ / "out" / (stem + ".doatake.json");
        const Json j = read_json(sidecar);
        EXPECT_EQ(j.at("video"), stem + ".avi");
        EXPECT_EQ(j.at("wav"), stem + ".wav");
        std::ifstream raw(sidecar, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(text.ends_with("\n"));
        EXPECT_TRUE(text.starts_with("{\n  \""));
    }
}

TEST_F(TakeVideoTest, TakesWithoutAVideo) {
    DiagnosticLines log;
    // No DoA window on the slot.
    FileWidget* slot = add_slot("Ostrel");
    ASSERT_TRUE(slot);
    start_take(slot, "plain");
    EXPECT_TRUE(Internals::doa_take_writers(companions()).empty());
    // The sphere window has no canvas.
    ASSERT_TRUE(slot->set_selected_hardware(QStringLiteral("Pellavine")));
    companions().on_doa_clicked(key(slot));
    start_take(slot, "sphere");
    EXPECT_TRUE(Internals::doa_take_writers(companions()).empty());
    companions().close_doa_window(key(slot));
    // A hidden camera window.
    ASSERT_TRUE(slot->set_selected_hardware(QStringLiteral("Ostrel")));
    companions().on_doa_clicked(key(slot));
    fakes_.made.back()->can_capture = true;
    fakes_.made.back()->dialog->hide();
    start_take(slot, "hidden");
    EXPECT_TRUE(Internals::doa_take_writers(companions()).empty());
    EXPECT_TRUE(log.starting("[doa-take]").empty());
    companions().finalize_doa_video_capture(key(slot));
    EXPECT_TRUE(Internals::doa_take_pending(companions()).empty());
    const auto [suffix, error] = companions().export_doa_take(key(slot), (dir_ / "w.wav").string());
    EXPECT_TRUE(suffix.empty());
    EXPECT_FALSE(error);
    EXPECT_FALSE(fs::exists(dir_ / "w.avi"));
}

TEST_F(TakeVideoTest, ArmingWaitsFortyPollsForTheFirstBlockAndStopsSilentlyWhenTheTakeEnds) {
    FileWidget* slot = slot_with_camera_window();
    ASSERT_TRUE(slot);
    DiagnosticLines log;
    start_take(slot, "late", std::nullopt);
    for (int poll = 0; poll < 39; ++poll) ASSERT_EQ(polls_.run_pending(), 1u) << poll;
    EXPECT_TRUE(log.starting("[doa-take]").empty());
    ASSERT_EQ(polls_.run_pending(), 1u);  // the fortieth poll gives up
    EXPECT_EQ(polls_.pending(), 0u);
    EXPECT_EQ(
        log.starting("[doa-take]"),
        (std::vector<std::string>{"[doa-take] no audio callback yet \u2014 skipping video capture for this take"}));
    EXPECT_TRUE(Internals::doa_take_writers(companions()).empty());

    log.clear();
    start_take(slot, "ended", std::nullopt);
    LiveRecordingInternals::recording_path(window_->live_recording()).reset();
    // Polling stops at the next poll without a word.
    ASSERT_EQ(polls_.run_pending(), 1u);
    EXPECT_EQ(polls_.pending(), 0u);
    EXPECT_TRUE(Internals::doa_take_writers(companions()).empty());
    EXPECT_TRUE(log.starting("[doa-take]").empty());

    // The first block arriving within the polls starts the writer.
    start_take(slot, "soon", std::nullopt);
    record(slot)->capture_t0 = 1002.0;
    ASSERT_EQ(polls_.run_pending(), 1u);
    EXPECT_EQ(polls_.pending(), 0u);
    ASSERT_TRUE(pump_until([&] { return Internals::doa_take_writers(companions()).count(key(slot)) == 1; }));
    EXPECT_EQ(Internals::doa_take_writers(companions()).at(key(slot))->audio_t0, 1002.0);
}

TEST_F(TakeVideoTest, NoFramesNoPendingAndALaterTakeWithoutVideoExportsNone) {
    FileWidget* slot = slot_with_camera_window();
    ASSERT_TRUE(slot);
    start_take(slot, "empty");
    companions().finalize_doa_video_capture(key(slot));
    EXPECT_TRUE(Internals::doa_take_pending(companions()).empty());
    EXPECT_FALSE(fs::exists(dir_ / "takes" / "empty.avi"));

    start_take(slot, "with video");
    push_frames(5);
    companions().finalize_doa_video_capture(key(slot));
    ASSERT_EQ(Internals::doa_take_pending(companions()).size(), 1u);
    fakes_.made.back()->dialog->hide();
    start_take(slot, "without");
    companions().finalize_doa_video_capture(key(slot));
    EXPECT_TRUE(Internals::doa_take_pending(companions()).empty());
    EXPECT_TRUE(companions().export_doa_take(key(slot), (dir_ / "z.wav").string()).first.empty());
    EXPECT_FALSE(fs::exists(dir_ / "z.avi"));
}

TEST_F(TakeVideoTest, AFailedTakeDeletesItsScratchFiles) {
    FileWidget* slot = slot_with_camera_window();
    ASSERT_TRUE(slot);
    start_take(slot, "failed");
    push_frames(3);
    const fs::path video = dir_ / "takes" / "failed.avi";
    ASSERT_TRUE(fs::exists(video));
    companions().discard_doa_video_capture(key(slot));
    EXPECT_FALSE(fs::exists(video));
    EXPECT_FALSE(fs::exists(dir_ / "takes" / "failed.doatake.json"));
    EXPECT_TRUE(Internals::doa_take_pending(companions()).empty());
    EXPECT_TRUE(Internals::doa_take_writers(companions()).empty());
    EXPECT_FALSE(fakes_.made.back()->writer) << "the canvas no longer feeds it";
}

TEST_F(TakeVideoTest, ACopyIntoAFolderThatRefusesItReportsTheErrorAndAKitWithoutCalibrationHasNoConvention) {
    FileWidget* slot = slot_with_camera_window();
    ASSERT_TRUE(slot);
    start_take(slot, "take");
    push_frames(4);
    companions().finalize_doa_video_capture(key(slot));
    const fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const auto [suffix, error] = companions().export_doa_take(key(slot), (locked / "a.wav").string());
    fs::permissions(locked, fs::perms::owner_all);
    if (::geteuid() != 0) {
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->starts_with("filesystem_error: ")) << *error;
        EXPECT_TRUE(suffix.empty());
        EXPECT_FALSE(fs::exists(locked / "a.doatake.json"));
    }
    // A copy onto a folder of the video's name fails for root too.
    fs::create_directories(dir_ / "out" / "b.avi");
    const auto [suffix2, error2] = companions().export_doa_take(key(slot), (dir_ / "out" / "b.wav").string());
    ASSERT_TRUE(error2);
    EXPECT_TRUE(suffix2.empty());
    EXPECT_FALSE(fs::exists(dir_ / "out" / "b.doatake.json"));

    EXPECT_EQ(Internals::calibration_frame_convention(companions(), std::nullopt), "");
    EXPECT_EQ(Internals::calibration_frame_convention(companions(), std::string("Pellavine")), "");
    EXPECT_EQ(Internals::calibration_frame_convention(companions(), std::string("No Such Kit")), "");
}

TEST_F(TakeVideoTest, PruneDeletesLastSessionsScratchButNotAFileAnotherProcessHolds) {
    const fs::path folder = dir_ / "prune";
    fs::create_directories(folder);
    const auto put = [&](const std::string& name, std::size_t bytes) {
        std::ofstream(folder / name, std::ios::binary) << std::string(bytes, 'x');
    };
    put("a.avi", 1048576);
    put("B.AVI", 1048576);
    put("a.doatake.json", 10);
    put("notes.txt", 10);
    put("held.avi", 100);
    // A child process holds a shared lock on held.avi until its standard input closes.
    int in_pipe[2];
    ASSERT_EQ(::pipe(in_pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in_pipe[0], STDIN_FILENO);
        ::close(in_pipe[0]);
        ::close(in_pipe[1]);
        const std::string held = (folder / "held.avi").string();
        ::execl("/usr/bin/flock", "flock", "-s", held.c_str(), "cat", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in_pipe[0]);
    ASSERT_TRUE(pump_until([&] {
        const int fd = ::open((folder / "held.avi").c_str(), O_RDONLY);
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return locked;
    }));
    DiagnosticLines log;
    Internals::prune_takes_folder(folder);
    ::close(in_pipe[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE(fs::exists(folder / "a.avi"));
    EXPECT_FALSE(fs::exists(folder / "B.AVI"));
    EXPECT_FALSE(fs::exists(folder / "a.doatake.json"));
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
    EXPECT_TRUE(fs::exists(folder / "held.avi"));
    EXPECT_EQ(log.starting("[doa-take]"),
              (std::vector<std::string>{"[doa-take] pruned 2 MB of last session's capture scratch"}));
    Internals::prune_takes_folder(dir_ / "no such folder");
}

TEST_F(TakeVideoTest, TheRunningInstancesScratchFilesAreHeldAndABaseNameStaysInsideTheFolder) {
    EXPECT_EQ(_scratch_base_name("../x"), "___x");
    EXPECT_EQ(_scratch_base_name(""), "Recording");
    EXPECT_EQ(_scratch_base_name("a/b\\c:d"), "a_b_c_d");
    EXPECT_EQ(_scratch_base_name(".."), "__");

    FileWidget* slot = slot_with_camera_window();
    ASSERT_TRUE(slot);
    start_take(slot, "../x");
    ASSERT_EQ(Internals::doa_take_writers(companions()).count(key(slot)), 1u);
    const fs::path video = Internals::doa_take_writers(companions()).at(key(slot))->video_path;
    EXPECT_EQ(video.parent_path(), dir_ / "takes");
    EXPECT_EQ(video.filename(), "___x.avi");
    push_frames(2);
    // A second instance starting now leaves this take's files alone.
    Internals::prune_takes_folder(dir_ / "takes");
    EXPECT_TRUE(fs::exists(video));
}

TEST(TakeVideoCatalogues, EveryLanguageTranslatesTheExportSuffix) {
    for (const char* lang : {"fr", "zh_CN", "zh_TW", "ja", "ko", "hi"}) {
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_%1.qm").arg(lang)));
        const QString out = catalogue.translate("MainWindow", " Video: {frames} frames, {mb:.0f} MB.");
        EXPECT_TRUE(out.startsWith(QLatin1Char(' ')) && out.contains(QStringLiteral("{frames}")) &&
                    out.contains(QStringLiteral("{mb:.0f}")))
            << lang;
    }
}

}  // namespace
}  // namespace kvr::gui
