#pragma once
// WebAssembly modules that declare far more than their bytes hold: a function section listing functions one byte
// each, types, globals, passive data segments and table elements by the hundred thousand, data by the hundred
// megabytes, a function of a few
// bytes declaring millions of locals, functions sharing one type of thousands of parameters. Each is a few bytes
// to a few megabytes, written as binary directly; what the engine would make of it is many times larger.
#include <cstdint>
#include <string>
#include <vector>

namespace kvr::test {

namespace hostile_module_detail {

inline void leb(std::string& out, std::uint64_t v) {
    do {
        char byte = static_cast<char>(v & 0x7f);
        v >>= 7;
        if (v != 0) byte = static_cast<char>(byte | 0x80);
        out.push_back(byte);
    } while (v != 0);
}

inline void section(std::string& module, char id, const std::string& body) {
    module.push_back(id);
    leb(module, body.size());
    module += body;
}

// `count` as a vector's length followed by `count` copies of `entry`.
inline std::string repeated(std::uint64_t count, const std::string& entry) {
    std::string body;
    leb(body, count);
    body.reserve(body.size() + count * entry.size());
    for (std::uint64_t i = 0; i < count; ++i) body += entry;
    return body;
}

inline std::string header() { return std::string("\0asm\1\0\0\0", 8); }

// Type 0: () -> ().
inline std::string empty_type() { return repeated(1, std::string("\x60\x00\x00", 3)); }

}  // namespace hostile_module_detail

// `count` functions of type () -> () listed in the function section, with no code section.
inline std::string module_listing_functions(std::uint64_t count) {
    using namespace hostile_module_detail;
    std::string m = header();
    section(m, 1, empty_type());
    section(m, 3, repeated(count, std::string(1, '\0')));
    return m;
}

// `count` types () -> (i32): two entries each (the type and its result).
inline std::string module_of_types(std::uint64_t count) {
    using namespace hostile_module_detail;
    std::string m = header();
    section(m, 1, repeated(count, std::string("\x60\x00\x01\x7f", 4)));
    return m;
}

// `count` immutable i32 globals, each 0.
inline std::string module_of_globals(std::uint64_t count) {
    using namespace hostile_module_detail;
    std::string m = header();
    section(m, 6, repeated(count, std::string("\x7f\x00\x41\x00\x0b", 5)));
    return m;
}

// `count` empty passive data segments.
inline std::string module_of_data_segments(std::uint64_t count) {
    using namespace hostile_module_detail;
    std::string m = header();
    section(m, 11, repeated(count, std::string("\x01\x00", 2)));
    return m;
}

// One passive data segment of `bytes` zero bytes.
inline std::string module_of_data(std::uint64_t bytes) {
    using namespace hostile_module_detail;
    std::string segment = "\x01";
    leb(segment, bytes);
    segment.append(bytes, '\0');
    std::string m = header();
    section(m, 11, repeated(1, segment));
    return m;
}

// One function and one passive element segment naming it `count` times.
inline std::string module_of_table_elements(std::uint64_t count) {
    using namespace hostile_module_detail;
    std::string m = header();
    section(m, 1, empty_type());
    section(m, 3, repeated(1, std::string(1, '\0')));
    section(m, 9, repeated(1, std::string("\x01\x00", 2) + repeated(count, std::string(1, '\0'))));
    section(m, 10, repeated(1, std::string("\x02\x00\x0b", 3)));
    return m;
}

// One function and one passive element segment giving it `count` times as a reference expression.
inline std::string module_of_table_element_expressions(std::uint64_t count) {
    using namespace hostile_module_detail;
    std::string m = header();
    section(m, 1, empty_type());
    section(m, 3, repeated(1, std::string(1, '\0')));
    section(m, 9, repeated(1, std::string("\x05\x70", 2) + repeated(count, std::string("\xd2\x00\x0b", 3))));
    section(m, 10, repeated(1, std::string("\x02\x00\x0b", 3)));
    return m;
}

// One empty function declaring `locals` i32 locals (29 bytes for a hundred million).
inline std::string module_declaring_locals(std::uint64_t locals) {
    using namespace hostile_module_detail;
    std::string m = header();
    section(m, 1, empty_type());
    section(m, 3, repeated(1, std::string(1, '\0')));
    std::string body;
    leb(body, 1);
    leb(body, locals);
    body += "\x7f\x0b";
    std::string code;
    leb(code, 1);
    leb(code, body.size());
    code += body;
    section(m, 10, code);
    return m;
}

// `functions` empty functions sharing one type of `params` i32 parameters.
inline std::string module_of_wide_functions(std::uint64_t params, std::uint64_t functions) {
    using namespace hostile_module_detail;
    std::string m = header();
    section(m, 1, repeated(1, "\x60" + repeated(params, "\x7f") + std::string(1, '\0')));
    section(m, 3, repeated(functions, std::string(1, '\0')));
    section(m, 10, repeated(functions, std::string("\x02\x00\x0b", 3)));
    return m;
}

}  // namespace kvr::test
