#pragma once
// The text form of an EngineSpec used in log lines: "EngineSpec(array='generic', model='mini', h_mm=None, ...)",
// every field as name=value in declaration order, texts quoted, absent values None, numbers in their shortest
// exact form, column lists as tuples "(0, 1, 2, 3)", each mic as the tuple (x_mm, y_mm, z_mm, dx, dy, dz, pattern).
// Pure function; any thread.
#include <string>

#include "doa/engine_block.h"

namespace kvr::doa_engine {

std::string engine_spec_text(const EngineSpec& spec);

}  // namespace kvr::doa_engine
