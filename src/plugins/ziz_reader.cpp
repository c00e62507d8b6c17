// The strict .ziz reader: a hand-written scanner (no regular expressions, no recursion), the token reader,
// the declaration reader and the building of the record. It accepts exactly the generator's shape, with any
// white space and comments and fields in any order, and refuses everything else with a ZizError that names
// the file and the line. White space, digits and names are ASCII (the generator writes ASCII only). A parser:
// longer than the usual file, as its four stages read best together.
#include <locale.h>
#include <stdlib.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <variant>

#include "common/text_forms.h"
#include "common/unicode.h"
#include "plugins/ziz_calib.h"
#include "plugins/ziz_calib_internal.h"

namespace kvr::ziz_calib {

namespace detail {

namespace {

constexpr std::string_view INCLUDE = "#include \"kvblock_generalized_beamformer.h\"";
constexpr std::string_view MAP_PREFIX = "KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_";
constexpr std::string_view MAP_INVALID = "KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_xdigit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_word_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_word(char c) { return is_word_start(c) || is_digit(c); }
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || (c >= 0x1C && c <= 0x1F);
}
bool is_punct(char c) {
    constexpr std::string_view set = "{}[]()=,;.&|*-";
    return set.find(c) != std::string_view::npos;
}

// strtod/strtof in the "C" locale, whatever locale the program runs under.
locale_t c_locale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// ---- number spellings ----------------------------------------------------------------------------------

// Length of a match of each number spelling at `p`, 0 when it does not match.
std::size_t match_hex_float(std::string_view t, std::size_t p) {
    const std::size_t n = t.size();
    if (!(p + 1 < n && t[p] == '0' && (t[p + 1] == 'x' || t[p + 1] == 'X'))) return 0;
    std::size_t q = p + 2;
    while (q < n && is_xdigit(t[q])) ++q;
    if (q < n && t[q] == '.') ++q;
    while (q < n && is_xdigit(t[q])) ++q;
    if (!(q < n && (t[q] == 'p' || t[q] == 'P'))) return 0;
    ++q;
    if (q < n && (t[q] == '+' || t[q] == '-')) ++q;
    const std::size_t digits = q;
    while (q < n && is_digit(t[q])) ++q;
    if (q == digits) return 0;
    if (q < n && (t[q] == 'f' || t[q] == 'F')) ++q;
    return q - p;
}

// An exponent "[eE][+-]?\d+" at q: its length, 0 when there is none.
std::size_t match_exponent(std::string_view t, std::size_t q) {
    const std::size_t n = t.size();
    if (!(q < n && (t[q] == 'e' || t[q] == 'E'))) return 0;
    std::size_t r = q + 1;
    if (r < n && (t[r] == '+' || t[r] == '-')) ++r;
    const std::size_t digits = r;
    while (r < n && is_digit(t[r])) ++r;
    return r == digits ? 0 : r - q;
}

std::size_t match_point_decimal(std::string_view t, std::size_t p) {
    const std::size_t n = t.size();
    std::size_t q = p;
    if (is_digit(t[q])) {
        while (q < n && is_digit(t[q])) ++q;
        if (!(q < n && t[q] == '.')) return 0;
        ++q;
        while (q < n && is_digit(t[q])) ++q;
    } else if (t[q] == '.' && q + 1 < n && is_digit(t[q + 1])) {
        ++q;
        while (q < n && is_digit(t[q])) ++q;
    } else {
        return 0;
    }
    q += match_exponent(t, q);
    if (q < n && (t[q] == 'f' || t[q] == 'F')) ++q;
    return q - p;
}

std::size_t match_exp_decimal(std::string_view t, std::size_t p) {
    const std::size_t n = t.size();
    std::size_t q = p;
    while (q < n && is_digit(t[q])) ++q;
    if (q == p) return 0;
    const std::size_t e = match_exponent(t, q);
    if (e == 0) return 0;
    q += e;
    if (q < n && (t[q] == 'f' || t[q] == 'F')) ++q;
    return q - p;
}

std::size_t match_hex_int(std::string_view t, std::size_t p) {
    const std::size_t n = t.size();
    if (!(p + 1 < n && t[p] == '0' && (t[p + 1] == 'x' || t[p + 1] == 'X'))) return 0;
    std::size_t q = p + 2;
    while (q < n && is_xdigit(t[q])) ++q;
    if (q == p + 2) return 0;
    if (q < n && (t[q] == 'u' || t[q] == 'U')) ++q;
    return q - p;
}

std::size_t match_dec_int(std::string_view t, std::size_t p) {
    const std::size_t n = t.size();
    std::size_t q = p;
    while (q < n && is_digit(t[q])) ++q;
    if (q == p) return 0;
    if (q < n && (t[q] == 'u' || t[q] == 'U')) ++q;
    return q - p;
}

std::size_t match_number(std::string_view t, std::size_t p) {
    if (std::size_t m = match_hex_float(t, p)) return m;
    if (std::size_t m = match_point_decimal(t, p)) return m;
    if (std::size_t m = match_exp_decimal(t, p)) return m;
    if (std::size_t m = match_hex_int(t, p)) return m;
    return match_dec_int(t, p);
}

// True when the whole text is an integer spelling: 0[xX][0-9a-fA-F]+[uU]? or \d+[uU]?.
bool is_int_spelling(std::string_view t) {
    if (t.empty()) return false;
    return match_hex_int(t, 0) == t.size() || match_dec_int(t, 0) == t.size();
}

// Saturating decimal exponent of a run of digits.
std::int64_t exponent_value(std::string_view digits, bool neg) {
    std::int64_t e = 0;
    for (const char c : digits) {
        e = e * 10 + (c - '0');
        if (e > 1'000'000'000) {
            e = 1'000'000'000;
            break;
        }
    }
    return neg ? -e : e;
}

// A decimal spelling (digits, optional point and fraction, optional exponent) reduced to a short text with
// the same rounding to float32 and double: at most 800 significant digits plus a sticky digit, and an
// exponent of bounded size. `scale` returns the decimal exponent E of the value 0.DDD x 10^E; `digits` is
// empty for zero.
void reduce_decimal(std::string_view s, std::string& digits, std::int64_t& scale) {
    std::size_t i = 0;
    std::string all;
    std::int64_t point = 0;
    bool seen_point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.') {
            seen_point = true;
            continue;
        }
        if (!is_digit(c)) break;
        if (all.empty() && c == '0') {
            if (seen_point) --point;  // a leading zero after the point shifts the value down
            continue;
        }
        if (!seen_point) ++point;
        if (all.size() < 800)
            all += c;
        else if (c != '0' && all.size() == 800)
            all += '1';  // sticky: something non-zero was dropped
    }
    std::int64_t e = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool neg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
        e = exponent_value(s.substr(i), neg);
    }
    digits = all;
    scale = point + e;
}

