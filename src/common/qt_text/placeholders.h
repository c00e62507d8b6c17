#pragma once
// Named placeholders in interface texts: "{name}" in a translated text (tr() or QCoreApplication::translate()
// at the call, where lupdate sees the text) is replaced by its value in one pass. A value is never searched for
// placeholders, so a value that holds another placeholder's name (a file named "{reason}.wav") shows as given.
// Pure functions; Qt Core only.
#include <initializer_list>

#include <QString>

namespace kvr::placeholders {

// One placeholder's value: `key` is the text between the braces, Latin-1, as written in the source text
// ("name", "pct:.0f", "hardware!r").
struct Value {
    const char* key;
    QString value;
};

// `text` with each "{key}" of `values` replaced by its value (every occurrence), in one left-to-right pass over
// `text`. A placeholder with no value, and a brace that opens no placeholder ("{{name}" keeps its first brace),
// stay as they are.
QString fill(QStringView text, std::initializer_list<Value> values);

// A number for a placeholder, with `decimals` digits after the point rounded half to even as text_forms rounds,
// written with the default locale's decimal point and minus sign (the interface language's, set on every
// language switch): "3,1" in French, "3.1" in English; no group separators.
QString number(double value, int decimals);
// A number as "%g" writes it (text_forms::format_g, `precision` significant digits), with the same locale signs:
// "0,9" in French for 0.9, "1e+06" for a million.
QString number_g(double value, int precision = 6);

}  // namespace kvr::placeholders
