// The Input picker (rows, choice order, rules), the kernel-streaming probe with its shared-mode twin, the
// maker-device locators, the Output and AEC Speaker pickers and the raw-mode offer, on a fake audio backend
// with scripted boards and message boxes; and the no-device state with the real PortAudio.
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_player.h"
#include "audio/fake_audio_backend.h"
#include "audio/portaudio_backend.h"
#include "config/vantrel_config_internal.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/devices/device_selection_internal.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "registry/kit_registry.h"
#include "support/diagnostic_lines.h"
#include "support/pump_events.h"
#include "support/temp_dir.h"
#include "views/base/views_module.h"
#include "views/selector/cascading_combo.h"
#include "window_test_support.h"

namespace kvr::gui {
namespace {

using platform::OsKind;
using Internals = DeviceSelectionInternals;  // the part's private state
constexpr std::initializer_list<double> ALL_RATES = {48000, 32000, 16000};

audio::FakeDevice device(int index, std::string name, int api, int in, int out = 0,
                         std::initializer_list<double> rates = ALL_RATES) {
    audio::FakeDevice d;
    d.info.index = index;
    d.info.name = std::move(name);
    d.info.host_api = api;
    d.info.max_input_channels = in;
    d.info.max_output_channels = out;
    std::set<std::pair<double, audio::SampleFormat>> pairs;
    for (double rate : rates) pairs.insert({rate, audio::SampleFormat::Float32});
    d.accepted_pairs = pairs;
    return d;
}

struct FakeBoards final : BoardSupport {
    usb_identity::BoardSnapshot snap{{}};
    std::vector<TorvuConsole> consoles;
    std::function<devices::DeviceResult(const std::string&)> on_send = [](const std::string&) {
        return devices::DeviceResult{true, "ok"};
    };
    std::vector<std::string> sent;
    int snapshots = 0;  // snapshot() calls
    usb_identity::BoardSnapshot snapshot() override {
        ++snapshots;
        return snap;
    }
    std::vector<TorvuConsole> torvu_consoles() override { return consoles; }
    devices::DeviceResult send_set_vantrel_raw(const std::string& port) override {
        sent.push_back(port);
        return on_send(port);
    }
};

struct FakePrompter final : DevicePrompter {
    std::function<bool()> answer = [] { return false; };
    int asks = 0;
    QString last_question;
    std::vector<QString> warnings;
    bool ask_yes_no(QWidget*, const QString&, const QString& rich_text) override {
        ++asks;
        last_question = rich_text;
        return answer();
    }
    void warn(QWidget*, const QString&, const QString& text) override { warnings.push_back(text); }
};

// The device part with its window hand-over readable.
class InspectableDeviceSelection : public DeviceSelection {
public:
    using DeviceSelection::DeviceSelection;
    const DeviceWidgets& widgets() const { return Internals::widgets(*this); }
};

class DeviceSelectionTest : public WindowTestBase {
protected:
    // A window on `os` over the fake backend with these host APIs and devices.
    std::unique_ptr<MainWindow> window(OsKind os, std::vector<audio::FakeDevice> devices,
                                       std::vector<audio::HostApiInfo> apis) {
        backend_ = std::make_unique<audio::FakeAudioBackend>(std::move(devices), std::move(apis));
        MainWindowContext c = base_context();
        c.audio = backend_.get();
        MainWindowParts parts;
        parts.device_selection = [this, os](MainWindowContext& context) {
            DeviceEnvironment env;
            env.os = os;
            env.alsa_dev_dir = dir_ / "no-snd";
            env.proc_asound_dir = dir_ / "no-proc";
            env.boards = &boards_;
            env.prompter = &prompter_;
            auto made = std::make_unique<InspectableDeviceSelection>(context, env);
            part_ = made.get();
            return made;
        };
        return std::make_unique<MainWindow>(c, parts);
    }
    static QStringList rows(QComboBox* combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
        return out;
    }
    static bool enabled(QComboBox* combo, int row) {
        return qobject_cast<QStandardItemModel*>(combo->model())->item(row)->isEnabled();
    }
    static int row_of(QComboBox* combo, const QString& text) { return combo->findText(text); }

