#pragma once
// Named colour maps of the plots and figures: 256-entry lookup tables, entry 0 the lowest level, each entry an
// opaque 0xAARRGGBB value (the layout of Qt's QRgb). Pure data; any thread.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kvr::colour_maps {

using Table = std::array<std::uint32_t, 256>;

// The table of a named map ("magma", "viridis"), or nothing for a name this build does not ship.
std::optional<Table> colour_map_lookup(std::string_view name);

}  // namespace kvr::colour_maps
