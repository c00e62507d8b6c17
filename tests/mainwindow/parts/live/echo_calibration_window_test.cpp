// The echo calibration of live takes in an offscreen window over the shipped kits: a virtual room plays what
// the AEC Speaker output plays back into chosen capture columns after a delay; Record, the measurement, the
// trim handed to the audio callback, early stops, failures to start the playback, and kits without loopback.
#include <QPushButton>

#include <cmath>
#include <numeric>

#include "audio/echo_calibration.h"
#include "audio/reference_player.h"
#include "live_window_support.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "support/diagnostic_lines.h"
#include "support/virtual_room.h"

namespace kvr::gui {
namespace {

constexpr const char* AEC_KIT = "Tembrel QM410 AEC";
constexpr unsigned long BLOCK = 480;

// Deterministic noise of `frames` samples at 48 kHz as a mono WAV (a reference with a sharp autocorrelation).
std::string write_reference(const test::TempDir& dir, const std::string& name, double seconds, int rate = 48000,
                            int channels = 1) {
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> data(frames * static_cast<std::size_t>(channels));
    std::uint32_t s = 99u;
    for (float& v : data) {
        s = s * 1664525u + 1013904223u;
        v = (static_cast<float>(s >> 8) / static_cast<float>(1u << 24) - 0.5f) * 0.5f;
    }
    const std::string path = dir.file(name);
    test::write_audio(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, channels, rate, data);
    return path;
}

// The lag (within +-max_lag) at which column `ch` of the take best matches the reference.
int best_lag(const LoadedFile& lf, int ch, const std::vector<float>& ref, int max_lag) {
    const std::int64_t n = std::min<std::int64_t>(lf.frames(), static_cast<std::int64_t>(ref.size()));
    int best = 0;
    double top = -1.0;
    for (int lag = -max_lag; lag <= max_lag; ++lag) {
        double sum = 0.0;
        for (std::int64_t j = std::max<std::int64_t>(0, lag); j < n; ++j)
            if (j - lag >= 0 && j - lag < static_cast<std::int64_t>(ref.size()))
                sum += static_cast<double>(lf.audio->data()[j * lf.n_channels + ch]) *
                       ref[static_cast<std::size_t>(j - lag)];
        if (sum > top) {
            top = sum;
            best = lag;
        }
    }
    return best;
}

class EchoCalibration : public LiveWindow {
protected:
    void SetUp() override {
        LiveWindow::SetUp();
        setenv("KVR_UPDATE_CHANNEL", "development", 1);
        manual_polls_ = true;
    }
    // A slot on `kit` with a 2 s reference, recording.
    FileWidget* record_with_reference(const std::string& kit = AEC_KIT, double reference_s = 2.0) {
        make_window(default_devices(), 20);
        FileWidget* slot = add_slot();
        EXPECT_TRUE(slot->set_selected_hardware(QString::fromStdString(kit)));
        EXPECT_TRUE(LiveRecordingInternals::set_echo_reference(live(), "<live>/Recording 1",
                                                               write_reference(dir_, "ref.wav", reference_s)));
        slot->record_btn->click();
        EXPECT_TRUE(wait_subscribed(1));
        return slot;
    }
    // Runs the room for `frames` capture frames, the GUI thread idle between blocks. Once the take holds what its
    // calibration measures, the room waits for the measurement, which a real device's capture would go on
    // through: the trim then reaches the callback with the next block, mid-take.
    void run_room(test::VirtualRoom& room, std::int64_t frames) {
        for (std::int64_t done = 0; done < frames; done += BLOCK) {
            audio::FakeStream* output =
                LiveRecordingInternals::ref_player(live()) ? backend().last_output_stream() : nullptr;
            const std::vector<float> block = room.next_block(output, BLOCK);
            backend().last_input_stream()->pump_input(block);
            polls_.run_pending();
            EXPECT_TRUE(test::pump_until_idle());
            const LoadedFilePtr lf = slot_record();
            if (lf->echo_cal_state.pending() && lf->valid_frames() >= echo_calibration::samples_needed(48000)) {
                EXPECT_TRUE(test::pump_until([&] { return lf->echo_cal_trim || !lf->echo_cal_state.pending(); }));
            }
        }
    }
    void stop_and_wait(FileWidget* slot) {
        slot->record_btn->click();
        ASSERT_TRUE(test::pump_until([&] { return !slot_record()->live.load(); }));
        ASSERT_TRUE(test::pump_until([&] { return !slot_record()->echo_cal_state.pending(); }));
    }
    test::VirtualRoom::Options room_options() {
        test::VirtualRoom::Options o;
        o.channels = 12;
        o.mic_columns = {0, 1};
        o.delay = 600;
        return o;
    }
};

TEST_F(EchoCalibration, ATakeIsMeasuredAndTrimmedSoTheReferenceLeadsItsEchoBy140Samples) {
    test::DiagnosticLines lines;
    FileWidget* slot = record_with_reference();
    const LoadedFilePtr lf = slot_record();
    EXPECT_EQ(lf->echo_cal_state, "pending");
    auto options = room_options();
    options.loopback_column = 5;  // a digital loopback arrives at once: not a mic column, never measured
    test::VirtualRoom room(options);
    run_room(room, 200000);
    ASSERT_TRUE(test::pump_until([&] { return !lf->echo_cal_state.pending(); }));
    stop_and_wait(slot);
    EXPECT_EQ(lf->echo_cal_state, "done");
    ASSERT_TRUE(room.first_played_frame());
    EXPECT_LE(*room.first_played_frame(), static_cast<std::int64_t>(BLOCK));  // with the first captured block
    const std::int64_t true_lag = *room.first_played_frame() + options.delay;
    ASSERT_TRUE(lf->echo_cal_latency);
    EXPECT_NEAR(static_cast<double>(*lf->echo_cal_latency), static_cast<double>(true_lag), 2.0);
    for (int ch : {0, 1}) EXPECT_NEAR(best_lag(*lf, ch, *lf->take_echo_ref, 400), 140, 1) << ch;
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.1f", 1000.0 * *lf->echo_cal_latency / 48000.0);
    EXPECT_TRUE(std::count(statuses_.begin(), statuses_.end(),
                           std::string("AEC Speaker Playback calibrated: the echo reaches the mics ") + ms +
                               " ms after it plays; the playback now leads the echo by 2.9 ms."));
    const auto tagged = lines.starting("[aec-cal] ");
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_NE(tagged[0].find(" after playback on ch"), std::string::npos) << tagged[0];
    EXPECT_EQ(lf->frames(), room.frames() - echo_calibration::trim_samples(*lf->echo_cal_latency, 48000));
}

TEST_F(EchoCalibration, AFirstBlockThatComesLateStartsThePlaybackWithIt) {
    FileWidget* slot = record_with_reference();
    for (int poll = 0; poll < 50; ++poll) ASSERT_EQ(polls_.run_pending(), 1u) << poll;  // no block yet
    EXPECT_TRUE(slot_record()->echo_cal_state.pending());
    EXPECT_FALSE(LiveRecordingInternals::ref_player(live()));
    test::VirtualRoom room(room_options());
    run_room(room, 100000);
    ASSERT_TRUE(room.first_played_frame());
    EXPECT_LE(*room.first_played_frame(), static_cast<std::int64_t>(BLOCK));
    stop_and_wait(slot);
    EXPECT_EQ(slot_record()->echo_cal_state, "done");
}

TEST_F(EchoCalibration, AMutedRoomFailsAndStillDropsTheSweepAndGap) {
    test::DiagnosticLines lines;
    FileWidget* slot = record_with_reference();
    const LoadedFilePtr lf = slot_record();
    auto options = room_options();
    options.muted = true;
    test::VirtualRoom room(options);
    run_room(room, 96000);
    stop_and_wait(slot);
    EXPECT_EQ(lf->echo_cal_state, "failed");
    EXPECT_FALSE(lf->echo_cal_latency);
    const auto tagged = lines.starting("[aec-cal] ");
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_TRUE(tagged[0].find(": no clear echo of the sweep (confidence ") != std::string::npos) << tagged[0];
    EXPECT_TRUE(tagged[0].ends_with("); reference left unaligned")) << tagged[0];
    EXPECT_TRUE(
        std::count(statuses_.begin(), statuses_.end(),
                   "AEC Speaker Playback calibration failed: no clear echo of the sweep. Is the AEC Speaker on? "
                   "The playback is left unaligned."));
    EXPECT_EQ(lf->frames(), room.frames() - 72000);
}

TEST_F(EchoCalibration, AnEarlyStopIsMeasuredOnWhatItHasAndTrimmedOnTheGuiThread) {
    struct Case {
        std::int64_t frames;
        const char* state;
    };
    for (const Case& c : {Case{48000, "done"}, Case{19200, "failed"}}) {
        SCOPED_TRACE(c.frames);
        test::DiagnosticLines lines;
        FileWidget* slot = record_with_reference();
        const LoadedFilePtr lf = slot_record();
        const std::int64_t epoch = lf->echo_cal_epoch.load();
        test::VirtualRoom room(room_options());
        run_room(room, c.frames);
        EXPECT_TRUE(lf->echo_cal_state.pending());
        stop_and_wait(slot);
        EXPECT_EQ(lf->echo_cal_state, c.state);
        EXPECT_EQ(lf->echo_cal_epoch.load(), epoch + 1);  // the buffer was replaced by the trimmed copy
        EXPECT_EQ(lf->frames(), 0);                       // both are shorter than the sweep and the gap
        if (std::string(c.state) == "failed") {
            const auto tagged = lines.starting("[aec-cal] ");
            ASSERT_EQ(tagged.size(), 1u);
            EXPECT_NE(tagged[0].find("(confidence 0.0)"), std::string::npos) << tagged[0];
        }
        for (views::TrackPane* pane : slot->processor_panes())
            EXPECT_EQ(TracksInternals::proc_xlimits_for(window_->tracks()).at(pane->proc_id), "<live>/Recording 1");
        window_.reset();
        statuses_.clear();
    }
}

// Stopped before the first captured block: the playback never starts, so the calibration fails with the take's
// end (nothing played, nothing trimmed) instead of staying pending and holding back the echo-cancelled tracks.
TEST_F(EchoCalibration, ATakeStoppedBeforeItsPlaybackStartedFailsAtItsEnd) {
    test::DiagnosticLines lines;
    FileWidget* slot = record_with_reference();
    const LoadedFilePtr lf = slot_record();
    const std::int64_t epoch = lf->echo_cal_epoch.load();
    EXPECT_TRUE(lf->echo_cal_state.pending());
    stop_and_wait(slot);
    EXPECT_EQ(lf->echo_cal_state, "failed");
    EXPECT_FALSE(LiveRecordingInternals::ref_player(live()));
    EXPECT_EQ(lf->echo_cal_epoch.load(), epoch);  // nothing was trimmed
    const auto tagged = lines.starting("[aec-cal] ");
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_TRUE(
        tagged[0].ends_with(": the take ended before the AEC Speaker Playback started; reference left "
                            "unaligned"))
        << tagged[0];
    polls_.run_pending();  // the arming poll is over too
    EXPECT_EQ(polls_.pending(), 0u);
    EXPECT_FALSE(LiveRecordingInternals::ref_player(live()));
    EXPECT_EQ(lf->echo_cal_state, "failed");
}

TEST_F(EchoCalibration, APlayerThatCannotBeMadeFailsTheCalibrationButNotTheTake) {
    make_window(default_devices(), 20);
    LiveRecordingInternals::make_ref_player(live()) =
        [](const dsp::AudioView&, double, std::optional<int>) -> std::unique_ptr<audio::ReferencePlayer> {
        throw std::runtime_error("the AEC Speaker is gone");
    };
    FileWidget* slot = add_slot();
    ASSERT_TRUE(slot->set_selected_hardware(AEC_KIT));
    ASSERT_TRUE(LiveRecordingInternals::set_echo_reference(live(), "<live>/Recording 1",
                                                           write_reference(dir_, "ref.wav", 1.0)));
    slot->record_btn->click();
    EXPECT_EQ(slot_record()->echo_cal_state, "failed");
    EXPECT_EQ(last_status(),
              "Couldn't start the AEC Speaker Playback: the sound system could not use the output device (the log has "
              "the details). Pick another device in the Output list, then try again.");
    ASSERT_TRUE(wait_subscribed(1));
    pump(0, 10, 12);
    ASSERT_TRUE(test::pump_until([&] { return slot_record()->valid_frames() == 1280; }));
    slot->record_btn->click();
}

TEST_F(EchoCalibration, AKitWithoutLoopbackPlaysNothing) {
    FileWidget* slot = record_with_reference("Corvane");
    EXPECT_EQ(slot_record()->echo_cal_state, "");
    EXPECT_FALSE(slot_record()->take_echo_ref);
    test::VirtualRoom room(room_options());
    run_room(room, 4800);
    EXPECT_FALSE(LiveRecordingInternals::ref_player(live()));
    slot->record_btn->click();
}

// Three takes in a row, each trimmed by the audio callback while it captures (the ThreadSanitizer run covers it).
TEST_F(EchoCalibration, RepeatedTakesAreEachTrimmedDuringCapture) {
    FileWidget* slot = record_with_reference();
    for (int take = 0; take < 3; ++take) {
        SCOPED_TRACE(take);
        if (take > 0) {
            slot->record_btn->click();
            ASSERT_TRUE(wait_subscribed(1));
        }
        const LoadedFilePtr lf = slot_record();
        test::VirtualRoom room(room_options());
        run_room(room, 110000);
        ASSERT_TRUE(test::pump_until([&] { return !lf->echo_cal_state.pending(); }));
        const std::int64_t epoch = lf->echo_cal_epoch.load();
        stop_and_wait(slot);
        EXPECT_EQ(lf->echo_cal_state, "done");
        EXPECT_EQ(lf->echo_cal_epoch.load(), epoch);  // applied by the callback, not after the take
        ASSERT_TRUE(lf->echo_cal_latency);
        EXPECT_EQ(lf->frames(), room.frames() - echo_calibration::trim_samples(*lf->echo_cal_latency, 48000));
    }
}

TEST_F(EchoCalibration, StoppingThePlaybackOfAnotherTakeLeavesItPlaying) {
    FileWidget* slot = record_with_reference();
    test::VirtualRoom room(room_options());
    run_room(room, 4800);
    ASSERT_TRUE(LiveRecordingInternals::ref_player(live()));
    LiveRecordingInternals::stop_echo_ref_playback(live(), "<live>/Recording 2");
    EXPECT_TRUE(LiveRecordingInternals::ref_player(live()));
    LiveRecordingInternals::stop_echo_ref_playback(live(), "<live>/Recording 1");
    EXPECT_FALSE(LiveRecordingInternals::ref_player(live()));
    slot->record_btn->click();
}

}  // namespace
}  // namespace kvr::gui
