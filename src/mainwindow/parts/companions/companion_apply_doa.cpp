// Tools > Apply DoA to Recording from the companion-window part: the action run with this part's DoA settings,
// stored view settings, kit calibration and trim, the Pellavine interface, the loaded cards and the sample hints.
#include "mainwindow/parts/companions/apply_doa_action.h"
#include "mainwindow/parts/companions/companion_windows.h"

#include "mainwindow/parts/companions/ambisonics_launch.h"
#include "mainwindow/parts/companions/ambisonics_launch_internal.h"
#include "mainwindow/rules/doa_kits.h"
#include "mainwindow/widgets/file_widget.h"

namespace kvr::gui {

void CompanionWindows::on_apply_doa_clicked() {
    if (!links_) return;
    const PartLinks* links = links_;
    const kit_registry::Registry* reg = &registry();
    ApplyDoaAction::Lookups l;
    l.current_camera_settings = [this] { return _current_doa_settings(false); };
    l.current_pellavine_settings = [this] { return _current_doa_settings(true); };
    l.stored_doa_settings = [this](const std::vector<std::string>& names) { return _stored_doa_settings(names); };
    l.pellavine_doa_cfg = [this] { return _pellavine_doa_cfg(); };
    l.find_calibration_file = [this](const std::string& kit) { return _find_calibration_file(kit); };
    l.doa_trim_for_kit = [reg](const std::string& kit) { return _doa_trim_for_kit(kit, reg); };
    l.kit_has_doa_camera = [reg](const std::string& name) { return kit_has_doa_camera(name, reg); };
    l.pellavine_wav_channels = [links]() -> std::optional<std::vector<long long>> {
        const auto iface = _pellavine_iface(*links);
        if (!iface) return std::nullopt;
        const auto& map = iface->info().wav_channels;
        return std::vector<long long>(map.begin(), map.end());
    };
    l.loaded_recordings = [links] {
        std::vector<std::pair<std::string, std::string>> out;
        const OpenFiles& files = *links->files;
        for (const auto& [key, lf] : files.files()) {
            FileWidget* card = files.file_widget_for(key);
            out.emplace_back(lf ? lf->path : std::string(),
                             card ? card->selected_hardware().toStdString() : std::string());
        }
        return out;
    };
    l.kit_hint_for_sample = [links](const std::string& stem) { return links->plugins->kit_hint_for_sample(stem); };
    ApplyDoaAction(context_, window_widget(), std::move(l)).on_apply_doa_clicked();
}

}  // namespace kvr::gui
