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
// The toolkit message handler `run` installs: one "[qt:<label>] <message>[ [file:line]]" line on standard
// error; a fatal message also makes a crash report "Qt fatal error: ...". While `run` makes the application
// object, the lines wait and follow it once it exists; a fatal there for want of a platform (no display could
// be opened) is no crash: the waiting lines go to the log only, the display line of display_check to standard
// error, and the process ends with status 1.
void _qt_message_handler(QtMsgType mode, const QMessageLogContext& context, const QString& message);

}  // namespace kvr::gui
