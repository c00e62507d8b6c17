#pragma once
// The tests' view of the companion windows part's private state: one accessor per member or helper a test reads,
// sets or calls. Only tests include this header. GUI thread, as the part.
#include "mainwindow/parts/companions/companion_windows.h"

namespace kvr::gui {

class CompanionWindowsInternals {
public:
    // The registries and the take videos.
    static auto& doa_windows(CompanionWindows& part) { return part.doa_windows_; }
    static auto& transcription_windows(CompanionWindows& part) { return part.transcription_windows_; }
    static auto& doa_take_writers(CompanionWindows& part) { return part.doa_take_writers_; }
    static auto& doa_take_pending(CompanionWindows& part) { return part.doa_take_pending_; }
    static auto& takes_folder(CompanionWindows& part) { return part.takes_folder_; }
    // The seams.
    static auto& window_factory(CompanionWindows& part) { return part.window_factory_; }
    static auto& ring_search_available(CompanionWindows& part) { return part.ring_search_available_; }
    static auto& engine_available(CompanionWindows& part) { return part.engine_available_; }
    static auto& ambisonics_window_factory(CompanionWindows& part) { return part.ambisonics_window_factory_; }

    static LiveDoaWindow* doa_window_for(const CompanionWindows& part, const std::string& path) {
        return part._doa_window_for(path);
    }
    static void register_transcription_window(CompanionWindows& part, const std::string& path,
                                              std::unique_ptr<TranscriptionEntry> entry) {
        part._register_transcription_window(path, std::move(entry));
    }
    static doa_engine::EngineSpec engine_spec_for_slot(CompanionWindows& part, const std::string& path,
                                                       const std::string& kit) {
        return part._engine_spec_for_slot(path, kit);
    }
    static ViewJson doa_view_cfg(const CompanionWindows& part, const std::string& kit_id) {
        return part._doa_view_cfg(kit_id);
    }
    static void store_doa_view_cfg(CompanionWindows& part, const std::string& kit_id, const ViewJson& values) {
        part._store_doa_view_cfg(kit_id, values);
    }
    static ViewJson current_doa_settings(const CompanionWindows& part, bool pellavine = false) {
        return part._current_doa_settings(pellavine);
    }
    static std::string calibration_frame_convention(const CompanionWindows& part,
                                                    const std::optional<std::string>& kit) {
        return part._calibration_frame_convention(kit);
    }
    static std::pair<double, double> doa_trim_for_kit(const std::string& hw_id,
                                                      const kit_registry::Registry* registry = nullptr) {
        return CompanionWindows::_doa_trim_for_kit(hw_id, registry);
    }
    static void prune_takes_folder(const std::filesystem::path& folder) {
        CompanionWindows::_prune_takes_folder(folder);
    }
};

// The scratch base name of a take: `basename` (or "Recording" when empty) reduced to one safe file-name
// component: path separators, drive colons and control characters become "_", and leading dots too.
std::string _scratch_base_name(const std::string& basename);

}  // namespace kvr::gui