double decimal_to_double(std::string_view s, bool& overflow) {
    std::string digits;
    std::int64_t scale = 0;
    reduce_decimal(s, digits, scale);
    overflow = false;
    if (digits.empty() || scale < -400) return 0.0;
    if (scale > 400) {
        overflow = true;
        return std::numeric_limits<double>::infinity();
    }
    const std::string text = "0." + digits + "e" + std::to_string(scale);
    const double v = strtod_l(text.c_str(), nullptr, c_locale());
    overflow = std::isinf(v);
    return v;
}

// A hexadecimal spelling "0x<hex>[.<hex>][p<exp>]" (no suffix) as a double, rounded to nearest.
double hex_to_double(std::string_view s, bool& valid) {
    valid = false;
    std::size_t i = 2;
    std::string all;
    std::int64_t point = 0;
    bool seen_point = false, any_digit = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.') {
            if (seen_point) return 0.0;
            seen_point = true;
            continue;
        }
        if (!is_xdigit(c)) break;
        any_digit = true;
        if (all.empty() && c == '0') {
            if (seen_point) --point;
            continue;
        }
        if (!seen_point) ++point;
        if (all.size() < 20)
            all += c;
        else if (c != '0') {
            // Sticky bit: a dropped non-zero digit lies far below double precision; keep only that it exists.
            const char last = all.back();
            const int v = is_digit(last) ? last - '0' : (last | 0x20) - 'a' + 10;
            all.back() = "0123456789abcdef"[v | 1];
        }
    }
    if (!any_digit) return 0.0;
    std::int64_t e = 0;
    if (i < s.size() && (s[i] == 'p' || s[i] == 'P')) {
        ++i;
        bool neg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
        if (i >= s.size()) return 0.0;
        e = exponent_value(s.substr(i), neg);
        i = s.size();
    }
    if (i != s.size()) return 0.0;
    valid = true;
    if (all.empty()) return 0.0;
    const std::int64_t scale = 4 * point + e;  // value = 0.HHH x 2^scale
    if (scale > 1100) return std::numeric_limits<double>::infinity();
    if (scale < -1100) return 0.0;
    const std::string text = "0x0." + all + "p" + std::to_string(scale);
    return strtod_l(text.c_str(), nullptr, c_locale());
}

