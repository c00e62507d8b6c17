// The compiled tier's pass over the C translation that gives every float result the interpreter could let be
// seen the interpreter's NaN bits, leaving out what cannot be seen; and, in the unchecked copies of runs of
// accesses, the float stores whose values are tested for NaN together instead of one by one.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugins/wasm_native_parts_internal.h"

namespace kvr::wasm_engine::native {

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
// register is not read again once popped. A comparison on the way ("w2c_i0 = w2c_f1 > w2c_f2;") is passed
// over: its result is the same for every NaN, whatever its bits. A register also read by anything else (a
// store, a call, a copy into a local whose value may be read by anything but such operations) before that
// keeps its canonicalisation. In a chain of arithmetic (the inner loops of filters and mixers, their state carried
// in locals or moved along from one local to the next) only the final result is checked.
std::string canonicalise_nans(const std::string& source) {
    // Value-stack registers are w2c_f<n> (f32) and w2c_d<n> (f64), possibly with "_<k>" suffixes.
    static const std::regex arith(R"(^(\s*)(w2c_([fd])\d+(?:_\d+)*) [-+*/]= (w2c_[fd]\d+(?:_\d+)*);$)");
    static const std::regex call(
        R"(^(\s*)(w2c_([fd])\d+(?:_\d+)*) = (wasm_(sqrt|floor|ceil|trunc|nearbyint)f?\(|\(f32\)wasm_quiet\().*;$)");
    static const std::regex unary_arg(R"(\((w2c_[fd]\d+(?:_\d+)*)\);$)");
    static const std::regex comparison(
        R"(^\s*w2c_i\d+(?:_\d+)* = (w2c_[fd]\d+(?:_\d+)*) (?:<|>|<=|>=|==|!=) (w2c_[fd]\d+(?:_\d+)*);$)");
    struct Line {
        std::size_t start, end;
        std::string canon;      // the register canonicalised after this line ("" for none)
        std::string operand;    // for "a op= b": b; for a one-argument call: its argument ("" when not plain)
        char kind = 0;          // 'f' or 'd' when canonicalised
        bool in_place = false;  // "a op= b": a is read as well as written
    };
    std::vector<Line> lines;
    std::size_t start = 0;
    std::smatch m;
    while (start < source.size()) {
        translation_stop_point();
        std::size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        Line l{start, end, {}, {}};
        const std::size_t w = std::string_view(source).substr(start, end - start).find("w2c_");
        if (w != std::string::npos && start + w + 4 < end &&
            (source[start + w + 4] == 'f' || source[start + w + 4] == 'd')) {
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
            if ((at == 0 || !ident(line[at - 1])) &&
                (at + name.size() == line.size() || !ident(line[at + name.size()])))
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
    // A read of a float local into a register ("w2c_f0 = w2c_l5;"), a copy of a float register into a local
    // ("w2c_l5 = w2c_f0;"), and a local's name.
    static const std::regex local_read(R"(^\s*(w2c_[fd]\d+(?:_\d+)*) = (w2c_l\d+);\s*$)");
    static const std::regex local_write(R"(^\s*(w2c_l\d+) = (w2c_[fd]\d+(?:_\d+)*);\s*$)");
    static const std::regex local_name(R"(w2c_l\d+)");
    // The statement that canonicalises `name`, of kind 'f' (f32) or 'd' (f64).
    auto canon_statement = [](const std::string& name, char kind) {
        return name + " = kvr_canon_" + (kind == 'f' ? "f32" : "f64") + "(" + name + ");";
    };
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
            return overwrites(trim(line), local);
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
                const std::string_view st = trim(line);
                if (const std::string local = copy_into_local(st, reg);
                    !local.empty() && unseen_in_local(j, local, depth))
                    continue;
                if (overwrites(st, reg)) return true;
            }
            // A comparison reads the register and leaves it as it was: the next reader decides.
            if (std::match_results<std::string_view::const_iterator> c;
                std::regex_match(line.begin(), line.end(), c, comparison) && (c[1].str() == reg || c[2].str() == reg))
                continue;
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
            translation_stop_point();
            const std::string line = source.substr(lines[i].start, lines[i].end - lines[i].start);
            // A definition's header names the instance parameter on its first line; a function with many
            // parameters has its header, and the opening brace, run on over the next lines.
            if (!line.empty() && line[0] != ' ' && line.back() != ';' &&
                line.find("(Z_m_instance_t* instance") != std::string::npos) {
                close();
                ++function;
            }
            function_of[i] = function;
            if (function == 0 || line.find("w2c_l") == std::string::npos) continue;
            if (std::regex_match(line, m, local_read)) {
                reads[m[2].str()].push_back({i, m[1].str()});
            } else if (std::regex_match(line, m, write)) {
                const std::string rhs = line.substr(line.find(" = ") + 3);
                for (std::sregex_iterator it(rhs.begin(), rhs.end(), local_name), e; it != e; ++it)
                    other.insert(it->str());
                reads[m[1].str()];
            } else if (!std::regex_match(line, declaration)) {
                for (std::sregex_iterator it(line.begin(), line.end(), local_name), e; it != e; ++it)
                    other.insert(it->str());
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
        std::size_t loop = 0;
        std::smatch m;
        for (std::size_t a = 0; a < lines.size(); ++a) {
            translation_stop_point();
            const std::string head = source.substr(lines[a].start, lines[a].end - lines[a].start);
            if (!std::regex_match(head, m, label)) continue;
            const std::string name = m[1].str();
            std::size_t b = a + 1;
            while (b < lines.size() && !ends_straight_line(text.substr(lines[b].start, lines[b].end - lines[b].start)))
                ++b;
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
                if (std::regex_match(line, m, local_read)) {
                    reads[m[2].str()].push_back({k, m[1].str()});
                } else if (std::regex_match(line, m, local_write)) {
                    writes[m[1].str()].push_back({k, m[2].str()});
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
                    const std::string_view st = trim(text.substr(lines[k].start, lines[k].end - lines[k].start));
                    if (st.size() > reg.size() && st.substr(0, reg.size()) == reg && st[reg.size()] == ' ') {
                        computed = lines[k].canon == reg;
                        break;
                    }
                }
                bool only = computed;
                for (const auto& [line, r] : reads[local]) only = only && consumed(line, r, true, 3);
                if (!only) continue;
                canonicalised_on_exit.insert({loop, local});
                exit_canons[b].push_back(canon_statement(local, reg[4]));
            }
        }
    }
    auto consumed_by_canonicalised = [&](std::size_t i) { return consumed(i, lines[i].canon, true, 3); };
    std::string out;
    out.reserve(source.size() + source.size() / 8);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        translation_stop_point();
        const Line& l = lines[i];
        out.append(source, l.start, l.end - l.start);
        if (!l.canon.empty() && !consumed_by_canonicalised(i)) out += " " + canon_statement(l.canon, l.kind);
        if (const auto e = exit_canons.find(i); e != exit_canons.end())
            for (const std::string& statement : e->second) out += " " + statement;
        out += '\n';
    }
    return out;
}

