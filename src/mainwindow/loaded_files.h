#pragma once
// The main window's part for loaded files and the file registry: recordings given by the menu, by a drop or on
// the command line are registered at once (a zeroed full-length buffer, a card with its first track) and filled
// by one loader thread each (file_loader.h); the loaders' messages drive progress, sections and renders.
// GUI thread only. Loaders are owned here: closing an entry only sets its cancel flag (the loader ends by itself
// and is reaped later); the window's close and this part's destruction cancel and join every loader.
// Tests derive from this class to spy on it.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/file_loader.h"
#include "mainwindow/loaded_file.h"
#include "mainwindow/main_window_context.h"
#include "mainwindow/undo_history.h"

class QWidget;

namespace kvr::gui {

class FileWidget;
class MainWindow;

// The open dialog: (parent, caption, start folder, filter) -> the chosen files, empty when cancelled.
using OpenFilesDialog = std::function<QStringList(QWidget*, const QString&, const QString&, const QString&)>;

// Shortest time axis of a track, seconds.
inline constexpr double MIN_X_EXTENT_S = 0.001;

class LoadedFiles {
public:
    explicit LoadedFiles(MainWindowContext& context);
    // Cancels and joins every loader.
    virtual ~LoadedFiles();
    LoadedFiles(const LoadedFiles&) = delete;
    LoadedFiles& operator=(const LoadedFiles&) = delete;

    // Called once by the window after `_build_ui`: the card area, the status bar and the sibling parts.
    void attach_window(MainWindow& window);

    // Paths dropped on the window, chosen in the open dialog or named on the command line, in order: plugins
    // and calibrations to their loaders first, then the recordings.
    virtual void _on_drop(const QStringList& paths);
    // Opens the recordings among `paths`; a file whose header or buffer fails shows "Failed to open ..." and
    // the rest go on. `hw_hint`: the kit preselected on the new cards.
    virtual void _handle_drop(const QStringList& paths, bool _initial_load = false,
                              const std::optional<QString>& hw_hint = std::nullopt);
    // File > Load Recording: the open dialog; the chosen paths go the way of a drop.
    virtual void _on_load_clicked();
    // The path itself when free, else "<path>#N" with the lowest free N from 2.
    std::string _new_file_key(const std::string& path) const;
    // Builds, wires and places the card of a registered entry (`path` is its registry key); `index` inserts it
    // among the cards, none appends it.
    FileWidget* _create_file_widget(const std::string& path, const LoadedFilePtr& lf, bool initial_load = false,
                                    bool is_recorder = false, const std::optional<QString>& hw_hint = std::nullopt,
                                    std::optional<int> index = std::nullopt);
    // Stretch of each card = its shown waveforms; the hint page while no card is open.
    void _restretch_files();
    // The first card with that registry key, or null.
    FileWidget* _file_widget_for(const std::string& file_path) const;
    // A card's Section picker: selects the section and re-renders that card's tracks over it.
    virtual void _on_file_section_changed(const std::string& file_path, int section_idx);

    // Result-queue handlers ("load_progress", "load_done", "load_error"); `path` is the registry key.
    virtual void _on_load_progress(const std::string& path, std::int64_t samples_so_far);
    virtual void _on_load_done(const std::string& path, std::int64_t total_samples);
    virtual void _on_load_error(const std::string& path, const std::string& msg);

    // A card's ×: for now cancels the entry's loader, removes the entry and its card and restretches (the undo
    // history and the teardown of the entry's other state come with closing and undo).
    virtual void _on_file_remove_requested(const std::string& file_path);
    // Appends an entry to the undo history (ten at most, the oldest goes).
    void _push_undo(UndoEntry entry);
    // The Undo key: restores the last removed file or track.
    virtual void _undo();
    // A card's Duplicate and Swap Recording (nothing yet: they come with duplicating and swapping).
    virtual void _on_duplicate_recording(const std::string& file_path);
    virtual void _on_swap_recording(const std::string& file_path);

    // Sets every record's cancel flag.
    void cancel_all();
    // The window's close: cancels every record, then joins every loader.
    void cancel_and_join_loaders();
    // Some loader's thread has not returned yet.
    bool loaders_running() const;

    // File registry: registry key -> loaded-file record.
    std::map<std::string, LoadedFilePtr> _files;
    // File cards in display order (owned by the card area's layout).
    std::vector<FileWidget*> _file_widgets;
    // Removals that the Undo key can restore, latest last (the entry's content belongs to the file registry).
    std::vector<UndoEntry> _undo_stack;
    // Track id -> monotonic seconds of its last redraw while its recording loads.
    std::map<std::string, double> _last_proc_redraw;

    // Seams: the open dialog (empty: QFileDialog::getOpenFileNames) and the monotonic clock in seconds.
    OpenFilesDialog get_open_file_names;
    std::function<double()> monotonic_seconds;

protected:
    // Opens one recording; false (after the status message) when its header or buffer fails.
    bool _open_recording(const QString& path, bool initial_load, const std::optional<QString>& hw_hint);
    void _wire_card(FileWidget* card, bool is_recorder);
    void _place_card(FileWidget* card, std::optional<int> index);
    void _fit_tracks_to_section(FileWidget* card, const std::string& path, const LoadedFile& lf);
    void _end_live_take(const std::string& path, LoadedFile& lf, std::int64_t total_samples);
    void _reset_failed_take(const std::string& path, LoadedFile* lf, const std::string& name, const std::string& msg);
    // Joins the loaders whose thread has finished.
    void _reap_loaders();
    void _show_status(const QString& text) const;

    MainWindowContext& context_;
    MainWindow* window_ = nullptr;
    std::vector<std::unique_ptr<FileLoader>> _loaders;
};

}  // namespace kvr::gui
