#pragma once
// Reads JSON text into an ordered_json value, accepting the bare tokens NaN, Infinity and -Infinity as numbers
// (the non-standard words the JSON writer of src/common writes for non-finite floats, which nlohmann's parser
// refuses). Member order is kept; a repeated key keeps its first position and takes its last value.
// Integers that fit 64 bits stay integers, others become floats. Strings must be valid UTF-8 (escaped
// surrogates must pair). Nesting is limited to 512 levels so hostile input cannot exhaust the stack.
// Pure functions; any thread may call them.
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/errors.h"

namespace kvr::json_reader {

// The text is not one valid JSON value (the message names the problem and its byte offset).
class JsonParseError : public InvalidValueError {
public:
    explicit JsonParseError(const std::string& message) : InvalidValueError(message) {}
};

// The value of `text`; white space may surround it. Throws JsonParseError.
nlohmann::ordered_json parse(std::string_view text);

}  // namespace kvr::json_reader
