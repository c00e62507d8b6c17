#pragma once
// Text shown in rich text (labels, tooltips) escaped first, as Python's html.escape: "&" then "<", ">", the
// double quote and the apostrophe become character references. Pure function; any thread.
#include <QString>

namespace kvr::views {

inline QString html_escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '&': out += QStringLiteral("&amp;"); break;
            case '<': out += QStringLiteral("&lt;"); break;
            case '>': out += QStringLiteral("&gt;"); break;
            case '"': out += QStringLiteral("&quot;"); break;
            case '\'': out += QStringLiteral("&#x27;"); break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace kvr::views
