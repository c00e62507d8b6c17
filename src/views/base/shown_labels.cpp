#include "views/base/shown_labels.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include "common/qt_text/placeholders.h"
#include "registry/kit_registry.h"

namespace kvr::views {

QString shown_source_label(const QString& label) {
    static const QRegularExpression channel(QStringLiteral("^Channel (\\d+)$"));
    if (const QRegularExpressionMatch m = channel.match(label); m.hasMatch())
        return placeholders::fill(QCoreApplication::translate("ProcessorPane", "Channel {n}"), {{"n", m.captured(1)}});
    if (label ==
        QLatin1String(kit_registry::EXTERNAL_LABEL.data(), static_cast<qsizetype>(kit_registry::EXTERNAL_LABEL.size())))
        return QCoreApplication::translate("ProcessorPane", "External");
    return QCoreApplication::translate("ProcessorPane", label.toUtf8().constData());
}

}  // namespace kvr::views
