#pragma once

// The one wrapper the GUI folders use where a UTF-8 std::string (or any text view) meets a Qt call.

#include <QString>

#include <string_view>

namespace kvr {

inline QString qstr(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace kvr