    std::unique_ptr<audio::FakeAudioBackend> backend_;
    InspectableDeviceSelection* part_ = nullptr;  // the part of the window made last
    FakeBoards boards_;
    FakePrompter prompter_;
};

// ---- Windows profile: two Torvu boards on kernel streaming, a webcam with a phantom pin and its twin.

std::vector<audio::HostApiInfo> windows_apis() {
    return {{0, "MME", -1, -1}, {1, "Windows WASAPI", 3, 7}, {2, "Windows WDM-KS", 2, -1}};
}

std::vector<audio::HostApiInfo> linux_apis(int default_input = -1, int default_output = -1) {
    return {{0, "ALSA", default_input, default_output}, {1, "JACK Audio Connection Kit", -1, -1}};
}

std::vector<audio::FakeDevice> windows_devices() {
    std::vector<audio::FakeDevice> d{
        device(0, "Kelvarinth Raw", 2, 12, 0, {48000}),
        device(1, "Kelvarinth Raw", 2, 12, 0, {48000}),
        device(2, "Webcam Mic", 2, 2),
        device(3, " WEBCAM MIC ", 1, 2),
        device(4, "Stereo Mix", 2, 2),
        device(5, "Duplex Thing", 2, 2, 2),
        device(6, "Legacy Mic", 2, 2, 0, {44100}),
        device(7, "Speakers", 1, 0, 2),
    };
    d[2].fail_open = true;
    d[2].open_error_code = audio::PA_INVALID_DEVICE;
    return d;
}

TEST_F(DeviceSelectionTest, WindowsPickerListsRawRowsAndChoosesTheLaterNewBoard) {
    boards_.snap = usb_identity::BoardSnapshot({"0123abcd-4567abcd", "89abcdef-01231f2e"}, usb_identity::NameMap{},
                                               std::vector<std::string>{"0123abcd-4567abcd", "89abcdef-01231f2e"});
    auto w = window(OsKind::Windows, windows_devices(), windows_apis());
    QComboBox* combo = w->toolbar().input_device_combo;
    EXPECT_EQ(rows(combo),
              (QStringList{"Kelvarinth Raw  (12 ch) · #abcd · 48 kHz", "Kelvarinth Raw  (12 ch) · #1f2e · 48 kHz",
                           "Webcam Mic  (2 ch) · 48 kHz", "Webcam Mic  (2 ch) · 32 kHz", "Webcam Mic  (2 ch) · 16 kHz",
                           "Legacy Mic  (2 ch)  — unsupported sample rate"}));
    // Shared mode, the blocklist and duplex devices are left out; the unsupported device is greyed.
    EXPECT_FALSE(enabled(combo, 5));
    EXPECT_EQ(combo->itemData(5).toList(), (QVariantList{6, 2, false, 0}));
    EXPECT_EQ(combo->itemData(2, views::VariantKeyRole).toString(), "Webcam Mic  (2 ch)");
    EXPECT_FALSE(combo->itemData(0, views::VariantKeyRole).isValid());
    // The later new board at 48 kHz.
    EXPECT_EQ(combo->currentIndex(), 1);
    const SelectedCaptureDevice chosen = w->device_selection().selected_capture_device();
    EXPECT_EQ(chosen, (SelectedCaptureDevice{1, "Kelvarinth Raw  (12 ch) · #1f2e · 48 kHz", 12, true, 48000, false}));
    EXPECT_TRUE(Internals::wdmks_probe_ok(w->device_selection()).empty()) << "a Torvu board is never probed";
    EXPECT_EQ(Internals::seen_input_devices(w->device_selection()),
              (std::set<std::string>{"Kelvarinth Raw|0123abcd-4567abcd", "Kelvarinth Raw|89abcdef-01231f2e",
                                     "Webcam Mic|", "Legacy Mic|"}));
}

// The board snapshot lists the serial ports: a refill takes it once when a Torvu board is listed, else never.
TEST_F(DeviceSelectionTest, AListTakesTheBoardSnapshotOnceForItsTorvuBoardsAndNeverWithoutOne) {
    const struct Case {
        const char* name;
        OsKind os;
        std::vector<audio::FakeDevice> devices;
        std::vector<audio::HostApiInfo> apis;
        int snapshots;
    } cases[] = {
        {"two Torvu boards", OsKind::Windows, windows_devices(), windows_apis(), 1},
        {"no Torvu board", OsKind::Linux, {device(0, "HDA Intel PCH: ALC257 Analog (hw:0,0)", 0, 2)}, linux_apis(), 0},
        {"no device", OsKind::Linux, {}, linux_apis(), 0},
    };
    for (const Case& c : cases) {
        boards_.snap = usb_identity::BoardSnapshot({"0123abcd-4567abcd", "89abcdef-01231f2e"}, usb_identity::NameMap{},
                                                   std::vector<std::string>{"0123abcd-4567abcd", "89abcdef-01231f2e"});
        auto w = window(c.os, c.devices, c.apis);
        const QStringList listed = rows(w->toolbar().input_device_combo);
        boards_.snapshots = 0;
        w->device_selection().populate_input_devices();
        EXPECT_EQ(boards_.snapshots, c.snapshots) << c.name;
        EXPECT_EQ(rows(w->toolbar().input_device_combo), listed) << c.name;
        if (c.snapshots) {
            EXPECT_TRUE(listed.front().contains(" · #abcd")) << c.name << ": the board's id is shown";
        }
    }
}

TEST_F(DeviceSelectionTest, PhantomPinIsProbedOncePerPlugCycleAndFallsBackToItsTwin) {
    test::DiagnosticLines log;
    auto w = window(OsKind::Windows, windows_devices(), windows_apis());
    DeviceSelection& part = w->device_selection();
    views::CascadingComboBox* combo = w->toolbar().input_device_combo;
    const int webcam = row_of(combo, "Webcam Mic  (2 ch) · 48 kHz");
    ASSERT_GE(webcam, 0);
    combo->setCurrentIndex(webcam);
    const std::vector<std::string> probes = log.starting("[input] WDM-KS probe-open failed");
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0],
              "[input] WDM-KS probe-open failed for idx=2 (2ch @ 48000): AudioBackendError: "
              "Invalid device [PaErrorCode -9996]");
    EXPECT_EQ(Internals::wdmks_probe_ok(part), (std::map<std::string, bool>{{"Webcam Mic", false}}));
    EXPECT_EQ(part.selected_capture_device(),
              (SelectedCaptureDevice{3, "Webcam Mic  (2 ch) · 48 kHz", 2, false, 48000, true}));
    EXPECT_EQ(Internals::input_fallback_wasapi_name(part), " WEBCAM MIC ");
    EXPECT_FALSE(w->toolbar().input_fallback_label->isHidden());
    // The label shows the style's warning icon (made when the label first shows).
    const QPixmap icon = w->toolbar().input_fallback_label->pixmap();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.toImage(), w->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16).toImage());
    w->resize(1500, 120);
    w->toolbar().host->grab().save(QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/device_toolbar.png"));
    EXPECT_TRUE(w->toolbar().input_fallback_label->toolTip().contains("via \" WEBCAM MIC \". Audio now passes"));

    // Back to a board and to the webcam again: the remembered verdict, no second probe.
    combo->setCurrentIndex(0);
    EXPECT_TRUE(w->toolbar().input_fallback_label->isHidden());
    EXPECT_FALSE(Internals::input_device_fallback(part));
    combo->setCurrentIndex(webcam + 1);  // 32 kHz
    EXPECT_EQ(log.starting("[input] WDM-KS probe-open failed").size(), 1u);
    EXPECT_EQ(Internals::input_device_idx(part), 3);
    EXPECT_EQ(Internals::input_device_rate(part), 32000);

    // A rescan ends the plug cycle: the next selection probes again.
    part.rescan_audio_devices();
    EXPECT_TRUE(Internals::wdmks_probe_ok(part).empty());
    combo->setCurrentIndex(webcam);
    EXPECT_EQ(log.starting("[input] WDM-KS probe-open failed").size(), 2u);

    // While the capture stream is busy nothing is probed and the fall-back stays as it was.
    LiveRecordingInternals::recording_path(w->live_recording()) = "<live>/take";
    Internals::wdmks_probe_ok(part).clear();
    combo->setCurrentIndex(0);
    EXPECT_TRUE(Internals::input_device_fallback(part));
    EXPECT_TRUE(Internals::wdmks_probe_ok(part).empty());
    LiveRecordingInternals::recording_path(w->live_recording()).reset();
}

