#pragma once
// The helpers of plugin_pane_config.h that only its folder uses, reachable from tests.
#include "mainwindow/rules/plugin_pane_config.h"

namespace kvr::gui {

// A factory that builds `fac`'s source and, when the source takes a configuration, hands it the entry
// (proc_id, kit_id, mode) as it is when the factory is called (none without an entry). Keeps `fac`'s
// output_channels and output_sample_rate. An empty `fac` gives an empty factory. Failures of `fac` or of
// set_config pass to the caller (the render job).
processors::SourceFactory _wrap_plugin_factory(const processors::SourceFactory& fac,
                                               std::shared_ptr<const PluginPaneConfigs> configs, int proc_id,
                                               const std::string& kit_id, const std::string& mode);

}  // namespace kvr::gui
