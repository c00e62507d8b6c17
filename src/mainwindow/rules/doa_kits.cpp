#include "mainwindow/rules/doa_kits.h"

#include <string>

#include "doa/doa_engine.h"
#include "registry/kit_registry.h"

namespace kvr::gui {

namespace {

const kit_registry::Registry& registry_or_global(const kit_registry::Registry* registry) {
    return registry ? *registry : kit_registry::registry();
}

}  // namespace

bool kit_has_doa_camera(std::string_view kit, const kit_registry::Registry* registry) {
    return registry_or_global(registry).doa_camera_config(kit).has_value();
}

bool module_offers_ring_search() { return doa_engine::ring_search_available(); }

bool kit_allows_ring(std::string_view kit, const kit_registry::Registry* registry) {
    const std::optional<kit_registry::Json> block = registry_or_global(registry).doa_camera_config(kit);
    if (!block || !block->is_object()) return true;
    const auto grids = block->find("search_grids");
    if (grids == block->end() || !grids->is_array()) return true;
    for (const auto& g : *grids)
        if (g.is_string() && g.get<std::string>() == "ring") return true;
    return false;
}

}  // namespace kvr::gui
