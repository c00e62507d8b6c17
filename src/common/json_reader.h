#pragma once
// The program's one JSON reader: every file, sidecar, index and header of JSON text is read through parse().
// It reads JSON text into an ordered_json value, accepting the bare tokens NaN, Infinity and -Infinity as
// numbers (the non-standard words the JSON writer of src/common writes for non-finite floats, which nlohmann's
// parser refuses). Member order is kept; a repeated key keeps its first position and takes its last value.
// Integers that fit 64 bits stay integers, others become floats. Strings must be valid UTF-8 (escaped
// surrogates must pair). Nesting is limited to MAX_DEPTH levels so hostile input cannot exhaust the stack;
// recursive walks over a value (the writer, py_repr) keep to the same limit. Callers wrap the failure in their
// own messages. Pure functions; any thread may call them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/errors.h"

namespace kvr::json_reader {

// The deepest nesting of arrays and objects a document may have (the top-level value is level 0).
inline constexpr int MAX_DEPTH = 512;

// The text is not one valid JSON value. what() is "invalid JSON: " and the reason; the reason names the problem
// and its byte offset ("nesting too deep at byte 513"), for readers that put it inside messages of their own.
class JsonParseError : public InvalidValueError {
public:
    explicit JsonParseError(const std::string& reason)
        : InvalidValueError("invalid JSON: " + reason), reason_(reason) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// The value of `text`; white space may surround it. Throws JsonParseError. `max_values` bounds what is built:
// every value counts one (a member's name does not), and a document holding more is refused ("more than N
// values at byte M") before its memory grows past them; a reader of files from outside passes its own bound.
nlohmann::ordered_json parse(std::string_view text, std::size_t max_values = SIZE_MAX);

// The deepest nesting of arrays and objects in `text`, counted without parsing it (a top-level array is 1): each
// "[" or "{" outside a string opens a level and each "]" or "}" closes one; a backslash inside a string skips
// the byte after it. Text that is no JSON gives what its brackets say. For readers whose limit is tighter than
// MAX_DEPTH, to refuse a document before parse() reads it.
int nesting_depth(std::string_view text);

// A value read as a yes/no setting: null, false, a zero number, an empty text, list or object are false;
// everything else is true.
bool truthy(const nlohmann::ordered_json& value);

}  // namespace kvr::json_reader