namespace {

// A statement of an unchecked copy, read for the grouping of its float stores.
struct Statement {
    enum Kind { OTHER, CANON, LOAD, STORE, OPAQUE } kind = OTHER;
    std::string text;             // as written, without its ';'
    std::string reg;              // CANON: the register canonicalised; STORE: the stored value
    std::string address;          // LOAD, STORE: a pointer to the bytes accessed ("" for one written another way)
    std::string key;              // LOAD, STORE of an address off a run's base: the address without its constant
    std::int64_t lo = 0, hi = 0;  // and the bytes it spans, relative to that
    char type = 0;                // STORE: 'f' or 'd' for a float store
    std::string name;             // STORE: the accessor, without "_at" or "_unchecked"
};

bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The bytes an accessor named like "f32_store", "i64_load32_u" or "i32_store8" reaches.
std::int64_t bytes_of(std::string_view name) {
    const std::size_t under = name.find('_');
    const std::string_view op = name.substr(under + 1);  // "store8", "load32_u"
    std::size_t d = 0;
    while (d < op.size() && !std::isdigit(static_cast<unsigned char>(op[d]))) ++d;
    if (d < op.size()) return std::stoi(std::string(op.substr(d))) / 8;
    return name[1] == '3' ? 4 : 8;
}

// The arguments of the call whose '(' is at `open`, split at its top-level commas; empty when unbalanced or
// when anything but blanks follows its ')'.
std::vector<std::string_view> call_arguments(std::string_view st, std::size_t open) {
    std::vector<std::string_view> out;
    int depth = 0;
    std::size_t from = open + 1;
    for (std::size_t i = open; i < st.size(); ++i) {
        if (st[i] == '(') {
            ++depth;
        } else if (st[i] == ')') {
            if (--depth == 0) {
                out.push_back(trim(st.substr(from, i - from)));
                if (!trim(st.substr(i + 1)).empty()) return {};
                return out;
            }
        } else if (st[i] == ',' && depth == 1) {
            out.push_back(trim(st.substr(from, i - from)));
            from = i + 1;
        }
    }
    return {};
}

// Reads an unchecked access's address: "kvr_base_0 + ((int64_t)(u64)(w2c_l5) + 16ll)" is the pointer of
// group 0 plus a sum whose last term is the constant 16; `key` is the rest ("0:(int64_t)(u64)(w2c_l5)").
// Addresses of other forms get no key: nothing is known of where they point.
void read_address(std::string_view address, std::int64_t length, Statement& s) {
    static constexpr std::string_view base = "kvr_base_";
    if (address.substr(0, base.size()) != base || address.size() < 4 || address.substr(address.size() - 3) != "ll)")
        return;
    const std::size_t plus = address.find(" + (");
    if (plus == std::string_view::npos) return;
    const std::string_view group = address.substr(base.size(), plus - base.size());
    const std::string_view sum = address.substr(plus + 4, address.size() - plus - 5);  // within the parentheses
    // The sum's top-level terms are joined by " + "; the last is "<c>ll".
    int depth = 0;
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        depth += sum[i] == '(' ? 1 : sum[i] == ')' ? -1 : 0;
        if (depth == 0 && sum.substr(i, 3) == " + ") last = i;
    }
    const std::string_view constant = last == std::string_view::npos ? sum : sum.substr(last + 3);
    if (constant.size() < 3) return;
    std::int64_t c = 0;
    std::size_t at = 0;
    const bool negative = constant[0] == '-';
    if (negative) ++at;
    if (at + 2 >= constant.size()) return;
    for (; at + 2 < constant.size(); ++at) {
        if (!std::isdigit(static_cast<unsigned char>(constant[at]))) return;
        c = c * 10 + (constant[at] - '0');
    }
    s.key = std::string(group) + ":" + std::string(last == std::string_view::npos ? "" : sum.substr(0, last));
    s.lo = negative ? -c : c;
    s.hi = s.lo + length;
}

