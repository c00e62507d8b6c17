#include "views/doa_camera/doa_camera_window.h"

#include "mainwindow/widgets/live_doa_window.h"

#include "views/doa_sphere/doa_window.h"

namespace kvr::gui {

namespace {

// The sphere window behind the interface.
class SphereWindow final : public LiveDoaWindow {
public:
    explicit SphereWindow(views::DoaWindow* w) : w_(w) {}
    QWidget* window() const override { return w_.data(); }
    std::optional<std::string> kit() const override { return std::nullopt; }
    bool is_sphere() const override { return true; }
    nlohmann::ordered_json current_doa_settings() const override {
        return w_ ? w_->current_doa_settings() : nlohmann::ordered_json::object();
    }
    void close_programmatically() override {
        if (w_) w_->close();
    }

private:
    QPointer<views::DoaWindow> w_;
};

// A camera kit's window behind the interface; the take video goes through its canvas.
class CameraWindow final : public LiveDoaWindow {
public:
    explicit CameraWindow(views::DoaCameraWindow* w) : w_(w), kit_(w->kit) {}
    QWidget* window() const override { return w_.data(); }
    std::optional<std::string> kit() const override { return kit_; }
    bool is_sphere() const override { return false; }
    nlohmann::ordered_json current_doa_settings() const override {
        return w_ ? w_->current_doa_settings() : nlohmann::ordered_json::object();
    }
    void close_programmatically() override {
        if (w_) w_->close_programmatically();
    }
    bool set_engine_spec(const doa_engine::EngineSpec& spec) override {
        if (!w_) return false;
        w_->set_engine_spec(spec);
        return true;
    }
    void set_angle_trim(double az, double el) override {
        if (w_ && w_->canvas) w_->canvas->set_angle_trim(az, el);
    }
    bool can_capture() const override { return w_ && w_->canvas; }
    std::pair<int, int> frame_size() const override {
        return w_ && w_->canvas ? w_->canvas->frame_size() : std::pair<int, int>{0, 0};
    }
    void start_capture(std::shared_ptr<doa_take::DoaTakeWriter> writer) override {
        if (w_ && w_->canvas) w_->canvas->start_capture(std::move(writer));
    }
    std::shared_ptr<doa_take::DoaTakeWriter> stop_capture() override {
        return w_ && w_->canvas ? w_->canvas->stop_capture() : nullptr;
    }
    std::optional<doa_engine::EngineSpec> tracker_spec() const override {
        if (!w_) return std::nullopt;
        return w_->effective_spec();
    }

private:
    QPointer<views::DoaCameraWindow> w_;
    std::string kit_;
};

}  // namespace

LiveDoaWindowFactory default_live_doa_window_factory() {
    LiveDoaWindowFactory f;
    f.sphere = [](SphereWindowArgs a) -> std::unique_ptr<LiveDoaWindow> {
        auto* w = new views::DoaWindow(a.parent, std::move(a.device_provider), a.ch_w, a.ch_x, a.ch_y, a.ch_z,
                                       a.viz_config, a.input_broker, a.view_settings, std::move(a.on_view_change));
        return std::make_unique<SphereWindow>(w);
    };
    f.camera = [](CameraWindowArgs a) -> std::unique_ptr<LiveDoaWindow> {
        views::DoaCameraWindowOptions o;
        if (a.calibration_path) o.calibration_path = a.calibration_path->string();
        o.input_broker = a.input_broker;
        o.camera_vid_pid = a.camera_vid_pid;
        o.rescan_callback = std::move(a.rescan_callback);
        o.kit = a.kit;
        o.kit_label = a.kit_label;
        o.engine_spec = a.engine_spec;
        o.input_channels = a.input_channels;
        o.view_settings = a.view_settings;
        o.on_view_change = std::move(a.on_view_change);
        o.ring_allowed = a.ring_allowed;
        auto* w = new views::DoaCameraWindow(a.parent, std::move(a.device_provider), std::move(o));
        return std::make_unique<CameraWindow>(w);
    };
    return f;
}

}  // namespace kvr::gui
