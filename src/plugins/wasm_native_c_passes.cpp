// The compiled tier's passes over the C translation, each taking and returning the whole source: NaNs
// canonicalised as the interpreter makes them, the memory record copied into each function, and runs of
// straight-line accesses tested for bounds once.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/wasm_native_parts_internal.h"

namespace kvr::wasm_engine::native {

namespace {

// The declaration each function with its own memory gets of its copy of the memory record.
constexpr std::string_view RECORD_COPY = "wasm_rt_memory_t kvr_mem = instance->w2c_memory;";

// Labels, branches and block boundaries end straight-line code.
bool ends_straight_line(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.empty()) return false;
    if (line.back() == ':') return true;
    for (std::string_view word : {"{", "}", "goto", "return", "switch", "case ", "default", "else", "if (",
                                  "while", "for (", "do "})
        if (line.find(word) != std::string_view::npos) return true;
    return false;
}

// Runs of straight-line code that access memory through the function's copy of the memory record are
// translated twice: once as they are, each access checked, and once with unchecked accesses, taken when one
// test at the start of the run shows that every access of the run is in bounds. The run's 32-bit addresses
// are followed through the run as wrapping sums of constants and of values the run started with (locals,
// parameters and registers, shifted, scaled or masked). Any 64-bit value equal to an address modulo 2^32
// that lies at or above 0 with its offset and length at or below the memory's size is that address,
// unwrapped, so the access it stands for is in bounds; the test computes such a value for every access of
// the run. When the test fails the checked copy runs and traps where and as the access itself would. A run
// ends at anything that may change the memory record or leave the run (a call, memory.grow, a label, a
// branch) and at any line the pass does not read, so the memory's size and data stay what the test saw. A
// run cut off at its length hands what it knows of the names on to the run after it (an index set to a
// constant before the cut and added after it).
namespace bounds_runs {

constexpr std::size_t MAX_TERMS = 4;
constexpr std::size_t MAX_TERM_LENGTH = 160;
constexpr std::size_t MIN_ACCESSES = 3;
constexpr std::size_t MAX_RUN_LINES = 400;

// A 32-bit value in terms of the run's start: the wrapping sum of `terms` (C expressions over names as they
// were when the run started, each a u32) and `c`.
struct Value {
    std::vector<std::string> terms;  // sorted
    std::uint32_t c = 0;
};

bool is_ident_char(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; }

bool is_name(std::string_view s) {
    if (s.size() < 5 || s.substr(0, 4) != "w2c_") return false;
    for (char ch : s)
        if (!is_ident_char(ch)) return false;
    return true;
}

// Registers of i32 values, i32 locals and parameters: "w2c_i3", "w2c_i0_1", "w2c_l12", "w2c_p0".
bool is_register32(std::string_view s) {
    return is_name(s) && s[4] == 'i' && s.size() > 5 && std::isdigit(static_cast<unsigned char>(s[5]));
}
bool is_local(std::string_view s) {
    return is_name(s) && (s[4] == 'l' || s[4] == 'p') && s.size() > 5 && std::isdigit(static_cast<unsigned char>(s[5]));
}

std::optional<std::uint32_t> u32_constant(std::string_view s) {
    if (s.size() < 2 || s.back() != 'u' || s.size() > 11) return std::nullopt;
    std::uint64_t v = 0;
    for (char ch : s.substr(0, s.size() - 1)) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    if (v > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(v);
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Bytes accessed by a load or store named like "i64_load32_u", "f32_store"; 0 for any other name.
std::uint32_t access_length(std::string_view name) {
    static const std::set<std::string_view> names = {
        "i32_load", "i64_load", "f32_load", "f64_load", "i32_load8_s", "i64_load8_s", "i32_load8_u",
        "i64_load8_u", "i32_load16_s", "i64_load16_s", "i32_load16_u", "i64_load16_u", "i64_load32_s",
        "i64_load32_u", "i32_store", "i64_store", "f32_store", "f64_store", "i32_store8", "i32_store16",
        "i64_store8", "i64_store16", "i64_store32"};
    if (!names.count(name)) return 0;
    if (name.find("8") != std::string_view::npos && name.find("8") > 3) return 1;
    if (name.find("16") != std::string_view::npos) return 2;
    if (name.find("32", 3) != std::string_view::npos) return 4;
    return name[1] == '3' ? 4 : 8;
}

class Run {
public:
    // Reads one statement (without its ';'): false when it is not one the pass understands, which ends
    // the run before it. `rewritten` is the statement for the unchecked copy.
    bool read(std::string_view st, std::string& rewritten) {
        rewritten.assign(st);
        std::size_t at = 0;
        while (at < st.size() && is_ident_char(st[at])) ++at;
        const std::string_view first = st.substr(0, at);
        std::string_view rest = st.substr(at);
        if (rest.size() > 1 && rest[0] == '(' && access_length(first) && first.find("store") != std::string_view::npos) {
            // STORE(&kvr_mem, ADDRESS, value)
            return access(first, rest, /*store=*/true, rewritten, first.size());
        }
        if (!is_name(first)) return false;
        if (rest.substr(0, 3) == " = ") {
            const std::string_view rhs = rest.substr(3);
            std::size_t name_end = 0;
            while (name_end < rhs.size() && is_ident_char(rhs[name_end])) ++name_end;
            const std::string_view callee = rhs.substr(0, name_end);
            if (name_end < rhs.size() && rhs[name_end] == '(' && access_length(callee) &&
                callee.find("load") != std::string_view::npos) {
                // The address is read before the loaded value replaces it ("w2c_i0 = i32_load(.., w2c_i0)").
                access(callee, rhs.substr(name_end), /*store=*/false, rewritten, at + 3 + name_end);
                set(first, std::nullopt);
                return true;
            }
            // One assignment per statement (a declaration's "a = 0, b = 0" is not a statement of a body).
            int depth = 0;
            for (char ch : rhs) {
                depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
                if (ch == ',' && depth == 0) return false;
            }
            if (name_end == rhs.size() && is_name(rhs)) {  // a copy
                if (is_register32(first) || (is_local(first) && is_register32(rhs)))
                    set(first, value_of(rhs));
                else
                    set(first, std::nullopt);
                return true;
            }
            if (is_register32(first)) {
                if (auto k = u32_constant(rhs)) {
                    set(first, Value{{}, *k});
                    return true;
                }
            }
            set(first, std::nullopt);
            return true;
        }
        // "a op= b", "a <<= (b & 31)"
        std::size_t op_end = 1;
        while (op_end < rest.size() && rest[op_end] != '=' && op_end < 4) ++op_end;
        if (rest.size() < 4 || rest[0] != ' ' || op_end >= rest.size() || rest[op_end] != '=' ||
            op_end + 1 >= rest.size() || rest[op_end + 1] != ' ')
            return false;
        const std::string_view op = rest.substr(1, op_end - 1);
        const std::string_view rhs = rest.substr(op_end + 2);
        if (!is_register32(first)) {
            set(first, std::nullopt);
            return true;
        }
        set(first, combine(value_of(first), op, rhs));
        return true;
    }

    std::size_t accesses() const { return accesses_; }

    // The values a run cut off at its length hands on to the next one, which starts at the following line:
    // the names it knows as sums of terms that it left unchanged, so the same sums of the same values.
    std::map<std::string, std::optional<Value>> handed_on() const {
        std::map<std::string, std::optional<Value>> out;
        for (const auto& [name, v] : known_)
            if (v && unchanged(v->terms)) out[name] = v;
        return out;
    }
    void take_over(std::map<std::string, std::optional<Value>> known) { known_ = std::move(known); }

    // The constants of a sum's accesses: the lowest (of an address, before the access's offset) and the
    // furthest end (address, offset and length).
    struct Span {
        std::int64_t lo = 0, hi = 0;
    };
    // A sum of terms and its span; `rest`: its terms but its group's base.
    struct Sum {
        std::vector<std::string> terms, rest;
        Span span;
    };
    // Sums tested together, each `base` plus its rest: the term they share, or a lone sum's first plain name
    // ("" for a constant address). `below`: some constant is negative, so the lowest address needs a test of
    // its own, and the rest's terms count as signed.
    struct Group {
        std::string base;
        std::vector<Sum> sums;
        bool below = false;
    };

    // The sums of the accesses read so far: the term most of them have makes a group, again and again until
    // no two share a term.
    std::vector<Group> groups() const {
        std::vector<Sum> left;
        for (const auto& [terms, span] : spans_) left.push_back({terms, terms, span});
        std::vector<Group> out;
        while (!left.empty()) {
            std::map<std::string, std::size_t> count;
            for (const Sum& sum : left)
                for (const auto& t : std::set<std::string>(sum.terms.begin(), sum.terms.end())) ++count[t];
            // The term most sums share, a plain name (a pointer, more likely than a scaled index) where tied.
            std::string shared;
            std::size_t most = 1;
            for (const auto& [t, n] : count)
                if (n > most || (n == most && n > 1 && is_name(t) && !is_name(shared))) most = n, shared = t;
            if (shared.empty() && !left.front().terms.empty()) {
                const auto& terms = left.front().terms;
                const auto plain = std::find_if(terms.begin(), terms.end(), [](const std::string& t) { return is_name(t); });
                shared = plain != terms.end() ? *plain : terms.front();
            }
            Group group{shared, {}};
            std::vector<Sum> rest;
            for (Sum& sum : left) {
                const auto it = std::find(sum.rest.begin(), sum.rest.end(), shared);
                const bool lone = most == 1;
                if (lone ? group.sums.empty() : it != sum.rest.end()) {
                    if (!shared.empty()) sum.rest.erase(it);
                    group.below = group.below || sum.span.lo < 0;
                    group.sums.push_back(std::move(sum));
                } else {
                    rest.push_back(std::move(sum));
                }
            }
            out.push_back(std::move(group));
            left = std::move(rest);
        }
        return out;
    }

    // Conditions of the test of `groups`: one per group, and one more for a group reaching below its base.
    static std::size_t conditions(const std::vector<Group>& groups) {
        std::size_t n = 0;
        for (const Group& group : groups) n += group.below ? 2 : 1;
        return n;
    }

    // The test that every access of `groups` is in bounds, as C. A sum's constant counts as signed (an
    // address p - 8 is the sum p + 0xFFFFFFF8): its accesses are in bounds and unwrapped when the sum is at
    // least 0 at its lowest constant and its furthest end is at most the memory's size, in exact 64-bit
    // signed arithmetic (every value is below 2^36 in magnitude). Sums that share a term are tested
    // together: for p + a and p + b, p <= size - max(a + end_a, b + end_b). A group reaching below its base
    // counts its other terms as signed as well (a history slid along behind its pointer, p + (k << 2) - 12
    // with k < 0), and its lowest address is tested too; a group that does not keeps them unsigned (a mix's
    // offsets), for which one comparison suffices. In a loop whose accesses sit at fixed offsets from a
    // moving pointer (a mix reading each term at an offset of its own, a delay line read behind its pointer)
    // the other side is of values the loop does not change, which the compiler computes once before the
    // loop: a comparison or two per group and turn remain.
    static std::string guard(const std::vector<Group>& groups) {
        std::string g;
        for (const Group& group : groups) {
            std::string highest, lowest;
            for (const Sum& sum : group.sums) {
                const std::string hi = sum_text(sum.rest, sum.span.hi, group.below),
                                  lo = sum_text(sum.rest, sum.span.lo, group.below);
                highest = highest.empty() ? hi : "kvr_max_i64(" + highest + ", " + hi + ")";
                lowest = lowest.empty() ? lo : "kvr_min_i64(" + lowest + ", " + lo + ")";
            }
            const std::string at = group.base.empty() ? "0ll" : "(int64_t)(u64)(" + group.base + ")";
            if (!g.empty()) g += " & ";
            g += "(" + at + " <= (int64_t)kvr_mem.size - " + highest + ")";
            if (group.below) g += " & (" + at + " >= -" + lowest + ")";
        }
        return g;
    }

    // The unchecked copy of `lines` (as read): each access whose address is a sum of the run's starting
    // values is written against a pointer into the memory, one per group of sums, taken where the copy
    // starts ("p + a + 8" as "kvr_base_0 + a + 8", kvr_base_0 the data at p), which the compiler uses as a
    // base register with an index.
    std::vector<std::string> unchecked_lines(const std::vector<Group>& groups, const std::vector<std::string>& lines) const {
        std::map<std::vector<std::string>, std::pair<std::size_t, const Sum*>> sum_of;  // terms -> group, sum
        for (std::size_t k = 0; k < groups.size(); ++k)
            for (const Sum& sum : groups[k].sums)
                if (!groups[k].base.empty()) sum_of[sum.terms] = {k, &sum};
        std::set<std::size_t> used;  // the groups whose pointer the copy uses
        std::vector<std::string> out;
        for (const std::string& line : lines) {
            std::string text;
            for (std::size_t at = 0; at < line.size();) {
                const std::size_t mark = line.find(PENDING_OPEN, at);
                if (mark == std::string::npos) {
                    text.append(line, at, std::string::npos);
                    break;
                }
                text.append(line, at, mark - at);
                const std::size_t close = line.find(PENDING_CLOSE, mark);
                const Pending& p = pending_.at(std::stoul(line.substr(mark + 1, close - mark - 1)));
                at = close + 1;
                const auto it = sum_of.find(p.terms);
                if (it == sum_of.end()) {
                    text += "_unchecked(&kvr_mem, (u64)" + sum_text(p.terms, p.c, false);
                    continue;
                }
                const auto& [group, sum] = it->second;
                used.insert(group);
                text += "_at(kvr_base_" + std::to_string(group) + " + " + sum_text(sum->rest, p.c, groups[group].below);
            }
            out.push_back(std::move(text));
        }
        std::string declarations = "   ";
        for (const std::size_t group : used)
            declarations += " uint8_t* const kvr_base_" + std::to_string(group) + " = kvr_mem.data + (u64)(" +
                            groups[group].base + ");";
        if (!used.empty()) out.insert(out.begin(), declarations);
        return out;
    }

private:
    std::optional<Value> value_of(std::string_view name) const {
        if (auto it = known_.find(std::string(name)); it != known_.end()) return it->second;
        if (is_register32(name) || is_local(name)) return Value{{std::string(name)}, 0};
        return std::nullopt;
    }
    void set(std::string_view name, std::optional<Value> v) { known_[std::string(name)] = std::move(v); }
    // Whether no name the terms read has been assigned in the run.
    bool unchanged(const std::vector<std::string>& terms) const {
        for (const auto& t : terms) {
            for (std::size_t at = t.find("w2c_"); at != std::string::npos; at = t.find("w2c_", at + 4)) {
                std::size_t e = at;
                while (e < t.size() && is_ident_char(t[e])) ++e;
                if (known_.count(t.substr(at, e - at))) return false;
            }
        }
        return true;
    }

    static std::string as_expression(const Value& v) {
        std::string e = "(u32)(";
        for (const auto& t : v.terms) e += t + " + ";
        return e + std::to_string(v.c) + "u)";
    }
    static std::optional<Value> single(std::string term) {
        if (term.size() > MAX_TERM_LENGTH) return std::nullopt;
        return Value{{std::move(term)}, 0};
    }

    std::optional<Value> combine(const std::optional<Value>& a, std::string_view op, std::string_view rhs) const {
        if (!a) return std::nullopt;
        std::optional<Value> b;
        std::optional<std::uint32_t> k;
        if (op == "<<") {
            // "(w2c_i1 & 31)"
            if (rhs.size() < 8 || rhs.front() != '(' || rhs.substr(rhs.size() - 6) != " & 31)") return std::nullopt;
            b = value_of(rhs.substr(1, rhs.size() - 7));
            if (!b || !b->terms.empty()) return std::nullopt;
            const std::uint32_t shift = b->c & 31;
            Value out;
            for (const auto& t : a->terms) {
                auto s = single("(u32)(" + t + " << " + std::to_string(shift) + "u)");
                if (!s) return std::nullopt;
                out.terms.push_back(s->terms[0]);
            }
            std::sort(out.terms.begin(), out.terms.end());
            out.c = a->c << shift;
            return out;
        }
        if (!is_name(rhs)) return std::nullopt;
        b = value_of(rhs);
        if (!b) return std::nullopt;
        if (!b->terms.empty() && op != "+") return std::nullopt;
        k = b->c;
        if (op == "+") {
            Value out = *a;
            out.terms.insert(out.terms.end(), b->terms.begin(), b->terms.end());
            if (out.terms.size() > MAX_TERMS) return std::nullopt;
            std::sort(out.terms.begin(), out.terms.end());
            out.c = a->c + b->c;
            return out;
        }
        if (op == "-") {
            Value out = *a;
            out.c = a->c - *k;
            return out;
        }
        if (op == "*") {
            Value out;
            for (const auto& t : a->terms) {
                auto s = single("(u32)(" + t + " * " + std::to_string(*k) + "u)");
                if (!s) return std::nullopt;
                out.terms.push_back(s->terms[0]);
            }
            std::sort(out.terms.begin(), out.terms.end());
            out.c = a->c * *k;
            return out;
        }
        if (op == "&") {
            if (a->terms.empty()) return Value{{}, a->c & *k};
            return single("(u32)(" + as_expression(*a) + " & " + std::to_string(*k) + "u)");
        }
        return std::nullopt;
    }

    // "(&kvr_mem, (u64)(w2c_i3) + 8u, ...)" after a load or store name, which ends at `name_end` in the
    // statement. An access of another form stays checked.
    bool access(std::string_view name, std::string_view args, bool store, std::string& rewritten, std::size_t name_end) {
        static constexpr std::string_view head = "(&kvr_mem, (u64)(";
        if (args.substr(0, head.size()) != head) return true;  // another memory: stays checked
        const std::string_view after = args.substr(head.size());
        const std::size_t close = after.find(')');
        if (close == std::string_view::npos) return false;
        const std::string_view base = after.substr(0, close);
        std::string_view tail = after.substr(close + 1);
        std::uint64_t offset = 0;
        if (tail.substr(0, 3) == " + ") {
            // The offset: "8u" after a load's address, "8" after a store's.
            std::size_t e = 3;
            while (e < tail.size() && std::isdigit(static_cast<unsigned char>(tail[e]))) ++e;
            const auto k = u32_constant(std::string(tail.substr(3, e - 3)) + "u");
            if (!k || e == 3) return true;
            offset = *k;
            tail = tail.substr(e < tail.size() && tail[e] == 'u' ? e + 1 : e);
        }
        if (!(store ? tail.substr(0, 2) == ", " : tail == ")")) return true;
        if (!is_register32(base) && !is_local(base)) return true;
        const auto v = value_of(base);
        if (!v) return true;
        // The constant read as signed: the same address modulo 2^32, and the guard shows it does not wrap.
        const std::int64_t c = static_cast<std::int32_t>(v->c);
        const Span span{c, c + static_cast<std::int64_t>(offset) + access_length(name)};
        auto [it, fresh] = spans_.emplace(v->terms, span);
        if (!fresh) it->second = {std::min(it->second.lo, span.lo), std::max(it->second.hi, span.hi)};
        ++accesses_;
        // Where every name the address was followed from still has its value from the run's start, the
        // address is written as that sum in 64 bits (the test showed it does not wrap), which the compiler
        // can fold into the access: a placeholder here, written by unchecked_lines once the run's groups
        // are known.
        if (unchanged(v->terms)) {
            const std::size_t length = static_cast<std::size_t>(tail.data() - args.data());
            rewritten.replace(name_end, length, PENDING_OPEN + std::to_string(pending_.size()) + PENDING_CLOSE);
            pending_.push_back({v->terms, c + static_cast<std::int64_t>(offset)});
        } else {
            rewritten.insert(name_end, "_unchecked");
        }
        return true;
    }

    // A sum of 32-bit terms, each unsigned (or signed), and a signed constant in 64 bits:
    // "((int64_t)(u64)(a) + (int64_t)(u64)(b) + -8ll)", "((int64_t)(s32)(a) + -8ll)".
    static std::string sum_text(const std::vector<std::string>& terms, std::int64_t c, bool as_signed) {
        std::string text = "(";
        for (const auto& t : terms) text += (as_signed ? "(int64_t)(s32)(" : "(int64_t)(u64)(") + t + ") + ";
        return text + std::to_string(c) + "ll)";
    }

    // An access of the unchecked copy, written there as PENDING_OPEN <index> PENDING_CLOSE in place of its
    // accessor's suffix and address: the sum of `terms` (their values from the run's start) and `c`.
    struct Pending {
        std::vector<std::string> terms;
        std::int64_t c = 0;
    };
    static constexpr char PENDING_OPEN = '\x01', PENDING_CLOSE = '\x02';

    std::map<std::string, std::optional<Value>> known_;          // names assigned in the run
    std::map<std::vector<std::string>, Span> spans_;             // per sum of terms
    std::size_t accesses_ = 0;
    std::vector<Pending> pending_;
};

}  // namespace bounds_runs

}  // namespace

// The interpreter gives every NaN that arithmetic produces the canonical bits (positive, quiet, no
// payload); the translation keeps the hardware's. So after each float operation that can make a NaN the
// result is canonicalised: add, sub, mul, div, sqrt, floor, ceil, trunc, nearest and demote. Copies, loads,
// neg, abs, copysign, promote and reinterpretation keep their bits in both back ends.
// A canonicalisation is left out where the value cannot be seen before another canonicalised operation
// consumes it: the register's next reader, in straight-line code (no label, branch or block boundary in
// between), is another such operation that takes it as an operand ("w2c_f1 *= w2c_f2;" ... "w2c_f0 +=
// w2c_f1;", or "w2c_f0 *= w2c_f1;" ... "w2c_f0 += w2c_f2;", or "w2c_f1 = wasm_sqrtf(w2c_f1);"). Any NaN
// operand makes that operation's result a NaN, which is canonicalised there (or, by the same rule, by the
// operation consuming it in turn), so every value that can be observed has the same bits; a value-stack
// register is not read again once popped. A register also read by anything else (a store, a comparison, a
// call, a copy into a local whose value may be read by anything but such operations) before that keeps its
// canonicalisation. In a chain of arithmetic (the inner loops of filters and mixers, their state carried
// in locals or moved along from one local to the next) only the final result is checked.
std::string canonicalise_nans(const std::string& source) {
    // Value-stack registers are w2c_f<n> (f32) and w2c_d<n> (f64), possibly with "_<k>" suffixes.
    static const std::regex arith(R"(^(\s*)(w2c_([fd])\d+(?:_\d+)*) [-+*/]= (w2c_[fd]\d+(?:_\d+)*);$)");
    static const std::regex call(
        R"(^(\s*)(w2c_([fd])\d+(?:_\d+)*) = (wasm_(sqrt|floor|ceil|trunc|nearbyint)f?\(|\(f32\)wasm_quiet\().*;$)");
    static const std::regex unary_arg(R"(\((w2c_[fd]\d+(?:_\d+)*)\);$)");
    struct Line {
        std::size_t start, end;
        std::string canon;    // the register canonicalised after this line ("" for none)
        std::string operand;  // for "a op= b": b; for a one-argument call: its argument ("" when not plain)
        char kind = 0;        // 'f' or 'd' when canonicalised
        bool in_place = false;  // "a op= b": a is read as well as written
    };
    std::vector<Line> lines;
    std::size_t start = 0;
    std::smatch m;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        Line l{start, end, {}, {}};
        const std::size_t w = std::string_view(source).substr(start, end - start).find("w2c_");
        if (w != std::string::npos && start + w + 4 < end && (source[start + w + 4] == 'f' || source[start + w + 4] == 'd')) {
            const std::string line = source.substr(start, end - start);
            if (std::regex_match(line, m, arith)) {
                l.canon = m[2].str();
                l.operand = m[4].str();
                l.kind = m[3].str()[0];
                l.in_place = true;
            } else if (std::regex_match(line, m, call)) {
                l.canon = m[2].str();
                l.kind = m[3].str()[0];
                if (std::smatch a; std::regex_search(line, a, unary_arg)) l.operand = a[1].str();
            }
        }
        lines.push_back(std::move(l));
        start = end + 1;
    }
    const std::string_view text(source);
    // Whether `name` occurs in `line` as a whole identifier ("w2c_f0" is not in "w2c_f0_0").
    auto mentions = [](std::string_view line, const std::string& name) {
        for (std::size_t at = line.find(name); at != std::string_view::npos; at = line.find(name, at + 1)) {
            const auto ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
            if ((at == 0 || !ident(line[at - 1])) && (at + name.size() == line.size() || !ident(line[at + name.size()])))
                return true;
        }
        return false;
    };
    // Float locals of each function that are only ever read by canonicalised operations ("w2c_f0 =
    // w2c_l5;" and w2c_f0 next an operand of one): a value copied into one can never be seen with its bits,
    // so the copy does not keep the value's canonicalisation (a filter's state, a kernel's samples carried
    // from one turn to the next). Filled in below, function by function.
    std::vector<std::size_t> function_of(lines.size(), 0);  // a function's index, counted from 1 (0: none)
    std::set<std::pair<std::size_t, std::string>> arithmetic_only;
    constexpr std::size_t REACH = 256;
    // A read of a float local into a register: "w2c_f0 = w2c_l5;".
    static const std::regex local_read(R"(^\s*(w2c_[fd]\d+(?:_\d+)*) = (w2c_l\d+);\s*$)");
    // Whether the (trimmed) line gives `name` a new value without reading it.
    auto overwrites = [&](std::string_view st, const std::string& name) {
        return st.substr(0, name.size() + 3) == name + " = " && !mentions(st.substr(name.size() + 3), name);
    };
    // The local a line copies `reg` into ("w2c_l5 = w2c_f0;"), or "".
    auto copy_into_local = [](std::string_view st, const std::string& reg) {
        const std::size_t eq = st.find(" = ");
        if (st.substr(0, 5) == "w2c_l" && eq != std::string_view::npos && st.substr(eq) == " = " + reg + ";")
            return std::string(st.substr(0, eq));
        return std::string();
    };
    // Whether `reg`, as line i leaves it, is next read by another canonicalised operation, as an operand;
    // with `through_locals`, copies into locals whose value cannot be seen (see unseen_in_local) are passed
    // over and a register overwritten unread is not seen at all. `depth` bounds the copies followed.
    std::function<bool(std::size_t, const std::string&, bool, int)> consumed;
    // Float locals canonicalised where their straight-line loop falls through instead of at each write
    // (see below), by the loop's index (counted from 1), and the loop each line is in (0: none).
    std::vector<std::size_t> loop_of(lines.size(), 0);
    std::set<std::pair<std::size_t, std::string>> canonicalised_on_exit;
    // Whether the value line i copies into `local` cannot be seen with its bits: the local is read only by
    // canonicalised operations anywhere in its function, or, in the straight-line code after the copy, each
    // read of it is consumed by one and the local is written again before that code ends (a filter's state
    // moved along from one sample to the next, its place taken by a fresh sample), or the local is
    // canonicalised where the straight-line loop of the copy falls through.
    auto unseen_in_local = [&](std::size_t i, const std::string& local, int depth) {
        if (arithmetic_only.count({function_of[i], local})) return true;
        if (loop_of[i] && canonicalised_on_exit.count({loop_of[i], local})) return true;
        if (depth == 0) return false;
        for (std::size_t j = i + 1; j < lines.size() && j <= i + REACH; ++j) {
            const std::string_view line = text.substr(lines[j].start, lines[j].end - lines[j].start);
            if (ends_straight_line(line)) return false;
            if (!mentions(line, local)) continue;
            if (std::match_results<std::string_view::const_iterator> r;
                std::regex_match(line.begin(), line.end(), r, local_read) && r[2].str() == local) {
                if (!consumed(j, r[1].str(), true, depth - 1)) return false;
                continue;
            }
            return overwrites(bounds_runs::trim(line), local);
        }
        return false;
    };
    consumed = [&](std::size_t i, const std::string& reg, bool through_locals, int depth) {
        for (std::size_t j = i + 1; j < lines.size() && j <= i + REACH; ++j) {
            const Line& next = lines[j];
            const std::string_view line = text.substr(next.start, next.end - next.start);
            if (ends_straight_line(line)) return false;
            if (!mentions(line, reg)) continue;
            if (through_locals) {
                const std::string_view st = bounds_runs::trim(line);
                if (const std::string local = copy_into_local(st, reg); !local.empty() && unseen_in_local(j, local, depth))
                    continue;
                if (overwrites(st, reg)) return true;
            }
            if (next.canon.empty() || next.operand.empty()) return false;
            // "reg op= x" (reg the left operand), "y op= reg" or "y = f(reg)": reg is an operand.
            return next.operand == reg || (next.in_place && next.canon == reg);
        }
        return false;
    };
    {
        static const std::regex write(R"(^\s*(w2c_l\d+) = [^=]*;\s*$)");
        static const std::regex declaration(
            R"(^\s*(?:(?:u32|u64|f32|f64|s32|s64|v128)\s+)?w2c_l\d+ = 0(?:, w2c_l\d+ = 0)*[,;]?\s*$)");
        static const std::regex local_name(R"(w2c_l\d+)");
        std::size_t function = 0;
        std::map<std::string, std::vector<std::pair<std::size_t, std::string>>> reads;  // local -> (line, register)
        std::set<std::string> other;  // locals mentioned by anything but a read, a write or a declaration
        const auto close = [&] {
            for (const auto& [local, at] : reads) {
                if (other.count(local)) continue;
                bool only = true;
                for (const auto& [line, reg] : at) only = only && consumed(line, reg, false, 0);
                if (only) arithmetic_only.insert({function, local});
            }
            reads.clear();
            other.clear();
        };
        std::smatch m;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string line = source.substr(lines[i].start, lines[i].end - lines[i].start);
            if (!line.empty() && line[0] != ' ' && line.back() == '{' && line.find("(Z_m_instance_t* instance") != std::string::npos) {
                close();
                ++function;
            }
            function_of[i] = function;
            if (function == 0 || line.find("w2c_l") == std::string::npos) continue;
            if (std::regex_match(line, m, local_read)) {
                reads[m[2].str()].push_back({i, m[1].str()});
            } else if (std::regex_match(line, m, write)) {
                const std::string rhs = line.substr(line.find(" = ") + 3);
                for (std::sregex_iterator it(rhs.begin(), rhs.end(), local_name), e; it != e; ++it) other.insert(it->str());
                reads[m[1].str()];
            } else if (!std::regex_match(line, declaration)) {
                for (std::sregex_iterator it(line.begin(), line.end(), local_name), e; it != e; ++it) other.insert(it->str());
            }
        }
        close();
    }
    // Straight-line loops: a label, then a body with no label, branch or block boundary, then a branch back
    // to the label ("w2c_L3: " ... "if (w2c_i0) {goto w2c_L3;}"). A float local of the body that the body
    // writes only by copies of registers, last one holding a canonicalised operation's result, and reads only
    // into registers consumed by canonicalised operations (a filter's state, a gain ramping from turn to
    // turn) is canonicalised once where the loop falls through instead of at each write: inside the loop its
    // value is seen only by arithmetic, and as the body runs at least once and whole, the local leaves the
    // loop holding its last write.
    std::map<std::size_t, std::vector<std::string>> exit_canons;  // back-edge line -> statements after it
    {
        static const std::regex label(R"(^\s*(w2c_L\d+):\s*$)");
        static const std::regex back_edge(R"(^\s*if \(w2c_i\d+\) \{goto (w2c_L\d+);\}\s*$)");
        static const std::regex local_name(R"(w2c_l\d+)");
        static const std::regex float_register(R"(w2c_[fd]\d+(?:_\d+)*)");
        std::size_t loop = 0;
        std::smatch m;
        for (std::size_t a = 0; a < lines.size(); ++a) {
            const std::string head = source.substr(lines[a].start, lines[a].end - lines[a].start);
            if (!std::regex_match(head, m, label)) continue;
            const std::string name = m[1].str();
            std::size_t b = a + 1;
            while (b < lines.size() && !ends_straight_line(text.substr(lines[b].start, lines[b].end - lines[b].start))) ++b;
            if (b == lines.size()) break;
            const std::string tail = source.substr(lines[b].start, lines[b].end - lines[b].start);
            if (!std::regex_match(tail, m, back_edge) || m[1].str() != name) continue;
            ++loop;
            for (std::size_t k = a + 1; k < b; ++k) loop_of[k] = loop;
            // Each local's reads (line, register) and writes (line, register); locals used any other way are out.
            std::map<std::string, std::vector<std::pair<std::size_t, std::string>>> reads, writes;
            std::set<std::string> other;
            for (std::size_t k = a + 1; k < b; ++k) {
                const std::string line = source.substr(lines[k].start, lines[k].end - lines[k].start);
                if (line.find("w2c_l") == std::string::npos) continue;
                const std::string st(bounds_runs::trim(line));
                const std::size_t eq = st.find(" = ");
                if (std::regex_match(line, m, local_read)) {
                    reads[m[2].str()].push_back({k, m[1].str()});
                } else if (eq != std::string::npos && st.back() == ';' && std::regex_match(st.substr(0, eq), local_name) &&
                           std::regex_match(st.substr(eq + 3, st.size() - eq - 4), float_register)) {
                    writes[st.substr(0, eq)].push_back({k, st.substr(eq + 3, st.size() - eq - 4)});
                } else {
                    for (std::sregex_iterator it(line.begin(), line.end(), local_name), e; it != e; ++it)
                        other.insert(it->str());
                }
            }
            for (const auto& [local, at] : writes) {
                // A local read only by such operations anywhere in its function needs no canonicalisation at all.
                if (other.count(local) || arithmetic_only.count({function_of[a], local})) continue;
                const auto& [last, reg] = at.back();
                // The register's latest value before the last write (the last line in the body that starts
                // with its name, "reg = ..." or "reg op= ..."): a canonicalised operation's result.
                bool computed = false;
                for (std::size_t k = last; k-- > a + 1;) {
                    const std::string_view st = bounds_runs::trim(text.substr(lines[k].start, lines[k].end - lines[k].start));
                    if (st.size() > reg.size() && st.substr(0, reg.size()) == reg && st[reg.size()] == ' ') {
                        computed = lines[k].canon == reg;
                        break;
                    }
                }
                bool only = computed;
                for (const auto& [line, r] : reads[local]) only = only && consumed(line, r, true, 3);
                if (!only) continue;
                canonicalised_on_exit.insert({loop, local});
                exit_canons[b].push_back(local + " = kvr_canon_" + (reg[4] == 'f' ? "f32" : "f64") + "(" + local + ");");
            }
        }
    }
    auto consumed_by_canonicalised = [&](std::size_t i) { return consumed(i, lines[i].canon, true, 3); };
    std::string out;
    out.reserve(source.size() + source.size() / 8);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        out.append(source, l.start, l.end - l.start);
        if (!l.canon.empty() && !consumed_by_canonicalised(i))
            out += " " + l.canon + " = kvr_canon_" + (l.kind == 'f' ? "f32" : "f64") + "(" + l.canon + ");";
        if (const auto e = exit_canons.find(i); e != exit_canons.end())
            for (const std::string& statement : e->second) out += " " + statement;
        out += '\n';
    }
    return out;
}