// Functions and macros of the translation that neither trap nor touch memory; a statement calling anything
// else ends a group.
bool quiet_callee(std::string_view name) {
    static const std::set<std::string_view> names = {"kvr_canon_f32",
                                                     "kvr_canon_f64",
                                                     "wasm_sqrtf",
                                                     "wasm_sqrt",
                                                     "wasm_floorf",
                                                     "wasm_floor",
                                                     "wasm_ceilf",
                                                     "wasm_ceil",
                                                     "wasm_truncf",
                                                     "wasm_trunc",
                                                     "wasm_nearbyintf",
                                                     "wasm_nearbyint",
                                                     "wasm_fabsf",
                                                     "wasm_fabs",
                                                     "wasm_quiet",
                                                     "wasm_quietf",
                                                     "f32_reinterpret_i32",
                                                     "i32_reinterpret_f32",
                                                     "f64_reinterpret_i64",
                                                     "i64_reinterpret_f64",
                                                     "kvr_max_i64",
                                                     "kvr_min_i64",
                                                     "FMIN",
                                                     "FMAX",
                                                     "I32_CLZ",
                                                     "I64_CLZ",
                                                     "I32_CTZ",
                                                     "I64_CTZ",
                                                     "I32_POPCNT",
                                                     "I64_POPCNT",
                                                     "I32_ROTL",
                                                     "I32_ROTR",
                                                     "I64_ROTL",
                                                     "I64_ROTR"};
    return names.count(name) > 0;
}

