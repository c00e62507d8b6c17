#include "benchmarks/benchmarks.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <type_traits>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "benchmarks/benchmarks_internal.h"
#include "benchmarks/csv_reader.h"
#include "common/diagnostics.h"
#include "common/text_forms.h"
#include "common/unicode.h"
#include "config/runtime_paths.h"

namespace kvr::benchmarks {

namespace {

std::string lower_ascii(std::string_view t) { return text_forms::ascii_lower(t); }

// A decimal number as the report's writer spells one: sign, digits, fraction, exponent; or inf/infinity.
std::optional<double> parse_decimal(const std::string& t) {
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    const std::string rest = lower_ascii(t.substr(i));
    if (rest == "inf" || rest == "infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    std::size_t k = 0, digits = 0;
    while (k < rest.size() && std::isdigit(static_cast<unsigned char>(rest[k]))) ++k, ++digits;
    if (k < rest.size() && rest[k] == '.') {
        ++k;
        while (k < rest.size() && std::isdigit(static_cast<unsigned char>(rest[k]))) ++k, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (k < rest.size() && rest[k] == 'e') {
        std::size_t e = k + 1;
        if (e < rest.size() && (rest[e] == '+' || rest[e] == '-')) ++e;
        const std::size_t start = e;
        while (e < rest.size() && std::isdigit(static_cast<unsigned char>(rest[e]))) ++e;
        if (e == start) return std::nullopt;
        k = e;
    }
    if (k != rest.size()) return std::nullopt;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ptr != rest.data() + rest.size() && ec != std::errc::result_out_of_range) return std::nullopt;
    if (ec == std::errc::result_out_of_range) value = std::strtod(rest.c_str(), nullptr);
    return negative ? -value : value;
}

std::optional<std::string> cell(const CsvRecord& record, const std::map<std::string, std::size_t>& columns,
                                const char* name) {
    const auto it = columns.find(name);
    if (it == columns.end() || it->second >= record.size()) return std::nullopt;
    return record[it->second];
}

std::string params_text(const Params& p) {
    std::string out = "{";
    for (std::size_t i = 0; i < p.size(); ++i)
        out += (i ? ", " : "") + text_forms::quoted(p[i].first) + ": " + text_forms::quoted(p[i].second);
    return out + "}";
}

std::string entry_text(const Entry& e) {
    auto num = [](const auto& v) -> std::string {
        if (!v) return "None";
        if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, double>)
            return text_forms::float_repr(*v);
        else
            return std::to_string(*v);
    };
    return "{'retval': " + num(e.retval) + ", 'mcps': " + num(e.mcps) + ", 'heap_kb': " + num(e.heap_kb) +
           ", 'stack_kb': " + num(e.stack_kb) + ", 'text_kb': " + num(e.text_kb) + ", 'data_kb': " + num(e.data_kb) +
           ", 'bss_kb': " + num(e.bss_kb) + ", 'sample_rate_hz': " + num(e.sample_rate_hz) +
           ", 'frame_size_samples': " + num(e.frame_size_samples) +
           ", 'algorithmic_latency_samples': " + num(e.algorithmic_latency_samples) + "}";
}

Measurement measurement_of(const CsvRecord& r, const std::map<std::string, std::size_t>& cols) {
    Entry e;
    e.retval = _to_int(cell(r, cols, "RetVal"));
    if (e.retval == 1) {
        e.mcps = _to_float(cell(r, cols, "MCPS"));
        e.heap_kb = _bytes_to_kb(cell(r, cols, "HeapUsedBytes"));
        e.stack_kb = _bytes_to_kb(cell(r, cols, "StackUsedBytes"));
        e.text_kb = _bytes_to_kb(cell(r, cols, "TextSectionBytes"));
        e.data_kb = _bytes_to_kb(cell(r, cols, "DataSectionBytes"));
        e.bss_kb = _bytes_to_kb(cell(r, cols, "BssSectionBytes"));
    }
    auto rate = _to_int(cell(r, cols, "SampleRateHz"));
    if (rate && *rate <= 0) rate.reset();
    e.sample_rate_hz = rate;
    e.frame_size_samples = _nonneg_int(cell(r, cols, "FrameSizeSamples"));
    e.algorithmic_latency_samples = _nonneg_int(cell(r, cols, "AlgorithmicLatencySamples"));
    return Measurement{parse_params(cell(r, cols, "Params")), rate, e};
}

Store load_results(const Locations& where, bool verbose) {
    Store s;
    const auto path = results_path(where);
    if (!path) {
        diagnostic("[benchmarks] no " + std::string(RESULTS_FILENAME) + " found");
        return s;
    }
    diagnostic("[benchmarks] loading results CSV: " + path->string());
    const auto [text, reason] = read_text(*path);
    if (!text) {
        diagnostic("[benchmarks] couldn't read " + path->string() + ": " + reason);
        return s;
    }
    const auto records = read_csv(*text);
    std::map<std::string, std::size_t> cols;
    if (!records.empty())
        for (std::size_t i = 0; i < records[0].size(); ++i) cols.emplace(records[0][i], i);
    std::size_t stored = 0;
    for (std::size_t k = 1; k < records.size(); ++k) {
        const CsvRecord& r = records[k];
        if (r.empty()) continue;
        const std::string kit = text_forms::strip(cell(r, cols, "VantrelKit").value_or(""));
        const std::string mode = text_forms::strip(cell(r, cols, "Mode").value_or(""));
        const std::string platform = text_forms::strip(cell(r, cols, "Platform").value_or(""));
        if (kit.empty() || kit == "noop" || mode.empty()) continue;
        Measurement m = measurement_of(r, cols);
        if (verbose)
            diagnostic("[benchmarks]   " + kit + " / " + mode + " / " + params_text(m.params) + " / " + platform +
                       " -> " + entry_text(m.entry));
        s.rows[{kit, mode, platform}].push_back(std::move(m));
        ++stored;
        if (std::find(s.platforms.begin(), s.platforms.end(), platform) == s.platforms.end())
            s.platforms.push_back(platform);
    }
    diagnostic("[benchmarks] loaded " + std::to_string(stored) +
               " row(s); platforms=" + text_forms::list_repr(s.platforms));
    return s;
}

}  // namespace

Store& store() {
    static Store s;
    return s;
}

std::pair<std::optional<std::string>, std::string> read_text(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return {std::nullopt, "it is a folder"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, std::strerror(errno)};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {std::nullopt, "read error"};
    if (const auto bad = unicode::first_invalid(text))
        return {std::nullopt, "not UTF-8 (" + std::string(unicode::fault_text(bad->fault)) + " at byte " +
                                  std::to_string(bad->position) + ")"};
    return {std::move(text), ""};
}

std::optional<double> _to_float(const std::optional<std::string>& s) {
    const std::string t = text_forms::strip(s.value_or(""));
    if (t.empty() || lower_ascii(t) == "nan") return std::nullopt;
    return parse_decimal(t);
}

std::optional<std::int64_t> _to_int(const std::optional<std::string>& s) {
    const auto v = _to_float(s);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    const double t = std::trunc(*v);
    if (t < -9223372036854775808.0 || t >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

std::optional<std::int64_t> _nonneg_int(const std::optional<std::string>& s) {
    const auto v = _to_int(s);
    if (!v || *v < 0) return std::nullopt;
    return v;
}

std::optional<std::int64_t> _bytes_to_kb(const std::optional<std::string>& s) {
    const auto v = _nonneg_int(s);
    if (!v) return std::nullopt;
    return *v / 1024 + (*v % 1024 != 0 ? 1 : 0);
}

Params parse_params(const std::optional<std::string>& text) {
    Params out;
    const std::string t = text.value_or("");
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = t.find(',', start);
        const std::string piece = t.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t eq = piece.find('=');
        if (eq != std::string::npos) {
            const std::string name = text_forms::strip(piece.substr(0, eq)),
                              label = text_forms::strip(piece.substr(eq + 1));
            const auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == name; });
            if (it != out.end())
                it->second = label;
            else
                out.emplace_back(name, label);
        } else if (!out.empty()) {
            out.back().second += "," + piece;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

std::vector<std::filesystem::path> _results_paths(const Locations& where) {
    std::vector<std::filesystem::path> out;
    if (where.bundle) out.push_back(*where.bundle / RESULTS_FILENAME);
    out.push_back(where.repo / "kvblock" / "library_header" / "vantrel_kits" / RESULTS_FILENAME);
    return out;
}

std::optional<std::filesystem::path> results_path(const Locations& where) {
    for (const auto& p : _results_paths(where)) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

Locations default_locations() {
    const auto dirs = runtime_paths::data_dirs();
    return Locations{runtime_paths::bundle_dir(), dirs.empty() ? std::filesystem::current_path() : dirs.back()};
}

void initialise(const Locations& where, std::optional<bool> verbose) {
    if (!verbose) {
        const char* v = std::getenv("VANTREL_VERBOSE_METRICS");
        verbose = v && std::string_view(v) == "1";
    }
    Store loaded = load_results(where, *verbose);
    loaded.platform_list = _load_platforms(where);
    store() = std::move(loaded);
}

const Rows& rows() { return store().rows; }
const std::vector<std::string>& result_platforms() { return store().platforms; }

}  // namespace kvr::benchmarks
