// The compiled tier's passes over the C translation that concern memory, each taking and returning the whole
// source: the memory record copied into each function, and runs of straight-line accesses tested for bounds
// once (the NaN pass is in wasm_native_nan_pass.cpp).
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

bool ends_straight_line(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.empty()) return false;
    if (line.back() == ':') return true;
    for (std::string_view word :
         {"{", "}", "goto", "return", "switch", "case ", "default", "else", "if (", "while", "for (", "do "})
        if (line.find(word) != std::string_view::npos) return true;
    return false;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

namespace {

// The declaration each function with its own memory gets of its copy of the memory record.
constexpr std::string_view RECORD_COPY = "wasm_rt_memory_t kvr_mem = instance->w2c_memory;";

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

// Bytes accessed by a load or store named like "i64_load32_u", "f32_store"; 0 for any other name.
std::uint32_t access_length(std::string_view name) {
    static const std::set<std::string_view> names = {
        "i32_load",     "i64_load",     "f32_load",     "f64_load",     "i32_load8_s",  "i64_load8_s",
        "i32_load8_u",  "i64_load8_u",  "i32_load16_s", "i64_load16_s", "i32_load16_u", "i64_load16_u",
        "i64_load32_s", "i64_load32_u", "i32_store",    "i64_store",    "f32_store",    "f64_store",
        "i32_store8",   "i32_store16",  "i64_store8",   "i64_store16",  "i64_store32"};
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
        if (rest.size() > 1 && rest[0] == '(' && access_length(first) &&
            first.find("store") != std::string_view::npos) {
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
                const auto plain =
                    std::find_if(terms.begin(), terms.end(), [](const std::string& t) { return is_name(t); });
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
    std::vector<std::string> unchecked_lines(const std::vector<Group>& groups,
                                             const std::vector<std::string>& lines) const {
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
    bool access(std::string_view name, std::string_view args, bool store, std::string& rewritten,
                std::size_t name_end) {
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

    std::map<std::string, std::optional<Value>> known_;  // names assigned in the run
    std::map<std::vector<std::string>, Span> spans_;     // per sum of terms
    std::size_t accesses_ = 0;
    std::vector<Pending> pending_;
};

}  // namespace bounds_runs

}  // namespace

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
        translation_stop_point();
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
                while (name > 0 && (std::isalnum(static_cast<unsigned char>(line[name - 1])) || line[name - 1] == '_'))
                    --name;
                const std::string callee = line.substr(name, at - name);
                static const std::regex access(R"((i32|i64|f32|f64)_(load|store)(8|16|32)?(_[su])?)");
                if (std::regex_match(callee, access)) line.replace(at, record.size(), "(&kvr_mem, ");
                at += 1;
            }
            const bool may_change =
                line.find("(instance") != std::string::npos || line.find("wasm_rt_grow_memory(") != std::string::npos;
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
    std::vector<std::string_view> original;         // the run's lines
    std::vector<std::string> unchecked;             // the same lines with unchecked accesses
    std::size_t accesses = 0;                       // unchecked accesses on the run's lines
    std::size_t first_access = 0, last_access = 0;  // lines of the run's first and last of them
    std::optional<bounds_runs::Run> run;
    // The test is taken at the start of the run, where the names it reads have the values the run's
    // addresses were followed from; only the lines from the first to the last unchecked access are
    // translated twice.
    auto flush = [&] {
        const std::vector<bounds_runs::Run::Group> groups =
            accesses ? run->groups() : std::vector<bounds_runs::Run::Group>();
        if (accesses >= bounds_runs::MIN_ACCESSES && 2 * bounds_runs::Run::conditions(groups) <= accesses) {
            out += "  kvr_in_bounds = " + bounds_runs::Run::guard(groups) + ";\n";
            for (std::size_t i = 0; i < first_access; ++i) (out += original[i]) += '\n';
            out += "  if (LIKELY(kvr_in_bounds)) {\n";
            const std::vector<std::string> copy(unchecked.begin() + static_cast<std::ptrdiff_t>(first_access),
                                                unchecked.begin() + static_cast<std::ptrdiff_t>(last_access) + 1);
            for (const std::string& l : group_checked_stores(run->unchecked_lines(groups, copy))) out += l + '\n';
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
        translation_stop_point();
        std::size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        const std::string_view line = std::string_view(source).substr(start, end - start);
        start = end + 1;
        // Only plain statements in a function body: "  w2c_..." lines ending in ';'.
        const std::string_view body = trim(line);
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
                const std::string_view st = trim(rest.substr(0, semi));
                rest = trim(rest.substr(semi + 1));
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
