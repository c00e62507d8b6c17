#pragma once
// Files shipped beside the GUI program that the main window looks up (window icon, product photos, manuals).
// Any thread; no state.
// Not built yet: `_icon_path` is declared here with its final signature and answers no value until the asset
// lookups land.
#include <filesystem>
#include <optional>

namespace kvr::gui {

// The window icon "icon.ico" beside the program, or no value.
std::optional<std::filesystem::path> _icon_path();

}  // namespace kvr::gui
