#pragma once
// Text forms that messages, reports and files quote byte for byte, following Python 3: float repr, the %g and
// %.Nf families, the quoted form of a text (repr of a str), True/False, bracketed lists, round-half-even, and a
// few str helpers. Pure functions of their arguments, no locale; any thread may call them.
#include <concepts>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>

namespace kvr::text_forms {

// Python's repr (and str) of a float: the shortest decimal text that reads back to the same double, always
// with a fraction or an exponent: "1.0", "0.1", "100.0", "1e-05", "1e+16", "1.5e+300", "5e-324", "-0.0",
// "inf", "-inf", "nan". Positional when the decimal exponent of the first digit is -4..15, otherwise
// d[.ddd]e±XX with at least two exponent digits. A float32 value is written as the double it widens to.
std::string float_repr(double value);

// printf's %.{precision}g as Python writes it ("%g" % x, format(x, "g")): "10", "0.707", "1e+06", "-24",
// "1.99526227" (precision 9), "inf", "nan". With `plus` the sign is always written, as %+g: "+3", "+0",
// "-2". NaN never carries a minus sign. A precision below 1 counts as 1.
std::string format_g(double value, int precision = 6, bool plus = false);

// printf's %+g.
inline std::string format_signed_g(double value) { return format_g(value, 6, true); }

// Fixed notation with `decimals` digits after the point, as Python's format(x, ".{decimals}f") and
// "%.{decimals}f": the exact binary value rounded to nearest, exact ties to even ("0.1", "-0.0", "2" for 2.5
// with 0 decimals, "inf", "nan"). With `plus` the sign is always written (".2f" vs "+.2f"). Negative
// `decimals` count as 0.
std::string format_fixed(double value, int decimals, bool plus = false);

// Python's str of a bool: "True" or "False".
inline std::string bool_text(bool value) { return value ? "True" : "False"; }

// Python's str of None, the display form of an absent value.
inline constexpr std::string_view NONE_TEXT = "None";

// The quoted form of a text (UTF-8 in, UTF-8 out), as Python's repr of a str: between single quotes, or double
// quotes when the text holds a single quote and no double quote. Inside, a backslash is doubled, the delimiting
// quote is escaped, tab, line feed and carriage return are \t, \n and \r, and any other character that is not
// printable (control and format characters, separators other than the ASCII space, surrogates, private-use and
// unassigned code points, per the ICU character database) is written as \xhh below 0x100, \uhhhh below 0x10000,
// else \Uhhhhhhhh (lower-case hex). Printable characters, non-ASCII ones included, stand as they are.
// Bytes that are not valid UTF-8 are each written as \udchh, which is how Python shows the undecodable bytes
// of a file name or command-line argument (its "surrogateescape" decoding): b"\xff" -> '\udcff'.
std::string quoted(std::string_view text);

// Python's repr of a list whose elements are bools ("True"), integers (decimal), floating-point numbers
// (float_repr), texts (quoted), optionals of these ("None" when empty) or nested ranges of these:
// "[0, 2]", "[0.0012, 0.0031]", "['a', 'b']", "[]". Elements are separated by ", ".
template <std::ranges::input_range Range>
std::string list_repr(const Range& items);

// Python's round(value, ndigits) for floats: the decimal value nearest to the exact binary `value` with
// `ndigits` digits after the point (ndigits may be negative: -1 rounds to tens), exact ties to even, read back
// as a double: round_half_even(2.675, 2) == 2.67, round_half_even(0.125, 2) == 0.12, round_half_even(25, -1)
// == 20. The sign of a zero result is kept (-0.04 -> -0.0). Non-finite values and ndigits > 323 return
// `value`; ndigits < -308 give a zero of value's sign. Throws InvalidValueError("rounded value too large to
// represent") when the result overflows (1.7976931348623157e308 at -308).
double round_half_even(double value, int ndigits = 0);

// Python's int(round(value)): the nearest integer, exact ties to even (0.5 -> 0, 1.5 -> 2, -2.5 -> -2).
// Throws InvalidValueError for NaN, infinities and values outside the range of long long.
long long round_half_even_to_int(double value);

// Python's bytes.decode("utf-8", errors="replace"): every undecodable stretch (a maximal subpart of a
// sequence, or one byte) becomes one U+FFFD; valid input is returned unchanged.
std::string utf8_replace_invalid(std::string_view bytes);

// Python's str.strip() with no argument: removes leading and trailing white space as Python defines it
// (ASCII \t \n \v \f \r, space, \x1c-\x1f, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F,
// U+205F, U+3000). Invalid UTF-8 bytes count as non-space.
std::string strip(std::string_view text);

// Python's str.lower() restricted to ASCII letters; other bytes are copied unchanged.
std::string ascii_lower(std::string_view text);

// Python's str.replace(from, to): every non-overlapping occurrence of `from`, left to right, replaced by `to`.
// The replacement is not searched again. An empty `from` (which Python expands between every character)
// returns the text unchanged.
std::string replace_all(std::string text, std::string_view from, std::string_view to);

// ---- Implementation of the templates ----

namespace detail {

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class T>
std::string item_repr(const T& item) {
    if constexpr (std::same_as<T, char>) {
        static_assert(sizeof(T) == 0, "list_repr: pass texts as std::string elements, not ranges of char");
    } else if constexpr (std::same_as<T, bool>) {
        return bool_text(item);
    } else if constexpr (std::integral<T>) {
        return std::to_string(item);
    } else if constexpr (std::floating_point<T>) {
        return float_repr(static_cast<double>(item));
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
        return quoted(std::string_view(item));
    } else if constexpr (is_optional<T>::value) {
        return item ? item_repr<typename T::value_type>(*item) : std::string(NONE_TEXT);
    } else if constexpr (std::ranges::input_range<T>) {
        return list_repr(item);
    } else {
        static_assert(sizeof(T) == 0, "list_repr: element type has no Python-style text form");
    }
}

}  // namespace detail

template <std::ranges::input_range Range>
std::string list_repr(const Range& items) {
    using Item = std::remove_cvref_t<std::ranges::range_value_t<Range>>;
    std::string out = "[";
    bool first = true;
    for (auto&& item : items) {
        if (!first) out += ", ";
        first = false;
        out += detail::item_repr<Item>(item);
    }
    out += ']';
    return out;
}

}  // namespace kvr::text_forms