TEST_F(DeviceSelectionTest, TwinSearchNeedsARatioOfAtLeastFourTenthsAndEnoughChannels) {
    struct Case {
        std::vector<std::string> shared_names;  // Windows WASAPI devices from index 1 on, 2 channels each
        int want_channels;
        std::optional<int> twin;
    };
    const std::vector<Case> cases = {
        {{"abxyz"}, 2, 1},              // 2*2/10 = 0.4: inclusive
        {{"abxyzw"}, 2, std::nullopt},  // 4/11 < 0.4
        {{"zzzzz"}, 2, std::nullopt},   // 0.0 is never a twin
        {{" ABCDE "}, 2, 1},            // trimmed and lower-cased: 1.0
        {{"abcde"}, 3, std::nullopt},   // too few channels, however similar
        {{"abcdx", "abcdy"}, 2, 1},     // equal scores: the lower index
        {{"abxyz", "abcdy"}, 2, 2},     // a strictly better score replaces
    };
    for (const Case& c : cases) {
        std::vector<audio::FakeDevice> devices{device(0, "abcde", 2, 2)};
        for (const std::string& name : c.shared_names)
            devices.push_back(device(static_cast<int>(devices.size()), name, 1, 2));
        auto w = window(OsKind::Windows, devices, windows_apis());
        const DeviceChoice twin = Internals::find_wasapi_shared_twin(w->device_selection(), "abcde", c.want_channels);
        EXPECT_EQ(twin.index, c.twin) << c.shared_names.front();
    }
}

TEST_F(DeviceSelectionTest, RawEndpointWhosePinWontOpenGivesItsSharedTwinToTheDoaWindows) {
    test::DiagnosticLines log;
    std::vector<audio::FakeDevice> devices{device(0, "Kelvarinth Raw", 2, 12, 0, {48000}),
                                           device(1, "Kelvarinth Raw", 1, 12, 0, {48000})};
    devices[0].fail_start = true;  // a wedged pin: opens, then refuses to start
    auto w = window(OsKind::Windows, devices, windows_apis());
    DeviceSelection& part = w->device_selection();
    log.clear();
    EXPECT_EQ(part.find_kelvarinth_raw_wkm(), (DeviceChoice{1, "Kelvarinth Raw"}));
    EXPECT_EQ(Internals::wdmks_probe_ok(part), (std::map<std::string, bool>{{"Kelvarinth Raw", false}}));
    EXPECT_EQ(backend_->streams_open(), 0) << "the trial stream is closed";
    EXPECT_EQ(log.starting("[input] Kelvarinth Raw WDM-KS pin"),
              std::vector<std::string>{"[input] Kelvarinth Raw WDM-KS pin idx=0 won't open (-9996); using "
                                       "WASAPI-shared twin idx=1 ('Kelvarinth Raw')"});
    // Remembered for the plug cycle: no second trial open; and never while a take records.
    const int opened = backend_->streams_opened();
    EXPECT_EQ(part.find_kelvarinth_raw_wkm(), (DeviceChoice{1, "Kelvarinth Raw"}));
    EXPECT_EQ(backend_->streams_opened(), opened);
    Internals::wdmks_probe_ok(part).clear();
    LiveRecordingInternals::recording_path(w->live_recording()) = "<live>/take";
    EXPECT_EQ(part.find_kelvarinth_raw_wkm(), (DeviceChoice{0, "Kelvarinth Raw"}));
    EXPECT_TRUE(Internals::wdmks_probe_ok(part).empty());
    LiveRecordingInternals::recording_path(w->live_recording()).reset();
}

TEST_F(DeviceSelectionTest, LiveRecordingButtonFollowsTheSelectedDevice) {
    auto w = window(OsKind::Linux, {device(0, "USB Mic (hw:1,0)", 0, 2)}, linux_apis());
    EXPECT_TRUE(w->toolbar().add_recorder_btn->isEnabled());
    EXPECT_EQ(w->toolbar().add_recorder_btn->statusTip(),
              "Add a Live Recording. Choose its Vantrel, then click Record.");

    // The device is unplugged: the rescan leaves no usable row and the button follows.
    backend_->set_devices({});
    w->device_selection().handle_device_change();
    EXPECT_FALSE(w->toolbar().add_recorder_btn->isEnabled());
    EXPECT_TRUE(w->toolbar().add_recorder_btn->statusTip().startsWith("No input device available."));
}

