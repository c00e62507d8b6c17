#pragma once
// The console operations over an injected serial facility and sleep, reachable from tests.
#include "devices/serial_port.h"
#include "devices/torvu.h"

namespace kvr::torvu::detail {

std::optional<std::string> find_serial_port(const serial::PortLister& lister) noexcept;

devices::DeviceResult send_set_vantrel_raw(const std::string& com_port, const serial::PortOpener& opener,
                                           const devices::SleepFn& sleep) noexcept;

}  // namespace kvr::torvu::detail
