// DoA scoring of a 30-minute take: a 675,000-hop timeline with two locked slots per hop and 600 labels with
// double talk and don't-care spans. Predictions and the time-grid score (segment metrics included) should take
// at most 1.5 s (target); the peak memory of the process is printed beside it; then the score figure of the take
// is rendered (target at most 1 s). Plain main printing figures; runs on the offscreen platform by default.
#include "doa/figure/score_figure.h"

#include <sys/resource.h>

#include <QtGui/QGuiApplication>

#include <filesystem>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "doa/doa_score.h"

namespace ds = kvr::doa_score;
namespace de = kvr::doa_engine;

namespace {

constexpr double kTakeS = 30.0 * 60.0;
constexpr int kRate = 48000;

de::DoaTrack toward(double az_deg, float energy) {
    const double a = az_deg * M_PI / 180.0;
    return {static_cast<float>(energy * std::sin(a)), 0.0f, static_cast<float>(energy * std::cos(a)), energy};
}

// Two talkers at -30 and +40 degrees taking turns every 3 s, slot 0 on the one speaking, slot 1 on the other.
de::Timeline timeline() {
    const std::int64_t hops = static_cast<std::int64_t>(kTakeS * kRate / de::HOP_SIZE);
    de::Timeline t;
    t.reserve(static_cast<std::size_t>(hops));
    std::mt19937 rng(4);
    std::normal_distribution<double> jitter(0.0, 3.0);
    for (std::int64_t h = 0; h < hops; ++h) {
        const double s = static_cast<double>(h * de::HOP_SIZE) / kRate;
        const bool first = static_cast<int>(s / 3.0) % 2 == 0;
        de::TrackSet set;
        set.push_back(toward((first ? -30.0 : 40.0) + jitter(rng), 0.9f));
        set.push_back(toward((first ? 40.0 : -30.0) + jitter(rng), 0.6f));
        set.push_back({});
        t.push_back({h * de::HOP_SIZE, set});
    }
    return t;
}

std::vector<ds::Label> labels() {
    std::vector<ds::Label> out;
    for (int k = 0; k < 600; ++k) {
        const double start = k * 3.0;
        const bool first = k % 2 == 0;
        const double a = (first ? -30.0 : 40.0) * M_PI / 180.0;
        if (k % 25 == 0) {
            out.push_back({start, start + 1.0, "x", std::nullopt, true});
            continue;
        }
        // Each utterance runs 0.4 s into the next: double talk at every turn.
        out.push_back({start + 0.1, start + 3.4, "t", ds::Vec3{std::sin(a), 0.0, std::cos(a)}, false});
    }
    return out;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const de::Timeline t = timeline();
    const std::vector<ds::Label> l = labels();
    const auto t0 = std::chrono::steady_clock::now();
    const auto predictions = ds::predictions_from_timeline(t, kRate, de::HOP_SIZE);
    const double predictions_s = seconds_since(t0);
    const auto result = ds::score(l, predictions);
    const double total_s = seconds_since(t0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("30-minute take: %zu hops, %zu predictions, %zu labels\n", t.size(), predictions.size(), l.size());
    std::printf("predictions %.3f s, score (segment metrics included) %.3f s, total %.3f s (target <= 1.5 s: %s)\n",
                predictions_s, total_s - predictions_s, total_s, total_s <= 1.5 ? "met" : "MISSED");
    std::printf("peak memory %.1f MiB\n", usage.ru_maxrss / 1024.0);
    std::printf("%s\n", ds::summary_line(result).c_str());
    if (!result) return 1;
    const auto out = std::filesystem::temp_directory_path() / "doa_score_bench_score.png";
    const auto f0 = std::chrono::steady_clock::now();
    ds::render_score_png(out, *result);
    const double figure_s = seconds_since(f0);
    std::printf("score figure %.3f s (target <= 1 s: %s), %s\n", figure_s, figure_s <= 1.0 ? "met" : "MISSED",
                out.string().c_str());
    return 0;
}
