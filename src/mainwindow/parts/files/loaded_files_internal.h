#pragma once
// The tests' view of the files part's private state: one accessor per member or private function a test reads,
// sets or drives. Only tests and benches include this header. GUI thread only, as the part.
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <utility>

#include "mainwindow/parts/files/loaded_files.h"

namespace kvr::gui {

class LoadedFilesInternals {
public:
    // The registry, the cards in display order, the undo history and each track's last redraw while loading.
    static auto& files(LoadedFiles& part) { return part.files_; }
    static auto& file_widgets(LoadedFiles& part) { return part.file_widgets_; }
    static auto& undo_stack(LoadedFiles& part) { return part.undo_stack_; }
    static auto& last_proc_redraw(LoadedFiles& part) { return part.last_proc_redraw_; }
    static FileWidget* file_widget_for(const LoadedFiles& part, const std::string& path) {
        return part.file_widget_for(path);
    }
    static bool loaders_running(const LoadedFiles& part) { return part.loaders_running(); }

    // The seams: the open dialog, the swap dialog and the refusal box.
    static auto& get_open_file_names(LoadedFiles& part) { return part.get_open_file_names; }
    static auto& get_open_file_name(LoadedFiles& part) { return part.get_open_file_name; }
    static auto& warning_box(LoadedFiles& part) { return part.warning_box; }

    // What a card's buttons, a drop and the siblings ask of the part.
    static void handle_drop(LoadedFiles& part, const QStringList& paths, bool initial_load = false,
                            const std::optional<QString>& hw_hint = std::nullopt) {
        part.handle_drop(paths, initial_load, hw_hint);
    }
    static FileWidget* create_file_widget(LoadedFiles& part, const std::string& path, const LoadedFilePtr& lf,
                                          bool initial_load = false, bool is_recorder = false) {
        return part.create_file_widget(path, lf, initial_load, is_recorder);
    }
    static void on_file_remove_requested(LoadedFiles& part, const std::string& path) {
        part.on_file_remove_requested(path);
    }
    static void push_undo(LoadedFiles& part, UndoEntry entry) { part.push_undo(std::move(entry)); }
    static void on_file_section_changed(LoadedFiles& part, const std::string& path, int section_idx) {
        part._on_file_section_changed(path, section_idx);
    }
    static void on_duplicate_recording(LoadedFiles& part, const std::string& path) {
        part._on_duplicate_recording(path);
    }
    static void on_swap_recording(LoadedFiles& part, const std::string& path) { part._on_swap_recording(path); }
};

}  // namespace kvr::gui
