#pragma once
// Internals of the serial facility, reachable from tests: the per-system rules of the port listing.
#include <string>
#include <string_view>

#include "config/platform_internal.h"

namespace kvr::serial::detail {

// The name a listed port is opened by on `os`: the port name on Windows ("COM7"), the device file elsewhere
// ("/dev/ttyACM0").
std::string listed_device_name(platform::OsKind os, std::string_view port_name, std::string_view system_location);

}  // namespace kvr::serial::detail
