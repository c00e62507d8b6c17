#pragma once
// The main window's side of the Ambisonics window that needs no window class: the card's button rule, the
// Pellavine kit's interface, the track handed to the window (the recording's four raw capsule columns W, L, R, Z
// copied out, its sections and its transcript sidecar's source spans), the live inputs and outputs it may open,
// and the Space shortcut's restore. GUI thread only.
#include <QPointer>
#include <QShortcut>
#include <QString>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ambisonics/ambisonics.h"
#include "plugins/plugin_api.h"

namespace kvr::gui {

class FileWidget;
struct PartLinks;
struct LoadedFile;

// The kit a card must have selected, and whose interface supplies the capsule columns.
inline constexpr std::string_view PELLAVINE_KIT_LABEL = "Pellavine";

}  // namespace kvr::gui
