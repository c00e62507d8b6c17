// Capture-device enumeration and the routing predicate. Hot-plug: the device-change message and the ALSA card rules as
// pure functions, the /dev/snd watch, the debounce, the deferral during a take, the busy-card wait and the rescan with
// its failure.
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/fake_audio_backend.h"
#include "audio/monotonic_clock.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/devices/device_selection_internal.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "support/diagnostic_lines.h"
#include "views/base/audio_error_text.h"
#include "support/pump_events.h"
#include "support/temp_dir.h"

namespace kvr::gui {
namespace {

using platform::OsKind;
using Internals = DeviceSelectionInternals;  // the part's private state

TEST(DeviceChangeMessage, OnlyTheGenericMessageWithADeviceSetChangeCounts) {
    struct Case {
        std::string_view type;
        unsigned message;
        std::uintptr_t wparam;
        bool counts;
    };
    for (const Case& c :
         {Case{"windows_generic_MSG", 0x0219, 0x0007, true}, Case{"windows_generic_MSG", 537, 0x8000, true},
          Case{"windows_generic_MSG", 0x0219, 0x8004, true},
          Case{"windows_generic_MSG", 0x0219, 0x8001, false},  // query remove
          Case{"windows_generic_MSG", 0x0219, 0x0018, false}, Case{"windows_generic_MSG", 0x0218, 0x0007, false},
          Case{"windows_dispatcher_MSG", 0x0219, 0x0007, false}, Case{"", 0x0219, 0x8000, false}})
        EXPECT_EQ(_is_device_change_event(c.type, c.message, c.wparam), c.counts) << c.type << " " << c.wparam;
}

TEST(AlsaCards, TheHwBracketNamesTheCardAndNothingElseDoes) {
    auto device = [](std::string name) {
        audio::DeviceInfo d;
        d.name = std::move(name);
        return d;
    };
    struct Case {
        std::string name;
        std::set<int> cards;
    };
    for (const Case& c : {Case{"USB Audio Device: - (hw:2,0)", {2}}, Case{"HDA Intel PCH: ALC257 Analog (hw:0,0)", {0}},
                          Case{"Kelvarinth Raw: USB Audio (hw:12,3)", {12}}, Case{"pulse", {}}, Case{"default", {}},
                          Case{"(hw:x,0)", {}}, Case{"(hw:2)", {}}, Case{"(hw:2,)", {}}, Case{"(hw:-1,0)", {}},
                          Case{"(hw:99999999999999999999,0)", {}},  // too large: no card, no exception
                          Case{"odd (hw:1,) then (hw:3,1)", {3}}})
        EXPECT_EQ(_pa_alsa_cards({device(c.name)}), c.cards) << c.name;
    EXPECT_EQ(_pa_alsa_cards({device("a (hw:1,0)"), device("b (hw:4,0)"), device("c (hw:1,1)"), device("d")}),
              (std::set<int>{1, 4}));
}

TEST(AlsaCards, OnlyAnOpenCaptureSubstreamMakesACardBusy) {
    test::TempDir proc;
    proc.write("card0/pcm0c/sub0/status", "closed\n");  // idle capture
    proc.write("card1/pcm0c/sub0/status", "closed\n");  // one idle, one open substream
    proc.write("card1/pcm0c/sub1/status", "state: RUNNING\nowner_pid   : 812\n");
    proc.write("card2/pcm0p/sub0/status", "state: RUNNING\n");  // playback does not count
    proc.write("card3/pcm1c/sub0/status", "  state: PREPARED  ");
    proc.write("card4/pcm0c/sub0/status/keep", "");              // unreadable: a folder
    proc.write("card5x/pcm0c/sub0/status", "state: RUNNING\n");  // no card number
    proc.write("cards/pcm0c/sub0/status", "state: RUNNING\n");
    proc.write("card6/pcm0c/info", "closed");  // not a substream
    EXPECT_EQ(_alsa_busy_capture_cards(proc.path()), (std::set<int>{1, 3}));
    EXPECT_TRUE(_alsa_busy_capture_cards(proc / "missing").empty());
}

struct ManualClock final : audio::MonotonicClock {
    double t = 100.0;
    double now_s() const override { return t; }
};

// Records the refreshes the handler runs, in order.
struct HotPlugSpy final : DeviceSelection {
    HotPlugSpy(MainWindowContext& context, DeviceEnvironment environment)
        : DeviceSelection(context, std::move(environment)) {}
    void populate_devices() override { calls.push_back("output pickers"); }
    void populate_input_devices() override {
        calls.push_back("input picker");
        if (throw_in_input) throw std::runtime_error("enumeration failed");
    }
    void update_input_status_widget() override { calls.push_back("input status"); }
    std::vector<std::string> calls;
    bool throw_in_input = false;
};

audio::FakeDevice capture_device(int index, std::string name) {
    audio::FakeDevice d;
    d.info.index = index;
    d.info.name = std::move(name);
    d.info.max_input_channels = 2;
    return d;
}

class HotPlug : public ::testing::Test {
protected:
    HotPlug() {
        dev_.write("snd/controlC0", "");
        settings_ =
            std::make_unique<QSettings>(QString::fromStdString(dev_.file("settings.ini")), QSettings::IniFormat);
    }
    // A window whose device part is a spy on `os`, watching the temporary snd folder and proc tree.
    std::unique_ptr<MainWindow> window(OsKind os = OsKind::Linux) {
        MainWindowContext c;
        c.settings = settings_.get();
        c.audio = &audio_;
        c.report_unhandled = [this](std::exception_ptr) { ++unhandled_; };
        MainWindowParts parts;
        parts.device_selection = [this, os](MainWindowContext& context) {
            auto spy =
                std::make_unique<HotPlugSpy>(context, DeviceEnvironment{os, dev_ / "snd", proc_.path(), &clock_});
            spy_ = spy.get();
            return spy;
        };
        auto w = std::make_unique<MainWindow>(c, parts);
        spy_->calls.clear();
        return w;
    }
    // Triggers and follows the window's debounce timer until its rescan has run.
    bool pump_until_rescans(int rescans, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        return test::pump_until([&] { return audio_.terminate_calls() >= rescans; }, timeout);
    }

