// Opening live DoA windows: the DoA button, the sphere and camera window builders, the camera window's engine
// configuration and dot trim, the calibration lookup, the engine-configuration push after a settings save, and the
// settings of an open window.
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>

#include <charconv>
#include <cmath>
#include <exception>

#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/json_writer.h"
#include "common/qt_text/placeholders.h"
#include "common/text_forms.h"
#include "mainwindow/parts/companions/companion_windows.h"
#include "mainwindow/rules/doa_kits.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"

namespace kvr::gui {

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

// Restores the application's override cursor when it goes, on every way out.
struct WaitCursor {
    WaitCursor() {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        QCoreApplication::processEvents();
    }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Python's float() of a trim value: None, "", 0 and other false values give 0.0; numbers and booleans convert;
// a text holding a number gives it; anything else none (the trim is then unreadable).
std::optional<double> trim_value(const nlohmann::ordered_json& v) {
    if (v.is_null()) return 0.0;
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        std::string text = text_forms::strip(v.get<std::string>());
        if (v.get<std::string>().empty()) return 0.0;
        bool negative = false;
        if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
            negative = text[0] == '-';
            text.erase(0, 1);
        }
        double value = 0.0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return negative ? -value : value;
    }
    if (v.empty()) return 0.0;  // an empty list or object is false
    return std::nullopt;
}

// The text of a profile member: a text as it is, none or "" as empty, any other value as Python's str.
std::string member_text(const nlohmann::ordered_json& block, const char* key) {
    if (!block.is_object()) return {};
    const auto it = block.find(key);
    if (it == block.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    return json_writer::py_str(*it);
}

}  // namespace

std::optional<std::filesystem::path> doa_calibration_file(const std::string& kit,
                                                          const kit_registry::Registry* registry) {
    const kit_registry::Registry& reg = registry ? *registry : kit_registry::registry();
    const std::string text = member_text(reg.doa_profile(kit), "_shipped_calibration");
    if (text.empty()) return std::nullopt;
    return std::filesystem::path(text);
}

std::optional<std::filesystem::path> CompanionWindows::_find_calibration_file(const std::string& kit) const {
    return doa_calibration_file(kit, &registry());
}

std::pair<double, double> CompanionWindows::_doa_trim_for_kit(const std::string& hw_id,
                                                              const kit_registry::Registry* reg) {
    const kit_registry::Registry& r = reg ? *reg : kit_registry::registry();
    const nlohmann::ordered_json profile = r.doa_profile(hw_id);
    const auto viz_it = profile.is_object() ? profile.find("doa_viz") : profile.end();
    const nlohmann::ordered_json viz =
        viz_it != profile.end() && viz_it->is_object() ? *viz_it : nlohmann::ordered_json::object();
    const auto member = [&](const char* key) {
        const auto it = viz.find(key);
        return it == viz.end() ? std::optional<double>(0.0) : trim_value(*it);
    };
    const std::optional<double> az = member("doa_azimuth_trim_deg"), el = member("doa_elevation_trim_deg");
    if (!az || !el) return {0.0, 0.0};
    return {*az, *el};
}

doa_engine::EngineSpec CompanionWindows::_engine_spec_for_slot(const std::string&, const std::string& kit) {
    const kit_registry::Registry* reg = &registry();
    const doa_engine::EngineSpec spec =
        doa_engine::EngineSpec::for_kit(kit, [reg](std::string_view k) { return reg->doa_camera_config(k); });
    bool three_d = _doa_view_cfg(kit)["three_d"].get<bool>();
    if (!three_d && !((ring_search_available_ && ring_search_available_()) && kit_allows_ring(kit, reg)))
        three_d = true;
    return doa_engine::spec_for_search_mode(spec, three_d);
}