// In a module that defines its own memory, each function works on a copy of the memory record (data pointer
// and size) in a local variable, taken on entry and again after every line that may change the memory: a call
// (to a function of the module, through a table or to an import, any of which may grow the memory) and
// memory.grow. Loads and stores read the copy: a store into linear memory cannot change a local whose
// address never escapes, so the compiler keeps base and size in registers instead of reading them from the
// instance after every store (memcpy-based stores may alias anything). The record itself is still the one
// the runtime and the host use.
std::string hoist_memory_record(const std::string& source) {
    static const std::string record = "(&instance->w2c_memory, ";
    std::string out;
    out.reserve(source.size() + source.size() / 16);
    bool in_function = false;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        std::string line = source.substr(start, end - start);
        start = end + 1;
        if (in_function && line == "}") in_function = false;
        if (in_function) {
            // Loads and stores ("i32_load(&instance->w2c_memory, ..." and the like) use the copy.
            std::size_t at = 0;
            while ((at = line.find(record, at)) != std::string::npos) {
                std::size_t name = at;
                while (name > 0 && (std::isalnum(static_cast<unsigned char>(line[name - 1])) || line[name - 1] == '_')) --name;
                const std::string callee = line.substr(name, at - name);
                static const std::regex access(R"((i32|i64|f32|f64)_(load|store)(8|16|32)?(_[su])?)");
                if (std::regex_match(callee, access)) line.replace(at, record.size(), "(&kvr_mem, ");
                at += 1;
            }
            const bool may_change = line.find("(instance") != std::string::npos ||
                                    line.find("wasm_rt_grow_memory(") != std::string::npos;
            out += line;
            if (may_change) out += " kvr_mem = instance->w2c_memory;";
            out += '\n';
            continue;
        }
        out += line;
        if (line == "  FUNC_PROLOGUE;") {
            in_function = true;
            (out += ' ') += RECORD_COPY;
        }
        out += '\n';
    }
    return out;
}

