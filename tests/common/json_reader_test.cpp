// The one JSON reader: non-finite tokens, repeated keys, exact integers, UTF-8 and escape checks, refused
// texts, and the nesting limit it shares with the writer and py_repr (a value at the limit passes every one of
// them; one level more fails each with its own error, never a stack overflow).
#include "common/json_reader.h"

#include "common/errors.h"
#include "common/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace kvr::json_reader {
namespace {

using Json = nlohmann::ordered_json;

std::string nested(int levels, const std::string& inner = "0") {
    const auto n = static_cast<std::size_t>(levels);
    return std::string(n, '[') + inner + std::string(n, ']');
}

TEST(JsonReaderTest, ReadsNonFiniteTokensAndRefusesBrokenText) {
    const Json v = parse(R"( {"a":NaN,"b":[Infinity,-Infinity,1e400,-2,3.5],"a":1,"t":"\u00e9\ud83d\ude00"} )");
    EXPECT_EQ(v.dump(), "{\"a\":1,\"b\":[null,null,null,-2,3.5],\"t\":\"\u00e9\U0001F600\"}");
    EXPECT_TRUE(std::isinf(v.at("b").at(0).get<double>()));
    EXPECT_LT(v.at("b").at(1).get<double>(), 0.0);
    EXPECT_TRUE(std::isnan(parse("NaN").get<double>()));
    for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "01", "\"\\ud800\"", "\"\xC3\"", "nan", "1 2", "\"\x01\""}) {
        EXPECT_THROW(parse(bad), JsonParseError) << bad;
    }
    EXPECT_THROW(parse(std::string(100000, '[')), JsonParseError);
}

TEST(JsonReaderTest, RepeatedKeysKeepTheFirstPlaceAndTheLastValue) {
    const Json v = parse(R"({"b": 1, "a": 2, "b": [3], "c": 4, "a": "x"})");
    EXPECT_EQ(v.dump(), R"({"b":[3],"a":"x","c":4})");
}

TEST(JsonReaderTest, IntegersStayExactAndOthersBecomeFloats) {
    const Json v = parse("[9223372036854775807, -9223372036854775808, 9223372036854775808, 1.0, 1e2, -0]");
    EXPECT_TRUE(v[0].is_number_integer());
    EXPECT_EQ(v[0].get<std::int64_t>(), INT64_MAX);
    EXPECT_EQ(v[1].get<std::int64_t>(), INT64_MIN);
    EXPECT_TRUE(v[2].is_number_float());
    EXPECT_EQ(v[2].get<double>(), 9223372036854775808.0);
    EXPECT_TRUE(v[3].is_number_float());
    EXPECT_TRUE(v[4].is_number_float());
    EXPECT_TRUE(v[5].is_number_integer());
}