std::unique_ptr<LiveDoaWindow> CompanionWindows::_build_doa_sphere_window(const std::string&,
                                                                          const std::string& family) {
    const kit_registry::Registry& reg = registry();
    const std::optional<std::string> hw_id = links_->tracks->gating().representative_hw_id(family);
    const kit_registry::EntryPtr entry = hw_id ? reg.hardware_config(*hw_id) : nullptr;
    kit_registry::PluginPtr iface;
    if (entry && entry->bundled_ifaces && !entry->bundled_ifaces->empty())
        iface = entry->bundled_ifaces->items().front().second;
    const std::vector<int> cols = iface ? iface->info().torvu_channels : std::vector<int>{};
    if (!iface || cols.size() != 4) {
        if (context_.show_status)
            context_.show_status(placeholders::fill(
                QCoreApplication::translate("MainWindow",
                                            "{hardware!r} has no 4-channel WXYZ mapping — can't open DoA window."),
                {{"hardware!r", QString::fromStdString(text_forms::quoted(family))}}));
        return nullptr;
    }
    SphereWindowArgs args;
    args.parent = window_widget();
    args.device_provider = [alive = std::weak_ptr<bool>(alive_), ds = links_->devices] {
        const auto a = alive.lock();
        if (!a || !*a) return std::pair<std::optional<int>, std::string>(std::nullopt, "");
        const DeviceChoice choice = ds->find_kelvarinth_raw_wkm();
        return std::pair<std::optional<int>, std::string>(choice.index, choice.name);
    };
    args.ch_w = cols[0];
    args.ch_x = cols[1];
    args.ch_y = cols[2];
    args.ch_z = cols[3];
    const auto viz = entry->fields.find("doa_viz");
    args.viz_config = viz != entry->fields.end() && viz->is_object() ? *viz : nlohmann::ordered_json::object();
    args.input_broker = links_->window.input_broker;
    args.view_settings = _pellavine_doa_cfg();
    args.on_view_change = [alive = std::weak_ptr<bool>(alive_), this](const nlohmann::ordered_json& values) {
        if (const auto a = alive.lock(); a && *a) _store_pellavine_doa_cfg(values);
    };
    return window_factory_.sphere ? window_factory_.sphere(std::move(args)) : nullptr;
}

std::unique_ptr<LiveDoaWindow> CompanionWindows::_build_doa_camera_window(const std::string& path,
                                                                          const std::string& kit) {
    const kit_registry::Registry& reg = registry();
    CameraWindowArgs args;
    args.parent = window_widget();
    args.calibration_path = _find_calibration_file(kit);
    const nlohmann::ordered_json profile = reg.doa_profile(kit);
    const std::string vid_pid = member_text(profile, "doa_camera_vid_pid");
    if (!vid_pid.empty()) args.camera_vid_pid = vid_pid;
    args.engine_spec = _engine_spec_for_slot(path, kit);
    const auto cam_it = profile.is_object() ? profile.find("doa_camera") : profile.end();
    const nlohmann::ordered_json cam =
        cam_it != profile.end() && cam_it->is_object() && !cam_it->empty() ? *cam_it : nlohmann::ordered_json::object();
    const std::string hint = member_text(cam, "audio_device_hint");
    CaptureDevices* ds = links_->devices;
    const std::weak_ptr<bool> alive = alive_;
    if (!hint.empty()) {
        const auto channels = cam.find("audio_channels");
        long long n_ch = 0;
        if (channels != cam.end() && channels->is_number()) n_ch = static_cast<long long>(channels->get<double>());
        if (n_ch == 0) n_ch = args.engine_spec.min_channels();
        args.input_channels = static_cast<int>(n_ch);
        ds->set_doa_audio_host_api(member_text(cam, "audio_host_api"));
        args.device_provider = [alive, ds, hint, n = static_cast<int>(n_ch)] {
            const auto a = alive.lock();
            if (!a || !*a) return std::pair<std::optional<int>, std::string>(std::nullopt, "");
            const DeviceChoice choice = ds->find_doa_capture_device(hint, n);
            return std::pair<std::optional<int>, std::string>(choice.index, choice.name);
        };
    } else {
        args.input_channels = CAMERA_WINDOW_INPUT_CHANNELS;
        args.device_provider = [alive, ds] {
            const auto a = alive.lock();
            if (!a || !*a) return std::pair<std::optional<int>, std::string>(std::nullopt, "");
            const DeviceChoice choice = ds->find_kelvarinth_raw_wkm();
            return std::pair<std::optional<int>, std::string>(choice.index, choice.name);
        };
    }
    args.input_broker = links_->window.input_broker;
    args.rescan_callback = [alive, ds] {
        if (const auto a = alive.lock(); a && *a) ds->rescan_audio_devices();
    };
    args.kit = kit;
    args.kit_label = reg.hardware_display_label(kit);
    args.view_settings = _doa_view_settings(kit);
    args.on_view_change = [alive, this, kit](const nlohmann::ordered_json& values) {
        if (const auto a = alive.lock(); a && *a) _store_doa_view_cfg(kit, values);
    };
    args.ring_allowed = kit_allows_ring(kit, &reg);
    if (!window_factory_.camera) return nullptr;
    std::unique_ptr<LiveDoaWindow> win = window_factory_.camera(std::move(args));
    if (!win) return nullptr;
    const auto [az, el] = _doa_trim_for_kit(kit, &reg);
    if (az != 0.0 || el != 0.0) {
        win->set_angle_trim(az, el);
        diagnostic("[doa-cam] dot trim from vantrel_config: az=" + text_forms::format_fixed(az, 1, true) +
                   "\u00b0 el=" + text_forms::format_fixed(el, 1, true) + "\u00b0");
    }
    return win;
}

