#include "mainwindow/live_doa_window.h"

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

}  // namespace

LiveDoaWindowFactory default_live_doa_window_factory() {
    LiveDoaWindowFactory f;
    f.sphere = [](SphereWindowArgs a) -> std::unique_ptr<LiveDoaWindow> {
        auto* w = new views::DoaWindow(a.parent, std::move(a.device_provider), a.ch_w, a.ch_x, a.ch_y, a.ch_z,
                                       a.viz_config, a.input_broker, a.view_settings, std::move(a.on_view_change));
        return std::make_unique<SphereWindow>(w);
    };
    return f;
}

}  // namespace kvr::gui
