// The Help and Debug actions of the window: each runs a new modal dialog with the window as parent; a shipped
// text that cannot be read opens nothing and is reported once; the Orv update is refused while recording.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "mainwindow/help_actions_internal.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "support/pump_events.h"
#include "support/temp_dir.h"
#include "views/dialogs/orv_update_dialog.h"
#include "views/dialogs/text_dialogs.h"

namespace kvr::gui {
namespace {

// Runs `inspect` on the next modal dialog of type D once it is shown, then rejects it.
template <class D>
void inspect_next_modal(std::function<void(D&)> inspect) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, inspect] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) return;
        timer->stop();
        timer->deleteLater();
        inspect(*dialog);
        dialog->QDialog::reject();
    });
    timer->start();
}

TEST(HelpActions, LicencesAndChangelogShowTheShippedTextsWithTheWindowAsParent) {
    MainWindow window(MainWindowContext{});
    QWidget* parent = nullptr;
    QStringList tabs;
    inspect_next_modal<views::LicensesDialog>([&](views::LicensesDialog& d) {
        parent = d.parentWidget();
        for (int i = 0; i < d.tabs->count(); ++i) tabs << d.tabs->tabText(i);
        d.grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/help_licenses.png"));
    });
    window.on_licenses_clicked();
    EXPECT_EQ(parent, &window);
    EXPECT_EQ(tabs, (QStringList{"Application", "Audio Processing Library"}));

    QString changelog;
    inspect_next_modal<views::ChangelogDialog>(
        [&](views::ChangelogDialog& d) { changelog = d.findChild<QPlainTextEdit*>()->toPlainText(); });
    window.on_changelog_clicked();
    EXPECT_TRUE(changelog.startsWith("Kelvarinth Vantrel Interface - Changelog"));
    EXPECT_TRUE(changelog.contains("2026.11.6"));
}

TEST(HelpActions, AnUnreadableTextOpensNoDialogAndIsReportedOnce) {
    test::TempDir folder;
    folder.write("CHANGELOG.txt", std::string("\xFF\xFE not UTF-8"));
    std::vector<std::string> reports;
    bool opened = false;
    run_text_dialog(
        [&]() -> std::unique_ptr<QDialog> {
            auto d = std::make_unique<views::ChangelogDialog>(views::TextRoots{folder.path(), folder.path()}, nullptr);
            opened = true;
            return d;
        },
        [&](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& error) {
                reports.push_back(error.what());
            }
        });
    EXPECT_FALSE(opened);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("not valid UTF-8"), std::string::npos);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(DebugActions, TheOrvUpdateRunsModallyAndIsRefusedWhileRecording) {
    MainWindow window(MainWindowContext{});
    QWidget* parent = nullptr;
    inspect_next_modal<views::OrvUpdateDialog>([&](views::OrvUpdateDialog& d) { parent = d.parentWidget(); });
    window.on_update_orv_firmware_clicked();
    EXPECT_EQ(parent, &window);

    LiveRecordingInternals::recording_path(window.live_recording()) = "live:1";
    window.on_update_orv_firmware_clicked();  // returns at once: no dialog to close
    EXPECT_EQ(window.statusBar()->currentMessage(), "Stop recording before updating the Orv's firmware.");
}

}  // namespace
}  // namespace kvr::gui
