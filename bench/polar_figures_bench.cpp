// Polar figures: render_figures of a two-output result the size of a real one (72 angles, 500 log bins,
// six polar frequencies) at 150 dpi on the GUI thread. Prints the median time of each figure (built and
// encoded) and of the whole call; the target is all five in at most 300 ms, so the Polar Pattern window's
// GUI thread never stalls noticeably; then each figure recorded in slices and played on a worker, as the
// window makes it, against the whole drawing. KVR_FIGURES_OUT=<folder> writes both pictures of each figure
// there (<kind>_whole.png, <kind>_recorded.png) to be looked at. Plain main printing figures; run offscreen:
//   QT_QPA_PLATFORM=offscreen ./polar_figures_bench
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "polar/figures/polar_figures.h"
#include "polar/figures/polar_figures_internal.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace kvr::polar_pattern;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::vector<double> log_spaced(double lo, double hi, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(lo * std::pow(hi / lo, static_cast<double>(i) / (n - 1)));
    return out;
}

PolarResult two_output_result() {
    PolarResult r;
    r.stimulus = "sweep";
    r.title = "Pellavine · Stereo";
    r.measurement_id = 1;
    r.out_sr = 48000;
    for (int a = -180; a <= 180; a += 5) r.angles.push_back(a);
    r.output_names = {"Left", "Right"};
    r.polar_freqs = {200, 1000, 2000, 4000, 8000, 12000};
    const std::size_t A = r.angles.size(), O = 2, K = r.polar_freqs.size();
    auto level = [](double angle, std::size_t o, double f) {
        const double g = 0.5 + 0.5 * std::cos((angle + (o ? 45.0 : -45.0)) * M_PI / 180.0) * (1.0 - f / 40000.0);
        return 20.0 * std::log10(std::max(g, 1e-4));
    };
    r.polar_db = {{A, O, K}, {}};
    for (double a : r.angles)
        for (std::size_t o = 0; o < O; ++o)
            for (int f : r.polar_freqs) r.polar_db.data.push_back(level(a, o, f));
    r.spectra_freqs = log_spaced(100, 13000, 500);
    r.spectra_db = {{A, O, r.spectra_freqs.size()}, {}};
    for (double a : r.angles)
        for (std::size_t o = 0; o < O; ++o)
            for (double f : r.spectra_freqs) r.spectra_db.data.push_back(level(a, o, f));
    auto per_output = [&](const std::vector<double>& freqs, double base) {
        NdArray<double> out{{O, freqs.size()}, {}};
        for (std::size_t o = 0; o < O; ++o)
            for (std::size_t i = 0; i < freqs.size(); ++i) out.data.push_back(base + std::sin(i * 0.7 + o) * 2.0);
        return out;
    };
    r.front_freqs = log_spaced(100, 20000, 500);
    r.front_db = per_output(r.front_freqs, -40.0);
    r.sensitivity_db = r.front_db;
    r.noise_freqs = log_spaced(100, 20000, 500);
    r.noise_db = per_output(*r.noise_freqs, -130.0);
    r.snr_freqs = r.noise_freqs;
    r.input_noise_db = per_output(*r.noise_freqs, -90.0);
    r.snr_a_db = std::vector<double>{61.3, 58.0};
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const PolarResult result = two_output_result();
    const figures::FigureContext ctx = figures::make_context(result, 150);
    using Builder = std::unique_ptr<QCustomPlot> (*)(const figures::FigureContext&);
    const std::pair<const char*, Builder> builders[] = {{"polar", figures::polar_figure},
                                                        {"heatmap", figures::heatmap_figure},
                                                        {"sensitivity", figures::sensitivity_figure},
                                                        {"noise", figures::noise_figure},
                                                        {"snr", figures::snr_figure}};
    constexpr int rounds = 5;
    for (const auto& [kind, build] : builders) {
        std::vector<double> times, builds;
        std::size_t bytes = 0;
        for (int i = 0; i < rounds; ++i) {
            const auto start = Clock::now();
            auto plot = build(ctx);
            builds.push_back(ms_since(start));
            bytes = static_cast<std::size_t>(figures::finish(*plot, 150).size());
            times.push_back(ms_since(start));
        }
        std::printf("%-12s %8.1f ms, of which building %.1f ms  (%zu bytes)\n", kind, median(times), median(builds),
                    bytes);
    }
    // Recorded on the GUI thread in slices (as the Polar Pattern window does), played on a worker: the longest
    // slice and the whole recording on the GUI thread, the playing on the worker, and how many pixels differ from
    // the figure drawn whole (antialiased edges; more than a quarter of full scale counted apart).
    for (const auto kind : FIGURE_KINDS) {
        std::vector<double> longest, records, plays;
        long differing = 0, far = 0;
        const QImage whole = draw_figure(result, kind);
        for (int i = 0; i < rounds; ++i) {
            const auto made = Clock::now();
            RecordedFigure recorded(result, kind);
            double slice_ms = ms_since(made);
            for (bool done = false; !done;) {
                const auto start = Clock::now();
                done = recorded.record(std::chrono::milliseconds(4));
                slice_ms = std::max(slice_ms, ms_since(start));
            }
            records.push_back(ms_since(made));
            longest.push_back(slice_ms);
            QImage played;
            std::thread worker([&] {
                const auto start = Clock::now();
                played = recorded.play();
                plays.push_back(ms_since(start));
            });
            worker.join();
            if (const char* out = std::getenv("KVR_FIGURES_OUT"); out != nullptr && i == 0) {
                const QString stem =
                    QString::fromUtf8(out) + "/" + QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size()));
                whole.save(stem + "_whole.png");
                played.save(stem + "_recorded.png");
            }
            differing = far = 0;
            for (int y = 0; y < whole.height(); ++y)
                for (int x = 0; x < whole.width(); ++x) {
                    const QRgb a = whole.pixel(x, y), b = played.pixel(x, y);
                    const int d = std::max(
                        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                    differing += d > 0;
                    far += d > 64;
                }
        }
        std::printf(
            "%-12s recorded in %.1f ms (longest slice of 4 ms %.1f ms), played on a worker in %.1f ms; %ld of %lld "
            "pixels differ from the whole drawing, %ld by more than 64\n",
            std::string(kind).c_str(), median(records), median(longest), median(plays), differing,
            static_cast<long long>(whole.width()) * whole.height(), far);
    }
    std::vector<double> totals;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        render_figures(result, 150);
        totals.push_back(ms_since(start));
    }
    std::printf("render_figures, all five at 150 dpi: %.1f ms median of %d (target at most 300 ms)\n", median(totals),
                rounds);
    return 0;
}