    test::TempDir dev_;
    test::TempDir proc_;
    ManualClock clock_;
    audio::FakeAudioBackend audio_{{capture_device(0, "HDA Intel PCH: ALC257 Analog (hw:0,0)")}};
    std::unique_ptr<QSettings> settings_;
    HotPlugSpy* spy_ = nullptr;
    int unhandled_ = 0;
};

TEST_F(HotPlug, TheSndFolderIsWatchedOnLinuxOnlyAndADroppedWatchComesBack) {
    for (OsKind os : {OsKind::Windows, OsKind::MacOS}) {
        auto w = window(os);
        EXPECT_EQ(Internals::snd_watcher(*spy_), nullptr);
    }
    auto w = window();
    ASSERT_NE(Internals::snd_watcher(*spy_), nullptr);
    const QString snd = QString::fromStdString((dev_ / "snd").string());
    EXPECT_EQ(Internals::snd_watcher(*spy_)->directories(), QStringList{snd});

    // Plugging a card adds nodes: the watcher starts the debounce at 500 ms and arms the busy-card wait.
    dev_.write("snd/pcmC1D0c", "");
    ASSERT_TRUE(test::pump_until([&] { return Internals::alsa_busy_deadline(*spy_).has_value(); }));
    EXPECT_DOUBLE_EQ(*Internals::alsa_busy_deadline(*spy_), clock_.t + 15.0);
    EXPECT_TRUE(w->timers().device_change->isActive());
    EXPECT_EQ(w->timers().device_change->interval(), 500);

    // Qt drops the watch of a folder that disappears; a change handled once it is back re-adds it.
    std::filesystem::remove_all(dev_ / "snd");
    ASSERT_TRUE(test::pump_until([&] { return Internals::snd_watcher(*spy_)->directories().isEmpty(); }));
    Internals::on_alsa_dir_changed(*spy_, snd);  // still gone: nothing re-added, the debounce still starts
    EXPECT_TRUE(Internals::snd_watcher(*spy_)->directories().isEmpty());
    EXPECT_TRUE(w->timers().device_change->isActive());
    dev_.write("snd/controlC0", "");
    Internals::on_alsa_dir_changed(*spy_, snd);
    EXPECT_EQ(Internals::snd_watcher(*spy_)->directories(), QStringList{snd});

    // A missing folder at start means no watch at all.
    std::filesystem::remove_all(dev_ / "snd");
    auto without = window();
    EXPECT_EQ(Internals::snd_watcher(*spy_), nullptr);
}

TEST_F(HotPlug, ABurstOfTriggersGivesOneRescanHalfASecondAfterTheLast) {
    auto w = window();
    QElapsedTimer since_last;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            ASSERT_TRUE(test::pump_until([&] { return since_last.elapsed() >= 100; }));
        }
        Internals::on_alsa_dir_changed(*spy_, {});
        since_last.start();
    }
    ASSERT_TRUE(pump_until_rescans(1));
    EXPECT_GE(since_last.elapsed(), 450);  // a coarse timer may fire up to 5% early
    EXPECT_EQ(audio_.terminate_calls(), 1);
    EXPECT_EQ(audio_.initialize_calls(), 1);
    EXPECT_EQ(spy_->calls, (std::vector<std::string>{"output pickers", "input picker", "input status"}));
    EXPECT_FALSE(w->timers().device_change->isActive());
}

