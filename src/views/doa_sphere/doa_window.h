#pragma once
// DoaWindow: the live direction-of-arrival window of the Pellavine kit. A dot over the picture of the device
// (the sphere widget) and a one-line readout show where sound comes from while the shared input broker
// captures; the user picks the estimator (standard four-capsule or light three-capsule) and whether elevation is
// estimated, and the window hands both choices to its owner after every change.
//
// Ownership and threads: a child of its owner (the main window), shown non-modally; closing only hides it. While
// shown it subscribes to the broker (borrowed: the owner closes the window before the broker goes), opens an
// estimator and runs one worker thread; hiding, minimising or closing stops them. Three threads meet: the GUI
// thread (everything here but the two static feed functions), the broker's audio thread (on_broker_chunk:
// copies four columns into the run's bounded queue, never waits) and the worker (doa_worker: runs the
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
    void notify_view_change();
    void start();
    void stop();
    void on_three_d_toggled(bool checked);
    void on_algorithm_changed(int index);
    void tick();

    // ---- The live feed (GUI thread, but for the two static functions)
    bool subscribe_to_broker();
    void unsubscribe_from_broker();
    bool open_doa_stream();
    void close_doa_stream();
    // The broker's subscriber on the audio thread: the four capsule columns of `indata` into the run's queue.
    static void on_broker_chunk(FeedRun& run, const audio::CaptureBlock& indata, std::string_view dtype_name) noexcept;
    // The worker's body: drains the run's queue into its estimator until the run's stop is requested.
    static void doa_worker(const std::shared_ptr<FeedRun>& run) noexcept;
    // True while the current run has an estimator open (the GUI thread is the only writer of the holder).
    bool has_doa_stream() const;

    DeviceProvider device_provider_;
    audio::InputBroker* input_broker_ = nullptr;
    audio::SubscriberCallback broker_handle_;
    std::array<int, 4> channels_{};
    std::string algorithm_ = "standard";
    bool standard_three_d_ = false;
    bool three_d_mode_ = false;
    ViewChangeCallback on_view_change_;
    DoaStreamFactory stream_factory_;
    std::size_t queue_capacity_ = 0;  // 2 x InputBroker::blocks_per_period(SAMPLE_RATE)
    std::shared_ptr<FeedShared> shared_ = std::make_shared<FeedShared>();
    std::shared_ptr<FeedRun> run_;               // the current or last run; none before the first start
    std::optional<std::jthread> worker_thread_;  // the current run's worker
    // Workers that outlived their stop's wait, with their runs; joined once done, and by the destructor.
    std::vector<std::pair<std::shared_ptr<FeedRun>, std::jthread>> late_workers_;

    QLabel* status_label_ = nullptr;
    std::string logged_feed_error_;  // the last stored failure the tick wrote to the log
    NoWheelComboBox* algo_combo_ = nullptr;
    QButtonGroup* mode_group_ = nullptr;
    QCheckBox* two_d_checkbox_ = nullptr;
    QCheckBox* three_d_checkbox_ = nullptr;
    DoaSphereWidget* sphere = nullptr;
    QLabel* readout_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace kvr::views
