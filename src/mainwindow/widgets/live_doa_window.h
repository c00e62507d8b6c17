#pragma once
// A live DoA window as the main window's companion-window part drives it: the Pellavine sphere window or a
// camera kit's camera window, a child of the main window (which owns and destroys it), reached through the few
// operations the registry, the view-settings store and the take video use. Windows are made through a factory
// seam (the real classes by default) so that tests check every constructor argument on fakes.
// GUI thread only. An adapter never owns its window: it holds a guarded pointer, empty once Qt destroyed it.
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "doa/engine_block.h"

namespace kvr::audio {
class InputBroker;
}
namespace kvr::doa_take {
class DoaTakeWriter;
}

namespace kvr::gui {

// (capture device index or none, device name) of the device a window subscribes to.
using DoaDeviceProvider = std::function<std::pair<std::optional<int>, std::string>()>;
using DoaViewCallback = std::function<void(const nlohmann::ordered_json& settings)>;

class LiveDoaWindow {
public:
    virtual ~LiveDoaWindow() = default;
    // The window; null once destroyed.
    virtual QWidget* window() const = 0;
    // The kit a camera window was built for; none for the sphere window.
    virtual std::optional<std::string> kit() const = 0;
    // True for the Pellavine sphere window.
    virtual bool is_sphere() const = 0;
    // The window's view settings now. May throw.
    virtual nlohmann::ordered_json current_doa_settings() const = 0;
    // Closes the window for real: a camera window releases camera and microphone; the sphere window closes as
    // usual (stopping its audio). The window is hidden, not destroyed.
    virtual void close_programmatically() = 0;
    // Camera windows: adopt a new engine configuration (re-creating the audio path only when it changes what runs);
    // false for a window without one (the sphere window).
    virtual bool set_engine_spec(const doa_engine::EngineSpec&) { return false; }
    // Camera windows: the dot trim of the canvas (degrees; positive azimuth right, elevation up).
    virtual void set_angle_trim(double, double) {}

    // Take video. Whether the window has a canvas that hands its frames to a take writer (the sphere window has
    // none); the size (width, height) of the frames it delivers now; attaching a writer, which then receives
    // every frame clean with its monotonic time from the GUI thread; detaching it (the caller closes it).
    virtual bool can_capture() const { return false; }
    virtual std::pair<int, int> frame_size() const { return {0, 0}; }
    virtual void start_capture(std::shared_ptr<doa_take::DoaTakeWriter>) {}
    virtual std::shared_ptr<doa_take::DoaTakeWriter> stop_capture() { return nullptr; }
    // The configuration the tracker runs (the window's 1D / 2D grid applied), else the configuration it was given;
    // none without.
    virtual std::optional<doa_engine::EngineSpec> tracker_spec() const { return std::nullopt; }
};

// Everything a sphere window is built from, in the window's order.
struct SphereWindowArgs {
    QWidget* parent = nullptr;
    DoaDeviceProvider device_provider;
    int ch_w = 0, ch_x = 1, ch_y = 2, ch_z = 3;
    nlohmann::ordered_json viz_config = nlohmann::ordered_json::object();
    audio::InputBroker* input_broker = nullptr;
    nlohmann::ordered_json view_settings = nlohmann::ordered_json::object();
    DoaViewCallback on_view_change;
};

// Everything a camera window is built from, in the window's order.
struct CameraWindowArgs {
    QWidget* parent = nullptr;
    DoaDeviceProvider device_provider;
    std::optional<std::filesystem::path> calibration_path;
    audio::InputBroker* input_broker = nullptr;
    std::optional<std::string> camera_vid_pid;
    std::function<void()> rescan_callback;
    std::string kit;
    std::string kit_label;
    doa_engine::EngineSpec engine_spec;
    int input_channels = 12;
    nlohmann::ordered_json view_settings = nlohmann::ordered_json::object();
    DoaViewCallback on_view_change;
    bool ring_allowed = true;
};

// The Torvu capture's channel count that a camera window without a device hint opens.
inline constexpr int CAMERA_WINDOW_INPUT_CHANNELS = 12;

struct LiveDoaWindowFactory {
    // The real views::DoaWindow.
    std::function<std::unique_ptr<LiveDoaWindow>(SphereWindowArgs)> sphere;
    // The real views::DoaCameraWindow; null: no camera window is built.
    std::function<std::unique_ptr<LiveDoaWindow>(CameraWindowArgs)> camera;
};

// The factory of the real windows.
LiveDoaWindowFactory default_live_doa_window_factory();

}  // namespace kvr::gui
