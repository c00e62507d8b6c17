#pragma once
// Text forms that messages, reports and files quote byte for byte: Python's float repr, printf's %g family,
// the quoted form of a text, and round-half-even. Pure functions; any thread may call them.
#include <string>
#include <string_view>

namespace kvr::text_forms {

// Python's repr of a float: the shortest decimal text that reads back to the same double, always with a
// fraction or an exponent: "1.0", "0.1", "1e-05", "1e+16", "1.5e+300", "inf", "-inf", "nan", "-0.0".
// Fixed notation for decimal exponents -4..15, scientific (at least two exponent digits) outside.
std::string float_repr(double value);

// printf's %g with the given precision (significant digits, default 6): "10", "0.707", "1e+06", "inf".
// With `plus`, the sign is always written, as %+g: "+3", "+0", "-2".
std::string format_g(double value, int precision = 6, bool plus = false);

// printf's %+g.
inline std::string format_signed_g(double value) { return format_g(value, 6, true); }

// The quoted form of a text (UTF-8 in, UTF-8 out), as Python's repr of a str: between single quotes, or
// double quotes when the text holds a single quote and no double quote. Inside, a backslash is doubled,
// the delimiting quote is escaped, tab, line feed and carriage return are \t, \n and \r, and any other
// character that is not printable (control and format characters, separators other than the ASCII space,
// surrogates, private-use and unassigned code points) is written as \xhh below 0x100, \uhhhh below 0x10000,
// else \Uhhhhhhhh (lower-case hex). Printable characters, non-ASCII ones included, stand as they are.
// Bytes that are not valid UTF-8 are each written as \xhh.
std::string quoted(std::string_view text);

// Python's round(value, ndigits) for floats: the decimal value nearest to `value` with `ndigits` digits after
// the point, ties (exact in binary) to even, read back as a double. ndigits may be negative.
// Non-finite values are returned unchanged.
double round_half_even(double value, int ndigits = 0);

// Python's int(round(value)): nearest integer, ties to even. The caller guarantees a finite value in range.
long long round_half_even_to_int(double value);

// Decodes UTF-8 and replaces every undecodable sequence with U+FFFD, as Python's errors="replace".
std::string utf8_replace_invalid(std::string_view bytes);

// Python's str.strip() for ASCII white space (space, \t, \n, \r, \v, \f) and the Unicode white space
// characters Python strips.
std::string strip(std::string_view text);

// Python's str.lower() restricted to ASCII letters (the forms quoted by the specification are ASCII).
std::string ascii_lower(std::string_view text);

}  // namespace kvr::text_forms
