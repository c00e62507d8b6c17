#pragma once
// The helpers of drop_targets.h that only its folder uses, reachable from tests.
#include "mainwindow/widgets/drop_targets.h"

namespace kvr::gui {

// The accepted local paths of a drag, possibly empty: regular files of a recording, plugin or calibration
// suffix, and every path that is no regular file (for the batch to report).
QStringList _dropped_paths_from_mime(const QMimeData* mime);

// False once the toolkit destroyed the widget behind the guarded reference (whatever its visibility).
bool _widget_alive(const QPointer<QWidget>& widget);

}  // namespace kvr::gui
