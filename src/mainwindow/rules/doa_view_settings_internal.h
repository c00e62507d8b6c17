#pragma once
// The helpers of doa_view_settings.h that only its folder uses, reachable from tests.
#include "mainwindow/rules/doa_view_settings.h"

namespace kvr::gui {

// The object stored under `key`; an empty object when nothing is stored, the text is empty, is not JSON, is
// not an object, or reading fails in any way. Never throws. Null settings: an empty object.
ViewJson _stored_doa_view(QSettings* settings, const QString& key);

}  // namespace kvr::gui
