#pragma once
// The two kit questions of the live DoA machinery: whether a kit drives the DoA camera (camera window, per-kit
// camera calibration, take video), and whether its array allows the 1D azimuth-ring search. Read from the kit's
// DoA profile in the kit registry; any thread (the registry's own rules).
#include <string_view>

namespace kvr::kit_registry {
class Registry;
}

namespace kvr::gui {

// The kit id of the Pellavine sphere array, whose live DoA view is the sphere window.
inline constexpr std::string_view PELLAVINE_KIT = "Pellavine";

// True when the kit's DoA profile has a doa_camera block (any value). Null registry: the process-wide one.
bool kit_has_doa_camera(std::string_view kit, const kit_registry::Registry* registry = nullptr);
// The doa_camera block's search_grids: when it is a list, whether it holds "ring"; otherwise (absent, not a
// list, or no block at all) true.
bool kit_allows_ring(std::string_view kit, const kit_registry::Registry* registry = nullptr);
// Whether the shipped kit module offers the tracker's ring search at all (doa_engine::ring_search_available,
// reachable here without the engine's headers, which must not follow Qt's).
bool module_offers_ring_search();

}  // namespace kvr::gui
