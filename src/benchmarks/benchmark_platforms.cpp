#include "benchmarks/benchmark_platforms.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "benchmarks/benchmark_platforms_internal.h"
#include "benchmarks/benchmarks_internal.h"
#include "benchmarks/csv_reader.h"
#include "common/diagnostics.h"
#include "common/text_forms.h"

namespace kvr::benchmarks {

namespace {

const PlatformColumns* columns_of(const std::string& id) {
    const Platforms& list = store().platform_list;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == id; });
    return it == list.end() ? nullptr : &it->second;
}

std::string cell_of(const std::string& id, const char* column) {
    if (const PlatformColumns* cols = columns_of(id))
        for (const auto& [name, value] : *cols)
            if (name == column) return value;
    return "";
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text + " ") {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty()) out.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::vector<std::filesystem::path> _platforms_paths(const Locations& where) {
    std::vector<std::filesystem::path> out;
    if (where.bundle) out.push_back(*where.bundle / PLATFORMS_FILENAME);
    out.push_back(where.repo / "kvblock" / "zoo_benchmark" / PLATFORMS_FILENAME);
    return out;
}

Platforms _load_platforms(const Locations& where) {
    Platforms list;
    for (const auto& path : _platforms_paths(where)) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        diagnostic("[benchmarks] loading platforms CSV: " + path.string());
        const auto [text, reason] = read_text(path);
        if (!text) {
            diagnostic("[benchmarks] couldn't read " + path.string() + ": " + reason);
            break;
        }
        const auto records = read_csv(*text);
        const CsvRecord header = records.empty() ? CsvRecord{} : records[0];
        for (std::size_t k = 1; k < records.size(); ++k) {
            const CsvRecord& r = records[k];
            std::string id;
            PlatformColumns cols;
            for (std::size_t c = 0; c < header.size(); ++c) {
                const std::string value = c < r.size() ? text_forms::strip(r[c]) : "";
                if (header[c] == "Platform")
                    id = value;
                else
                    cols.emplace_back(header[c], value);
            }
            if (id.empty()) continue;
            const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == id; });
            if (it != list.end())
                it->second = std::move(cols);
            else
                list.emplace_back(id, std::move(cols));
        }
        break;
    }
    diagnostic("[benchmarks] loaded " + std::to_string(list.size()) + " platform row(s)");
    return list;
}

std::vector<std::string> chipsets() {
    const auto& reported = store().platforms;
    const std::set<std::string> with_results(reported.begin(), reported.end());
    std::vector<std::string> out;
    for (const auto& [id, cols] : store().platform_list)
        if (with_results.count(id)) out.push_back(id);
    for (const auto& id : reported)
        if (!columns_of(id)) out.push_back(id);
    return out;
}

std::string core_class(const std::string& core) {
    const auto w = words(core);
    if (w.empty()) return "";
    if (w.size() >= 3 && w[0] == "Arm" && w[1] == "Cortex")
        return "Cortex-" + std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(w[2][0]))));
    if (w[0] == "Xtensa" && w.size() >= 2) {
        if (w[1] == "HiFi" || w[1] == "Fusion") return "Xtensa HiFi";
        if (w[1].starts_with("LX")) return "Xtensa LX";
    }
    return w[0];
}

std::string platform_class(const std::string& platform_id) { return core_class(cell_of(platform_id, "Core")); }

std::string _exact_chip(const std::string& mcu) {
    const std::string t = text_forms::strip(mcu);
    const std::size_t open = t.rfind(" (");
    if (t.ends_with(")") && open != std::string::npos)
        return text_forms::strip(t.substr(open + 2, t.size() - open - 3));
    if (t == "-") return "";
    return t;
}

std::string chipset_label(const std::string& platform_id) {
    const std::string core = cell_of(platform_id, "Core");
    if (core.empty()) return platform_id;
    const std::string chip = _exact_chip(cell_of(platform_id, "MCU"));
    return chip.empty() ? core : core + " (" + chip + ")";
}

std::vector<std::pair<std::string, std::string>> platform_details(const std::string& platform_id) {
    const PlatformColumns* cols = columns_of(platform_id);
    return cols ? *cols : PlatformColumns{};
}

std::optional<double> clock_mhz(const std::string& platform_id) {
    const auto v = _to_float(cell_of(platform_id, "ClockMHz"));
    if (!v || !(*v > 0)) return std::nullopt;
    return v;
}

}  // namespace kvr::benchmarks