TEST_F(DeviceSelectionTest, AnEmptyLiveSlotTakesTheDevicesLayoutAndATakeKeepsItsOwn) {
    auto w = window(OsKind::Linux, {device(0, "USB Mic (hw:1,0)", 0, 2)}, linux_apis());
    auto& files = LoadedFilesInternals::files(w->loaded_files());
    files["<live>/empty"] = LoadedFile::make("<live>/empty", "Live", 48000, 12, std::make_shared<AudioBuffer>(0, 12));
    files["<live>/take"] = LoadedFile::make("<live>/take", "Live", 48000, 12, std::make_shared<AudioBuffer>(10, 12));
    files["<live>/capturing"] =
        LoadedFile::make("<live>/capturing", "Live", 48000, 12, std::make_shared<AudioBuffer>(0, 12));
    files["<live>/capturing"]->live = true;
    const DeviceWidgets& widgets = part_->widgets();
    for (const char* key : {"<live>/empty", "<live>/take", "<live>/capturing"})
        widgets.follow_device_if_empty(key, 2, 16000);

    const LoadedFile& empty = *files["<live>/empty"];
    EXPECT_EQ(std::make_tuple(empty.n_channels, empty.audio->channels(), empty.sample_rate),
              std::make_tuple(2, 2, 16000));
    for (const char* key : {"<live>/take", "<live>/capturing"}) {
        const LoadedFile& kept = *files[key];
        EXPECT_EQ(std::make_tuple(kept.n_channels, kept.audio->channels(), kept.sample_rate),
                  std::make_tuple(12, 12, 48000))
            << key;
    }
}

TEST_F(DeviceSelectionTest, LiveSlotsFollowTheDeviceExceptTheRecordingOne) {
    auto w = window(OsKind::Linux, {device(0, "USB Mic (hw:1,0)", 0, 2)}, linux_apis());
    DeviceSelection& part = w->device_selection();
    std::vector<std::string> calls;
    DeviceWidgets widgets;
    widgets.card_keys = [] {
        return std::optional<std::vector<std::string>>({"a.wav", "<live>/take", "<live>/take#2", "b.wav"});
    };
    widgets.recording_path = [] { return std::optional<std::string>("<live>/take#2"); };
    widgets.follow_device_if_empty = [&](const std::string& key, int channels, int rate) {
        calls.push_back("follow " + key + " " + std::to_string(channels) + " " + std::to_string(rate));
    };
    widgets.sync_hw_for_file = [&](const std::string& key) { calls.push_back("sync " + key); };
    part.attach_widgets(widgets);
    Internals::input_device_channels(part) = 2;
    Internals::input_device_rate(part) = 32000;
    Internals::refresh_recorder_slots_for_device(part);
    EXPECT_EQ(calls, (std::vector<std::string>{"follow <live>/take 2 32000", "sync <live>/take"}));

    // Routing: a take decides by how it was captured; without one the selected device decides.
    Internals::input_device_idx(part).reset();
    EXPECT_FALSE(part.slot_live_audiodev(std::nullopt)) << "no device: the Torvu routing";
    Internals::input_device_idx(part) = 0;
    Internals::input_device_is_torvu(part) = false;
    EXPECT_TRUE(part.slot_live_audiodev(std::nullopt));
    EXPECT_FALSE(part.slot_live_audiodev(true)) << "a Torvu take stays a Torvu take";
    Internals::input_device_is_torvu(part) = true;
    EXPECT_TRUE(part.slot_live_audiodev(false));
}

TEST(SequenceRatio, RatcliffObershelpMatchingBlocks) {
    struct Case {
        std::string a, b;
        double ratio;
    };
    for (const Case& c : {Case{"", "", 1.0}, Case{"abc", "", 0.0}, Case{"abcd", "bcde", 0.75}, Case{"ab", "ba", 0.5},
                          Case{"abxcd", "cdxab", 0.4}, Case{"kelvarinth raw", "kelvarinth raw", 1.0},
                          Case{"qabxcd", "abycdf", 2.0 * 4 / 12}, Case{"é mic", "e mic", 2.0 * 4 / 10},
                          Case{"microphone array (kelvarinth raw)", "kelvarinth raw", 2.0 * 14 / 47},
                          Case{"abcabcab", "cabcabca", 2.0 * 7 / 16}, Case{"aaaab", "abaaa", 0.6},
                          Case{"kelvarinth corvane", "corvane kelvarinth", 2.0 * 10 / 36}})
        EXPECT_DOUBLE_EQ(_sequence_ratio(c.a, c.b), c.ratio) << c.a << " / " << c.b;
}

// ---- Linux profile: ALSA hardware nodes are the raw rows.

