// The Benchmarks window offscreen over the shipped benchmark report and platform list: a track's comparison rows
// pushed with set_data (as every settings change does), header clicks and a chip toggle, each repeated; prints
// the longest and the mean GUI-thread time of each action (target under 50 ms). Plain main; nothing is asserted.
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "benchmarks/benchmarks.h"
#include "benchmarks/vantrel_metrics.h"
#include "views/windows/benchmarks_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs `action` n times; prints the longest and the mean time in milliseconds.
void measure(const char* what, int n, const std::function<void(int)>& action) {
    double longest = 0.0;
    double total = 0.0;
    for (int i = 0; i < n; ++i) {
        const auto t0 = Clock::now();
        action(i);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        longest = std::max(longest, ms);
        total += ms;
        QCoreApplication::processEvents();
    }
    std::printf("%-28s longest %.2f ms, mean %.2f ms over %d\n", what, longest, total / n, n);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kvr::benchmarks::initialise(kvr::benchmarks::Locations{std::nullopt, KVR_BENCH_SOURCE_DIR}, false);
    kvr::vantrel_metrics::initialise(false);
    const std::string kit = "XYZ + Omni Vantrel (Pellavine)";
    const auto small = kvr::vantrel_metrics::compare(kit, std::string("Nonlinear Fixed"), {{"AI", "Small"}}, 48000);
    const auto off = kvr::vantrel_metrics::compare(kit, std::string("Nonlinear Fixed"), {{"AI", "Off"}}, 48000);
    std::printf("%zu platforms\n", small.size());
    const QVariantMap header{
        {"vantrel", QString::fromStdString(kit)}, {"mode", "Nonlinear Fixed"}, {"settings", "48 kHz"}};

    kvr::views::BenchmarksWindow window;
    window.show();
    QCoreApplication::processEvents();
    measure("set_data", 200, [&](int i) { window.set_data(i % 2 ? small : off, header); });
    auto* table = window.findChild<QTableWidget*>();
    measure("header click", 200, [&](int i) { Q_EMIT table->horizontalHeader()->sectionClicked(i % 9); });
    const auto chips = window.findChildren<QPushButton*>(QStringLiteral("benchClassChip"));
    std::printf("%lld chips, second %s\n", static_cast<long long>(chips.size()),
                chips.size() > 1 && chips[1]->isVisible() ? "shown" : "hidden");
    if (chips.size() > 2 && chips[1]->isVisible()) measure("class chip toggle", 200, [&](int) { chips[1]->click(); });
    return 0;
}
