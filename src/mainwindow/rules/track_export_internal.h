#pragma once
// The helpers of track_export.h that only its folder uses, reachable from tests.
#include "mainwindow/rules/track_export.h"

namespace kvr::gui {

// A mode name as a file-name suffix: "(None)" becomes "raw", every run of characters that are not Unicode
// letters or digits becomes one "_", and "_" is stripped from both ends ("AI: Medium / 16k" -> "AI_Medium_16k").
std::string _slug(const std::string& s);

// The folder of the last successful export (settings key "last_export_dir") while it exists, else
// `fallback_dir`, joined with `filename`; `filename` alone when both are empty.
std::string _suggested_export_path(QSettings& settings, const std::string& filename, const std::string& fallback_dir);

}  // namespace kvr::gui