Statement read_statement(std::string_view st) {
    static const std::regex canon(R"(^(w2c_[fd]\d+(?:_\d+)*) = kvr_canon_f(?:32|64)\((w2c_[fd]\d+(?:_\d+)*)\)$)");
    static const std::regex accessor(
        R"(^((?:i32|i64|f32|f64)_(?:load|store)(?:8|16|32)?(?:_[su])?)(_at|_unchecked)?$)");
    Statement s;
    s.text = std::string(st);
    std::match_results<std::string_view::const_iterator> m;
    if (std::regex_match(st.begin(), st.end(), m, canon) && m[1].str() == m[2].str()) {
        s.kind = Statement::CANON;
        s.reg = m[1].str();
        return s;
    }
    // Every call in the statement: one unchecked accessor at most, and quiet functions.
    bool opaque = false, accessed = false;
    for (std::size_t i = 1; i < st.size(); ++i) {
        if (st[i] != '(' || !ident_char(st[i - 1])) continue;
        std::size_t b = i;
        while (b > 0 && ident_char(st[b - 1])) --b;
        const std::string_view callee = st.substr(b, i - b);
        std::match_results<std::string_view::const_iterator> a;
        if (!std::regex_match(callee.begin(), callee.end(), a, accessor)) {
            opaque = opaque || !quiet_callee(callee);
            continue;
        }
        const std::string name = a[1].str();
        const bool store = name.find("store") != std::string::npos, at = a[2].str() == "_at";
        const auto args = call_arguments(st, i);
        // A checked access may trap. A store is a statement of its own.
        if (accessed || !a[2].matched || (store && b != 0) || args.size() != (at ? 1u : 2u) + (store ? 1u : 0u) ||
            (!at && args[0] != "&kvr_mem")) {
            opaque = true;
            break;
        }
        accessed = true;
        const std::string_view address = at ? args[0] : args[1];
        s.address = at ? std::string(address) : "&kvr_mem.data[" + std::string(address) + "]";
        if (at) read_address(address, bytes_of(name), s);
        s.kind = store ? Statement::STORE : Statement::LOAD;
        if (store) {
            s.name = name;
            s.reg = std::string(args.back());
            s.type = name[0] != 'f' ? '\0' : name[1] == '3' ? 'f' : 'd';
        }
    }
    if (opaque) s.kind = Statement::OPAQUE;
    return s;
}

// Whether the accesses of a and b may share a byte.
bool may_overlap(const Statement& a, const Statement& b) {
    return a.key.empty() || a.key != b.key || (a.lo < b.hi && b.lo < a.hi);
}

}  // namespace

