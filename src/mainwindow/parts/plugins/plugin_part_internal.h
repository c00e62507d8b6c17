#pragma once
// Tests' view of what the plugin part's pieces share (plugin_shared.h): its seams and its close hold. GUI thread
// only.
#include "mainwindow/parts/plugins/plugin_part.h"
#include "mainwindow/parts/plugins/plugin_shared.h"

namespace kvr::gui {

class PluginPartInternals {
public:
    static PluginShared& shared(PluginPart& part) { return part.shared_; }
};

}  // namespace kvr::gui
