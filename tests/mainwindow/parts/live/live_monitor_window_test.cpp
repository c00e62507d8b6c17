// The live monitor of a track: the L buttons of the live slot, the standalone monitor outside a take, the
// hand-off to the track's live render job during one and back, the button rules, the volume and the failures.
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include "audio/live_mic_monitor.h"
#include "audio/live_monitor.h"
#include "live_window_support.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {
namespace {

class LiveMonitorTrack : public LiveWindow {
protected:
    void open(std::vector<audio::FakeDevice> devices = default_devices()) {
        setenv("KVR_UPDATE_CHANNEL", "development", 1);
        make_window(std::move(devices), 20);
        slot_ = add_slot();
    }
    views::TrackPane* track(int i) { return slot_->processor_panes().at(i); }
    views::TrackPane* add_track() {
        window_->tracks().add_processor_pane(slot_);
        return slot_->processor_panes().back();
    }
    // Clicks the L of `pane` as the user would.
    void click_l(views::TrackPane* pane) { pane->monitor_btn->click(); }
    audio::LiveMonitor& output() { return window_->live_monitor(); }
    FileWidget* slot_ = nullptr;
};

TEST_F(LiveMonitorTrack, MonitoringMovesFromOneTrackToAnother) {
    open();
    views::TrackPane* a = track(0);
    views::TrackPane* b = add_track();
    ASSERT_TRUE(a->monitor_btn->isVisible() || a->monitor_btn->isVisibleTo(slot_));
    click_l(a);
    ASSERT_TRUE(LiveRecordingInternals::mic_monitor(live()));
    EXPECT_EQ(LiveRecordingInternals::monitor_proc_id(live()), a->proc_id);
    EXPECT_EQ(last_status(), "Live monitoring: " + a->selected_source().toStdString());
    EXPECT_TRUE(output().is_active());
    EXPECT_FALSE(a->config_btn->isEnabled());  // the monitored track's Settings stay shut
    QSignalSpy a_toggles(a, &views::TrackPane::monitor_toggled);
    click_l(b);
    EXPECT_FALSE(a->monitor_btn->isChecked());
    EXPECT_EQ(a_toggles.count(), 0);  // unchecked with its signals blocked
    EXPECT_TRUE(b->monitor_btn->isChecked());
    EXPECT_EQ(LiveRecordingInternals::monitor_proc_id(live()), b->proc_id);
    EXPECT_EQ(TracksInternals::monitor_feed(window_->tracks())->monitored(), b->proc_id);
    click_l(b);
    EXPECT_EQ(last_status(), "Live monitoring off.");
    EXPECT_FALSE(LiveRecordingInternals::monitor_proc_id(live()));
    EXPECT_FALSE(output().is_active());
    EXPECT_FALSE(LiveRecordingInternals::mic_monitor_running(live()));
}

TEST_F(LiveMonitorTrack, RefusalsUncheckTheButton) {
    open();
    views::TrackPane* pane = track(0);
    pane->set_options(QStringList{"(None)"}, std::nullopt, false);
    ASSERT_EQ(pane->selected_source(), "(None)");
    click_l(pane);
    EXPECT_EQ(last_status(), "Live monitoring: pick a source first.");
    EXPECT_FALSE(pane->monitor_btn->isChecked());
    EXPECT_FALSE(LiveRecordingInternals::monitor_proc_id(live()));
}

TEST_F(LiveMonitorTrack, AnEchoCancellingTrackCannotBeMonitored) {
    open();
    ASSERT_TRUE(slot_->set_selected_hardware("Tembrel QM410 AEC"));
    views::TrackPane* pane = track(0);
    EXPECT_FALSE(pane->monitor_btn->isEnabled());
    EXPECT_EQ(pane->monitor_btn->toolTip(), "Live monitoring isn't available on an echo-cancelling track.");
    LiveRecordingInternals::on_proc_monitor_toggled(live(), pane->proc_id, true);
    EXPECT_FALSE(pane->monitor_btn->isChecked());
    EXPECT_FALSE(LiveRecordingInternals::monitor_proc_id(live()));
    EXPECT_FALSE(output().is_active());
}

TEST_F(LiveMonitorTrack, ABrokerHeldElsewhereRefusesWithItsMessage) {
    open();
    // Another subscriber (a live DoA window) holds the capture stream with another channel count.
    const auto other = audio::make_subscriber([](const audio::CaptureBlock&, std::string_view) {});
    broker().subscribe(other, 0, 4, 48000);
    views::TrackPane* pane = track(0);
    click_l(pane);
    EXPECT_TRUE(last_status().starts_with("Live monitoring: ")) << last_status();
    EXPECT_EQ(last_status(),
              "Live monitoring: the input device is already open in another window with another number of channels or "
              "another sample rate. Close that window, then try again.");
    EXPECT_FALSE(pane->monitor_btn->isChecked());
    EXPECT_FALSE(output().is_active());
    broker().unsubscribe(other);
}

TEST_F(LiveMonitorTrack, AnOutputThatDoesNotOpenIsAFailureNotASilentSuccess) {
    std::vector<audio::FakeDevice> devices = default_devices();
    devices.back().fail_open = true;  // the output device
    open(devices);
    views::TrackPane* pane = track(0);
    click_l(pane);
    EXPECT_TRUE(last_status().starts_with("Live monitoring: ")) << last_status();
    EXPECT_NE(last_status(), "Live monitoring: " + pane->selected_source().toStdString());
    EXPECT_FALSE(pane->monitor_btn->isChecked());
    EXPECT_FALSE(LiveRecordingInternals::mic_monitor(live()));
    EXPECT_FALSE(output().is_active());
}

TEST_F(LiveMonitorTrack, DuringATakeAnOutputThatDoesNotOpenIsAFailureToo) {
    std::vector<audio::FakeDevice> devices = default_devices();
    devices.back().fail_open = true;  // the output device
    open(devices);
    views::TrackPane* pane = track(0);
    slot_->record_btn->click();
    ASSERT_TRUE(wait_subscribed(1));
    pump(0, 4, 12);
    click_l(pane);
    EXPECT_EQ(last_status(),
              "Live monitoring: the sound system could not use the audio device (the log has the details). Pick "
              "another device in the Input or Output list, then try again.");
    EXPECT_FALSE(pane->monitor_btn->isChecked());
    EXPECT_FALSE(LiveRecordingInternals::monitor_proc_id(live()));
    EXPECT_FALSE(output().is_active());
    EXPECT_FALSE(LiveRecordingInternals::mic_monitor_running(live()));
    window_->showNormal();
    window_->resize(1400, 800);
    EXPECT_TRUE(test::settle_for_grab(*window_));
    window_->grab().save(
        QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/live_monitor_dead_output_take.png"));
    slot_->record_btn->click();  // Stop
    ASSERT_TRUE(test::pump_until([&] { return !slot_record()->live.load(); }));
    EXPECT_FALSE(LiveRecordingInternals::mic_monitor(live()));  // nothing to resume
}

TEST_F(LiveMonitorTrack, NoInputDeviceIsSaid) {
    open();
    // The slot exists; the device goes.
    backend().set_devices({output_device(2)});
    window_->device_selection().populate_input_devices();
    views::TrackPane* pane = track(0);
    click_l(pane);
    EXPECT_EQ(last_status(), "Live monitoring: no input device selected.");
    EXPECT_FALSE(pane->monitor_btn->isChecked());
}

TEST_F(LiveMonitorTrack, ATakeHandsTheMonitorToTheTracksRenderAndBack) {
    open();
    views::TrackPane* pane = track(0);
    click_l(pane);
    ASSERT_TRUE(LiveRecordingInternals::mic_monitor(live()));
    const int opened = backend().streams_opened();
    slot_->record_btn->click();
    EXPECT_FALSE(LiveRecordingInternals::mic_monitor(live()));  // the standalone monitor stopped at once
    EXPECT_TRUE(output().is_active());
    EXPECT_TRUE(pane->monitor_btn->isChecked());
    EXPECT_TRUE(pane->monitor_btn->isEnabled());
    for (views::TrackPane* p : slot_->processor_panes()) EXPECT_FALSE(p->config_btn->isEnabled());
    ASSERT_TRUE(wait_subscribed(1));
    pump(0, 400, 12);
    // The track's live render feeds the output.
    EXPECT_TRUE(test::pump_until([&] { return output().fill() > 0; }));

    // L off and on again during the take.
    click_l(pane);
    EXPECT_EQ(last_status(), "Live monitoring off.");
    EXPECT_FALSE(output().is_active());
    click_l(pane);
    EXPECT_EQ(last_status(), "Live monitoring (recording): " + pane->selected_source().toStdString());
    EXPECT_TRUE(output().is_active());

    slot_->record_btn->click();  // Stop: the standalone monitor again, on a capture stream opened once more
    ASSERT_TRUE(test::pump_until([&] { return !slot_record()->live.load(); }));
    ASSERT_TRUE(test::pump_until([&] { return LiveRecordingInternals::mic_monitor(live()) != nullptr; }));
    EXPECT_TRUE(pane->monitor_btn->isChecked());
    EXPECT_GT(backend().streams_opened(), opened);
    EXPECT_EQ(broker().n_subscribers(), 1);
}

TEST_F(LiveMonitorTrack, GainAndModeChangesOfTheMonitoredTrack) {
    open();
    views::TrackPane* pane = track(0);
    click_l(pane);
    ASSERT_TRUE(LiveRecordingInternals::mic_monitor(live()));
    pane->gain_spin->setValue(6);
    EXPECT_NEAR(output().volume(), 1.9953, 1e-4);
    EXPECT_NEAR(monitor_volume(-6), 0.5012, 1e-4);

    // A retune (after a mode or rate change): the stream swapped inside the same monitor and subscription.
    audio::LiveMicMonitor* monitor = LiveRecordingInternals::mic_monitor(live()).get();
    LiveRecordingInternals::restart_mic_monitor_if_active(live(), pane->proc_id);
    EXPECT_EQ(LiveRecordingInternals::mic_monitor(live()).get(), monitor);
    EXPECT_EQ(broker().n_subscribers(), 1);
    // "(None)": the monitor stops without a message and the L unchecks.
    const std::string before = last_status();
    pane->set_options(QStringList{"(None)"}, std::nullopt, false);
    LiveRecordingInternals::restart_mic_monitor_if_active(live(), pane->proc_id);
    EXPECT_FALSE(LiveRecordingInternals::mic_monitor(live()));
    EXPECT_FALSE(pane->monitor_btn->isChecked());
    EXPECT_EQ(last_status(), before);
}

TEST_F(LiveMonitorTrack, ACardWithoutAKitMonitorsTheSelectedChannel) {
    open();
    ASSERT_TRUE(slot_->set_selected_hardware("External"));
    views::TrackPane* pane = track(0);
    const QString channel = pane->selected_source();
    ASSERT_FALSE(channel.isEmpty());
    EXPECT_TRUE(LiveRecordingInternals::raw_channel_factory(live(), pane->proc_id));
    click_l(pane);
    EXPECT_EQ(last_status(), "Live monitoring: " + channel.toStdString());
    ASSERT_TRUE(LiveRecordingInternals::mic_monitor(live()));
    EXPECT_EQ(LiveRecordingInternals::mic_monitor(live())->sample_rate(), 48000);  // the capture rate
    pane->set_options(QStringList{"Channel 3"}, std::nullopt, false);              // by its generic label
    EXPECT_TRUE(LiveRecordingInternals::raw_channel_factory(live(), pane->proc_id));
    pane->set_options(QStringList{"No such channel"}, std::nullopt, false);
    EXPECT_FALSE(LiveRecordingInternals::raw_channel_factory(live(), pane->proc_id));
}

TEST_F(LiveMonitorTrack, ARecordingsCardShowsNoLButton) {
    open();
    FileWidget* card = open_recording("take.wav", 2);
    ASSERT_NE(card, nullptr);
    for (views::TrackPane* p : card->processor_panes()) EXPECT_FALSE(p->monitor_btn->isVisibleTo(card));
    for (views::TrackPane* p : slot_->processor_panes()) EXPECT_TRUE(p->monitor_btn->isVisibleTo(slot_));
}

}  // namespace
}  // namespace kvr::gui