TEST_F(DeviceSelectionTest, OrvBlocklistDeclinedAndChoiceOrderRules) {
    std::vector<audio::FakeDevice> devices{
        device(0, "HDA Intel PCH: ALC257 Analog (hw:0,0)", 0, 2, 2),
        device(1, "Kelvarinth Orv: USB Audio (hw:3,0)", 0, 4),
        device(2, "Quillon Mic: USB Audio (hw:4,0)", 0, 2),
        device(3, "Loopback: PCM (hw:5,0)", 0, 2),
        device(4, "Kelvarinth Raw Loopback: USB Audio (hw:6,0)", 0, 12),
        device(5, "Kelvarinth Corvane: USB Audio (hw:7,0)", 0, 2),
        device(6, "pulse", 0, 32, 32),
    };
    auto w = window(OsKind::Linux, devices, linux_apis(0));
    DeviceSelection& part = w->device_selection();
    Internals::raw_declined_devices(part).insert("kelvarinth corvane: usb audio (hw:7,0)");
    part.populate_input_devices();
    QStringList names;
    for (const QString& row : rows(w->toolbar().input_device_combo)) names << row.section("  (", 0, 0);
    names.removeDuplicates();
    // Duplex kept off Windows; no plug-layer rows once raw ones exist; blocklist and declined rows left out
    // unless the device is a Torvu board.
    EXPECT_EQ(names, (QStringList{"HDA Intel PCH: ALC257 Analog (hw:0,0)", "Kelvarinth Orv: USB Audio (hw:3,0)",
                                  "Quillon Mic: USB Audio (hw:4,0)", "Kelvarinth Raw Loopback: USB Audio (hw:6,0)"}));
    // The Torvu board wins over the raw-firmware Orv (both new at start-up).
    EXPECT_EQ(Internals::input_device_idx(part), 4);

    // Choice order without a new device: the previous choice, else any Torvu, any Orv, the default input.
    auto choose = [&](int row) { w->toolbar().input_device_combo->setCurrentIndex(row); };
    choose(row_of(w->toolbar().input_device_combo, "Quillon Mic: USB Audio (hw:4,0)  (2 ch) · 32 kHz"));
    part.populate_input_devices();
    EXPECT_EQ(Internals::input_device_name(part), "Quillon Mic: USB Audio (hw:4,0)  (2 ch) · 32 kHz")
        << "exact previous row";
    backend_->set_devices({devices[0], devices[1], devices[2]});
    part.populate_input_devices();
    EXPECT_EQ(Internals::input_device_name(part), "Quillon Mic: USB Audio (hw:4,0)  (2 ch) · 32 kHz");
    backend_->set_devices({devices[0], devices[1]});
    part.populate_input_devices();
    EXPECT_EQ(Internals::input_device_idx(part), 1) << "a 2-channel Quillon is no Orv; the raw Orv is";
    backend_->set_devices({devices[0], devices[2]});
    part.populate_input_devices();
    EXPECT_EQ(Internals::input_device_name(part), "HDA Intel PCH: ALC257 Analog (hw:0,0)  (2 ch) · 48 kHz")
        << "default input";
    // A previously chosen rate the device no longer offers: its highest row.
    audio::FakeDevice slower = devices[0];
    slower.accepted_pairs = {{{32000, audio::SampleFormat::Int32}, {16000, audio::SampleFormat::Float32}}};
    backend_->set_devices({slower, devices[2]});
    part.populate_input_devices();
    EXPECT_EQ(Internals::input_device_name(part), "HDA Intel PCH: ALC257 Analog (hw:0,0)  (2 ch) · 32 kHz");
}

TEST_F(DeviceSelectionTest, NoUsableRowStoresTheNoDeviceState) {
    auto w = window(OsKind::Linux, {device(0, "Old Card (hw:0,0)", 0, 2, 0, {44100})}, linux_apis());
    EXPECT_EQ(rows(w->toolbar().input_device_combo),
              QStringList{"Old Card (hw:0,0)  (2 ch)  — unsupported sample rate"});
    EXPECT_EQ(w->toolbar().input_device_combo->currentIndex(), 0);
    EXPECT_EQ(w->device_selection().selected_capture_device(), SelectedCaptureDevice{});
    EXPECT_EQ(w->toolbar().input_status_label->text(), "No input device");
    EXPECT_FALSE(w->toolbar().add_recorder_btn->isEnabled());

    // A failing query leaves the picker empty and the stored selection as it was.
    Internals::input_device_idx(w->device_selection()) = 5;
    backend_->set_query_error("Host error");
    w->device_selection().populate_input_devices();
    EXPECT_EQ(w->toolbar().input_device_combo->count(), 0);
    EXPECT_EQ(Internals::input_device_idx(w->device_selection()), 5);
    // Worded by its kind; the backend's words go to the log.
    EXPECT_TRUE(w->statusBar()->currentMessage().startsWith(
        "Could not list audio input devices: the sound system could not use the audio device"))
        << w->statusBar()->currentMessage().toStdString();
    EXPECT_FALSE(w->statusBar()->currentMessage().contains("Host error"));
}

// ---- the maker's capture devices

TEST_F(DeviceSelectionTest, RawEndpointSearchPassesAndItsLogOnceRule) {
    test::DiagnosticLines log;
    auto w = window(OsKind::Linux, {}, linux_apis());
    DeviceSelection& part = w->device_selection();
    log.clear();
    auto find_in = [&](std::vector<audio::FakeDevice> devices) {
        backend_->set_devices(std::move(devices));
        return part.find_kelvarinth_raw_wkm();
    };
    EXPECT_EQ(find_in({device(0, "x", 1, 12), device(3, "KELVARINTH RAW: USB (hw:2,0)", 0, 12)}),
              (DeviceChoice{3, "KELVARINTH RAW: USB (hw:2,0)"}));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(find_in({device(2, "USB Audio (hw:1,0)", 0, 12), device(3, "Kelvarinth Raw (hw:2,0)", 0, 11)}),
              (DeviceChoice{2, "USB Audio (hw:1,0)"}));
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"[recorder] name hint 'kelvarinth raw' missed; falling back to "
                                        "raw capture endpoint idx=2 name='USB Audio (hw:1,0)' max_in=12"}));
    log.clear();
    EXPECT_EQ(find_in({device(4, "pulse", 0, 32), device(5, "Kelvarinth Raw", 1, 12)}),
              (DeviceChoice{5, "Kelvarinth Raw"}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[recorder] no RAW endpoint for 'Kelvarinth Raw'; using non-raw idx=5 [JACK Audio "
                               "Connection Kit] max_in=12. Capture may be resampled or processed by the OS mixer."}));
    log.clear();
    EXPECT_EQ(find_in({}), DeviceChoice{});
    EXPECT_EQ(find_in({}), DeviceChoice{});
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[recorder] no Kelvarinth Raw found (wanted >= 12ch). Visible "
                                                     "capture devices: "}));
    log.clear();
    EXPECT_EQ(find_in({device(4, "pulse", 0, 32)}), DeviceChoice{});
    EXPECT_EQ(find_in({device(4, "pulse", 1, 32)}), DeviceChoice{}) << "a host API change alone logs nothing";
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[recorder] no Kelvarinth Raw found (wanted >= 12ch). Visible "
                                                     "capture devices: #4 'pulse'(32ch)[ALSA] non-raw"}));
}

