#pragma once
// The main window's part for loaded files and the file registry: recordings given by the menu, by a drop or
// on the command line are registered and loaded on worker threads. GUI thread only.
// Not built yet: `_on_drop` is declared here with its final signature and does nothing until the file
// registry lands. Tests derive from this class to spy on it.
#include <QStringList>

#include "mainwindow/main_window_context.h"

namespace kvr::gui {

class LoadedFiles {
public:
    explicit LoadedFiles(MainWindowContext& context) : context_(context) {}
    virtual ~LoadedFiles() = default;
    LoadedFiles(const LoadedFiles&) = delete;
    LoadedFiles& operator=(const LoadedFiles&) = delete;

    // Paths dropped on the window, chosen in the open dialog or named on the command line, in order.
    virtual void _on_drop(const QStringList& paths);

protected:
    MainWindowContext& context_;
};

}  // namespace kvr::gui
