#include "benchmarks/vantrel_metrics.h"

#include <cstdlib>

#include "benchmarks/benchmark_platforms.h"
#include "common/diagnostics.h"
#include "common/text_forms.h"

namespace kvr::vantrel_metrics {

namespace {

// Read once by initialise, on the thread that starts the program.
bool& verbose_flag() {
    static bool v = false;
    return v;
}

std::optional<std::int64_t> sum_metric(std::optional<std::int64_t> a, std::optional<std::int64_t> b) {
    if (!a) return b;
    if (!b) return a;
    return *a + *b;
}

std::optional<double> samples_to_ms(std::optional<std::int64_t> samples, std::optional<std::int64_t> rate) {
    if (!samples || !rate || *rate == 0) return std::nullopt;
    return static_cast<double>(*samples) * 1000.0 / static_cast<double>(*rate);
}

std::string fmt_num(std::optional<double> v, std::string_view suffix) {
    return v ? text_forms::format_g(*v) + std::string(suffix) : std::string(UNAVAILABLE);
}

std::string fmt_int(std::optional<std::int64_t> v, std::string_view suffix) {
    return v ? std::to_string(*v) + std::string(suffix) : std::string(UNAVAILABLE);
}

std::string opt_text(const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : "None"; }

}  // namespace

void initialise(std::optional<bool> verbose) {
    if (!verbose) {
        const char* v = std::getenv("VANTREL_VERBOSE_METRICS");
        verbose = v && std::string_view(v) == "1";
    }
    verbose_flag() = *verbose;
}

std::optional<MetricsCell> lookup(const std::optional<std::string>& vantrel, const std::optional<std::string>& mode,
                                  const benchmarks::Params& params, const std::optional<std::string>& chipset,
                                  std::optional<std::int64_t> sample_rate_hz) {
    if (!vantrel || vantrel->empty() || !mode || mode->empty() || !chipset || chipset->empty()) return std::nullopt;
    const benchmarks::Entry* e = benchmarks::row(*vantrel, *mode, params, *chipset, sample_rate_hz);
    if (verbose_flag()) {
        std::string p = "{";
        for (std::size_t i = 0; i < params.size(); ++i)
            p += (i ? ", " : "") + text_forms::quoted(params[i].first) + ": " + text_forms::quoted(params[i].second);
        diagnostic("[metrics] lookup " + text_forms::quoted(*vantrel) + " / " + text_forms::quoted(*mode) + " / " + p +
                   "} @ " + *chipset + "/" + opt_text(sample_rate_hz) + "Hz -> " +
                   (e ? "retval=" + opt_text(e->retval) : std::string("None")));
    }
    if (!e) return std::nullopt;
    MetricsCell c;
    c.mcps = e->mcps;
    c.frame_size_samples = e->frame_size_samples;
    c.algorithmic_latency_samples = e->algorithmic_latency_samples;
    c.sample_rate_hz = e->sample_rate_hz;
    c.heap_kb = e->heap_kb;
    c.stack_kb = e->stack_kb;
    c.text_kb = e->text_kb;
    c.data_kb = e->data_kb;
    c.bss_kb = e->bss_kb;
    c.retval = e->retval;
    c.ram_kb = sum_metric(sum_metric(sum_metric(c.heap_kb, c.stack_kb), sum_metric(c.text_kb, c.data_kb)), c.bss_kb);
    const auto sr = c.sample_rate_hz, frame = c.frame_size_samples, algo = c.algorithmic_latency_samples;
    c.buffering_ms = samples_to_ms(frame, sr);
    c.processing_samples = frame;
    c.processing_ms = samples_to_ms(frame, sr);
    c.algorithmic_ms = samples_to_ms(algo, sr);
    if (frame && algo) c.latency_samples = 2 * *frame + *algo;
    c.latency_ms = samples_to_ms(c.latency_samples, sr);
    return c;
}

std::vector<ComparisonRow> compare(const std::optional<std::string>& vantrel, const std::optional<std::string>& mode,
                                   const benchmarks::Params& params, std::optional<std::int64_t> sample_rate_hz) {
    std::vector<ComparisonRow> rows;
    if (!vantrel || vantrel->empty() || !mode || mode->empty()) return rows;
    for (const std::string& id : benchmarks::chipsets()) {
        ComparisonRow r{id,
                        benchmarks::chipset_label(id),
                        benchmarks::platform_details(id),
                        benchmarks::platform_class(id),
                        benchmarks::clock_mhz(id),
                        lookup(vantrel, mode, params, id, sample_rate_hz),
                        std::nullopt};
        if (r.cell && r.cell->mcps && r.clock_mhz && *r.clock_mhz != 0)
            r.cpu_load_pct = *r.cell->mcps * 100.0 / *r.clock_mhz;
        rows.push_back(std::move(r));
    }
    return rows;
}

std::optional<MetricsCell> latency_of(const std::vector<ComparisonRow>& rows) {
    for (const auto& r : rows)
        if (r.cell && r.cell->latency_ms) return r.cell;
    for (const auto& r : rows)
        if (r.cell) return r.cell;
    return std::nullopt;
}

DisplayTexts fmt_cell(const std::optional<MetricsCell>& cell) {
    if (!cell) return {std::string(UNAVAILABLE), std::string(UNAVAILABLE), std::string(UNAVAILABLE)};
    return {fmt_num(cell->mcps, " MCPS"), fmt_latency_ms(cell->latency_ms), fmt_int(cell->ram_kb, " KiB")};
}

std::string fmt_latency_ms(std::optional<double> v) {
    if (!v) return std::string(UNAVAILABLE);
    return text_forms::format_fixed(*v, *v < 10 ? 2 : 1) + " ms";
}

}  // namespace kvr::vantrel_metrics
