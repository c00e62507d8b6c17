#pragma once
// What the plugin part's three pieces (plugin loading, calibrations, samples) share: the context and the links,
// the platform's path rules, the window-close hold of a handler that waits for a worker, and the dialog seams.
// Owned by the part's façade (plugin_part.h) and handed by reference to each piece at construction. GUI thread
// only.
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>

#include "mainwindow/base/main_window_context.h"
#include "mainwindow/rules/part_links.h"

class QWidget;

namespace kvr::kit_registry {
class Registry;
}

namespace kvr::gui {

struct PluginShared {
    explicit PluginShared(MainWindowContext& c);

    MainWindowContext& context;
    // The window's links, null before the façade is attached (and in a part built without a window).
    const PartLinks* links = nullptr;

    // The platform's path rules: names matched and paths sorted without regard to case (Windows), else with
    // regard to case.
    bool windows_path_rules_;

    // While Generate Calibration or a plugin load runs (its handler waits for the worker with events
    // processed), a close of the window is put off until the handler has returned; the window reads and sets
    // these through the façade.
    bool ziz_run_active_ = false;
    bool close_after_ziz_run_ = false;

    // Seams. Dialogs: the open dialog (parent, caption, start folder, filter) -> chosen files, empty when
    // cancelled (empty: QFileDialog::getOpenFileNames); the modal warning (parent, title, text) (empty:
    // QMessageBox::warning); the Yes/No question (true: Yes; empty: QMessageBox::question); the desktop
    // hand-off (empty: the context's `reveal_in_os`).
    std::function<QStringList(QWidget*, const QString&, const QString&, const QString&)> get_open_file_names;
    std::function<void(QWidget*, const QString&, const QString&)> warning_box;
    std::function<bool(QWidget*, const QString&, const QString&)> question_box;
    std::function<bool(const QString&)> reveal_in_os;

    // The window (the dialogs' parent, the timers' context), null before the links are set.
    QWidget* window_widget() const { return links ? links->window.window : nullptr; }
    kit_registry::Registry& registry() const;
    void show_status(const QString& text) const;
    // The modal warning through the seam, the window as parent.
    void warn(const QString& title, const QString& text) const;
    // The desktop hand-off through the seam, else the context's; false when neither takes the path.
    bool reveal(const QString& path) const;
    // The folder actions' common steps: create `folder`, hand it to the desktop, or show the failure template's
    // message ("{path}", "{error}") on the error line.
    void open_user_folder(const std::filesystem::path& folder, const char* failure_template) const;
    // `sync_hw_for_file` for every card in display order; `regate_cards` then refreshes the AEC picker.
    void sync_all_cards() const;
    void regate_cards() const;
};

}  // namespace kvr::gui
