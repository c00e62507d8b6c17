#pragma once
// The main window's part for plugins, calibrations and the sample library. GUI thread only.
// Not built yet: `_autoload_plugins` is declared with its final signature and does nothing until the plugin
// issue lands. Tests derive from it to spy on it.
#include <QIcon>
#include <QStringList>
#include <QVariantMap>

#include <filesystem>
#include <optional>
#include <map>
#include <string>

#include "mainwindow/main_window_context.h"

class QMenu;

namespace kvr::gui {

class PluginLoading {
public:
    explicit PluginLoading(MainWindowContext& context) : context_(context) {}
    virtual ~PluginLoading();
    PluginLoading(const PluginLoading&) = delete;
    PluginLoading& operator=(const PluginLoading&) = delete;

    // Loads every plugin of the per-user plugins folder and registers it as a kit; failures are logged per file.
    virtual void _autoload_plugins();
    // Plugins and calibrations of a drop or the open dialog, loaded synchronously before the batch's recordings
    // (nothing yet: they come with plugin loading).
    virtual void _load_plugin_paths(const QStringList& paths);
    virtual void _load_ziz_paths(const QStringList& paths);

    // Sample downloads: the window's three download signals land here (GUI thread).
    virtual void _on_sample_dl_total(int total_kib);
    virtual void _on_sample_dl_progress(int received);
    virtual void _on_sample_dl_finished(const QVariant& outcome);
    // Clears and fills File > Load Sample Recording; disables it when it lists no clip.
    virtual void _populate_samples_menu(QMenu* menu);
    // Menu handlers of plugins, calibrations and the sample library.
    virtual void _on_load_plugin_clicked();
    virtual void _on_open_plugins_folder_clicked();
    virtual void _on_load_ziz_clicked();
    virtual void _on_open_ziz_folder_clicked();
    virtual void _on_ziz_calibrate_clicked();
    virtual void _on_reload_plugins_clicked();
    virtual void _on_clear_cache_clicked();
    virtual void _on_open_samples_folder_clicked();

    // Sample library state: the manifest, the download-cache index, the running download and its glyph.
    QVariantMap _sample_manifest;
    QVariantMap _sample_cache_index;
    std::optional<QVariant> _sample_dl;
    std::optional<QIcon> _sample_dl_icon;

    // Plugin version -> file of every external plugin loaded in this run.
    std::map<std::string, std::filesystem::path> _loaded_plugin_paths;

protected:
    MainWindowContext& context_;
};

}  // namespace kvr::gui