// In the unchecked copy of a run no access the run follows can trap (the run's test showed them all in bounds;
// its checked copy, taken otherwise, keeps a canonicalisation per value), so a float value canonicalised only
// to be stored is stored as it is, and the stores are tested together: a group of such stores is followed by
// one test of all their values, and where any was a NaN every store of the group is made again, in order,
// with canonical values. Memory is then as the canonicalised stores would have left it: each byte a store of
// the group wrote is written last by its last writer in the group, now with canonical bits, and no other byte
// is touched. Until the test nothing may see the stored bits, so a group ends (with its test) before a
// statement that may trap, which would leave them seen (a checked access; a call of anything but a quiet
// function: a run holds no calls, branches or memory.grow), before a load that may share a byte with one of
// its stores (accesses off one base pointer at the same terms are told apart by their constants; any other
// pair may share one), and before a store outside the group that may share a byte with one of them (the
// repair would write over it). A value is stored unchecked only where its register's one reader after the
// canonicalisation is the store (a comparison on the way answers the same for every NaN), which pops it: a
// value-stack register is not read again.
std::vector<std::string> group_checked_stores(const std::vector<std::string>& lines) {
    static const std::regex comparison(
        R"(^w2c_i\d+(?:_\d+)* = (w2c_[fd]\d+(?:_\d+)*) (?:<|>|<=|>=|==|!=) (w2c_[fd]\d+(?:_\d+)*)$)");
    struct Line {
        std::string indent;
        std::vector<Statement> statements;
    };
    std::vector<Line> read;
    for (const std::string& line : lines) {
        Line l;
        l.indent = line.substr(0, line.find_first_not_of(" \t"));
        std::string_view rest = trim(line);
        while (!rest.empty()) {
            const std::size_t semi = rest.find(';');
            const std::string_view st = trim(rest.substr(0, semi));
            rest = semi == std::string_view::npos ? std::string_view() : trim(rest.substr(semi + 1));
            if (!st.empty()) l.statements.push_back(read_statement(st));
        }
        read.push_back(std::move(l));
    }
    // Whether `text` names `reg` as a whole identifier.
    auto mentions = [](std::string_view text, const std::string& reg) {
        for (std::size_t at = text.find(reg); at != std::string_view::npos; at = text.find(reg, at + 1))
            if ((at == 0 || !ident_char(text[at - 1])) &&
                (at + reg.size() == text.size() || !ident_char(text[at + reg.size()])))
                return true;
        return false;
    };
    // The stores whose value's canonicalisation moves to their group's test: each register's latest
    // canonicalisation (line, statement) while nothing but comparisons has read it since.
    using At = std::pair<std::size_t, std::size_t>;
    std::map<std::string, At> open;
    std::set<At> dropped, deferred;  // canonicalisations and stores
    for (std::size_t i = 0; i < read.size(); ++i) {
        for (std::size_t k = 0; k < read[i].statements.size(); ++k) {
            const Statement& s = read[i].statements[k];
            if (s.kind == Statement::STORE && s.type) {
                if (const auto it = open.find(s.reg); it != open.end() && s.reg[4] == s.type) {
                    dropped.insert(it->second);
                    deferred.insert({i, k});
                }
            }
            std::smatch c;
            const bool compared = std::regex_match(s.text, c, comparison);
            for (auto it = open.begin(); it != open.end();) {
                const bool operand = compared && (c[1].str() == it->first || c[2].str() == it->first);
                it = mentions(s.text, it->first) && !operand ? open.erase(it) : std::next(it);
            }
            if (s.kind == Statement::CANON) open[s.reg] = {i, k};
        }
    }
    if (deferred.empty()) return lines;
    std::vector<std::string> out;
    std::vector<std::pair<const Statement*, std::size_t>> group;  // the group's stores and their numbers
    std::size_t numbered = 0;
    std::vector<std::string> parts;  // the statements of the line being written
    auto close = [&] {
        if (group.empty()) return;
        std::string test, again;
        for (const auto& [s, n] : group) {
            const std::string v = "kvr_nv_" + std::to_string(n), a = "kvr_na_" + std::to_string(n);
            test += (test.empty() ? "(" : " | (") + v + " != " + v + ")";
            again += " " + s->name + "_at(" + a + ", kvr_canon_" + (s->type == 'f' ? "f32" : "f64") + "(" + v + "));";
        }
        parts.push_back("if (UNLIKELY(" + test + ")) {" + again + " }");
        group.clear();
    };
    for (std::size_t i = 0; i < read.size(); ++i) {
        parts.clear();
        for (std::size_t k = 0; k < read[i].statements.size(); ++k) {
            const Statement& s = read[i].statements[k];
            if (dropped.count({i, k})) continue;
            const bool grouped = deferred.count({i, k}) > 0;
            bool ends = s.kind == Statement::OPAQUE;
            if (s.kind == Statement::LOAD || (s.kind == Statement::STORE && !grouped))
                for (const auto& g : group) ends = ends || may_overlap(*g.first, s);
            if (ends) close();
            if (!grouped) {
                parts.push_back(s.text + ";");
                continue;
            }
            const std::string n = std::to_string(numbered);
            parts.push_back("uint8_t* const kvr_na_" + n + " = " + s.address + "; const " +
                            (s.type == 'f' ? "f32" : "f64") + " kvr_nv_" + n + " = " + s.reg + "; " + s.name +
                            "_at(kvr_na_" + n + ", kvr_nv_" + n + ");");
            group.push_back({&s, numbered++});
        }
        if (i + 1 == read.size()) close();
        std::string line = read[i].indent;
        for (std::size_t p = 0; p < parts.size(); ++p) (line += p ? " " : "") += parts[p];
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace kvr::wasm_engine::native
