#include <algorithm>
#include <cmath>

#include "benchmarks/benchmarks.h"
#include "benchmarks/benchmarks_internal.h"

namespace kvr::benchmarks {

bool _same_label(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const auto x = _to_float(a), y = _to_float(b);
    if (!x || !y) return false;
    if (std::isinf(*x) || std::isinf(*y)) return *x == *y;
    return std::fabs(*x - *y) <= std::max(1e-9 * std::max(std::fabs(*x), std::fabs(*y)), 1e-9);
}

const std::set<std::string>& _discriminating(const std::string& vantrel, const std::string& mode) {
    auto& memo = store().discriminating;
    const auto found = memo.find({vantrel, mode});
    if (found != memo.end()) return found->second;
    std::map<std::string, std::set<std::string>> labels;
    for (const auto& [key, bucket] : store().rows) {
        if (std::get<0>(key) != vantrel || std::get<1>(key) != mode) continue;
        for (const Measurement& m : bucket)
            for (const auto& [name, label] : m.params) labels[name].insert(label);
    }
    std::set<std::string> names;
    for (const auto& [name, set] : labels)
        if (set.size() > 1) names.insert(name);
    return memo.emplace(std::make_pair(vantrel, mode), std::move(names)).first->second;
}

const Entry* row(const std::string& vantrel, const std::string& mode, const Params& params, const std::string& platform,
                 std::optional<std::int64_t> sample_rate_hz) {
    const auto it = store().rows.find({vantrel, mode, platform});
    if (it == store().rows.end()) return nullptr;
    const std::set<std::string>& keys = _discriminating(vantrel, mode);
    auto label_of = [](const Params& p, const std::string& name) -> const std::string* {
        const auto f = std::find_if(p.begin(), p.end(), [&](const auto& x) { return x.first == name; });
        return f == p.end() ? nullptr : &f->second;
    };
    for (const Measurement& m : it->second) {
        if (sample_rate_hz && *sample_rate_hz != 0 && m.sample_rate_hz && *m.sample_rate_hz != *sample_rate_hz)
            continue;
        bool match = true;
        for (const std::string& name : keys) {
            const std::string* theirs = label_of(m.params, name);
            if (!theirs) continue;
            const std::string* ours = label_of(params, name);
            if (!ours || !_same_label(*ours, *theirs)) {
                match = false;
                break;
            }
        }
        if (match) return &m.entry;
    }
    return nullptr;
}

}  // namespace kvr::benchmarks
