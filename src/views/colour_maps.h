#pragma once
// Named colour maps of the plots: 256-entry lookup tables, entry 0 the lowest level. Pure data; any thread.
#include <QColor>

#include <array>
#include <optional>
#include <string_view>

namespace kvr::views {

// The 256-entry table of a named map ("magma", "viridis"), or nothing for a name this build does not ship.
std::optional<std::array<QRgb, 256>> colour_map_lookup(std::string_view name);

}  // namespace kvr::views