TEST_F(DeviceSelectionTest, DoaCaptureDeviceAndNonRawMakerDevice) {
    test::DiagnosticLines log;
    auto w = window(OsKind::Windows, {}, windows_apis());
    DeviceSelection& part = w->device_selection();
    backend_->set_devices({device(0, "Drasken Cam Mic", 1, 4), device(1, "Drasken Cam Mic", 2, 4),
                           device(2, "Drasken Cam Mic", 0, 8), device(3, "Drasken Cam Mic", 2, 3)});
    log.clear();
    EXPECT_EQ(part.find_doa_capture_device("  DRASKEN cam ", 4), (DeviceChoice{1, "Drasken Cam Mic"}));
    Internals::doa_audio_host_api(part) = "Windows WASAPI";
    EXPECT_EQ(part.find_doa_capture_device("drasken", 4), (DeviceChoice{0, "Drasken Cam Mic"}));
    Internals::doa_audio_host_api(part) = "WASAPI";  // names no host API: the normal order
    EXPECT_EQ(part.find_doa_capture_device("drasken", 4), (DeviceChoice{1, "Drasken Cam Mic"}));
    EXPECT_EQ(part.find_doa_capture_device("drasken", 5), (DeviceChoice{2, "Drasken Cam Mic"}));
    EXPECT_EQ(part.find_doa_capture_device("   ", 1), DeviceChoice{});
    EXPECT_EQ(part.find_doa_capture_device("Nikon", 1), DeviceChoice{});
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[doa-cam] audio device 'Drasken Cam Mic' idx=1 [Windows WDM-KS] (4ch wanted)",
                               "[doa-cam] audio device 'Drasken Cam Mic' idx=0 [Windows WASAPI] (4ch wanted)",
                               "[doa-cam] audio device 'Drasken Cam Mic' idx=1 [Windows WDM-KS] (4ch wanted)",
                               "[doa-cam] audio device 'Drasken Cam Mic' idx=2 [MME] (no preferred host API matched)",
                               "[doa-cam] no capture device matching 'Nikon' with >= 1 channels"}));

    backend_->set_devices({device(0, "Kelvarinth Corvane", 1, 2), device(1, "Kelvarinth Corvane", 2, 2),
                           device(2, "Kelvarinth Raw", 2, 12), device(3, "Microphone (Kelvarinth Orv)", 2, 2),
                           device(4, "Kelvarinth Tern", 1, 2), device(5, "Kelvarinth Tern Array", 1, 2)});
    EXPECT_EQ(Internals::find_kelvarinth_non_raw_wdm(part), (DeviceChoice{1, "Kelvarinth Corvane"}));
    backend_->set_devices({device(3, "Microphone (Kelvarinth Orv)", 2, 2), device(4, "Kelvarinth Tern", 1, 2),
                           device(5, "Kelvarinth Tern Array", 1, 2)});
    EXPECT_EQ(Internals::find_kelvarinth_non_raw_wdm(part), (DeviceChoice{5, "Kelvarinth Tern Array"}))
        << "prefix copy skipped";
    EXPECT_TRUE(_is_orv_device_name("Microphone (Kelvarinth Orv)"));
    EXPECT_TRUE(_is_orv_device_name("QUILLON 2"));
    EXPECT_FALSE(_is_orv_device_name("Kelvarinth Raw"));
}

// ---- Output and AEC Speaker

TEST_F(DeviceSelectionTest, OutputDeviceIsRestoredAndRewrittenAndAecPrefersANewRawOutput) {
    settings().setValue("output_device", "USB Speakers");
    std::vector<audio::FakeDevice> outputs{device(0, "Built-in Output", 0, 0, 2), device(1, "USB Speakers", 0, 0, 2),
                                           device(2, "Mic", 0, 2), device(3, "USB Speakers", 0, 0, 2, {44100})};
    auto w = window(OsKind::Linux, outputs, linux_apis(-1, 0));
    DeviceSelection& part = w->device_selection();
    EXPECT_EQ(rows(w->toolbar().device_combo),
              (QStringList{"Built-in Output · 48 kHz", "USB Speakers · 48 kHz", "USB Speakers · 48 kHz"}));
    EXPECT_EQ(w->toolbar().device_combo->currentIndex(), 2) << "the later device of the saved name";
    EXPECT_EQ(w->player().device(), 3);
    EXPECT_FALSE(w->toolbar().device_warn->isHidden()) << "refuses 48 kHz";
    EXPECT_TRUE(w->toolbar().device_warn->toolTip().startsWith(
        "This output device isn't configured for 48 kHz.\nTo fix this issue:\n"
        "  1. Open your sound settings"));
    EXPECT_FALSE(w->toolbar().device_warn->toolTip().endsWith("\n"));
    w->toolbar().device_combo->setCurrentIndex(0);
    EXPECT_TRUE(w->toolbar().device_warn->isHidden());
    EXPECT_EQ(settings().value("output_device").toString(), "Built-in Output");

    // AEC: "Same as Output", then the output rows; at start-up a "Kelvarinth Raw" output counts as new.
    EXPECT_EQ(rows(w->toolbar().aec_device_combo).front(), "Same as Output");
    EXPECT_EQ(w->toolbar().aec_device_combo->currentIndex(), 0);
    EXPECT_EQ(part.aec_output_device(), 0) << "the Output device";
    outputs.push_back(device(4, "Kelvarinth Raw Speaker", 0, 0, 2));
    backend_->set_devices(outputs);
    part.rescan_audio_devices();
    EXPECT_EQ(w->toolbar().aec_device_combo->currentText(), "Kelvarinth Raw Speaker · 48 kHz");
    EXPECT_EQ(part.aec_output_device(), 4);
    w->toolbar().aec_device_combo->setCurrentIndex(0);
    part.rescan_audio_devices();
    EXPECT_EQ(w->toolbar().aec_device_combo->currentIndex(), 0) << "no new device keeps Same as Output";
    outputs.push_back(device(5, "Kelvarinth Raw Speaker 2", 0, 0, 2));
    backend_->set_devices(outputs);
    part.rescan_audio_devices();
    EXPECT_EQ(w->toolbar().aec_device_combo->currentText(), "Kelvarinth Raw Speaker 2 · 48 kHz");
    EXPECT_TRUE(w->toolbar().aec_device_combo->isHidden()) << "no card takes an echo reference";
    EXPECT_TRUE(w->toolbar().aec_output_label->isHidden());
}

