#pragma once
// The main window's part for plugins, calibrations and the sample library. GUI thread only.
// Not built yet: `_autoload_plugins` is declared with its final signature and does nothing until the plugin
// issue lands. Tests derive from it to spy on it.
#include <filesystem>
#include <map>
#include <string>

#include "mainwindow/main_window_context.h"

namespace kvr::gui {

class PluginLoading {
public:
    explicit PluginLoading(MainWindowContext& context) : context_(context) {}
    virtual ~PluginLoading();
    PluginLoading(const PluginLoading&) = delete;
    PluginLoading& operator=(const PluginLoading&) = delete;

    // Loads every plugin of the per-user plugins folder and registers it as a kit; failures are logged per file.
    virtual void _autoload_plugins();

    // Plugin version -> file of every external plugin loaded in this run.
    std::map<std::string, std::filesystem::path> _loaded_plugin_paths;

protected:
    MainWindowContext& context_;
};

}  // namespace kvr::gui
