#pragma once
// The main window's part for loaded files and the file registry: recordings given by the menu, by a drop or
// on the command line are registered and loaded on worker threads. GUI thread only.
// Not built yet: `_on_drop` and the three load handlers are declared here with their final signatures and do
// nothing until the file registry lands. Tests derive from this class to spy on it.
#include <QStringList>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mainwindow/loaded_file.h"
#include "mainwindow/main_window_context.h"

class QWidget;

namespace kvr::gui {

class LoadedFiles {
public:
    explicit LoadedFiles(MainWindowContext& context) : context_(context) {}
    virtual ~LoadedFiles();
    LoadedFiles(const LoadedFiles&) = delete;
    LoadedFiles& operator=(const LoadedFiles&) = delete;

    // Paths dropped on the window, chosen in the open dialog or named on the command line, in order.
    virtual void _on_drop(const QStringList& paths);

    // Result-queue handlers ("load_progress", "load_done", "load_error"); `path` is the registry key.
    virtual void _on_load_progress(const std::string& path, std::int64_t samples_so_far);
    virtual void _on_load_done(const std::string& path, std::int64_t total_samples);
    virtual void _on_load_error(const std::string& path, const std::string& msg);

    // File > Load Recording: the open dialog; the chosen paths go the way of a drop.
    virtual void _on_load_clicked();
    // The Undo key: restores the last removed file or track.
    virtual void _undo();

    // Sets every record's cancel flag (the window's close).
    void cancel_all();

    // File registry: registry key -> loaded-file record.
    std::map<std::string, LoadedFilePtr> _files;
    // File cards in display order (owned by the card area's layout).
    std::vector<QWidget*> _file_widgets;
    // Removals that the Undo key can restore, latest last (the entry's content belongs to the file registry).
    struct UndoEntry {};
    std::vector<UndoEntry> _undo_stack;

protected:
    MainWindowContext& context_;
};

}  // namespace kvr::gui
