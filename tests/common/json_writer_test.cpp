#include "common/json_writer.h"

#include "common/errors.h"
#include "python_reference_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

using kvr::json_writer::JsonStyle;
using nlohmann::ordered_json;
namespace jw = kvr::json_writer;

namespace {

JsonStyle style_named(std::string_view name) {
    static const std::map<std::string_view, JsonStyle> styles = {
        {"one_line(true)", jw::one_line(true)}, {"one_line(false)", jw::one_line(false)},
        {"indented(2)", jw::indented(2)},       {"indented(4, false)", jw::indented(4, false)},
        {"indented(0)", jw::indented(0)},       {"compact(true)", jw::compact(true)},
        {"compact(false)", jw::compact(false)},
    };
    return styles.at(name);
}

constexpr double INF = std::numeric_limits<double>::infinity();

}  // namespace

TEST(JsonDump, MatchesPythonJsonDumpsInEveryStyle) {
    for (const auto& c : reference::JSON_DUMPS) {
        const auto doc = ordered_json::parse(reference::JSON_DOCS[c.doc]);
        EXPECT_EQ(jw::dump(doc, style_named(c.style)), c.text) << "document " << c.doc << ", " << c.style;
    }
}

TEST(JsonDump, IndentedLayout) {
    ordered_json doc;
    doc["schema"] = 1;
    doc["app_version"] = "2026.11.6.0";
    doc["frame_times"] = {0.0, 0.5};
    doc["empty"] = ordered_json::object();
    doc["none"] = nullptr;
    EXPECT_EQ(jw::dump(doc, jw::indented(2)),
              "{\n"
              "  \"schema\": 1,\n"
              "  \"app_version\": \"2026.11.6.0\",\n"
              "  \"frame_times\": [\n"
              "    0.0,\n"
              "    0.5\n"
              "  ],\n"
              "  \"empty\": {},\n"
              "  \"none\": null\n"
              "}");  // no line feed after the final brace
}

TEST(JsonDump, KeyOrderIsKept) {
    ordered_json doc;
    doc["zeta"] = 1;
    doc["alpha"] = 2;
    doc["mid"] = 3;
    EXPECT_EQ(jw::dump(doc, jw::compact()), "{\"zeta\":1,\"alpha\":2,\"mid\":3}");
    EXPECT_EQ(jw::dump(doc, jw::one_line()), "{\"zeta\": 1, \"alpha\": 2, \"mid\": 3}");
}

TEST(JsonDump, NonFiniteTokens) {
    const ordered_json doc = {std::nan(""), INF, -INF, 1.0};
    EXPECT_EQ(jw::dump(doc, jw::one_line()), "[NaN, Infinity, -Infinity, 1.0]");
    EXPECT_EQ(jw::dump(ordered_json{{"gain_db", -INF}}, jw::compact()), "{\"gain_db\":-Infinity}");
}

TEST(JsonDump, NonFiniteRefusedWithoutAllowNan) {
    JsonStyle style = jw::compact();
    style.allow_nan = false;
    const double bad[] = {std::nan(""), INF, -INF};
    for (double v : bad) {
        EXPECT_THROW(jw::dump(ordered_json{{"x", {1, v}}}, style), kvr::InvalidValueError) << v;
    }
    EXPECT_EQ(jw::dump(ordered_json{{"x", 1.5}}, style), "{\"x\":1.5}");
}

TEST(JsonDump, StringEscapes) {
    struct Case {
        std::string text;
        bool ensure_ascii;
        std::string_view want;
    };
    const Case cases[] = {
        {"\U0001f600", true, "\"\\ud83d\\ude00\""},  // surrogate pair above U+FFFF
        {"\u00e9\u00b7", true, "\"\\u00e9\\u00b7\""},
        {"\u00e9\u00b7", false, "\"\u00e9\u00b7\""},
        {"\x7f", true, "\"\\u007f\""},  // DEL is outside printable ASCII
        {"\x7f", false, "\"\x7f\""},
        {std::string("a\0b", 3), true, "\"a\\u0000b\""},
        {"/", true, "\"/\""},  // the slash is not escaped
        {"a\xff"
         "b",
         true, "\"a\\ufffdb\""},  // undecodable bytes become U+FFFD
        {"a\xff"
         "b",
         false,
         "\"a\xef\xbf\xbd"
         "b\""},
        {"\xe2\x82"
         "A",
         true, "\"\\ufffdA\""},  // one U+FFFD per undecodable stretch
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jw::dump(ordered_json(c.text), jw::one_line(c.ensure_ascii)), c.want)
            << c.want << (c.ensure_ascii ? " ascii" : " utf-8");
    }
}

TEST(JsonDump, OutputReadsBack) {
    // Whatever bytes a string holds, the document parses again (the writer never emits lone surrogates or
    // invalid UTF-8).
    const ordered_json doc = {{"k\xff", "\xed\xa0\x80 \U0001f600"}, {"n", -0.0}, {"f", 0.1}};
    for (bool ascii : {true, false}) {
        const auto text = jw::dump(doc, jw::indented(2, ascii));
        ordered_json back;
        ASSERT_NO_THROW(back = ordered_json::parse(text)) << text;
        EXPECT_EQ(back["f"].get<double>(), 0.1);
        EXPECT_TRUE(std::signbit(back["n"].get<double>()));
    }
}

TEST(JsonDump, BinaryIsRefused) {
    const auto doc = ordered_json::binary({1, 2, 3});
    EXPECT_THROW(jw::dump(doc, jw::one_line()), kvr::InvalidValueError);
    EXPECT_THROW(jw::py_repr(doc), kvr::InvalidValueError);
}

TEST(PyRepr, MatchesPythonReprAndStr) {
    for (const auto& c : reference::PY_REPR) {
        const auto value = ordered_json::parse(c.json);
        EXPECT_EQ(jw::py_repr(value), c.repr) << c.json;
        EXPECT_EQ(jw::py_str(value), c.str) << c.json;
    }
}

TEST(PyRepr, NonFiniteFloats) { EXPECT_EQ(jw::py_repr(ordered_json{std::nan(""), INF, -INF}), "[nan, inf, -inf]"); }
