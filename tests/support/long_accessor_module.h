#pragma once
// A valid plugin module whose one interface accessor is a single straight run of `steps` additions (local.get,
// i32.const, i32.add, local.set: 8 bytes each), with the exports every plugin module has. 750,000 steps make a
// module of about 6 MB, cheap for an interpreter to run (no loop) and hard for the compiled tier's system compiler,
// which meets one function of millions of instructions. Written as binary directly, in milliseconds.
#include <cstdint>
#include <string_view>
#include <vector>

namespace kvr::test {

namespace long_accessor_detail {

inline void leb(std::vector<std::uint8_t>& out, std::uint64_t v) {
    do {
        std::uint8_t byte = v & 0x7f;
        v >>= 7;
        if (v != 0) byte |= 0x80;
        out.push_back(byte);
    } while (v != 0);
}

inline void name(std::vector<std::uint8_t>& out, std::string_view text) {
    leb(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

inline void section(std::vector<std::uint8_t>& module, std::uint8_t id, const std::vector<std::uint8_t>& body) {
    module.push_back(id);
    leb(module, body.size());
    module.insert(module.end(), body.begin(), body.end());
}

}  // namespace long_accessor_detail

inline std::vector<std::uint8_t> long_accessor_module(std::uint32_t steps) {
    using namespace long_accessor_detail;
    std::vector<std::uint8_t> m = {0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00};
    // Types: 0 (i32, i32) -> i32 (calloc), 1 (i32) -> () (free and the accessor).
    section(m, 1, {0x02, 0x60, 0x02, 0x7f, 0x7f, 0x01, 0x7f, 0x60, 0x01, 0x7f, 0x00});
    section(m, 3, {0x03, 0x00, 0x01, 0x01});  // calloc, free, accessor
    section(m, 4, {0x01, 0x70, 0x00, 0x01});  // a funcref table of one element
    section(m, 5, {0x01, 0x00, 0x02});        // a memory of two pages
    std::vector<std::uint8_t> exports = {0x05};
    const struct {
        std::string_view text;
        std::uint8_t kind;
        std::uint8_t index;
    } exported[] = {{"memory", 2, 0},
                    {"__indirect_function_table", 1, 0},
                    {"calloc", 0, 0},
                    {"free", 0, 1},
                    {"long_get_abi_interface", 0, 2}};
    for (const auto& e : exported) {
        name(exports, e.text);
        exports.push_back(e.kind);
        exports.push_back(e.index);
    }
    section(m, 7, exports);
    std::vector<std::uint8_t> accessor = {0x01, 0x01, 0x7f};  // one i32 local
    accessor.reserve(accessor.size() + std::size_t{8} * steps + 1);
    for (std::uint32_t k = 0; k < steps; ++k) {
        const std::uint32_t addend = 64 + k % 8000;  // a two-byte immediate
        accessor.insert(accessor.end(), {0x20, 0x01, 0x41});
        leb(accessor, addend);
        accessor.insert(accessor.end(), {0x6a, 0x21, 0x01});
    }
    accessor.push_back(0x0b);
    std::vector<std::uint8_t> code = {0x03};
    const std::vector<std::uint8_t> calloc_body = {0x00, 0x41, 0x80, 0x08, 0x0b};  // answers 1024
    const std::vector<std::uint8_t> free_body = {0x00, 0x0b};
    for (const std::vector<std::uint8_t>* body :
         {&calloc_body, &free_body, static_cast<const std::vector<std::uint8_t>*>(&accessor)}) {
        leb(code, body->size());
        code.insert(code.end(), body->begin(), body->end());
    }
    section(m, 10, code);
    return m;
}

}  // namespace kvr::test
