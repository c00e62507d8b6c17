#pragma once
// The main window: a shell and composition root. It owns one part per subsystem (each a class of its own in
// src/mainwindow/), hands them the MainWindowContext, keeps the constructor, `_build_ui`, the event overrides
// and the wiring, and forwards its public operations to the parts. Parts reach their siblings only through
// the window's typed accessors. GUI thread only.
#include <QMainWindow>
#include <QVariant>

#include <functional>
#include <memory>

#include "mainwindow/loaded_files.h"
#include "mainwindow/main_window_context.h"

namespace kvr::gui {

class MainWindow;

// The parts a window is built with; an empty factory gives the standard part (tests hand in spies).
struct MainWindowParts {
    std::function<std::unique_ptr<LoadedFiles>(MainWindowContext&)> loaded_files;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Seconds of capture preallocated for a live take.
    static constexpr int RECORDER_MAX_SEC = 300;
    // Input channels of the Torvu board's raw capture, assumed until a device is chosen.
    static constexpr int RECORDER_INPUT_CHANNELS = 12;

    // `context` is copied; what it borrows must outlive the window.
    explicit MainWindow(MainWindowContext context, MainWindowParts parts = {});
    ~MainWindow() override;

    MainWindowContext& context() { return context_; }
    LoadedFiles& loaded_files() { return *loaded_files_; }

    // Forwarders to the parts.
    void _on_drop(const QStringList& paths) { loaded_files_->_on_drop(paths); }

signals:
    // Emitted by worker threads (sample downloads) and Core Audio's thread; queued to the GUI thread.
    void _sample_dl_total(int total);
    void _sample_dl_progress(int received);
    void _sample_dl_finished(QVariant outcome);
    void _coreaudio_devices_changed();

private:
    void _build_ui();

    MainWindowContext context_;
    std::unique_ptr<LoadedFiles> loaded_files_;
};

}  // namespace kvr::gui
