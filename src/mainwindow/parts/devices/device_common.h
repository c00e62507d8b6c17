#pragma once
// What the device part's pieces share: the window's context, the system seams, the window's links and the toolbar's
// device widgets, the backend queries and the window services every picker uses, and the façade's overridable
// steps a piece runs (so that a test's override of a step sees every call, from whichever piece). Owned by
// `DeviceSelection` and handed by reference to the Input picker and the Output pickers. GUI thread only.
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_backend.h"
#include "config/platform_internal.h"
#include "mainwindow/base/board_support.h"
#include "mainwindow/base/main_window_context.h"

class QComboBox;
class QLabel;
class QObject;
class QTimer;
class QWidget;

namespace kvr::views {
class CascadingComboBox;
}

namespace kvr::audio {
class MonotonicClock;
}

namespace kvr::gui {

// One capture device as the device locators see it: every host API, duplex devices included.
struct CaptureDeviceRecord {
    int index = -1;
    std::string name;
    std::string hostapi_name;  // empty when the device's host API index is out of range
    int max_in_channels = 0;   // at least 1
    bool is_raw = false;       // a raw-capture endpoint of the platform
    bool operator==(const CaptureDeviceRecord&) const = default;
};

// What the part needs of the system, injectable for tests.
struct DeviceEnvironment {
    platform::OsKind os = platform::BUILD_OS;
    std::filesystem::path alsa_dev_dir = "/dev/snd";
    std::filesystem::path proc_asound_dir = "/proc/asound";
    const audio::MonotonicClock* clock = nullptr;  // borrowed; null: the steady clock
    BoardSupport* boards = nullptr;                // borrowed; null: the connected boards
    DevicePrompter* prompter = nullptr;            // borrowed; null: QMessageBox
    int reboot_wait_ms = 4000;                     // from the raw-mode command to the rescan
};

// What the window hands the part once its debounce timer exists. Everything is borrowed from the window.
struct DeviceWindowLinks {
    QObject* window = nullptr;              // parent of the /dev/snd watcher
    QTimer* device_change_timer = nullptr;  // the single-shot debounce
    std::function<bool()> recording;        // a take records
    std::function<void()> close_player;     // closes the player's output stream (may throw)
    std::function<void()> update_add_recorder_btn_state;
};

// The toolbar's device widgets (owned by the window) and the window's services the pickers use. Handed over
// right after the toolbar is built, before the pickers are first filled. An empty function answers "none".
struct DeviceWidgets {
    QWidget* window = nullptr;  // parent of the message boxes and of the follow-up timers
    views::CascadingComboBox* input_combo = nullptr;
    QLabel* input_status = nullptr;
    QLabel* input_fallback = nullptr;
    QComboBox* output_combo = nullptr;
    QLabel* output_warn = nullptr;
    QLabel* aec_label = nullptr;
    QComboBox* aec_combo = nullptr;
    std::function<bool()> capture_open;                                  // the input broker's stream is open
    std::function<std::optional<std::string>()> recording_path;          // the live slot that records
    std::function<void(std::optional<int>)> set_output_device;           // the player and the live monitor
    std::function<std::optional<int>()> player_device;                   // the player's output device
    std::function<std::optional<std::vector<std::string>>()> card_keys;  // display order; none: no card list
    std::function<std::vector<std::string>()> selected_kits;             // every card's selected kit family
    // Makes the empty live slot `key` (not capturing, no take) follow the device: no buffer rows, `channels`
    // columns, `rate`. A slot holding a take is left alone.
    std::function<void(const std::string& key, int channels, int rate)> follow_device_if_empty;
    std::function<void(const std::string& key)> sync_hw_for_file;  // re-gates a card's kit picker
};

// The façade's steps a piece runs through the façade (filled by `DeviceSelection`'s constructor).
struct DeviceSteps {
    std::function<void()> populate_input_devices;
    std::function<void(int combo_idx)> on_input_device_changed;
    std::function<void()> update_input_status;
    std::function<void()> update_input_fallback_indicator;
    std::function<void()> rescan_audio_devices;
    std::function<void(int combo_idx)> on_device_changed;
    std::function<void(int combo_idx)> on_aec_device_changed;
};

struct DeviceCommon {
    DeviceCommon(MainWindowContext& context, DeviceEnvironment environment);
    ~DeviceCommon();
    DeviceCommon(const DeviceCommon&) = delete;
    DeviceCommon& operator=(const DeviceCommon&) = delete;

    // The backend's host APIs and devices, or the text of the failure that stopped the query.
    struct DeviceLists {
        std::vector<audio::HostApiInfo> apis;
        std::vector<audio::DeviceInfo> devices;
        std::string error;  // empty when both lists were read
    };
    DeviceLists query_devices() const;
    // A picker rebuild that could not query the backend: `message` (with "{error}") in the status bar and the
    // picker's signals unblocked.
    void report_query_failure(QComboBox* combo, const char* message, const std::string& error) const;
    void restart_device_timer(std::optional<int> interval_ms);
    double now_s() const;
    audio::AudioBackend& backend() const;
    BoardSupport& boards();
    DevicePrompter& prompter();
    // The input broker's stream is open, a live slot records or a take records.
    bool capture_busy() const;
    void show_status(const QString& text) const;

    MainWindowContext& context;
    DeviceEnvironment environment;
    DeviceWindowLinks links;
    DeviceWidgets widgets;
    DeviceSteps steps;
    std::unique_ptr<BoardSupport> own_boards;
    std::unique_ptr<DevicePrompter> own_prompter;
};

}  // namespace kvr::gui
