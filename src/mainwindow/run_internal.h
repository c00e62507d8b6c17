#pragma once
// Helpers of `run`, reachable from tests.
#include <QStringList>

#include <string>
#include <vector>

#include "mainwindow/run.h"

namespace kvr::gui {

// The update feed URL for the stored `update_channel` value (anything but "stable" or "development" gives
// "stable"); "&os=" and "&arch=" follow off Windows only.
std::string update_feed_url_(const std::string& stored_channel, const PlatformFlags& platform);

// The command-line arguments after the program name that name an existing regular file ending in ".wav" or
// ".flac" (any letter case), a plugin file or plugin archive (by name, as a drop takes it: loaded as File >
// Load Plugin loads it, or refused with its reason), or that are no regular file at all (a folder, a special
// file, a missing path: the drop reports each), in order, duplicates kept. Options (an argument starting with
// "-") are left out.
QStringList command_line_recordings_(const std::vector<std::string>& args);

}  // namespace kvr::gui
