#include "common/qt_text/placeholders.h"

#include <gtest/gtest.h>

#include <string>

namespace kvr::placeholders {
namespace {

struct Case {
    const char* what;
    const char* text;
    std::initializer_list<Value> values;
    const char* expected;
};

TEST(Placeholders, FillEachPlaceholderOnceAndNeverRescanAValue) {
    const Case cases[] = {
        {"a value holding a later placeholder's name shows as given",
         "Skipped {filename}: {reason}",
         {{"filename", QStringLiteral("{reason}.wav")}, {"reason", QStringLiteral("too short")}},
         "Skipped {reason}.wav: too short"},
        {"a value holding an earlier placeholder's name shows as given",
         "{a} then {b}",
         {{"a", QStringLiteral("1")}, {"b", QStringLiteral("{a}")}},
         "1 then {a}"},
        {"a value holding its own placeholder is not filled again",
         "<{name}>",
         {{"name", QStringLiteral("{name}{name}")}},
         "<{name}{name}>"},
        {"a repeated placeholder is filled at every occurrence",
         "{n} of {n} ({n})",
         {{"n", QStringLiteral("3")}},
         "3 of 3 (3)"},
        {"a placeholder with no value stays", "{a} and {b}", {{"a", QStringLiteral("x")}}, "x and {b}"},
        {"no values at all leave the text as it is", "{a} {b:.1f}", {}, "{a} {b:.1f}"},
        {"adjacent placeholders", "{a}{b}", {{"a", QStringLiteral("x")}, {"b", QStringLiteral("y")}}, "xy"},
        {"a doubled opening brace keeps its first brace", "{{a}}", {{"a", QStringLiteral("x")}}, "{x}"},
        {"a brace that closes nothing stays", "} {a {", {{"a", QStringLiteral("x")}}, "} {a {"},
        {"an opening brace before a placeholder stays", "{ {a}", {{"a", QStringLiteral("x")}}, "{ x"},
        {"a key with a format part is matched whole",
         "{pct:.0f} % of {pct}",
         {{"pct:.0f", QStringLiteral("42")}},
         "42 % of {pct}"},
        {"an empty value removes the placeholder", "[{extra}]", {{"extra", QString()}}, "[]"},
        {"a value given for no placeholder changes nothing", "plain", {{"a", QStringLiteral("x")}}, "plain"},
        {"text outside ASCII around a placeholder",
         "Analyzing {name}\u2026",
         {{"name", QStringLiteral("take \u00e9")}},
         "Analyzing take \u00e9\u2026"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fill(QString::fromUtf8(c.text), c.values).toStdString(), std::string(c.expected)) << c.what;
    }
}

TEST(Placeholders, TheFirstValueOfARepeatedKeyWins) {
    EXPECT_EQ(fill(u"{a}", {{"a", QStringLiteral("first")}, {"a", QStringLiteral("second")}}), QStringLiteral("first"));
}

}  // namespace
}  // namespace kvr::placeholders