TEST_F(DeviceSelectionTest, OutputFallBackPassNamesTheHostApi) {
    settings().setValue("output_device", "Monitor · 48 kHz");
    auto w = window(OsKind::Windows, {device(0, "Headset", 0, 0, 2), device(1, "Monitor", 2, 0, 2)}, windows_apis());
    EXPECT_EQ(rows(w->toolbar().device_combo),
              (QStringList{"Headset [MME] · 48 kHz", "Monitor [Windows WDM-KS] · 48 kHz"}));
    EXPECT_EQ(w->toolbar().device_combo->currentIndex(), 1) << "a saved text containing the name";
    EXPECT_EQ(settings().value("output_device").toString(), "Monitor");
}

// The role under which the Output and AEC Speaker pickers keep a row's bare device name, read off the rows they
// fill: one role, none of the selector's item-data roles, so neither overwrites the other's data on an item.
using OutputPickerRoles = DeviceSelectionTest;
TEST_F(OutputPickerRoles, TheOutputNameRoleIsNoneOfTheSelectorsRoles) {
    auto w = window(OsKind::Linux, {device(0, "Built-in Output", 0, 0, 2), device(1, "USB Speakers", 0, 0, 2)},
                    linux_apis(-1, 0));
    const std::vector<int> selector_roles{views::DescriptionRole, views::SourceKeyRole,  views::DescriptionKeyRole,
                                          views::HwIdRole,        views::VariantKeyRole, views::KitImagePathRole,
                                          views::DevOnlyRole,     views::MenuGroupRole};
    for (QComboBox* combo : {w->toolbar().device_combo, w->toolbar().aec_device_combo}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        const int row = combo->findText("USB Speakers · 48 kHz");
        ASSERT_GE(row, 0) << rows(combo).join(", ").toStdString();
        std::vector<int> name_roles;
        for (int role = Qt::UserRole; role < Qt::UserRole + 256; ++role)
            if (combo->itemData(row, role).toString() == "USB Speakers") name_roles.push_back(role);
        ASSERT_EQ(name_roles.size(), 1u) << "the bare name is kept under exactly one role";
        for (const int role : selector_roles) EXPECT_NE(name_roles.front(), role);
    }
}

TEST_F(DeviceSelectionTest, AecSpeakerShowsOnlyWhileACardsKitCancelsEcho) {
    kit_registry::RegistrySources sources = kit_registry::default_sources();
    sources.load_hardware_config = [] {
        return vantrel_config::detail::load_hardware_config_from(
            {std::filesystem::path(KVR_TEST_SOURCE_DIR) / "vantrel_config.json"});
    };
    sources.load_bundled_interfaces = kit_registry::bundled_loader_for(std::filesystem::path(KVR_TEST_KIT_MODULE));
    sources.ziz_bundled_dirs = [] { return std::vector<std::filesystem::path>{}; };
    sources.user_ziz_dir = [] { return std::filesystem::path(); };
    kit_registry::Registry registry(std::move(sources));
    MainWindowContext context = base_context();
    context.registry = &registry;
    DeviceSelection part(context);
    QLabel label;
    QComboBox combo;
    std::vector<std::string> kits;
    DeviceWidgets widgets;
    widgets.aec_label = &label;
    widgets.aec_combo = &combo;
    widgets.selected_kits = [&] { return kits; };
    part.attach_widgets(widgets);
    for (const auto& [selected, shown] :
         std::vector<std::pair<std::vector<std::string>, bool>>{{{}, false},
                                                                {{"External", ""}, false},
                                                                {{"Tembrel QM410"}, false},
                                                                {{"Tembrel QM410", "Tembrel QM410 AEC"}, true},
                                                                {{"No Such Kit"}, false}}) {
        kits = selected;
        part.refresh_aec_output_visible();
        EXPECT_EQ(!label.isHidden(), shown) << (selected.empty() ? "no card" : selected.back());
        EXPECT_EQ(!combo.isHidden(), shown);
    }
}

// ---- the raw-mode offer

class RawOffer : public DeviceSelectionTest {
protected:
    // A generic microphone selected and a Torvu board in a processed mode plugged in, with its console.
    std::unique_ptr<MainWindow> offer_window() {
        boards_.snap = usb_identity::BoardSnapshot({"0123abcd-4567abcd"});
        boards_.consoles = {{"/dev/ttyACM0", "0123abcd-4567abcd"}};
        return window(OsKind::Linux, {mic_, corvane_}, linux_apis(0));
    }
    audio::FakeDevice mic_ = device(0, "USB Mic (hw:1,0)", 0, 2);
    audio::FakeDevice corvane_ = device(1, "Kelvarinth Corvane (hw:2,0)", 0, 2);
    audio::FakeDevice raw_ = device(1, "Kelvarinth Raw (hw:2,0)", 0, 12);
};

