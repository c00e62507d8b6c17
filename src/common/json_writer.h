#pragma once
// Writes JSON documents in the layouts the system's files and reports use, which follow Python's json.dumps:
// key order kept, chosen separators and indentation, floats in their shortest round-trip form (float_repr),
// optional NaN/Infinity tokens, optional escaping of every non-ASCII character as \uXXXX (surrogate pairs
// above U+FFFF). Pure functions; any thread may call them.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kvr::json_writer {

struct JsonStyle {
    // Spaces per level; absent writes everything on one line. With an indent, every member and element sits
    // on its own line, and an empty object or array stays "{}" / "[]".
    std::optional<int> indent;
    // Separator between items and between key and value. Python's defaults: ", " and ": " on one line,
    // "," and ": " when indented. Compact form: "," and ":".
    std::string item_separator = ", ";
    std::string key_separator = ": ";
    // Escape every character outside ASCII as \uXXXX (Python's ensure_ascii).
    bool ensure_ascii = true;
    // Write non-finite floats as NaN, Infinity, -Infinity; when false they raise InvalidValueError.
    bool allow_nan = true;
};

// Python's json.dumps(value, indent=n): indent n, separators "," and ": ", ASCII only.
JsonStyle indented(int indent, bool ensure_ascii = true);
// Python's json.dumps(value, separators=(",", ":")).
JsonStyle compact(bool ensure_ascii = true);

// The document text, with no line feed after it.
std::string dump(const nlohmann::ordered_json& value, const JsonStyle& style);

}  // namespace kvr::json_writer
