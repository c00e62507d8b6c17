#include "mainwindow/plugin_loading.h"

namespace kvr::gui {

PluginLoading::~PluginLoading() = default;

void PluginLoading::_autoload_plugins() {}

}  // namespace kvr::gui
