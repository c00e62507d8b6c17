#include "common/qt_text/placeholders.h"

#include <QLocale>

#include "common/text_forms.h"

namespace kvr::placeholders {

QString fill(QStringView text, std::initializer_list<Value> values) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), i);
        if (open < 0) break;
        out += text.sliced(i, open - i);
        i = open + 1;
        const qsizetype close = text.indexOf(QLatin1Char('}'), i);
        const qsizetype next_open = text.indexOf(QLatin1Char('{'), i);
        if (close < 0 || (next_open >= 0 && next_open < close)) {
            out += QLatin1Char('{');  // opens no placeholder
            continue;
        }
        const QStringView key = text.sliced(i, close - i);
        const Value* found = nullptr;
        for (const Value& v : values) {
            if (key == QLatin1StringView(v.key)) {
                found = &v;
                break;
            }
        }
        if (found == nullptr) {
            out += QLatin1Char('{');
            continue;
        }
        out += found->value;
        i = close + 1;
    }
    out += text.sliced(i);
    return out;
}

namespace {

// A C-locale number's point and minus sign as the default locale writes them.
QString with_locale_signs(const std::string& c_text) {
    QString text = QString::fromStdString(c_text);
    const QLocale locale;
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    text.replace(QLatin1Char('-'), locale.negativeSign());
    return text;
}

}  // namespace

QString number(double value, int decimals) {
    // The digits as the program rounds them everywhere (half to even, text_forms), then the locale's signs.
    return with_locale_signs(text_forms::format_fixed(value, decimals));
}

QString number_g(double value, int precision) { return with_locale_signs(text_forms::format_g(value, precision)); }

}  // namespace kvr::placeholders
