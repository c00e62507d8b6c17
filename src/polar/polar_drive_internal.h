#pragma once
// The private operations of the polar kit drive, reachable from tests.
#include <memory>
#include <string>
#include <vector>

#include "polar/polar_drive.h"

namespace kvr::polar_pattern {

// The real kit drive: one source factory per run over the interface (its baked creation parameters, output 0,
// every output when polyphonic, at out_sr); each call drives the recording through a new stream with `config`
// and returns [samples, outputs].
Drive _default_drive(std::shared_ptr<plugin::Plugin> iface, std::vector<int> cols, int out_sr,
                     plugin_params::ParamConfig config);

// One display name per output column: the interface's names when they fit, "" for a lone unnamed column,
// "Output k" otherwise. A null interface has no names.
std::vector<std::string> _output_names(const plugin::Plugin* iface, std::size_t columns);

}  // namespace kvr::polar_pattern
