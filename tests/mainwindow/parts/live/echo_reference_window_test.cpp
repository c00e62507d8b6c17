// The Echo Reference track of the cards: the live slot's reference read (through the recording reader, whose
// refusals it keeps), mixed and resampled, kept across takes, cleared and refused while recording; a loaded recording's
// reference column; playing the track.
#include <QLabel>

#include <filesystem>
#include <fstream>

#include "audio/audio_player.h"
#include "audio/reference_player.h"
#include "live_window_support.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "support/hostile_recordings.h"
#include "views/panes/echo_reference_pane.h"

namespace kvr::gui {
namespace {

constexpr const char* SLOT = "<live>/Recording 1";
constexpr const char* AEC_KIT = "Tembrel QM410 AEC";

class EchoTrack : public LiveWindow {
protected:
    void SetUp() override {
        LiveWindow::SetUp();
        setenv("KVR_UPDATE_CHANNEL", "development", 1);
        make_window(default_devices(), 20);
        slot_ = add_slot();
        EXPECT_TRUE(slot_->set_selected_hardware(AEC_KIT));
    }
    std::string write_ref(const std::string& name, int rate, int channels, int frames, float scale = 1.0f) {
        std::vector<float> data(static_cast<std::size_t>(frames * channels));
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
                data[static_cast<std::size_t>(f * channels + c)] =
                    scale * static_cast<float>((f % 100) + 10 * c) / 1000.0f;
        const std::string path = dir_.file(name);
        test::write_audio(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, channels, rate, data);
        return path;
    }
    views::EchoReferencePane* pane() { return slot_->echo_ref_pane; }
    // The text of the pane's name label (empty when none).
    std::string shown_name() {
        for (QLabel* label : pane()->findChildren<QLabel*>())
            if (label != pane()->placeholder && !label->toolTip().isEmpty()) return label->text().toStdString();
        return "";
    }
    LiveRecording::EchoTrackAudio track() {
        return LiveRecordingInternals::echo_ref_track_audio(live(), slot_, *slot_record());
    }
    // A short take with the current reference, without an AEC Speaker: the calibration fails at Record and
    // trims nothing, so the take keeps every captured frame however the timers fall.
    void record_take(int blocks) {
        LiveRecordingInternals::make_ref_player(live()) =
            [](const dsp::AudioView&, double, std::optional<int>) -> std::unique_ptr<audio::ReferencePlayer> {
            throw std::runtime_error("no speaker in this test");
        };
        slot_->record_btn->click();
        ASSERT_TRUE(wait_subscribed(1));
        pump(0, blocks, 12);
        slot_->record_btn->click();
        ASSERT_TRUE(test::pump_until([&] { return !slot_record()->live.load(); }));
        ASSERT_EQ(slot_record()->echo_cal_state, "failed");
    }
    FileWidget* slot_ = nullptr;
};

TEST_F(EchoTrack, AReferenceBecomesMonoAtASupportedRate) {
    struct Case {
        int rate, channels, frames;
        int kept_rate;
        std::size_t samples;
    };
    for (const Case& c : {Case{48000, 2, 4800, 48000, 4800}, Case{44100, 1, 4410, 48000, 4800},
                          Case{32000, 1, 3200, 32000, 3200}, Case{16000, 1, 1600, 16000, 1600}}) {
        SCOPED_TRACE(c.rate);
        ASSERT_TRUE(LiveRecordingInternals::set_echo_reference(live(), SLOT,
                                                               write_ref("ref.wav", c.rate, c.channels, c.frames)));
        const LoadedFile& lf = *slot_record();
        EXPECT_EQ(lf.echo_ref_source_sr, c.kept_rate);
        ASSERT_TRUE(lf.echo_ref_source);
        EXPECT_NEAR(static_cast<double>(lf.echo_ref_source->size()), static_cast<double>(c.samples), 1.0);
        if (c.channels == 2) {
            EXPECT_FLOAT_EQ((*lf.echo_ref_source)[7], (0.007f + 0.017f) / 2.0f);  // the mean
        }
    }
    EXPECT_TRUE(pane()->isVisibleTo(slot_));
    EXPECT_EQ(last_status(), "AEC Speaker Playback ref.wav loaded: it plays when you record.");
}

TEST_F(EchoTrack, AnUnreadableFileKeepsThePreviousReference) {
    const std::string good =
        write_ref("speech.0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef.wav", 48000, 1, 480);
    ASSERT_TRUE(LiveRecordingInternals::set_echo_reference(live(), SLOT, good));
    EXPECT_EQ(shown_name(), "speech.wav");  // the content token is not shown
    EXPECT_EQ(last_status(), "AEC Speaker Playback speech.wav loaded: it plays when you record.");
    const std::string bad = dir_.file("notes.wav");
    std::ofstream(bad) << "not audio";
    EXPECT_FALSE(LiveRecordingInternals::set_echo_reference(live(), SLOT, bad));
    EXPECT_TRUE(last_status().starts_with("Couldn't read the AEC Speaker Playback: ")) << last_status();
    EXPECT_EQ(slot_record()->echo_ref_path, good);
    EXPECT_EQ(shown_name(), "speech.wav");
}

TEST_F(EchoTrack, AHeaderThatLiesAboutItsLengthIsRefusedAsTheRecordingReaderRefusesIt) {
    const std::string good = write_ref("speech.wav", 48000, 1, 480);
    ASSERT_TRUE(LiveRecordingInternals::set_echo_reference(live(), SLOT, good));
    // A small FLAC whose STREAMINFO claims 2^28 frames per channel: read to its real end, then refused.
    const std::vector<float> audio = test::noise_frames(2, 4800);
    const std::string liar = dir_.file("liar.flac");
    test::write_bytes(liar, test::flac_claiming(test::encoded(dir_.file("scratch.flac"),
                                                              SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 48000, audio),
                                                1u << 28));
    ASSERT_LT(std::filesystem::file_size(liar), 64u * 1024u);
    EXPECT_FALSE(LiveRecordingInternals::set_echo_reference(live(), SLOT, liar));
    // The refusal of its kind, naming the file; the reader's English words are for the log.
    EXPECT_EQ(last_status(),
              "Couldn't read the AEC Speaker Playback: liar.flac is truncated: it holds less audio than its header "
              "declares.");
    EXPECT_EQ(slot_record()->echo_ref_path, good);
    ASSERT_TRUE(slot_record()->echo_ref_source);
    EXPECT_EQ(slot_record()->echo_ref_source->size(), 480u);
    // The same file with its true length loads, mixed to mono.
    test::write_bytes(liar, test::flac_claiming(test::slurp(liar), 4800));
    ASSERT_TRUE(LiveRecordingInternals::set_echo_reference(live(), SLOT, liar));
    ASSERT_EQ(slot_record()->echo_ref_source->size(), 4800u);
}

TEST_F(EchoTrack, AnEmptyFileLoadsAndPlaysNothing) {
    ASSERT_TRUE(LiveRecordingInternals::set_echo_reference(live(), SLOT, write_ref("empty.wav", 48000, 1, 0)));
    EXPECT_EQ(pane()->placeholder->text(), "(load the audio the AEC Speaker will play while you record)");
    LiveRecordingInternals::on_echo_ref_pane_clicked(live(), SLOT, 0.0);
    EXPECT_FALSE(window_->player().is_playing());
}

TEST_F(EchoTrack, TheTrackShowsTheTakesCopyOnlyWhileItsReferenceIsCurrent) {
    const std::string a = write_ref("a.wav", 48000, 1, 48000);
    const std::string b = write_ref("b.wav", 48000, 1, 2400, 0.5f);
    ASSERT_TRUE(LiveRecordingInternals::set_echo_reference(live(), SLOT, a));
    record_take(20);  // 2560 frames, shorter than the reference
    const std::int64_t frames = slot_record()->frames();
    ASSERT_GT(frames, 0);
    EXPECT_EQ(static_cast<std::int64_t>(track().mono->size()), frames);  // cut to the take
    ASSERT_TRUE(LiveRecordingInternals::set_echo_reference(live(), SLOT, b));
    EXPECT_EQ(track().mono->size(), 2400u);  // B from its file
    ASSERT_TRUE(LiveRecordingInternals::set_echo_reference(live(), SLOT, a));
    EXPECT_EQ(static_cast<std::int64_t>(track().mono->size()), frames);  // the take's A again
    LiveRecordingInternals::on_echo_ref_clear_clicked(live(), SLOT);
    EXPECT_FALSE(track().mono);
    EXPECT_TRUE(slot_record()->take_echo_ref);  // the take keeps what it played
    EXPECT_EQ(pane()->placeholder->text(), "(load the audio the AEC Speaker will play while you record)");
}

TEST_F(EchoTrack, WhileRecordingTheTrackShowsTheWholeReferenceAndChangesAreRefused) {
    const std::string a = write_ref("a.wav", 48000, 1, 9600);
    ASSERT_TRUE(LiveRecordingInternals::set_echo_reference(live(), SLOT, a));
    slot_->record_btn->click();
    ASSERT_TRUE(wait_subscribed(1));
    pump(0, 4, 12);
    EXPECT_EQ(track().mono->size(), slot_record()->take_echo_ref->size());
    LiveRecordingInternals::on_echo_ref_clear_clicked(live(), SLOT);
    EXPECT_EQ(slot_record()->echo_ref_path, a);
    int asked = 0;
    LiveRecordingInternals::get_open_file_name(live()) = [&](QWidget*, const QString&, const QString&, const QString&) {
        ++asked;
        return QString();
    };
    LiveRecordingInternals::on_echo_ref_load_clicked(live(), SLOT);
    EXPECT_EQ(asked, 0);
    LiveRecordingInternals::on_echo_ref_pane_clicked(live(), SLOT, 0.0);
    EXPECT_EQ(last_status(), "Playback is unavailable while recording \u2014 stop the recorder first.");
    slot_->record_btn->click();
}

TEST_F(EchoTrack, LoadAsksForAFileAndAClickPlaysFromTheLockLine) {
    const std::string a = write_ref("a.wav", 48000, 1, 48000);
    std::vector<std::string> asked;
    LiveRecordingInternals::get_open_file_name(live()) = [&](QWidget* parent, const QString& caption, const QString&,
                                                             const QString& filter) {
        EXPECT_EQ(parent, window_.get());
        asked.push_back(caption.toStdString() + "|" + filter.toStdString());
        return QString::fromStdString(a);
    };
    LiveRecordingInternals::on_echo_ref_load_clicked(live(), SLOT);
    EXPECT_EQ(asked,
              std::vector<std::string>{"Choose the AEC Speaker Playback|Audio files (*.wav *.flac);;All files (*)"});
    EXPECT_EQ(slot_record()->echo_ref_path, a);
    LiveRecordingInternals::lock_time(live()) = 0.25;
    LiveRecordingInternals::on_echo_ref_pane_clicked(live(), SLOT, 0.9);
    EXPECT_EQ(last_status(), slot_record()->basename + ": AEC Speaker Playback  \u25b6  from 0.250 s");
    EXPECT_EQ(TracksInternals::active_proc(window_->tracks()), pane()->proc_id);
    EXPECT_EQ(LiveRecordingInternals::find_echo_ref_pane(live(), pane()->proc_id), pane());
    window_->player().pause();
    window_->showNormal();
    window_->resize(1400, 800);
    EXPECT_TRUE(test::settle_for_grab(*window_));
    window_->grab().save(QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/live_slot_echo_reference.png"));
}

TEST_F(EchoTrack, ALoadedRecordingShowsItsKitsReferenceColumnOrTheMissingPlaceholder) {
    window_.reset();
    make_window(default_devices(), 20);
    for (const int channels : {2, 3}) {
        SCOPED_TRACE(channels);
        FileWidget* card = open_recording("rec" + std::to_string(channels) + ".wav", channels);
        ASSERT_NE(card, nullptr);
        card->set_selected_hardware(AEC_KIT);
        LiveRecordingInternals::refresh_echo_ref_pane(live(), card);
        EXPECT_TRUE(card->echo_ref_pane->isVisibleTo(card));
        if (channels == 2) {
            EXPECT_EQ(card->echo_ref_pane->placeholder->text(), "(this file has no AEC Speaker Playback channel)");
        } else {
            const LoadedFile& lf = *records().at(card->file_path.toStdString());
            const auto shown = LiveRecordingInternals::echo_ref_track_audio(live(), card, lf);
            ASSERT_TRUE(shown.mono);
            EXPECT_EQ(shown.mono->size(), static_cast<std::size_t>(lf.frames()));
            EXPECT_EQ((*shown.mono)[5], lf.audio->data()[5 * 3 + 2]);  // column 2
            bool named = false;
            for (QLabel* label : card->echo_ref_pane->findChildren<QLabel*>()) named |= label->text() == "channel 3";
            EXPECT_TRUE(named);
        }
        card->set_selected_hardware("Corvane");
        LiveRecordingInternals::refresh_echo_ref_pane(live(), card);
        EXPECT_FALSE(card->echo_ref_pane->isVisibleTo(card));
    }
}

}  // namespace
}  // namespace kvr::gui
