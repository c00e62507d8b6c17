// The compiled tier's pass over the C translation that gives every float result the interpreter could let be
// seen the interpreter's NaN bits, leaving out what cannot be seen.
#include <cctype>
#include <cstddef>
#include <functional>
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
        const Line& l = lines[i];
        out.append(source, l.start, l.end - l.start);
        if (!l.canon.empty() && !consumed_by_canonicalised(i)) out += " " + canon_statement(l.canon, l.kind);
        if (const auto e = exit_canons.find(i); e != exit_canons.end())
            for (const std::string& statement : e->second) out += " " + statement;
        out += '\n';
    }
    return out;
}

}  // namespace kvr::wasm_engine::native
