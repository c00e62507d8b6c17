#pragma once
// The Help menu's text dialogs run by one rule, for the window and its tests. GUI thread only.
#include <QDialog>

#include <exception>
#include <functional>
#include <memory>

namespace kvr::gui {

// Builds a dialog with `make` and runs it modally, then discards it. A failure of the build (a shipped file
// that cannot be read) goes to `report_unhandled` and no dialog opens; the program goes on.
void run_text_dialog(const std::function<std::unique_ptr<QDialog>()>& make,
                     const std::function<void(std::exception_ptr)>& report_unhandled);

}  // namespace kvr::gui
