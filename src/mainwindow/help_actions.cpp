// The Help and Debug menu actions that open the views' modal dialogs.
#include <QCoreApplication>

#include "mainwindow/help_actions_internal.h"
#include "mainwindow/main_window.h"
#include "views/dialogs/orv_update_dialog.h"
#include "views/dialogs/text_dialogs.h"

namespace kvr::gui {

namespace {

// Makes `Dialog` with `parent`, or what the context's replacement factory makes when it has one.
template <class Dialog>
std::function<std::unique_ptr<QDialog>()> dialog_maker(
    const std::function<std::unique_ptr<QDialog>(QWidget*)>& replacement, QWidget* parent) {
    return [replacement, parent]() -> std::unique_ptr<QDialog> {
        if (replacement) return replacement(parent);
        return std::make_unique<Dialog>(parent);
    };
}

}  // namespace

void run_text_dialog(const std::function<std::unique_ptr<QDialog>()>& make,
                     const std::function<void(std::exception_ptr)>& report_unhandled) {
    std::unique_ptr<QDialog> dialog;
    try {
        dialog = make();
    } catch (...) {
        // Reported as an unexpected failure; an exception leaving the slot would end the process.
        try {
            report_unhandled(std::current_exception());
        } catch (...) {  // the report itself failed: nothing more can be said
        }
        return;
    }
    dialog->exec();
}

void MainWindow::on_changelog_clicked() {
    run_text_dialog(dialog_maker<views::ChangelogDialog>(context_.make_changelog_dialog, this),
                    context_.report_unhandled);
}

void MainWindow::on_licenses_clicked() {
    run_text_dialog(dialog_maker<views::LicensesDialog>(context_.make_licenses_dialog, this),
                    context_.report_unhandled);
}

void MainWindow::on_update_orv_firmware_clicked() {
    // The steps have the user unplug the device: not while a take records.
    if (live_recording_->recording_path()) {
        context_.show_status(
            QCoreApplication::translate("MainWindow", "Stop recording before updating the Orv's firmware."));
        return;
    }
    views::OrvUpdateDialog dialog(this);
    dialog.exec();
}

}  // namespace kvr::gui