// The value of an integer spelling as a double ("its integer value as a double").
double int_spelling_to_double(std::string_view t) {
    if (!t.empty() && (t.back() == 'u' || t.back() == 'U')) t.remove_suffix(1);
    if (t.size() > 1 && (t[1] == 'x' || t[1] == 'X')) {
        bool valid = false;
        const double v = hex_to_double(t, valid);
        if (!valid) throw ZizError(std::string(t) + " is not a valid number");
        if (std::isinf(v)) throw ZizError(std::string(t) + " is out of range");
        return v;
    }
    if (t.size() > 1 && t[0] == '0' && t.find_first_not_of('0') != std::string_view::npos)
        throw ZizError(std::string(t) + ": leading zeros are not allowed");
    bool overflow = false;
    const double v = decimal_to_double(t, overflow);
    if (overflow) throw ZizError(std::string(t) + " is out of range");
    return v;
}

// The value of an integer spelling as a 64-bit integer.
std::int64_t int_spelling_value(std::string_view text) {
    std::string_view t = text;
    if (!t.empty() && (t.back() == 'u' || t.back() == 'U')) t.remove_suffix(1);
    unsigned base = 10;
    if (t.size() > 1 && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    } else if (t.size() > 1 && t[0] == '0' && t.find_first_not_of('0') != std::string_view::npos) {
        throw ZizError(std::string(text) + ": leading zeros are not allowed");
    }
    std::uint64_t v = 0;
    for (const char c : t) {
        const unsigned d = is_digit(c) ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
        if (v > (static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - d) / base)
            throw ZizError(std::string(text) + " is out of range");
        v = v * base + d;
    }
    return static_cast<std::int64_t>(v);
}

// The one character (UTF-8 sequence) at p, for messages; an undecodable byte stands alone.
std::string_view char_at(std::string_view t, std::size_t p) {
    const unicode::Decoded d = unicode::decode_at(t, p);
    return t.substr(p, d.code_point < 0 ? 1 : d.length);
}

long count_lf(std::string_view s) {
    long n = 0;
    for (const char c : s) n += c == '\n';
    return n;
}

}  // namespace

float nearest_f32(std::string_view decimal) {
    std::string digits;
    std::int64_t scale = 0;
    reduce_decimal(decimal, digits, scale);
    if (digits.empty() || scale < -60) return 0.0f;  // below 1e-61: far under half the smallest subnormal
    if (scale > 50) return std::numeric_limits<float>::max();
    const std::string text = "0." + digits + "e" + std::to_string(scale);
    const float v = strtof_l(text.c_str(), nullptr, c_locale());
    // Beyond the float32 range the nearest finite float32 is the largest one.
    return std::isinf(v) ? std::numeric_limits<float>::max() : v;
}

double parse_float(std::string_view text, bool neg) {
    std::string_view t = text;
    if (!t.empty() && (t.back() == 'f' || t.back() == 'F')) t.remove_suffix(1);
    double v;
    if (t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        bool valid = false;
        v = hex_to_double(t, valid);
        if (!valid) throw ZizError(std::string(text) + " is not a valid number");
        if (std::isinf(v) || static_cast<double>(static_cast<float>(v)) != v)
            throw ZizError(std::string(text) + " is not exactly a float32 value");
    } else {
        v = static_cast<double>(nearest_f32(t));
    }
    return neg ? -v : v;
}

// ---- token reader ----------------------------------------------------------------------------------------

Tokens::Tokens(std::string_view text, std::string where) : text_(text), where_(std::move(where)) {
    // First pass: refuse a lexical error anywhere and find the last token's line, keeping nothing.
    Scan s;
    Token t;
    bool any = false;
    while (scan(s, t)) {
        any = true;
        last_line_ = t.line;
    }
    if (!any) last_line_ = 1;
}

void Tokens::lex_fail(const std::string& msg, long line) const {
    throw ZizError(where_ + ":" + std::to_string(line) + ": " + msg);
}

