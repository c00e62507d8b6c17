#include "mainwindow/help_dialogs.h"

namespace kvr::gui {

std::unique_ptr<QDialog> make_changelog_dialog(QWidget* parent) { return std::make_unique<QDialog>(parent); }
std::unique_ptr<QDialog> make_licenses_dialog(QWidget* parent) { return std::make_unique<QDialog>(parent); }

}  // namespace kvr::gui
