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

// The options among `args` (what the application object left) that the program does not know, in order: every
// argument starting with "-" before a "--" (after it, every argument is a path). The program names each on
// standard error and opens as without it.
std::vector<std::string> unknown_options_(const std::vector<std::string>& args);
// The line standard error gets for one unknown option, in the interface language.
QString unknown_option_line_(const std::string& option);

}  // namespace kvr::gui