void Tokens::fail(const std::string& msg, long line) {
    throw ZizError(where_ + ":" + std::to_string(line) + ": " + msg);
}

void Tokens::fail(const std::string& msg) { fail(msg, peek(0).line); }

bool Tokens::scan(Scan& s, Token& out) const {
    const std::string_view t = text_;
    const std::size_t n = t.size();
    while (s.pos < n) {
        const std::size_t p = s.pos;
        const char c = t[p];
        if (is_space(c)) {
            std::size_t q = p;
            while (q < n && is_space(t[q])) ++q;
            s.line += count_lf(t.substr(p, q - p));
            s.pos = q;
            continue;
        }
        if (c == '/' && p + 1 < n && t[p + 1] == '*') {
            const std::size_t close = t.find("*/", p + 2);
            if (close != std::string_view::npos) {
                s.line += count_lf(t.substr(p, close + 2 - p));
                s.pos = close + 2;
                continue;
            }
            lex_fail("unexpected character " + text_forms::quoted("/"), s.line);
        }
        if (c == '/' && p + 1 < n && t[p + 1] == '/') {
            const std::size_t lf = t.find('\n', p);
            s.pos = lf == std::string_view::npos ? n : lf;
            continue;
        }
        if (c == '#') {
            const std::size_t lf = t.find('\n', p);
            const std::size_t end = lf == std::string_view::npos ? n : lf;
            const std::string pp = text_forms::strip(t.substr(p, end - p));
            if (pp != INCLUDE)
                lex_fail("only #include \"kvblock_generalized_beamformer.h\" is allowed, not " + text_forms::quoted(pp),
                         s.line);
            s.pos = end;
            continue;
        }
        std::size_t len = 0;
        TokenKind kind = TokenKind::punct;
        if (c == '"') {
            std::size_t q = p + 1;
            bool closed = false;
            while (q < n) {
                if (t[q] == '\\') {
                    if (q + 1 >= n) break;
                    q += 2;
                } else if (t[q] == '"') {
                    closed = true;
                    ++q;
                    break;
                } else if (t[q] == '\n') {
                    break;
                } else {
                    ++q;
                }
            }
            if (closed) {
                len = q - p;
                kind = TokenKind::string;
            }
        }
        if (len == 0 && (is_digit(c) || (c == '.' && p + 1 < n && is_digit(t[p + 1])))) {
            len = match_number(t, p);
            kind = TokenKind::number;
        }
        if (len == 0 && is_word_start(c)) {
            std::size_t q = p + 1;
            while (q < n && is_word(t[q])) ++q;
            len = q - p;
            kind = TokenKind::ident;
        }
        if (len == 0 && is_punct(c)) {
            len = 1;
            kind = TokenKind::punct;
        }
        if (len == 0) lex_fail("unexpected character " + text_forms::quoted(char_at(t, p)), s.line);
        out = Token{kind, t.substr(p, len), s.line};
        if (kind == TokenKind::string) s.line += count_lf(out.text);
        s.pos = p + len;
        return true;
    }
    return false;
}

void Tokens::fill(std::size_t k) {
    while (ahead_.size() <= k && !at_end_) {
        Token t;
        if (scan(scan_, t))
            ahead_.push_back(t);
        else
            at_end_ = true;
    }
}

Token Tokens::peek(std::size_t k) {
    fill(k);
    if (k < ahead_.size()) return ahead_[k];
    return Token{TokenKind::eof, std::string_view(), last_line_};
}

Token Tokens::next() {
    const Token t = peek(0);
    if (t.kind == TokenKind::eof) fail("unexpected end of file", last_line_);
    ahead_.pop_front();
    return t;
}

Token Tokens::expect(std::string_view text) {
    const Token t = next();
    if (t.text != text) fail("expected " + text_forms::quoted(text) + ", found " + text_forms::quoted(t.text), t.line);
    return t;
}

bool Tokens::accept(std::string_view text) {
    const Token t = peek(0);
    if (t.kind == TokenKind::eof || t.text != text) return false;
    ahead_.pop_front();
    return true;
}

std::string Tokens::ident() {
    const Token t = next();
    if (t.kind != TokenKind::ident) fail("expected a name, found " + text_forms::quoted(t.text), t.line);
    return std::string(t.text);
}

