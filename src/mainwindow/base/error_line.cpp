#include "mainwindow/base/error_line.h"

#include <QCoreApplication>

#include <algorithm>

#include "common/qt_text/placeholders.h"

namespace kvr::gui {

bool ErrorLine::clear_before(std::uint64_t mark) {
    const auto before = entries_.size();
    std::erase_if(entries_, [mark](const Entry& entry) { return entry.mark < mark; });
    return entries_.size() != before;
}

bool ErrorLine::withdraw(const std::string& subject) {
    if (subject.empty()) return false;
    const auto before = entries_.size();
    std::erase_if(entries_, [&subject](const Entry& entry) { return entry.subject == subject; });
    return entries_.size() != before;
}

QStringList ErrorLine::texts() const {
    QStringList out;
    for (const Entry& entry : entries_) out.append(entry.text.text());
    return out;
}

QString ErrorLine::summary() const {
    if (entries_.empty()) return {};
    if (entries_.size() == 1) return entries_.front().text.text();
    return placeholders::fill(QCoreApplication::translate("MainWindow", "{count} problems; the latest: {text}"),
                              {{"count", QString::number(count())}, {"text", entries_.back().text.text()}});
}

bool ErrorLine::reword() {
    bool changed = false;
    for (Entry& entry : entries_) changed = entry.text.reword() || changed;
    return changed;
}

}  // namespace kvr::gui
