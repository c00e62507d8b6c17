#pragma once
// Writes JSON documents in the layouts the system's files and reports use, which follow Python's json.dumps,
// and gives Python's repr/str of JSON values for messages. Key order is kept (ordered_json), never sorted.
// Pure functions; any thread may call them.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace kvr::json_writer {

// The layout of a document. Use the factories below for the usual layouts.
struct JsonStyle {
    // Spaces per level; absent writes everything on one line. With an indent (0 included), every member and
    // element sits on a line of its own, indented `indent` spaces per level, and an empty object or array
    // stays "{}" / "[]".
    std::optional<int> indent;
    // Written between two members or elements (before the line break when indented) and between a key and
    // its value. The defaults are Python's one-line ones.
    std::string item_separator = ", ";
    std::string key_separator = ": ";
    // Escape every character outside printable ASCII (and DEL) as \uxxxx, a surrogate pair above U+FFFF
    // (Python's ensure_ascii). When false, non-ASCII characters are written as UTF-8 and only the quote, the
    // backslash and control characters below 0x20 are escaped.
    bool ensure_ascii = true;
    // Write non-finite floats as the bare tokens NaN, Infinity, -Infinity; when false they raise
    // InvalidValueError (Python's allow_nan).
    bool allow_nan = true;
};

// json.dumps(value): one line, ", " between items and ": " after keys: {"a": [1, 2.5], "b": {}}.
JsonStyle one_line(bool ensure_ascii = true);
// json.dumps(value, indent=n): n spaces per level, "," at line ends and ": " after keys.
JsonStyle indented(int indent, bool ensure_ascii = true);
// json.dumps(value, separators=(",", ":")): one line, no blanks: {"a":[1,2.5],"b":{}}.
JsonStyle compact(bool ensure_ascii = true);

// The document text, with no line feed after it (callers that want one append it). Floats are written in their
// shortest round-trip form (text_forms::float_repr: 10.0, 0.5, 1e-05, 1e+16), integers in decimal, strings
// with \" \\ \n \r \t \b \f and \u00xx for other control characters (lower-case hex). Text that is not valid
// UTF-8 has each undecodable stretch written as U+FFFD, so the output always reads back as JSON.
// Throws InvalidValueError for a non-finite float when !style.allow_nan, for binary values, and for a value
// nested deeper than json_reader::MAX_DEPTH.
std::string dump(const nlohmann::ordered_json& value, const JsonStyle& style);

// Python's repr of the value json.loads would give: None, True, False, integers in decimal, floats as
// float_repr (nan, inf), texts in quoted form, lists "[1, 'a']", objects "{'k': 1.0}" (keys quoted, ", "
// between members), empty ones "[]" and "{}". Throws InvalidValueError for binary values and for a value nested
// deeper than json_reader::MAX_DEPTH.
std::string py_repr(const nlohmann::ordered_json& value);

// Python's str of that value: as py_repr, except that a text at the top level stands as it is
// ("abc", not "'abc'"); texts inside lists and objects are still quoted.
std::string py_str(const nlohmann::ordered_json& value);

}  // namespace kvr::json_writer