std::int64_t Tokens::integer() {
    const Token t = next();
    if (t.kind != TokenKind::number || !is_int_spelling(t.text))
        fail("expected an integer, found " + text_forms::quoted(t.text), t.line);
    try {
        return int_spelling_value(t.text);
    } catch (const ZizError& e) {
        fail(e.what(), t.line);
    }
}

double Tokens::float_() {
    const bool neg = accept("-");
    const Token t = next();
    if (t.kind != TokenKind::number) fail("expected a float, found " + text_forms::quoted(t.text), t.line);
    try {
        if (is_int_spelling(t.text)) {
            const double v = int_spelling_to_double(t.text);
            return neg ? -v : v;
        }
        return parse_float(t.text, neg);
    } catch (const ZizError& e) {
        fail(e.what(), t.line);
    }
}

std::string Tokens::string() {
    const Token first = peek(0);
    if (first.kind != TokenKind::string) {
        next();
        fail("expected a string, found " + text_forms::quoted(first.text), first.line);
    }
    std::string out;
    while (peek(0).kind == TokenKind::string) {
        const Token t = next();
        const std::string_view body = t.text.substr(1, t.text.size() - 2);
        for (std::size_t i = 0; i < body.size(); ++i) {
            if (body[i] != '\\') {
                out += body[i];
                continue;
            }
            const char e = body[i + 1];  // the scanner guarantees a character after every backslash
            ++i;
            if (e == 'n')
                out += '\n';
            else if (e == '\\')
                out += '\\';
            else if (e == '"')
                out += '"';
            else if (e == '\n')
                out += "\\\n";
            else
                fail("unsupported escape \\" + std::string(char_at(body, i)), first.line);
        }
    }
    return out;
}

std::int64_t dims(Tokens& tk) {
    std::int64_t v = tk.integer();
    while (tk.accept("*")) {
        const std::int64_t k = tk.integer();
        if (k != 0 && v > std::numeric_limits<std::int64_t>::max() / k) tk.fail("array dimension out of range");
        v *= k;
    }
    return v;
}

std::vector<std::int64_t> macro_call(Tokens& tk, std::string_view prefix, bool& present) {
    const std::string name = tk.ident();
    present = false;
    if (name == MAP_INVALID) return {};
    const std::string_view digits = std::string_view(name).substr(std::min(prefix.size(), name.size()));
    bool ok = name.size() > prefix.size() && std::string_view(name).substr(0, prefix.size()) == prefix;
    for (const char c : digits) ok = ok && is_digit(c);
    if (!ok) tk.fail("expected " + std::string(prefix) + "<n>(...), found " + text_forms::quoted(name));
    std::vector<std::int64_t> values;
    tk.expect("(");
    values.push_back(tk.integer());
    while (tk.accept(",")) values.push_back(tk.integer());
    tk.expect(")");
    std::string_view n = digits;
    while (n.size() > 1 && n[0] == '0') n.remove_prefix(1);
    if (n != std::to_string(values.size()))
        tk.fail(name + " takes " + std::string(digits) + " channels, got " + std::to_string(values.size()));
    present = true;
    return values;
}

}  // namespace detail

// ---- declarations and building ---------------------------------------------------------------------------

