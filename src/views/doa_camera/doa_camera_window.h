#pragma once
// DoaCameraWindow: the live DoA window of a DoA-camera kit. Shows the kit camera's mirrored picture (its
// `canvas`) with the tracked talkers drawn over it, one row of analysis and view controls above the picture
// (VAD, Show Grid, Speakers, Azimuth / Azimuth+Elevation, Hold) and one row below that shows and copies a
// clicked direction. Showing the window picks the kit's camera by USB id, subscribes to the kit's capture on the
// shared input broker, runs the tracker on a worker thread and opens the camera; hiding or closing stops all of
// it and logs the session's verdict.
//
// Construction (the owner, the main window): DoaCameraWindow(parent, device_provider, options). The owner keeps
// the window, shows and raises it, calls set_engine_spec, current_doa_settings and effective_spec, drives the
// take writer through canvas->start_capture / stop_capture / frame_size, sets canvas->set_angle_trim, and closes
// it with close_programmatically (which returns once camera and microphone are released, at most 2 s later).
//
// Threads: every member runs on the GUI thread. The broker's callback and the worker touch only state they hold
// by shared ownership (queue, engine, canvas track slot, session record), never the window. The class-wide camera
// caches are read and written on the GUI thread only.
#include <QDialog>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/audio_broker.h"
#include "doa/engine_block.h"
#include "views/doa_camera/doa_camera_widget.h"
#include "views/doa_camera/doa_session_diag.h"

class QButtonGroup;
class QHBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace kvr::views {

class NoWheelComboBox;
class DoaLiveState;  // the audio path shared with the broker callback and the worker
class DoaWorkerThread;

// The tracker the window runs: made from (vad, effective configuration) when the audio path starts.
class DoaTracker {
public:
    virtual ~DoaTracker() = default;
    virtual bool ok() const = 0;
    virtual std::vector<DoaCanvasTrack> process_hop(const float* channel_major, int rows, int cols, double gain) = 0;
    virtual void set_vad(bool on) = 0;
    virtual void set_hold_latency(double latency_s) = 0;
    virtual void close() = 0;
    // A printable form for log lines (type and identity).
    virtual std::string describe() const = 0;
};
using DoaTrackerFactory = std::function<std::shared_ptr<DoaTracker>(bool vad, const doa_engine::EngineSpec& spec)>;
// The shipped spaced-cardioid tracker (FerrantDoaEngine).
DoaTrackerFactory ferrant_tracker_factory();

// The owner's arguments, as the constructor's keywords.
struct DoaCameraWindowOptions {
    using Json = nlohmann::ordered_json;
    std::optional<std::string> calibration_path;  // the kit's doa_camera_calibration.json, or none
    audio::InputBroker* input_broker = nullptr;   // borrowed; outlives the window
    std::optional<std::string> camera_vid_pid;    // "VID_xxxx&PID_xxxx" of the kit camera, or none
    std::function<void()> rescan_callback;        // re-scans the audio devices (may be empty)
    std::string kit = "Ostrel";
    std::string kit_label;
    std::optional<doa_engine::EngineSpec> engine_spec;  // none: DEFAULT_SPEC
    std::optional<int> input_channels;                  // none or 0: INPUT_CHANNELS
    std::optional<Json> view_settings;                  // "vad", "n_speakers", "show_grid", "three_d", "hold_latency_s"
    std::function<void(const Json&)> on_view_change;    // the view settings after every change (may be empty)
    bool ring_allowed = true;
};

// What tests replace.
struct DoaCameraWindowSeams {
    DoaCanvasSeams canvas;                        // camera factory and clock (the window times on the same clock)
    DoaTrackerFactory tracker_factory;            // empty: the shipped tracker
    std::function<bool()> ring_search_available;  // empty: doa_engine's
    std::function<bool()> hold_available;         // empty: doa_engine's
    double timer_scale = 1.0;                     // multiplies the watchdog, stall-check and overlay-poll timers
};

class DoaCameraWindow : public QDialog {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    // (device index or none, device name) of the capture device to subscribe to.
    using DeviceProvider = std::function<std::pair<std::optional<int>, std::string>()>;

    static constexpr int SAMPLE_RATE = 48000;
    static constexpr int INPUT_CHANNELS = 12;
    static constexpr int HOP_SIZE = 128;
    static constexpr double SILENCE_THRESHOLD = 1e-05;
    static constexpr double CAMERA_OPEN_WAIT_MAX_S = 15.0;
    static constexpr double WATCHDOG_S = 25.0;
    static constexpr int SELFHEAL_HOPS = 900;
    static constexpr double STALL_S = 1.5;
    static constexpr int SELFHEAL_MAX = 5;
    static constexpr int FAULT_POLL_MS = 250;  // a failure shows on the canvas within this (and a paint tick)
    static constexpr double SILENCE_RMS = DOA_SILENCE_RMS;
    // Class-wide camera caches (GUI thread only): the enumerated indices, and each kit camera id's index.
    static std::optional<std::vector<int>> cached_camera_indices_;
    static std::map<std::string, int> cached_vid_pid_match_;

