#pragma once
// The main window's status bar as main_window_status.cpp builds it: the message area, the error line with its
// Details window, and the drop hint, which a widget's status tip replaces while it is hovered. The message and
// the error line have the room: they wrap over as many lines as they need and are never cut; the hint takes
// what they leave, shortened, or none (it is then in the bar's tooltip). Every failure is on the error line, in
// its colour; other messages in the plain colour. Made once by the window's `_build_ui`, owned by the window
// through their Qt parents. GUI thread only.
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mainwindow/base/error_line.h"

class QLabel;
class QMainWindow;
class QPushButton;
class QShortcut;
class QStatusBar;

namespace kvr::gui {

// The status bar and the window's shortcut.
struct StatusBarItems {
    QStatusBar* status = nullptr;          // the bar; its current message is the message area's text
    QLabel* message = nullptr;             // the message area (object name "status_message"): the current message,
                                           // wrapped; hidden when empty or when the error line shows it
    QLabel* right_status = nullptr;        // the drop hint or the hovered widget's status tip
    QLabel* error_status = nullptr;        // the error line's summary (error_line.h: until an act or a change of
                                           // what it describes); hidden when empty
    QPushButton* error_details = nullptr;  // "Details…": every report on the error line; shown from two reports
    QShortcut* space_shortcut = nullptr;   // Space, application-wide: play or pause
};

class StatusLine {
public:
    // Fills `window`'s status bar; the window is the Details window's parent.
    void build(QMainWindow* window);
    const StatusBarItems& items() const { return items_; }
    void set_space_shortcut(QShortcut* shortcut) { items_.space_shortcut = shortcut; }

    // Shows `text` in the message area, about `subjects` (record keys, track_subject(): the message goes when
    // one of them is withdrawn). A message shown any other way is about nothing (and is not worded again).
    void show_message(Wording text, std::vector<std::string> subjects = {});
    // Shows `text` in the message area and adds it to the error line about `subject` (empty: none), where it
    // stays until the user acts or its subject is withdrawn.
    void show_error(Wording text, std::string subject = {});
    // Takes reports off the error line (`drop` changes it); a message area still showing one of them is
    // cleared, so that no withdrawn failure stays in sight.
    void take_off(const std::function<bool(ErrorLine&)>& drop);
    // What was said about `subject` goes: its reports on the error line, and the message when it is about it.
    void withdraw(const std::string& subject);
    std::uint64_t mark() const { return line_.mark(); }
    // The hovered widget's status tip in place of the drop hint (empty: the hint again).
    void show_tip(const QString& tip);
    // The hint, the Details button, the error line's reports and the message in sight in the interface language
    // (each worded again from its kind and arguments; a message shown as a plain text goes).
    void retranslate();

    // The room of each item for the bar's width: the message and the error line first, the hint the rest.
    void fit();

private:
    // The error line's label and Details button as `line_` holds them, and the message area beside it.
    void refresh();
    // The Details button: a window listing every report on the error line (object name "error_details_dialog").
    void show_details();

    QMainWindow* window_ = nullptr;
    StatusBarItems items_;
    ErrorLine line_;
    std::vector<std::string> message_subjects_;  // what the current message is about
    Wording message_;                            // the current message as shown through show_message/show_error
    QString hint_;                               // the hint or status tip, whole
};

}  // namespace kvr::gui