namespace {

using detail::TokenKind;
using detail::Tokens;

struct FieldMap;
struct Absent {};
struct Bits {
    std::uint32_t mask = 0;
};
struct Ints {
    std::vector<std::int64_t> values;
};
using ArrayPtr = std::shared_ptr<const std::vector<float>>;
using StructPtr = std::shared_ptr<const FieldMap>;
// One initializer's value; its kind follows from the field name.
using Value = std::variant<Absent, ArrayPtr, StructPtr, double, std::string, std::int64_t, Bits, Ints>;

// Field name -> value, in file order.
struct FieldMap {
    std::vector<std::pair<std::string, Value>> entries;
    const Value* find(std::string_view name) const {
        for (const auto& [k, v] : entries)
            if (k == name) return &v;
        return nullptr;
    }
};

struct StructObject {
    std::string type;
    StructPtr fields;
};

struct Declarations {
    std::map<std::string, ArrayPtr, std::less<>> arrays;
    std::map<std::string, StructObject, std::less<>> structs;
};

bool one_of(std::string_view s, std::initializer_list<std::string_view> names) {
    for (const auto n : names)
        if (s == n) return true;
    return false;
}

Value read_value(Tokens& tk, std::string_view typ, const std::string& fld, const Declarations& decl) {
    const auto fields = detail::fields_of(typ);
    bool known = false;
    for (const auto f : fields) known = known || f == fld;
    if (!known) tk.fail(std::string(typ) + " has no field ." + fld);

    if (one_of(fld, {"w", "d", "nb", "eq", "kappa", "phi_prior", "lf_ref_db_per_channel", "gain_per_channel", "sign",
                     "lobe"})) {
        if (tk.accept("NULL")) return Absent{};
        const std::string name = tk.ident();
        const auto it = decl.arrays.find(name);
        if (it == decl.arrays.end()) tk.fail(name + " is not a float array defined above");
        return it->second;
    }
    if (fld == "wind" || fld == "front") {
        if (tk.accept("NULL")) return Absent{};
        tk.expect("&");
        const std::string name = tk.ident();
        const std::string want = "kvblock_generalized_beamformer_calib_" + fld + "_t";
        const auto it = decl.structs.find(name);
        if (it == decl.structs.end() || it->second.type != want) tk.fail(name + " is not a " + want + " defined above");
        return it->second.fields;
    }
    if (one_of(fld, {"talker_level_db", "stat_nr", "dyn_post", "speech_floor_db", "gain_db", "speech_band_db",
                     "lf_ref_db", "gain"})) {
        if (tk.accept("KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_SPEECH_FLOOR_OFF")) return SPEECH_FLOOR_OFF;
        return tk.float_();
    }
    if (fld == "gate_thresholds") {
        tk.expect("{");
        auto values = std::make_shared<std::vector<float>>();
        values->push_back(static_cast<float>(tk.float_()));
        while (tk.accept(",")) {
            if (tk.peek().text == "}" && tk.peek().kind == TokenKind::punct) break;
            values->push_back(static_cast<float>(tk.float_()));
        }
        tk.expect("}");
        if (values->size() != static_cast<std::size_t>(GATE_BANDS))
            tk.fail(".gate_thresholds holds " + std::to_string(GATE_BANDS) + " values, not " +
                    std::to_string(values->size()));
        return ArrayPtr(std::move(values));
    }
    if (fld == "name" || fld == "description") {
        if (fld == "description" && tk.accept("NULL")) return Absent{};
        return tk.string();
    }
    if (fld == "magic") {
        if (!tk.accept("KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_MAGIC"))
            tk.fail(".magic must be KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_MAGIC");
        return static_cast<std::int64_t>(MAGIC);
    }
    if (fld == "version") {
        if (tk.accept("KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_SUPPORTED_VERSION_1"))
            return static_cast<std::int64_t>(VERSION_1);
        const std::int64_t v = tk.integer();
        if (v != VERSION_1) tk.fail("unsupported calibration version " + std::to_string(v));
        return v;
    }
    if (fld == "omni_channel" && tk.accept("KVBLOCK_ABI_INTERFACE_CHANNEL_INVALID")) return Absent{};
    if (fld == "tuning_present") {
        if (tk.peek().kind == TokenKind::number) {
            if (tk.integer() != 0)
                tk.fail(".tuning_present is 0 or KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_* bits");
            return Bits{};
        }
        Bits bits;
        for (;;) {
            const std::string name = tk.ident();
            std::uint32_t bit = 0;
            if (std::string_view(name).substr(0, detail::TUNING_MACRO.size()) == detail::TUNING_MACRO) {
                const std::string_view rest = std::string_view(name).substr(detail::TUNING_MACRO.size());
                for (const auto& b : detail::TUNING_BIT)
                    if (rest == b.suffix) bit = b.bit;
            }
            if (bit == 0) tk.fail("unknown tuning bit " + text_forms::quoted(name));
            bits.mask |= bit;
            if (!tk.accept("|")) break;
        }
        return bits;
    }
    if (fld == "take_to_calib_channel_map" || fld == "gradient_channel_map") {
        bool present = false;
        auto values = detail::macro_call(tk, "KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_", present);
        if (!present) return Absent{};
        return Ints{std::move(values)};
    }
    return tk.integer();
}

// Names of the fields of `type` that `map` does not set (skipping `optional`), each with a leading dot.
std::string missing_fields(std::string_view type, const FieldMap& map, std::string_view optional = {}) {
    std::string out;
    for (const auto f : detail::fields_of(type))
        if (!map.find(f) && f != optional) out += (out.empty() ? "." : ", .") + std::string(f);
    return out;
}

const Value& get(const FieldMap& map, std::string_view name) { return *map.find(name); }

template <class T>
const T* get_if(const FieldMap& map, std::string_view name) {
    const Value* v = map.find(name);
    return v ? std::get_if<T>(v) : nullptr;
}

std::optional<FloatArray> flat(const Value& v) {
    if (const auto* a = std::get_if<ArrayPtr>(&v)) return FloatArray(**a);
    return std::nullopt;
}

Calibration build(const FieldMap& main, Tokens& tk) {
    if (const std::string missing = missing_fields(detail::CALIB_TYPE, main, "speech_band_db"); !missing.empty())
        tk.fail("the calibration does not set " + missing);

    const std::int64_t nb_channels = std::get<std::int64_t>(get(main, "nb_channels"));
    std::vector<std::int64_t> chans;
    if (const auto* ints = get_if<Ints>(main, "take_to_calib_channel_map")) chans = ints->values;
    if (static_cast<std::int64_t>(chans.size()) != nb_channels)
        tk.fail(".nb_channels is " + std::to_string(nb_channels) + " but the channel map lists " +
                std::to_string(chans.size()));
    const std::uint32_t bits = std::get<Bits>(get(main, "tuning_present")).mask;
    const __int128 m = nb_channels;
    const std::int64_t block_size = std::get<std::int64_t>(get(main, "block_size"));
    const __int128 f = static_cast<__int128>(block_size) + 1;

    Calibration cal;
    cal.name = std::get<std::string>(get(main, "name"));
    if (const auto* s = get_if<std::string>(main, "description")) cal.description = *s;
    cal.channels = chans;
    cal.nb_take_channels = std::get<std::int64_t>(get(main, "nb_take_channels"));
    cal.ref_channel = std::get<std::int64_t>(get(main, "ref_channel"));
    if (const auto* o = get_if<std::int64_t>(main, "omni_channel")) cal.omni_channel = *o;
    cal.block_size = block_size;
    cal.sample_rate = std::get<std::int64_t>(get(main, "sample_rate"));

    if (const auto* wind = get_if<StructPtr>(main, "wind")) {
        const FieldMap& wm = **wind;
        if (const std::string missing = missing_fields(detail::WIND_TYPE, wm); !missing.empty())
            tk.fail("the wind struct does not set " + missing);
        Wind wd;
        wd.lf_ref_db = std::get<double>(get(wm, "lf_ref_db"));
        wd.gain = std::get<double>(get(wm, "gain"));
        wd.lf_ref_db_per_channel = flat(get(wm, "lf_ref_db_per_channel"));
        wd.gain_per_channel = flat(get(wm, "gain_per_channel"));
        cal.wind = std::move(wd);
    }
    if (const auto* front = get_if<StructPtr>(main, "front")) {
        const FieldMap& fm = **front;
        if (const std::string missing = missing_fields(detail::FRONT_TYPE, fm); !missing.empty())
            tk.fail("the front struct does not set " + missing);
        std::vector<std::int64_t> grads;
        if (const auto* ints = get_if<Ints>(fm, "gradient_channel_map")) grads = ints->values;
        if (static_cast<std::int64_t>(grads.size()) != std::get<std::int64_t>(get(fm, "nb_gradients")))
            tk.fail(".nb_gradients does not match the gradient channel map");
        const auto* omni = get_if<std::int64_t>(fm, "omni_channel");
        if (!omni) tk.fail("the front struct needs a capsule number in .omni_channel");
        auto sign = flat(get(fm, "sign"));
        if (!sign) tk.fail("the front struct needs a .sign array");
        cal.front = Front{*omni, std::move(grads), std::move(*sign), flat(get(fm, "lobe"))};
    }

    const auto shaped = [&](const Value& v, std::initializer_list<__int128> shape) -> std::optional<FloatArray> {
        const auto* a = std::get_if<ArrayPtr>(&v);
        if (!a) return std::nullopt;
        __int128 product = 1;
        for (const auto s : shape) product *= s;
        if (static_cast<__int128>((*a)->size()) != product)
            tk.fail("an array holds " + std::to_string((*a)->size()) + " values where " + detail::int128_text(product) +
                    " are expected");
        std::vector<std::size_t> dims;
        for (const auto s : shape) dims.push_back(static_cast<std::size_t>(s));
        return FloatArray(**a, std::move(dims));
    };
    cal.w = shaped(get(main, "w"), {f, m, 2});
    cal.d = shaped(get(main, "d"), {f, m, 2});
    cal.nb = shaped(get(main, "nb"), {f});
    cal.eq = shaped(get(main, "eq"), {f});
    cal.kappa = shaped(get(main, "kappa"), {f});
    cal.phi_prior = shaped(get(main, "phi_prior"), {f, m, m, 2});

    if (bits & 32u) cal.gate_thresholds = flat(get(main, "gate_thresholds"));
    for (std::size_t i = 0; i < TUNING.size(); ++i)
        if (bits & detail::TUNING_BIT[i].bit)
            cal.tuning[std::string(TUNING[i].key)] = std::get<double>(get(main, TUNING[i].key));
    if (bits & 64u) {
        const auto* band = get_if<double>(main, "speech_band_db");
        if (!band) tk.fail("the tuning bits hold SPEECH_BAND but .speech_band_db is not set");
        cal.tuning["speech_band_db"] = *band;
    }

    try {
        cal.check();
        check_c_widths(cal);
    } catch (const ZizError& e) {
        tk.fail(e.what());
    }
    return cal;
}

}  // namespace

