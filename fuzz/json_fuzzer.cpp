// The JSON reader on any bytes: a value or JsonParseError, never a crash, a hang or a deep recursion.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)kvr::json_reader::parse(text);
    } catch (const kvr::json_reader::JsonParseError&) {}
    return 0;
}
