#pragma once
// The Help menu's two dialogs, made fresh for every opening so that they follow the interface language in
// force: the per-version changelog (ChangelogDialog) and the third-party licence notices (LicensesDialog).
// Both are modal dialogs whose parent is the given window; the caller runs them with exec() and drops them.
// GUI thread only.
// Not built yet: the dialogs themselves come with the dialogs issue (src/views); until then these return a
// plain empty dialog.
#include <QDialog>

#include <memory>

namespace kvr::gui {

std::unique_ptr<QDialog> make_changelog_dialog(QWidget* parent);
std::unique_ptr<QDialog> make_licenses_dialog(QWidget* parent);

}  // namespace kvr::gui
