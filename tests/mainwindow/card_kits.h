#pragma once
// The file-card tests' kit registry: the kits of tests/fixtures/card_kits.json bound to the shipped kit module
// (Pellavine, Tembrel QM400 and QM410 picked in the kit picker, Ebrel, Drasken with its DoA camera), and
// runtime plugin builds registered on request.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "config/vantrel_config_internal.h"
#include "registry/kit_registry.h"

namespace kvr::gui_test {

inline std::filesystem::path card_kits_config() {
    return std::filesystem::path(KVR_TEST_SOURCE_DIR) / "tests" / "fixtures" / "card_kits.json";
}

// `user_ziz_dir`: the user's calibrations folder (empty: none, and no shipped calibration folder either way);
// `module`: the kit module file (empty: the one the build made).
inline std::unique_ptr<kit_registry::Registry> make_card_kits_registry(
    std::function<std::filesystem::path()> user_ziz_dir = {}, std::filesystem::path module = {}) {
    kit_registry::RegistrySources sources = kit_registry::default_sources();
    sources.load_hardware_config = [] {
        return vantrel_config::detail::load_hardware_config_from({card_kits_config()});
    };
    if (module.empty()) module = KVR_TEST_KIT_MODULE;
    sources.load_bundled_interfaces = kit_registry::bundled_loader_for(module);
    sources.ziz_bundled_dirs = [] { return std::vector<std::filesystem::path>{}; };
    sources.user_ziz_dir = [] { return std::filesystem::path(); };
    if (user_ziz_dir) sources.user_ziz_dir = std::move(user_ziz_dir);
    return std::make_unique<kit_registry::Registry>(std::move(sources));
}

}  // namespace kvr::gui_test
