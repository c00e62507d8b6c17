#pragma once
// DoaWindow: the live direction-of-arrival window of the Pellavine kit. A dot over the picture of the device
// (the sphere widget) and a one-line readout show where sound comes from while the shared input broker
// captures; the user picks the estimator (standard four-capsule or light three-capsule) and whether elevation is
// estimated, and the window hands both choices to its owner after every change.
//
// Ownership and threads: a child of its owner (the main window), shown non-modally; closing only hides it. While
// shown it subscribes to the broker (borrowed: the owner closes the window before the broker goes), opens an
// estimator and runs one worker thread; hiding, minimising or closing stops them. Three threads meet: the GUI
// thread (everything here but the two static feed functions), the broker's audio thread (_on_broker_chunk:
// copies four columns into the run's bounded queue, never waits) and the worker (_doa_worker: runs the
// estimator under the run's stream lock and publishes each reading). Each run's state is shared-owned by the
// window, the broker's subscriber and the worker (doa_feed.h); a worker still running after the 1.0 s wait of
// a stop is kept and joined when the window is destroyed, never detached.
#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/audio_broker.h"
#include "views/doa_sphere/doa_feed.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QTimer;

namespace kvr::views {

class DoaSphereWidget;
class NoWheelComboBox;

class DoaWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int REFRESH_HZ = 60;
    static constexpr int SAMPLE_RATE = 48000;
    static constexpr int INPUT_CHANNELS = 12;

    // (device index or none, device name) of the raw capture device. May throw.
    using DeviceProvider = std::function<std::pair<std::optional<int>, std::string>()>;
    // Receives {"algorithm": ..., "three_d": ...} after each change. May throw (logged, swallowed).
    using ViewChangeCallback = std::function<void(const nlohmann::ordered_json& settings)>;

    // `viz_config` goes to the sphere widget; `view_settings` (null or an object) is the initial view state.
    // Starts nothing. `stream_factory` builds the estimators (the Pellavine streams by default).
    DoaWindow(QWidget* parent, DeviceProvider device_provider, int ch_w, int ch_x, int ch_y, int ch_z,
              const nlohmann::ordered_json& viz_config = nullptr, audio::InputBroker* input_broker = nullptr,
              const nlohmann::ordered_json& view_settings = nullptr, ViewChangeCallback on_view_change = {},
              DoaStreamFactory stream_factory = default_doa_stream_factory());
    // Stops the feed and joins every worker it started (waiting for one still inside an estimator call).
    ~DoaWindow() override;

    // {"algorithm": "standard" | "light", "three_d": bool}; "three_d" is false with the light estimator.
    nlohmann::ordered_json current_doa_settings() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public:
    // ---- The window shell (GUI thread)
    void _notify_view_change();
    void _start();
    void _stop();
    void _on_three_d_toggled(bool checked);
    void _on_algorithm_changed(int index);
    void _tick();

    // ---- The live feed (GUI thread, but for the two static functions)
    bool _subscribe_to_broker();
    void _unsubscribe_from_broker();
    bool _open_doa_stream();
    void _close_doa_stream();
    // The broker's subscriber on the audio thread: the four capsule columns of `indata` into the run's queue.
    static void _on_broker_chunk(FeedRun& run, const audio::CaptureBlock& indata, std::string_view dtype_name) noexcept;
    // The worker's body: drains the run's queue into its estimator until the run's stop is requested.
    static void _doa_worker(const std::shared_ptr<FeedRun>& run) noexcept;
    // True while the current run has an estimator open (the GUI thread is the only writer of the holder).
    bool _has_doa_stream() const;

    DeviceProvider _device_provider;
    audio::InputBroker* _input_broker = nullptr;
    audio::SubscriberCallback _broker_handle;
    std::array<int, 4> _channels{};
    std::string _algorithm = "standard";
    bool _standard_three_d = false;
    bool _three_d_mode = false;
    ViewChangeCallback _on_view_change;
    DoaStreamFactory _stream_factory;
    std::size_t _queue_capacity = 0;  // 2 x InputBroker::blocks_per_period(SAMPLE_RATE)
    std::shared_ptr<FeedShared> _shared = std::make_shared<FeedShared>();
    std::shared_ptr<FeedRun> _run;               // the current or last run; none before the first start
    std::optional<std::jthread> _worker_thread;  // the current run's worker
    // Workers that outlived their stop's wait, with their runs; joined once done, and by the destructor.
    std::vector<std::pair<std::shared_ptr<FeedRun>, std::jthread>> _late_workers;

    QLabel* _status_label = nullptr;
    NoWheelComboBox* _algo_combo = nullptr;
    QButtonGroup* _mode_group = nullptr;
    QCheckBox* _two_d_checkbox = nullptr;
    QCheckBox* _three_d_checkbox = nullptr;
    DoaSphereWidget* sphere = nullptr;
    QLabel* _readout = nullptr;
    QTimer* _timer = nullptr;
};

}  // namespace kvr::views
