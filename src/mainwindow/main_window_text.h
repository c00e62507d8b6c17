#pragma once
// Translation of the main window's own texts, in the context "MainWindow" that the catalogues use:
// `MainWindowText::tr("...")`. Any file of the main window may use it; GUI thread only.
#include <QCoreApplication>

namespace kvr::gui {

struct MainWindowText {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
};

}  // namespace kvr::gui
