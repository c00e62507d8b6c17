#include "mainwindow/main_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "config/version.h"

namespace kvr::gui {

MainWindow::MainWindow(MainWindowContext context, MainWindowParts parts) : context_(std::move(context)) {
    loaded_files_ = parts.loaded_files ? parts.loaded_files(context_) : std::make_unique<LoadedFiles>(context_);
    context_.show_status = [this](const QString& text) { statusBar()->showMessage(text); };
    _build_ui();
    // Maximised; the screen's size too, for a desktop without a window manager to maximise it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) resize(screen->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
}

MainWindow::~MainWindow() = default;

void MainWindow::_build_ui() {
    setWindowTitle(QStringLiteral("Kelvarinth Vantrel Interface v%1").arg(QString::fromLatin1(version::VERSION)));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    new QVBoxLayout(central);
    setCentralWidget(central);
    statusBar();
}

}  // namespace kvr::gui
