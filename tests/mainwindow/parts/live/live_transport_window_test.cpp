// The playback transport in an offscreen main window over the fake backend: the lock line set and cleared by
// double-clicks on any pane, a click playing a track's shown buffer from the clicked time or the lock, the
// loaded prefix of a recording still loading, Space and its "Playing"/"Paused", and the tick that locks Record,
// Automatic Normalization and the device pickers while something plays or records (the disabled Record saying
// why), and a click without an output device.
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_player.h"
#include "live_window_support.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "views/panes/track_pane.h"
#include "views/plot_access.h"

namespace kvr::gui {
namespace {

class LiveTransport : public LiveWindow {
protected:
    // A loaded two-channel recording of `seconds` whose first track shows channel 0.
    FileWidget* recording(const std::string& name, double seconds = 20.0) {
        FileWidget* card = open_recording(name, 2, static_cast<int>(seconds * 48000));
        EXPECT_TRUE(test::pump_until([&] { return TracksInternals::in_flight(window_->tracks()).keys().empty(); }));
        return card;
    }
    views::TrackPane* first_pane(FileWidget* card) { return card->processor_panes().front(); }
    bool has_result(views::TrackPane* pane) {
        const auto& results = TracksInternals::proc_result(window_->tracks());
        const auto it = results.find(pane->proc_id);
        return it != results.end() && it->second;
    }
    static bool lock_shown_at(views::PlotPane* pane, double t) {
        views::WaveformPlotAccess plot{*pane->plot};
        return plot.lock_line()->visible() && plot.lock_line()->x() == t;
    }
    static bool lock_hidden(views::PlotPane* pane) {
        return !views::WaveformPlotAccess{*pane->plot}.lock_line()->visible();
    }
    // Pulls the player's output until it stops by itself; returns the frames pulled at the output rate.
    long play_to_end() {
        audio::FakeStream* out = backend().last_output_stream();
        long frames = 0;
        while (window_->player().is_playing() && frames < 48000L * 60) {
            out->pull_output(480);
            frames += 480;
        }
        return frames;
    }
};

TEST_F(LiveTransport, ADoubleClickSetsTheLockAtZeroAtLeastAndTheNextClearsIt) {
    make_window();
    FileWidget* a = recording("a.wav");
    FileWidget* b = recording("b.wav");
    Q_EMIT first_pane(a)->double_clicked_at_time(first_pane(a)->proc_id, -1.5);
    EXPECT_EQ(LiveRecordingInternals::lock_time(live()), 0.0);
    for (FileWidget* card : {a, b})
        for (views::PlotPane* pane : card->display_panes()) EXPECT_TRUE(lock_shown_at(pane, 0.0));
    // A track added later takes the current lock.
    views::TrackPane* added = window_->tracks().add_processor_pane(b);
    EXPECT_TRUE(lock_shown_at(added, 0.0));

    // Anywhere, far from the marker: cleared on every pane.
    Q_EMIT added->double_clicked_at_time(added->proc_id, 17.0);
    EXPECT_FALSE(LiveRecordingInternals::lock_time(live()));
    for (FileWidget* card : {a, b})
        for (views::PlotPane* pane : card->display_panes()) EXPECT_TRUE(lock_hidden(pane));

    Q_EMIT first_pane(b)->double_clicked_at_time(first_pane(b)->proc_id, 7.25);
    EXPECT_EQ(LiveRecordingInternals::lock_time(live()), 7.25);
    EXPECT_TRUE(lock_shown_at(first_pane(a), 7.25));
}

TEST_F(LiveTransport, AClickPlaysFromTheLockOrFromTheClampedTime) {
    make_window();
    FileWidget* card = recording("take.wav");
    views::TrackPane* pane = first_pane(card);
    ASSERT_TRUE(has_result(pane));
    audio::AudioPlayer& player = window_->player();

    // No lock, left of the start: the player starts at 0, the status names the clicked time.
    Q_EMIT pane->clicked_at_time(pane->proc_id, -0.25);
    EXPECT_EQ(last_status(), "take.wav: Channel 0  \u25b6  from -0.250 s");
    EXPECT_TRUE(player.is_playing());
    EXPECT_EQ(player.position_seconds(), 0.0);
    EXPECT_EQ(TracksInternals::active_proc(window_->tracks()), pane->proc_id);

    // A lock at 5 s: a click at 12 s plays from 5 s.
    LiveRecordingInternals::lock_time(live()) = 5.0;
    Q_EMIT pane->clicked_at_time(pane->proc_id, 12.0);
    EXPECT_EQ(last_status(), "take.wav: Channel 0  \u25b6  from 5.000 s");
    EXPECT_DOUBLE_EQ(player.position_seconds(), 5.0);
    // The tick moves the active track's playhead to the player's position.
    live().tick_playhead();
    EXPECT_DOUBLE_EQ(views::WaveformPlotAccess{*pane->plot}.playhead()->x(), player.position_seconds());
    EXPECT_TRUE(views::WaveformPlotAccess{*pane->plot}.playhead()->visible());
}

TEST_F(LiveTransport, ARecordingStillLoadingPlaysItsLoadedPrefixAtTheTracksRate) {
    make_window();
    FileWidget* card = open_recording("four.wav", 4, 48000 * 3);
    views::TrackPane* pane = first_pane(card);
    ASSERT_TRUE(card->set_selected_hardware("Pellavine"));
    Tracks& tracks = window_->tracks();
    tracks.rebuild_source_list_for_proc(pane->proc_id);
    pane->sr_combo->setCurrentIndex(pane->sr_combo->findData(32000));
    ASSERT_TRUE(
        test::pump_until([&] { return TracksInternals::in_flight(tracks).keys().empty(); }, std::chrono::seconds(60)));
    ASSERT_EQ(tracks.pane_output_sr(tracks.pane_hw_id(pane, card), 48000, pane), 32000);

    // 96000 input frames of 48 kHz loaded so far: 64000 frames of the 32 kHz track's 100000.
    LoadedFile& lf = *records().at(card->file_path.toStdString());
    lf.loading = true;
    lf.publish_loaded(96000);
    auto shown = std::make_shared<dsp::AudioBlock>();
    shown->data.assign(100000, 0.25f);
    TracksInternals::proc_result(tracks)[pane->proc_id] = ShownAudio{shown, {}};
    Q_EMIT pane->clicked_at_time(pane->proc_id, 0.0);
    ASSERT_TRUE(window_->player().is_playing());
    const long pulled = play_to_end();
    EXPECT_NEAR(pulled, 96000, 480 + 100);  // 64000 frames at 32 kHz on a 48 kHz output
    window_->player().seek(1e9);
    EXPECT_DOUBLE_EQ(window_->player().position_seconds(), 2.0);

    // Nothing loaded yet: nothing plays.
    window_->player().pause();
    lf.publish_loaded(0);
    statuses_.clear();
    Q_EMIT pane->clicked_at_time(pane->proc_id, 0.0);
    EXPECT_TRUE(statuses_.empty());
    EXPECT_FALSE(window_->player().is_playing());
    lf.loading = false;
}

TEST_F(LiveTransport, SpaceStartsTheFirstRenderedTrackThenTogglesWhateverPlays) {
    make_window();
    FileWidget* a = recording("a.wav");
    FileWidget* b = recording("b.wav");
    FileWidget* c = recording("c.wav");
    (void)c;
    Tracks& tracks = window_->tracks();
    for (views::TrackPane* pane : a->processor_panes()) TracksInternals::proc_result(tracks)[pane->proc_id] = {};
    LiveRecordingInternals::lock_time(live()) = 1.5;
    window_->toggle_play_pause();
    EXPECT_EQ(TracksInternals::active_proc(tracks), first_pane(b)->proc_id);
    EXPECT_EQ(last_status(), "b.wav: Channel 0  \u25b6  from 1.500 s");
    EXPECT_DOUBLE_EQ(window_->player().position_seconds(), 1.5);

    window_->toggle_play_pause();
    EXPECT_EQ(last_status(), "Paused");
    EXPECT_FALSE(window_->player().is_playing());
    Q_EMIT first_pane(c)->right_clicked();
    EXPECT_EQ(last_status(), "Playing");
    EXPECT_EQ(TracksInternals::active_proc(tracks), first_pane(b)->proc_id);
}

TEST_F(LiveTransport, PlayingGreysRecordAndNormalizationUntilTheTickAfterTheEnd) {
    make_window();
    FileWidget* slot = add_slot();
    // The slot holds a take: its Record shows the filled "recorded" look.
    slot->record_btn->click();
    ASSERT_TRUE(wait_subscribed(1));
    pump(0, 40, 12);
    slot->record_btn->click();
    ASSERT_TRUE(wait_status_prefix("Loaded Corvane_"));
    ASSERT_EQ(slot->record_state_, "recorded");
    FileWidget* card = recording("short.wav", 0.5);
    live().tick_playhead();
    EXPECT_TRUE(slot->record_btn->isEnabled());
    EXPECT_TRUE(window_->menus().auto_normalize_action->isEnabled());

    Q_EMIT first_pane(card)->clicked_at_time(first_pane(card)->proc_id, 0.0);
    live().tick_playhead();
    EXPECT_FALSE(slot->record_btn->isEnabled());
    EXPECT_EQ(slot->record_btn->toolTip(), "Stop playback before recording.");  // why, where the user points
    EXPECT_FALSE(window_->menus().auto_normalize_action->isEnabled());
    EXPECT_TRUE(window_->toolbar().input_device_combo->isEnabled());
    EXPECT_TRUE(window_->toolbar().device_combo->isEnabled());
    window_->showNormal();
    window_->resize(1400, 800);
    EXPECT_TRUE(test::settle_for_grab(*window_));
    slot->record_btn->grab().save(QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/record_btn_disabled.png"));
    window_->grab().save(QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/live_slot_record_disabled.png"));

    play_to_end();
    live().tick_playhead();
    EXPECT_TRUE(slot->record_btn->isEnabled());
    EXPECT_EQ(slot->record_btn->toolTip(), "");
    EXPECT_TRUE(window_->menus().auto_normalize_action->isEnabled());

    // A slot whose tracks offer no source cannot record either, and says so.
    for (views::TrackPane* pane : slot->processor_panes())
        TracksInternals::proc_options(window_->tracks()).erase(pane->proc_id);
    live().tick_playhead();
    EXPECT_FALSE(slot->record_btn->isEnabled());
    EXPECT_EQ(slot->record_btn->toolTip(), "Choose a source on one of this slot's tracks before recording.");
}

TEST_F(LiveTransport, AClickWithoutAnOutputDeviceSaysSoAndPlaysNothing) {
    make_window({capture_device(0, "Kelvarinth Raw (hw:1,0)", 12, true)});
    FileWidget* slot = add_slot();
    FileWidget* card = recording("take.wav");
    views::TrackPane* pane = first_pane(card);
    ASSERT_TRUE(has_result(pane));
    Q_EMIT pane->clicked_at_time(pane->proc_id, 1.163);
    EXPECT_EQ(last_status(),
              "Can't play: no output device is available. Connect speakers or headphones, or pick a "
              "device in the Output list, then try again.");
    EXPECT_FALSE(window_->player().is_playing());
    EXPECT_FALSE(TracksInternals::active_proc(window_->tracks()));
    // Nothing plays, so nothing locks Record.
    live().tick_playhead();
    EXPECT_TRUE(slot->record_btn->isEnabled());
    window_->showNormal();
    window_->resize(1400, 800);
    EXPECT_TRUE(test::settle_for_grab(*window_));
    window_->grab().save(QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/track_click_no_output.png"));

    // An output device appears: the next click plays.
    backend().set_devices({capture_device(0, "Kelvarinth Raw (hw:1,0)", 12, true), output_device(2)});
    Q_EMIT pane->clicked_at_time(pane->proc_id, 1.163);
    EXPECT_EQ(last_status(), "take.wav: Channel 0  \u25b6  from 1.163 s");
    EXPECT_TRUE(window_->player().is_playing());
}

// A close takes off what the status bar said about what was closed: a track's "ready" once that track is closed,
// the refused click's "Can't play" once its recording is closed.
TEST_F(LiveTransport, AClosedTrackOrRecordingLeavesNoLineAboutIt) {
    make_window({capture_device(0, "Kelvarinth Raw (hw:1,0)", 12, true)});
    FileWidget* card = recording("take.wav");
    const StatusBarItems& bar = window_->status_bar_items();
    views::TrackPane* added = window_->tracks().add_processor_pane(card);
    // What a render says when it lands, about its recording and the tracks that show it.
    window_->context().show_status_about({card->file_path.toStdString(), track_subject(added->proc_id)},
                                         QStringLiteral("Channel 1 ready"));
    ASSERT_EQ(bar.status->currentMessage(), "Channel 1 ready");
    Q_EMIT added->remove_requested(added->proc_id);
    EXPECT_TRUE(bar.status->currentMessage().isEmpty()) << bar.status->currentMessage().toStdString();

    Q_EMIT first_pane(card)->clicked_at_time(first_pane(card)->proc_id, 1.163);
    ASSERT_TRUE(bar.error_status->text().startsWith("Can't play: no output device"))
        << bar.error_status->text().toStdString();
    Q_EMIT card->remove_requested(card->file_path);
    EXPECT_FALSE(bar.status->currentMessage().contains("Can't play")) << bar.status->currentMessage().toStdString();
    EXPECT_TRUE(bar.error_status->text().isEmpty()) << bar.error_status->text().toStdString();
    EXPECT_TRUE(bar.error_status->isHidden());
    window_->showNormal();
    window_->resize(1400, 800);
    EXPECT_TRUE(test::settle_for_grab(*window_));
    window_->grab().save(QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/closed_recording_status.png"));
}

TEST_F(LiveTransport, AnOutputLostMidPlaybackStopsItSaysWhatFailedAndGivesRecordBack) {
    make_window();
    FileWidget* slot = add_slot();
    FileWidget* card = recording("take.wav");
    views::TrackPane* pane = first_pane(card);
    ASSERT_TRUE(has_result(pane));
    Q_EMIT pane->clicked_at_time(pane->proc_id, 0.876);
    EXPECT_EQ(last_status(), "take.wav: Channel 0  \u25b6  from 0.876 s");
    audio::FakeStream* out = backend().last_output_stream();
    out->pull_output(4800);  // 0.1 s heard
    live().tick_playhead();
    EXPECT_FALSE(slot->record_btn->isEnabled());
    EXPECT_EQ(slot->record_btn->toolTip(), "Stop playback before recording.");

    // The sound server dies: the stream no longer runs and nothing more is heard.
    out->lose_device();
    live().tick_playhead();
    EXPECT_EQ(
        last_status(),
        "Playback stopped at 0.976 s: the output device stopped playing \u2014 it may have been unplugged, or its "
        "sound server stopped. Pick a device in the Output list, then click a track to play again.");
    // Longer than the bar: its tooltip holds it whole.
    EXPECT_TRUE(window_->statusBar()->toolTip().contains("then click a track to play again."));
    EXPECT_FALSE(window_->player().is_playing());
    EXPECT_TRUE(slot->record_btn->isEnabled());
    EXPECT_EQ(slot->record_btn->toolTip(), "");
    EXPECT_TRUE(window_->menus().auto_normalize_action->isEnabled());
    window_->showNormal();
    window_->resize(1400, 800);
    EXPECT_TRUE(test::settle_for_grab(*window_));
    window_->grab().save(QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/playback_output_lost.png"));

    // The next click opens a fresh stream and plays.
    const int opened = backend().streams_opened();
    Q_EMIT pane->clicked_at_time(pane->proc_id, 2.0);
    EXPECT_EQ(last_status(), "take.wav: Channel 0  \u25b6  from 2.000 s");
    EXPECT_EQ(backend().streams_opened(), opened + 1);
    EXPECT_NE(backend().last_output_stream(), out);
    EXPECT_TRUE(window_->player().is_playing());
    live().tick_playhead();
    EXPECT_TRUE(window_->player().is_playing());
}

TEST_F(LiveTransport, SpaceWithoutAnOutputDeviceSaysSoAsAClickDoes) {
    make_window({capture_device(0, "Kelvarinth Raw (hw:1,0)", 12, true)});
    FileWidget* card = recording("take.wav");
    views::TrackPane* pane = first_pane(card);
    ASSERT_TRUE(has_result(pane));
    const std::string refused =
        "Can't play: no output device is available. Connect speakers or headphones, or pick a device in the Output "
        "list, then try again.";
    // Space with nothing loaded yet starts the first track, as a click: refused.
    window_->toggle_play_pause();
    EXPECT_EQ(last_status(), refused);
    EXPECT_FALSE(window_->player().is_playing());
    // Space again, the track now the player's source: refused too, never "Playing".
    statuses_.clear();
    window_->toggle_play_pause();
    EXPECT_EQ(last_status(), refused);
    EXPECT_FALSE(window_->player().is_playing());
    for (const std::string& s : statuses_) EXPECT_NE(s, "Playing");
    window_->showNormal();
    window_->resize(1400, 800);
    EXPECT_TRUE(test::settle_for_grab(*window_));
    window_->grab().save(QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/space_no_output.png"));
    {
        QTranslator french;
        ASSERT_TRUE(french.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_fr.qm")));
        QCoreApplication::installTranslator(&french);
        window_->toggle_play_pause();
        EXPECT_TRUE(QString::fromStdString(last_status()).startsWith(QString::fromUtf8("Lecture impossible : ")))
            << last_status();
        EXPECT_TRUE(test::settle_for_grab(*window_));
        window_->grab().save(QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/space_no_output_fr.png"));
        QCoreApplication::removeTranslator(&french);
    }

    // An output device appears: Space plays.
    backend().set_devices({capture_device(0, "Kelvarinth Raw (hw:1,0)", 12, true), output_device(2)});
    window_->toggle_play_pause();
    EXPECT_EQ(last_status(), "Playing");
    EXPECT_TRUE(window_->player().is_playing());
}

TEST_F(LiveTransport, PlaybackIsRefusedWhileATakeRecords) {
    make_window();
    FileWidget* slot = add_slot();
    FileWidget* card = recording("other.wav");
    slot->record_btn->click();
    ASSERT_TRUE(LiveRecordingInternals::recording_path(live()));
    statuses_.clear();
    Q_EMIT first_pane(card)->clicked_at_time(first_pane(card)->proc_id, 1.0);
    EXPECT_EQ(last_status(), "Playback is unavailable while recording \u2014 stop the recorder first.");
    window_->toggle_play_pause();
    EXPECT_EQ(last_status(), "Playback is unavailable while recording \u2014 stop the recorder first.");
    EXPECT_FALSE(window_->player().is_playing());
    EXPECT_FALSE(TracksInternals::active_proc(window_->tracks()));
    slot->record_btn->click();
    ASSERT_TRUE(wait_status_prefix("Recording error (Corvane_"));
}

TEST(LiveDeviceCatalogues, EveryLanguageTranslatesTheDeviceFailureTexts) {
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"The take ended after {captured} s: the input device stopped delivering audio for {seconds} s \u2014 it may "
         "have been unplugged, or its sound server stopped. What was captured is kept.",
         "{captured}"},
        {"Can't play: {error}", "{error}"},
        {"Choose a source on one of this slot's tracks before recording.", nullptr},
        {"Stop playback before recording.", nullptr},
    };
    for (const char* lang : {"fr", "zh_CN", "zh_TW", "ja", "ko", "hi"}) {
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_%1.qm").arg(lang)));
        for (const auto& [source, placeholder] : texts) {
            const QString out = catalogue.translate("MainWindow", source);
            EXPECT_FALSE(out.isEmpty()) << lang << ": " << source;
            EXPECT_NE(out, QString::fromUtf8(source)) << lang;
            if (placeholder) {
                EXPECT_TRUE(out.contains(QString::fromLatin1(placeholder))) << lang << ": " << source;
            }
        }
    }
}

}  // namespace
}  // namespace kvr::gui