Calibration parse(std::string_view text, std::string_view where) {
    Tokens tk(text, std::string(where));
    Declarations decl;
    std::optional<FieldMap> main;
    static constexpr std::string_view TYPES[] = {"float", detail::WIND_TYPE, detail::FRONT_TYPE, detail::CALIB_TYPE};

    while (tk.peek().kind != TokenKind::eof) {
        const bool is_static = tk.accept("static");
        tk.expect("const");
        if (tk.accept("_Alignas")) {
            tk.expect("(");
            tk.integer();
            tk.expect(")");
        }
        const std::string type = tk.ident();
        bool known = false;
        for (const auto t : TYPES) known = known || type == t;
        if (!known) tk.fail("unexpected type " + text_forms::quoted(type));
        const std::string name = tk.ident();
        if (decl.arrays.count(name) || decl.structs.count(name)) tk.fail(name + " is defined twice");

        if (type == "float") {
            tk.expect("[");
            const std::int64_t n = detail::dims(tk);
            tk.expect("]");
            tk.expect("=");
            tk.expect("{");
            auto values = std::make_shared<std::vector<float>>();
            while (!tk.accept("}")) {
                values->push_back(static_cast<float>(tk.float_()));
                if (!tk.accept(",")) {
                    tk.expect("}");
                    break;
                }
            }
            if (static_cast<std::int64_t>(values->size()) != n)
                tk.fail(name + " declares " + std::to_string(n) + " values and holds " +
                        std::to_string(values->size()));
            decl.arrays[name] = std::move(values);
        } else {
            tk.expect("=");
            tk.expect("{");
            auto fields = std::make_shared<FieldMap>();
            while (!tk.accept("}")) {
                tk.expect(".");
                const std::string fld = tk.ident();
                if (fields->find(fld)) tk.fail("." + fld + " is set twice");
                tk.expect("=");
                Value v = read_value(tk, type, fld, decl);
                fields->entries.emplace_back(fld, std::move(v));
                if (!tk.accept(",")) {
                    tk.expect("}");
                    break;
                }
            }
            if (type == detail::CALIB_TYPE) {
                if (is_static) tk.fail("the calibration itself must not be static (firmware links to it)");
                if (main) tk.fail("a .ziz file defines exactly one kvblock_generalized_beamformer_calib_t");
                main = std::move(*fields);
            } else {
                decl.structs[name] = StructObject{type, std::move(fields)};
            }
        }
        tk.expect(";");
    }
    if (!main) tk.fail("no kvblock_generalized_beamformer_calib_t in the file");
    return build(*main, tk);
}

Calibration read(const std::filesystem::path& path) {
    const std::string p = path.string();
    const std::string data =
        detail::read_file_capped(path, MAX_ZIZ_FILE_BYTES,
                                 p + ": larger than " + std::to_string(MAX_ZIZ_FILE_BYTES) + " bytes, not a .ziz file");
    if (is_legacy(std::string_view(data)))
        throw ZizError(p + ": the old binary .ziz format; convert it with `" + std::string(CONVERTER) + " convert \"" +
                       p + "\" <out.ziz>`");
    if (!unicode::is_valid_utf8(data)) throw ZizError(p + ": not a text .ziz file");
    return parse(data, p);
}

}  // namespace kvr::ziz_calib