TEST_F(HotPlug, ATakeDefersTheRescanUntilItEnds) {
    auto w = window();
    LiveRecordingInternals::recording_path(w->live_recording()) = "<live>/take";
    Internals::on_alsa_dir_changed(*spy_, {});
    ASSERT_TRUE(test::pump_until([&] { return w->timers().device_change->interval() == 1000; }));
    EXPECT_TRUE(w->timers().device_change->isActive());
    EXPECT_EQ(audio_.terminate_calls(), 0);
    EXPECT_TRUE(spy_->calls.empty());

    // The take ends: the rescan follows at the next re-armed look, at most a second away.
    EXPECT_TRUE(w->timers().device_change->isActive());
    EXPECT_EQ(w->timers().device_change->interval(), 1000);
    LiveRecordingInternals::recording_path(w->live_recording()).reset();
    ASSERT_TRUE(pump_until_rescans(1));
    EXPECT_EQ(spy_->calls.size(), 3u);
}

TEST_F(HotPlug, ABusyNewCardHoldsTheRescanAtMostFifteenSeconds) {
    auto w = window();
    proc_.write("card0/pcm0c/sub0/status", "state: RUNNING\n");  // busy, but PortAudio lists card 0
    Internals::on_alsa_dir_changed(*spy_, {});
    w->timers().device_change->stop();
    spy_->handle_device_change();
    EXPECT_EQ(audio_.terminate_calls(), 1);  // a known busy card never holds it
    EXPECT_FALSE(Internals::alsa_busy_deadline(*spy_).has_value());

    proc_.write("card2/pcm0c/sub0/status", "state: RUNNING\n");  // the new card, still held by the sound server
    Internals::on_alsa_dir_changed(*spy_, {});
    w->timers().device_change->stop();
    clock_.t += 14.9;
    spy_->handle_device_change();
    EXPECT_EQ(audio_.terminate_calls(), 1);
    EXPECT_TRUE(w->timers().device_change->isActive());
    EXPECT_EQ(w->timers().device_change->interval(), 250);

    // Once PortAudio (not re-initialised) lists the card, it no longer holds the rescan.
    audio_.set_devices({capture_device(0, "HDA (hw:0,0)"), capture_device(1, "USB Audio (hw:2,0)")});
    spy_->handle_device_change();
    EXPECT_EQ(audio_.terminate_calls(), 2);

    // A card that stays busy past the deadline: the rescan runs at the next look.
    audio_.set_devices({capture_device(0, "HDA (hw:0,0)")});
    Internals::on_alsa_dir_changed(*spy_, {});
    w->timers().device_change->stop();
    spy_->handle_device_change();
    EXPECT_EQ(audio_.terminate_calls(), 2);
    clock_.t += 15.0;
    spy_->handle_device_change();
    EXPECT_EQ(audio_.terminate_calls(), 3);
    EXPECT_FALSE(Internals::alsa_busy_deadline(*spy_).has_value());

    // PortAudio cannot be queried: every busy card counts as new until the deadline.
    audio_.set_query_error("Host error");
    Internals::on_alsa_dir_changed(*spy_, {});
    w->timers().device_change->stop();
    spy_->handle_device_change();
    EXPECT_EQ(audio_.terminate_calls(), 3);
    EXPECT_TRUE(w->timers().device_change->isActive());
}

