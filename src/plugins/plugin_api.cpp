// The shared plugin surface: the parts every implementation has in common.
#include "plugins/plugin_api.h"

namespace kvr::plugin {

std::string Plugin::display_name() const {
    const PluginInfo& i = info();
    return i.name.empty() ? i.version : i.name + " - " + i.version;
}

}  // namespace kvr::plugin
