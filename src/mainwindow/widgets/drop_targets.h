#pragma once
// The main window's two drop surfaces (the empty-window hint and the card area's scroll content), the filter
// that decides which dropped files they take, and the liveness test of widgets the toolkit may destroy on its
// own. Accepted: existing local ".wav" and ".flac" files, plugin files and archives, and on the development
// channel ".ziz" calibrations, letter case ignored; paths stay as the toolkit gives them, in URL order,
// duplicates kept. GUI thread only; the filter checks the file system at every drag event.
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QMimeData;

namespace kvr::gui {

// File > Load Plugin takes it: a plugin archive by name, or a plugin file suffix.
bool is_plugin_path(const QString& path);
// A ".ziz" calibration while the development channel is on.
bool is_ziz_path(const QString& path);

// The large hint shown while no recording is loaded; a drop on it goes to the stored callback.
class EmptyHintWidget : public QWidget {
    Q_OBJECT
public:
    explicit EmptyHintWidget(std::function<void(const QStringList&)> on_drop);

    std::function<void(const QStringList&)> on_drop_;
    QLabel* empty_label_ = nullptr;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The card area's content widget; a drop anywhere on it that no card takes is emitted as `files_dropped`.
class ScrollContent : public QWidget {
    Q_OBJECT
public:
    ScrollContent();

Q_SIGNALS:
    void files_dropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace kvr::gui