// See the bounds_runs namespace above for what the pass proves and where a run ends.
std::string check_runs_once(const std::string& source) {
    std::string out;
    out.reserve(source.size() + source.size() / 4);
    std::vector<std::string_view> original;  // the run's lines
    std::vector<std::string> unchecked;      // the same lines with unchecked accesses
    std::size_t accesses = 0;                       // unchecked accesses on the run's lines
    std::size_t first_access = 0, last_access = 0;  // lines of the run's first and last of them
    std::optional<bounds_runs::Run> run;
    // The test is taken at the start of the run, where the names it reads have the values the run's
    // addresses were followed from; only the lines from the first to the last unchecked access are
    // translated twice.
    auto flush = [&] {
        const std::vector<bounds_runs::Run::Group> groups = accesses ? run->groups() : std::vector<bounds_runs::Run::Group>();
        if (accesses >= bounds_runs::MIN_ACCESSES && 2 * bounds_runs::Run::conditions(groups) <= accesses) {
            out += "  kvr_in_bounds = " + bounds_runs::Run::guard(groups) + ";\n";
            for (std::size_t i = 0; i < first_access; ++i) (out += original[i]) += '\n';
            out += "  if (LIKELY(kvr_in_bounds)) {\n";
            const std::vector<std::string> copy(unchecked.begin() + static_cast<std::ptrdiff_t>(first_access),
                                                unchecked.begin() + static_cast<std::ptrdiff_t>(last_access) + 1);
            for (const std::string& l : run->unchecked_lines(groups, copy)) out += l + '\n';
            out += "  } else {\n";
            for (std::size_t i = first_access; i <= last_access; ++i) (out += original[i]) += '\n';
            out += "  }\n";
            for (std::size_t i = last_access + 1; i < original.size(); ++i) (out += original[i]) += '\n';
        } else {
            for (auto l : original) (out += l) += '\n';
        }
        original.clear();
        unchecked.clear();
        run.reset();
        accesses = 0;
    };
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        const std::string_view line = std::string_view(source).substr(start, end - start);
        start = end + 1;
        // Only plain statements in a function body: "  w2c_..." lines ending in ';'.
        const std::string_view body = bounds_runs::trim(line);
        bool readable = !body.empty() && body.back() == ';' && line.size() > 2 && line[0] == ' ' &&
                        !ends_straight_line(line) && line.find("(instance") == std::string_view::npos &&
                        line.find("instance->w2c_memory") == std::string_view::npos &&
                        line.find("wasm_rt_") == std::string_view::npos &&
                        line.find("kvr_mem =") == std::string_view::npos &&
                        line.find("FUNC_") == std::string_view::npos;
        std::string rewritten_line;
        if (readable) {
            // A line read only in part ends the run before it: what its first statements added to the run
            // (a condition of the test, at most) only makes the test stricter.
            if (!run) run.emplace();
            const std::size_t before = run->accesses();
            rewritten_line.assign(line.substr(0, line.find_first_not_of(" \t")));
            std::string_view rest = body;
            while (readable && !rest.empty()) {
                const std::size_t semi = rest.find(';');
                const std::string_view st = bounds_runs::trim(rest.substr(0, semi));
                rest = bounds_runs::trim(rest.substr(semi + 1));
                std::string rewritten;
                if (st.empty()) continue;
                readable = run->read(st, rewritten);
                rewritten_line += rewritten + "; ";
            }
            if (readable) {
                rewritten_line.pop_back();
                if (run->accesses() > before) {
                    if (accesses == 0) first_access = original.size();
                    last_access = original.size();
                    accesses += run->accesses() - before;
                }
            }
        }
        if (!readable) {
            flush();
            out += line;
            // Every function with its own copy of the memory record has the test's flag.
            if (line.size() >= RECORD_COPY.size() && line.substr(line.size() - RECORD_COPY.size()) == RECORD_COPY)
                out += " int kvr_in_bounds = 0; (void)kvr_in_bounds;";
            out += '\n';
            continue;
        }
        original.push_back(line);
        unchecked.push_back(std::move(rewritten_line));
        if (original.size() >= bounds_runs::MAX_RUN_LINES) {
            auto known = run->handed_on();
            flush();
            run.emplace();
            run->take_over(std::move(known));
        }
    }
    flush();
    if (!source.empty() && source.back() != '\n') out.pop_back();
    return out;
}

}  // namespace kvr::wasm_engine::native