TEST(JsonReaderTest, FailuresNameTheProblemAndItsByte) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"\"\\udc00\"", "invalid JSON: lone low surrogate at byte 7"},
        {"\"\\ud800x\"", "invalid JSON: lone high surrogate at byte 7"},
        {"[1 2]", "invalid JSON: expected ']' at byte 3"},
        {"\"\xED\xA0\x80\"", "invalid JSON: invalid UTF-8 at byte 1"},
    };
    for (const auto& c : cases) {
        try {
            parse(c.text);
            ADD_FAILURE() << c.text;
        } catch (const JsonParseError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
    try {
        parse(nested(100000));
        ADD_FAILURE();
    } catch (const JsonParseError& e) {
        EXPECT_EQ(std::string(e.what()), "invalid JSON: nesting too deep at byte " + std::to_string(MAX_DEPTH + 1));
    }
}

TEST(JsonReaderTest, TheNestingLimitHoldsForTheReaderTheWriterAndRepr) {
    const Json deepest = parse(nested(MAX_DEPTH));
    EXPECT_EQ(json_writer::dump(deepest, json_writer::compact()), nested(MAX_DEPTH));
    EXPECT_EQ(json_writer::py_repr(deepest), nested(MAX_DEPTH));
    EXPECT_THROW(parse(nested(MAX_DEPTH + 1)), JsonParseError);
    EXPECT_THROW(parse("{\"a\":" + nested(MAX_DEPTH) + "}"), JsonParseError);

    // A value built in memory one level deeper than any document may be.
    Json deeper = Json::array({deepest});
    EXPECT_THROW(json_writer::dump(deeper, json_writer::compact()), InvalidValueError);
    EXPECT_THROW(json_writer::py_repr(deeper), InvalidValueError);
    EXPECT_THROW(json_writer::py_str(deeper), InvalidValueError);
    // And far deeper: still an error, not a stack overflow.
    Json very_deep = Json::array();
    Json* innermost = &very_deep;
    for (int i = 0; i < 100000; ++i) {
        innermost->push_back(Json::array());
        innermost = &innermost->back();
    }
    EXPECT_THROW(json_writer::py_repr(very_deep), InvalidValueError);
    EXPECT_THROW(json_writer::dump(very_deep, json_writer::indented(2)), InvalidValueError);
}

// The depth counted without parsing: the deepest level of brackets outside strings (escapes inside them
// skipped), whatever the text's validity, for readers whose limit is tighter than the parser's.
TEST(JsonNestingDepth, CountsTheDeepestBracketsOutsideStrings) {
    struct Case {
        std::string text;
        int depth;
    };
    const Case cases[] = {
        {"", 0},
        {"42", 0},
        {"\"[{\"", 0},  // brackets in a string
        {"[]", 1},
        {"{\"a\": [[1]], \"b\": [[[2]]]}", 4},  // the deepest branch, not the sum
        {"[[]] [[[]]]", 3},                     // text after a value counts as well
        {"[\"\\\"]\", [[]]]", 3},               // an escaped quote keeps the string open past its bracket
        {"[\"\\\\\", [[]]]", 3},                // an escaped backslash closes it
        {"[[[", 3},                             // never closed
    };
    for (const Case& c : cases) EXPECT_EQ(nesting_depth(c.text), c.depth) << c.text;
    EXPECT_EQ(nesting_depth(nested(MAX_DEPTH)), MAX_DEPTH);
}

}  // namespace
}  // namespace kvr::json_reader

namespace kvr::json_reader {
namespace {

// The values bound counts every value (members' names do not count) and refuses past it; a document of many
// members reads in time linear in its length, a repeated name keeping its first place and its last value.
TEST(JsonReaderTest, TheValuesBoundAndManyMembers) {
    const std::pair<const char*, std::size_t> within[] = {
        {"1", 1}, {"[]", 1}, {"[1,2]", 3}, {"{\"a\":[true,null]}", 4}, {"{\"a\":1,\"a\":2}", 3}};
    for (const auto& [text, values] : within) {
        EXPECT_NO_THROW(parse(text, values)) << text;
        EXPECT_THROW(parse(text, values - 1), JsonParseError) << text;
    }
    try {
        parse("[0,0,0,0]", 3);
        FAIL() << "no refusal";
    } catch (const JsonParseError& e) {
        EXPECT_EQ(e.reason(), "more than 3 values at byte 5");
    }
    std::string many = "{";
    constexpr int MEMBERS = 200000;
    for (int i = 0; i < MEMBERS; ++i) many += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    many += "\"k0\":-1}";
    const Json object = parse(many);
    ASSERT_EQ(object.size(), static_cast<std::size_t>(MEMBERS));
    EXPECT_EQ(object.begin().key(), "k0");
    EXPECT_EQ(object.begin().value(), -1);
    EXPECT_EQ(object.get_ref<const Json::object_t&>().back().first, "k" + std::to_string(MEMBERS - 1));
}

TEST(JsonTruthy, YesNoSettingsReadAsTheirWritersMeanThem) {
    const std::pair<const char*, bool> cases[] = {
        {"null", false},     {"false", false},
        {"true", true},      {"0", false},
        {"-0.0", false},     {"2", true},
        {"0.5", true},       {"\"\"", false},
        {"\"0\"", true},     {"[]", false},
        {"[0]", true},       {"{}", false},
        {"{\"a\":0}", true}, {"18446744073709551615", true},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(truthy(parse(text)), expected) << text;
}

}  // namespace
}  // namespace kvr::json_reader