TEST_F(HotPlug, AFailingReinitialisationShowsItsErrorAndTheInputPickerStillRefreshes) {
    auto w = window(OsKind::Windows);
    Internals::wdmks_probe_ok(*spy_)["Kelvarinth Raw"] = false;
    audio_.set_initialize_error("Unanticipated host error [PaErrorCode -9999]");
    spy_->handle_device_change();
    EXPECT_EQ(w->statusBar()->currentMessage(),
              "Device rescan failed: " + views::audio_error_sentence("Unanticipated host error [PaErrorCode -9999]"));
    EXPECT_EQ(spy_->calls, (std::vector<std::string>{"input picker", "input status"}));
    EXPECT_EQ(Internals::wdmks_probe_ok(*spy_).size(), 1u);  // the probe results stay with the old device list

    audio_.set_initialize_error(std::nullopt);
    spy_->calls.clear();
    spy_->handle_device_change();
    EXPECT_EQ(spy_->calls, (std::vector<std::string>{"output pickers", "input picker", "input status"}));
    EXPECT_TRUE(Internals::wdmks_probe_ok(*spy_).empty());  // every device is probed again

    // Nothing escapes the timer slot.
    spy_->throw_in_input = true;
    EXPECT_NO_THROW(spy_->handle_device_change());
    EXPECT_EQ(unhandled_, 1);
}

TEST(CaptureDevices, EveryInputOfEveryHostApiInDeviceOrderAndNothingOnAFailedQuery) {
    auto device = [](int index, std::string name, int host_api, int in, int out) {
        audio::FakeDevice d;
        d.info = {index, std::move(name), host_api, "ignored", in, out};
        return d;
    };
    audio::FakeAudioBackend backend(
        {device(0, "HDA Intel PCH: ALC257 Analog (hw:0,0)", 0, 2, 2), device(1, "Speakers (hw:0,1)", 0, 0, 2),
         device(2, "pulse", 1, 32, 32), device(3, "Kelvarinth Raw: USB Audio (hw:2,0)", 0, 12, 0),
         device(4, "orphan", 7, 1, 0)},
        {{0, "ALSA"}, {1, "PulseAudio"}});
    MainWindowContext context;
    context.audio = &backend;
    DeviceSelection linux_part(context, DeviceEnvironment{OsKind::Linux});
    const std::vector<CaptureDeviceRecord> expected{{0, "HDA Intel PCH: ALC257 Analog (hw:0,0)", "ALSA", 2, true},
                                                    {2, "pulse", "PulseAudio", 32, false},
                                                    {3, "Kelvarinth Raw: USB Audio (hw:2,0)", "ALSA", 12, true},
                                                    {4, "orphan", "", 1, false}};
    EXPECT_EQ(Internals::enumerate_capture_devices(linux_part), expected);
    DeviceSelection windows_part(context, DeviceEnvironment{OsKind::Windows});
    for (const CaptureDeviceRecord& r : Internals::enumerate_capture_devices(windows_part))
        EXPECT_FALSE(r.is_raw) << r.name;

    test::DiagnosticLines lines;
    backend.set_query_error("PortAudio not initialized [PaErrorCode -10000]");
    EXPECT_TRUE(Internals::enumerate_capture_devices(linux_part).empty());
    EXPECT_EQ(lines.lines(), std::vector<std::string>{
                                 "[recorder] device query failed: PortAudio not initialized [PaErrorCode -10000]"});
}

TEST(CaptureDevices, OnlyAChosenGenericDeviceRoutesLiveSlotsThroughTheAudioDevice) {
    MainWindowContext context;
    DeviceSelection part(context, DeviceEnvironment{OsKind::Linux});
    EXPECT_FALSE(part.live_audiodev());  // no device: the Torvu routing
    Internals::input_device_is_torvu(part) = false;
    EXPECT_FALSE(part.live_audiodev());
    Internals::input_device_idx(part) = 3;
    EXPECT_TRUE(part.live_audiodev());
    Internals::input_device_is_torvu(part) = true;
    EXPECT_FALSE(part.live_audiodev());
}

}  // namespace
}  // namespace kvr::gui
