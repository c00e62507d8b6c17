#include "mainwindow/widgets/drop_targets.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "config/vantrel_config.h"
#include "mainwindow/base/gui_constants.h"
#include "mainwindow/widgets/drop_targets_internal.h"
#include "plugins/plugin_archive.h"

namespace kvr::gui {

namespace {

// Drag enter and drag move: accept the proposed action only while the drag holds something acceptable.
void accept_if_droppable(QDropEvent* event) {
    if (!_dropped_paths_from_mime(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

// A drop: hands the accepted paths to `deliver`, or refuses the drop.
void deliver_drop(QDropEvent* event, const std::function<void(const QStringList&)>& deliver) {
    const QStringList paths = _dropped_paths_from_mime(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    deliver(paths);
    event->acceptProposedAction();
}

}  // namespace

bool is_plugin_path(const QString& path) {
    if (plugin_archive::is_plugin_archive(std::filesystem::path(path.toStdString()))) return true;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty()) return false;
    const std::string dotted = "." + suffix.toStdString();
    return std::find(plugin_archive::PLUGIN_SUFFIXES.begin(), plugin_archive::PLUGIN_SUFFIXES.end(), dotted) !=
           plugin_archive::PLUGIN_SUFFIXES.end();
}

bool is_ziz_path(const QString& path) {
    return path.toLower().endsWith(QStringLiteral(".ziz")) && vantrel_config::dev_channel();
}

QStringList _dropped_paths_from_mime(const QMimeData* mime) {
    QStringList accepted;
    if (!mime || !mime->hasUrls()) return accepted;
    for (const QUrl& url : mime->urls()) {
        const QString path = url.toLocalFile();
        if (path.isEmpty()) continue;
        // A path that is no regular file (a folder, a special file, one gone missing) is taken too, so that
        // the batch says why it is not opened.
        const QFileInfo info(path);
        if (!info.isFile() || is_recording_name(path.toStdString()) || is_plugin_path(path) || is_ziz_path(path))
            accepted << path;
    }
    return accepted;
}

EmptyHintWidget::EmptyHintWidget(std::function<void(const QStringList&)> on_drop)
    : QWidget(nullptr), on_drop_(std::move(on_drop)) {
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    empty_label_ = new QLabel(
        QCoreApplication::translate("_EmptyHintWidget", "Drag a .wav or .flac file here\nor click Load Recording"),
        this);
    empty_label_->setAlignment(Qt::AlignCenter);
    empty_label_->setStyleSheet(QStringLiteral("color: #666; font-style: italic; font-size: 18pt;"));
    layout->addWidget(empty_label_, 1, Qt::AlignCenter);
}

void EmptyHintWidget::dragEnterEvent(QDragEnterEvent* event) { accept_if_droppable(event); }
void EmptyHintWidget::dragMoveEvent(QDragMoveEvent* event) { accept_if_droppable(event); }
void EmptyHintWidget::dropEvent(QDropEvent* event) {
    deliver_drop(event, [this](const QStringList& paths) {
        if (on_drop_) on_drop_(paths);
    });
}

ScrollContent::ScrollContent() : QWidget(nullptr) { setAcceptDrops(true); }

void ScrollContent::dragEnterEvent(QDragEnterEvent* event) { accept_if_droppable(event); }
void ScrollContent::dragMoveEvent(QDragMoveEvent* event) { accept_if_droppable(event); }
void ScrollContent::dropEvent(QDropEvent* event) {
    deliver_drop(event, [this](const QStringList& paths) { Q_EMIT files_dropped(paths); });
}

bool _widget_alive(const QPointer<QWidget>& widget) { return !widget.isNull(); }

}  // namespace kvr::gui
