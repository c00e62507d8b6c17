#pragma once
// What a file chooser shows as it opens: the folder it lists and the text of its file-name field, read from the
// toolkit's own dialog (the one QFileDialog's static choosers make and run), which the probe then cancels. Also a
// working folder set for a scope. GUI thread.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QTimer>

#include <filesystem>
#include <optional>

namespace kvr::gui {

struct ShownChooser {
    QString folder;  // the listed folder, canonical
    QString name;    // the file-name field
};

// Watches for the next file dialog shown while the test runs the event loop (a modal chooser runs its own).
class FileDialogProbe {
public:
    FileDialogProbe() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    const std::optional<ShownChooser>& shown() const { return shown_; }

private:
    void look() {
        QWidgetList candidates = QApplication::topLevelWidgets();
        if (QWidget* modal = QApplication::activeModalWidget()) candidates.prepend(modal);
        for (QWidget* widget : candidates) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible()) continue;
            const auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            shown_ = ShownChooser{QDir(dialog->directory()).canonicalPath(), edit ? edit->text() : QString()};
            timer_.stop();
            dialog->reject();
            return;
        }
    }
    QTimer timer_;
    std::optional<ShownChooser> shown_;
};

// The process's working folder is `dir` until the scope ends.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& dir) : before_(QDir::currentPath()) {
        QDir::setCurrent(QString::fromStdString(dir.string()));
    }
    ~WorkingFolder() { QDir::setCurrent(before_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    QString before_;
};

inline QString canonical_text(const std::filesystem::path& dir) {
    return QDir(QString::fromStdString(dir.string())).canonicalPath();
}

}  // namespace kvr::gui
