#pragma once
// The shipped kit configuration with the test build of the kit module, for window tests over the real kits.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "registry/kit_registry.h"

namespace kvr::gui_test {

inline std::unique_ptr<kit_registry::Registry> make_shipped_registry() {
    namespace fs = std::filesystem;
    kit_registry::RegistrySources sources = kit_registry::default_sources();
    sources.load_bundled_interfaces = kit_registry::bundled_loader_for(fs::path(KVR_TEST_KIT_MODULE));
    sources.ziz_bundled_dirs = [] { return std::vector<fs::path>{}; };
    sources.user_ziz_dir = [] { return fs::path(); };
    return std::make_unique<kit_registry::Registry>(std::move(sources));
}

}  // namespace kvr::gui_test