TEST_F(RawOffer, YesSwitchesTheBoardAndTheRescanSelectsTheRawDevice) {
    prompter_.answer = [] { return true; };
    boards_.on_send = [this](const std::string&) {
        backend_->set_devices({mic_, raw_});
        return devices::DeviceResult{true, "ok"};
    };
    // started before the window, which sends the command while it is built: the rescan's coarse timer may fire up
    // to 5 % early, at 3.8 s after the send, and a clock started after the send read a millisecond under that
    QElapsedTimer since_send;
    since_send.start();
    auto w = offer_window();
    EXPECT_EQ(prompter_.asks, 1);
    EXPECT_EQ(boards_.sent, std::vector<std::string>{"/dev/ttyACM0"});
    EXPECT_TRUE(prompter_.last_question.startsWith("Detected <b>Kelvarinth Corvane (hw:2,0)</b>, which is not in raw"));
    EXPECT_TRUE(prompter_.last_question.contains("<code>set vantrel raw</code> on /dev/ttyACM0?<br><br>"));
    EXPECT_EQ(w->statusBar()->currentMessage(),
              "Sent 'set vantrel raw' — waiting for Kelvarinth Corvane (hw:2,0) to re-enumerate…");
    ASSERT_TRUE(test::pump_until([&] { return Internals::input_device_is_torvu(w->device_selection()); }));
    EXPECT_GE(since_send.elapsed(), 3800);
    EXPECT_TRUE(w->toolbar().input_device_combo->currentText().startsWith("Kelvarinth Raw (hw:2,0)  (12 ch) · #abcd"));
    EXPECT_EQ(prompter_.asks, 1);
}

TEST_F(RawOffer, NoHidesTheDeviceUntilARefreshFindsItUnplugged) {
    auto w = offer_window();
    DeviceSelection& part = w->device_selection();
    EXPECT_EQ(prompter_.asks, 1);
    ASSERT_TRUE(test::pump_until(
        [&] { return w->toolbar().input_device_combo->findText("Kelvarinth Corvane", Qt::MatchStartsWith) < 0; }));
    part.update_input_status_widget();
    EXPECT_EQ(prompter_.asks, 1) << "asked once per plug cycle";
    backend_->set_devices({mic_});
    part.populate_input_devices();
    EXPECT_TRUE(Internals::raw_declined_devices(part).empty()) << "the refresh found it gone";
    backend_->set_devices({mic_, corvane_});
    part.populate_input_devices();
    EXPECT_GE(w->toolbar().input_device_combo->findText("Kelvarinth Corvane", Qt::MatchStartsWith), 0);
    EXPECT_EQ(prompter_.asks, 2) << "plugged back in: offered again";
}

TEST_F(RawOffer, AFailedSendWarnsAndAsksAgainLaterAndNoSecondBoxOpens) {
    prompter_.answer = [this] {
        if (prompter_.asks == 1) part_->update_input_status_widget();  // a refresh while the box is open
        return true;
    };
    boards_.on_send = [](const std::string&) { return devices::DeviceResult{false, "Cannot open /dev/ttyACM0: busy"}; };
    auto w = offer_window();
    prompter_.asks = 0;
    prompter_.warnings.clear();
    w->device_selection().update_input_status_widget();
    EXPECT_EQ(prompter_.asks, 1);
    EXPECT_EQ(prompter_.warnings,
              std::vector<QString>{"Failed to send 'set vantrel raw': its serial port could not be opened"});
    EXPECT_FALSE(Internals::set_raw_offer_active(w->device_selection()));
    w->device_selection().update_input_status_widget();
    EXPECT_EQ(prompter_.asks, 2);
}

TEST_F(RawOffer, ConsolesTheSnapshotCannotTellApartGetNothing) {
    boards_.snap = usb_identity::BoardSnapshot({"0123abcd-4567abcd", "89abcdef-01231f2e"});
    boards_.consoles = {{"/dev/ttyACM0", "0123abcd-4567abcd"}, {"/dev/ttyACM1", "89abcdef-01231f2e"}};
    auto w = window(OsKind::Linux, {mic_, corvane_}, linux_apis(0));
    EXPECT_EQ(prompter_.asks, 0);
    EXPECT_TRUE(boards_.sent.empty());
    EXPECT_EQ(w->statusBar()->currentMessage(),
              "Kelvarinth Corvane (hw:2,0) detected; no Kelvarinth CDC port found for raw-mode switch.");
    // A name that needs escaping stays text in the question.
    boards_.snap = usb_identity::BoardSnapshot({"0123abcd-4567abcd"});
    boards_.consoles = {{"/dev/tty<b>", std::nullopt}};
    backend_->set_devices({mic_, device(1, "Kelvarinth <i>X</i>", 0, 2)});
    w->device_selection().update_input_status_widget();
    EXPECT_TRUE(prompter_.last_question.contains("<b>Kelvarinth &lt;i&gt;X&lt;/i&gt;</b>"));
    EXPECT_TRUE(prompter_.last_question.contains(" on /dev/tty&lt;b&gt;?"));
}

// ---- the real PortAudio on a machine without a capture device

TEST_F(DeviceSelectionTest, RealPortAudioWithoutCaptureDeviceShowsTheNoDeviceState) {
    audio::PortAudioBackend& pa = audio::portaudio_backend();
    pa.initialize();
    bool has_capture = false;
    for (const audio::DeviceInfo& d : pa.devices()) has_capture = has_capture || d.max_input_channels > 0;
    if (has_capture) {
        pa.terminate();
        GTEST_SKIP() << "this machine has a capture device";
    }
    {
        MainWindowContext c = base_context();
        c.audio = nullptr;  // the process's PortAudio
        MainWindow w(c);
        EXPECT_EQ(w.toolbar().input_device_combo->count(), 0);
        EXPECT_EQ(w.toolbar().input_status_label->text(), "No input device");
        EXPECT_TRUE(w.toolbar().input_status_label->styleSheet().contains("color:#c0392b"));
        EXPECT_EQ(w.device_selection().selected_capture_device(), SelectedCaptureDevice{});
        EXPECT_FALSE(w.toolbar().add_recorder_btn->isEnabled());
        EXPECT_EQ(w.toolbar().add_recorder_btn->statusTip(),
                  "No input device available. Connect an input device \u2014 it appears in the Input dropdown "
                  "automatically.");
    }
    pa.terminate();
}

}  // namespace
}  // namespace kvr::gui
