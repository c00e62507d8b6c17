// The Polar Pattern window offscreen over the shipped data: the Pellavine "Linear Fixed" mode at 48 kHz on its
// full measurement. Prints, for a run under speech and one under the sweep, the seconds to "Done." and the GUI
// thread's longest stall (the longest gap between two turns of a zero-interval timer: the figures are rendered
// on the GUI thread when a result arrives, so that is where it stalls); the stall of switching back to a cached
// stimulus; and the stall of deleting the window while a run computes (the destructor joins its worker, which
// stops at its next cancel check). Plain main printing figures; nothing is asserted.
// Before Qt: plugins/block_framer.h has a member named `emit`.
#include "common/allocator_tuning.h"
#include "plugins/plugin_wasm.h"
#include "polar/polar_index.h"
#include "polar/polar_records.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "scratch_native_cache.h"
#include "views/windows/polar_pattern_window.h"

namespace {

namespace pp = kvr::polar_pattern;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The longest gap between two turns of the event loop while it runs.
struct StallMonitor {
    QTimer timer;
    Clock::time_point last = Clock::now();
    double longest_ms = 0.0;
    StallMonitor() {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            longest_ms = std::max(longest_ms, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        });
        timer.start();
    }
    void reset() {
        last = Clock::now();
        longest_ms = 0.0;
    }
};

bool pump_until(const std::function<bool()>& condition, double timeout_ms = 600000.0) {
    const auto t0 = Clock::now();
    while (!condition()) {
        if (ms_since(t0) > timeout_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

pp::PolarRequest linear_fixed() {
    static const auto plugins = kvr::plugin_wasm::load_plugins(KVR_BENCH_KIT_MODULE);
    const std::filesystem::path data = KVR_BENCH_POLAR_DATA_DIR;
    const auto index = pp::load_index(data / "index.json");
    const std::string group = "XYZ + Omni Vantrel (Pellavine)";
    pp::PolarRequest r;
    for (const auto& p : plugins) {
        if (p->info().category == group && p->info().name == "Linear Fixed") r.iface = p;
    }
    r.vantrel = group;
    r.mode = "Linear Fixed";
    r.cols = r.iface->info().wav_channels;
    r.out_sr = 48000;
    r.entry = *pp::entry_for(index, group, "Linear Fixed", data);
    r.title = group + " | Linear Fixed";
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    kvr::allocator_tuning::settle_thresholds();  // as the programs do at start
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const kvr::bench::ScratchNativeCache scratch("kvr-polar-window-bench");  // never the user's cache
    const pp::PolarRequest req = linear_fixed();
    StallMonitor stalls;

    auto window = std::make_unique<kvr::views::PolarPatternWindow>();
    window->show();
    auto* progress = window->findChild<QLabel*>(QStringLiteral("polarProgressText"));
    auto* selector = window->findChild<QComboBox*>();
    const auto done = [&] { return progress->text() == "Done." || progress->text() == "Failed."; };

    for (const char* stimulus : {"speech", "sweep"}) {
        selector->setCurrentIndex(selector->findData(QString::fromLatin1(stimulus)));
        pump_until([] { return false; }, 50.0);
        stalls.reset();
        const auto t0 = Clock::now();
        if (std::string(stimulus) == "speech") window->set_request(req);
        if (!pump_until(done)) return 1;
        std::printf("run under %-6s: %.2f s to \"%s\", longest GUI stall %.1f ms\n", stimulus, ms_since(t0) / 1000.0,
                    progress->text().toUtf8().constData(), stalls.longest_ms);
    }

    pump_until([] { return false; }, 50.0);
    stalls.reset();
    selector->setCurrentIndex(selector->findData(QStringLiteral("speech")));  // cached
    pump_until([] { return false; }, 50.0);
    std::printf("back to a cached stimulus: longest GUI stall %.1f ms\n", stalls.longest_ms);

    // A run under way when the window goes: the destructor cancels and joins.
    kvr::views::PolarPatternWindow::session_stimulus_ = "speech";
    window = std::make_unique<kvr::views::PolarPatternWindow>();
    progress = window->findChild<QLabel*>(QStringLiteral("polarProgressText"));
    window->set_request(req);
    pump_until([&] { return progress->text().startsWith("Angle"); });
    const auto t0 = Clock::now();
    window.reset();
    std::printf("deleting the window mid-run: %.1f ms (the worker's wait for its next cancel check)\n", ms_since(t0));
    return 0;
}