    DoaCameraWindow(QWidget* parent, DeviceProvider device_provider, DoaCameraWindowOptions options = {},
                    DoaCameraWindowSeams seams = {});
    ~DoaCameraWindow() override;

    const std::string kit;
    DoaCameraWidget* canvas = nullptr;  // owned by the window (Qt parent)

    // The channels subscribed on the broker (the constructor's input_channels, else INPUT_CHANNELS).
    int input_channels() const { return input_channels_; }
    // Closes the window as a user close does; returns once the camera is released (at most 2 s).
    void close_programmatically();
    // A new owner configuration: rebuilds the running audio path when the effective configuration changes.
    void set_engine_spec(const doa_engine::EngineSpec& spec);
    // Restores view settings without running any handler or writing back; absent keys keep their value.
    struct ViewSettingsUpdate {
        std::optional<Json> vad, n_speakers, show_grid, three_d, hold_latency_s;
    };
    void set_view_settings(const ViewSettingsUpdate& update);
    // The analysis settings the offline Apply DoA pass uses (six keys).
    Json current_doa_settings() const;
    // The owner's configuration with the window's search and hold laid over it.
    doa_engine::EngineSpec effective_spec() const;

    static void prewarm_camera_cache(const std::optional<std::string>& vid_pid = std::nullopt);
    static int resolve_camera_index(const std::optional<std::string>& vid_pid = std::nullopt);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend struct DoaCameraWindowAccess;  // tests

    void _build_controls_row(QHBoxLayout* row, bool show_grid);
    void _build_mark_row(QHBoxLayout* row);
    void _retranslate_mark_row();
    void _on_marked_direction(const QVariant& vec);
    void _doa_selfheal_check();
    void _reinit_doa_audio();
    bool _record_start(bool ok);
    void _refresh_camera_list();
    bool _start();
    void _stop();
    std::string _doa_verdict() const;
    std::vector<std::string> _diag_lines() const;
    void _log_session_summary() const;
    void _doa_watchdog();
    // The poll that shows a worker's early end on the canvas and copies the camera's failure into the record.
    void _check_faults();
    void _close_doa();
    void _clear_status_when_streaming(std::optional<double> deadline = std::nullopt);
    void _on_vad_toggled(bool on);
    void _on_grid_toggled(bool on);
    void _on_speakers_changed(int idx);
    void _on_hold_changed(int idx);
    void _apply_hold(double latency_s);
    void _on_three_d_toggled(bool checked);
    void _apply_three_d(bool three_d);
    void _emit_view_change();
    double _now() const;
    int _timer_ms(double ms) const;
    void _teardown_audio_path();

    doa_engine::EngineSpec engine_spec_;
    int input_channels_ = INPUT_CHANNELS;
    std::vector<int> cardioid_cols_;
    DeviceProvider device_provider_;
    audio::InputBroker* input_broker_ = nullptr;
    std::function<void()> rescan_callback_;
    std::string camera_vid_pid_;
    std::vector<std::string> dshow_names_;
    std::shared_ptr<DoaLiveState> live_;  // queue, flags, engine and record as the callback and worker see them
    std::shared_ptr<DoaTracker> engine_;
    audio::SubscriberCallback broker_handle_;
    std::unique_ptr<DoaWorkerThread> worker_thread_;
    std::vector<std::unique_ptr<DoaWorkerThread>> stale_workers_;  // outlived a teardown's wait; joined at destruction
    bool first_chunk_logged_ = false;
    bool first_track_logged_ = false;
    double show_t0_ = 0.0;
    bool showing_ = false;
    QLabel* status_label_ = nullptr;
    QTimer* fault_timer_ = nullptr;  // runs _check_faults while the window shows
    bool vad_ = true;
    int n_speakers_ = 1;
    bool ring_allowed_ = true;
    bool ring_available_ = false;
    bool three_d_ = true;
    bool hold_available_ = false;
    double hold_s_ = 0.0;
    std::function<void(const Json&)> on_view_change_;
    QCheckBox* vad_checkbox_ = nullptr;
    QCheckBox* grid_checkbox_ = nullptr;
    NoWheelComboBox* speakers_combo_ = nullptr;
    QButtonGroup* mode_group_ = nullptr;
    QCheckBox* two_d_checkbox_ = nullptr;
    QCheckBox* three_d_checkbox_ = nullptr;
    NoWheelComboBox* hold_combo_ = nullptr;
    QLabel* mark_hint_ = nullptr;
    QLineEdit* mark_value_ = nullptr;
    QLabel* mark_copied_ = nullptr;

    std::shared_ptr<DoaSessionDiag> diag_;  // none before the first show; a fresh one at every show
    bool summary_logged_ = false;
    int reheal_count_ = 0;
    std::vector<std::jthread> summary_threads_;  // joined at destruction

    DoaCameraWindowSeams seams_;
};

}  // namespace kvr::views
