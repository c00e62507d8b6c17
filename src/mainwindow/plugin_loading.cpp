#include "mainwindow/plugin_loading.h"

namespace kvr::gui {

PluginLoading::~PluginLoading() = default;

void PluginLoading::_autoload_plugins() {}
void PluginLoading::_load_plugin_paths(const QStringList&) {}
void PluginLoading::_load_ziz_paths(const QStringList&) {}
void PluginLoading::_on_sample_dl_total(int) {}
void PluginLoading::_on_sample_dl_progress(int) {}
void PluginLoading::_on_sample_dl_finished(const QVariant&) {}
void PluginLoading::_populate_samples_menu(QMenu*) {}
void PluginLoading::_on_load_plugin_clicked() {}
void PluginLoading::_on_open_plugins_folder_clicked() {}
void PluginLoading::_on_load_ziz_clicked() {}
void PluginLoading::_on_open_ziz_folder_clicked() {}
void PluginLoading::_on_ziz_calibrate_clicked() {}
void PluginLoading::_on_reload_plugins_clicked() {}
void PluginLoading::_on_clear_cache_clicked() {}
void PluginLoading::_on_open_samples_folder_clicked() {}

}  // namespace kvr::gui