void CompanionWindows::on_doa_clicked(const std::string& file_path) {
    if (!links_) return;
    if (!links_->files->files().contains(file_path)) return;
    FileWidget* card = links_->files->file_widget_for(file_path);
    if (!card) return;
    if (LiveDoaWindow* open = _doa_window_for(file_path); open && open->window() && open->window()->isVisible()) {
        open->window()->raise();
        open->window()->activateWindow();
        return;
    }
    const WaitCursor cursor;
    const std::string family = utf8(card->selected_hardware());
    std::unique_ptr<LiveDoaWindow> win = kit_has_doa_camera(family, &registry())
                                             ? _build_doa_camera_window(file_path, family)
                                             : _build_doa_sphere_window(file_path, family);
    if (!win || !win->window()) return;
    QWidget* w = win->window();
    QObject::connect(w, &QObject::destroyed, [alive = std::weak_ptr<bool>(alive_), this, file_path] {
        if (const auto a = alive.lock(); a && *a) _on_doa_window_destroyed(file_path);
    });
    const auto it = std::find_if(doa_windows_.begin(), doa_windows_.end(),
                                 [&](const auto& entry) { return entry.first == file_path; });
    if (it != doa_windows_.end())
        it->second = std::move(win);
    else
        doa_windows_.emplace_back(file_path, std::move(win));
    w->show();
}

void CompanionWindows::sync_doa_engine_spec(FileWidget* card, const std::string& kit_id) {
    if (!card) return;
    const std::string key = utf8(card->file_path);
    LiveDoaWindow* win = _doa_window_for(key);
    if (!win || win->is_sphere() || !win->window()) return;
    if (win->kit() != std::optional<std::string>(kit_id)) return;
    try {
        win->set_engine_spec(_engine_spec_for_slot(key, kit_id));
    } catch (const std::exception& e) {
        diagnostic("[doa-cam] engine spec sync failed: " + exception_type_name(e) + ": " + e.what());
    } catch (...) {
        diagnostic("[doa-cam] engine spec sync failed: unknown: ");
    }
}

ViewJson CompanionWindows::_current_doa_settings(bool pellavine) const {
    for (const auto& [key, win] : doa_windows_) {
        if (!win || !win->window() || !win->window()->isVisible()) continue;
        if (win->is_sphere() != pellavine) continue;
        ViewJson out;
        try {
            out = win->current_doa_settings();
        } catch (const std::exception& e) {
            diagnostic("[doa-post] couldn't read DoA settings: " + exception_type_name(e) + ": " + e.what());
            continue;
        } catch (...) {
            diagnostic("[doa-post] couldn't read DoA settings: unknown: ");
            continue;
        }
        if (!out.is_object()) out = ViewJson::object();
        out["_source"] = pellavine ? "the open DoA window" : "the open DoA camera window";
        return out;
    }
    return ViewJson::object();
}

}  // namespace kvr::gui
