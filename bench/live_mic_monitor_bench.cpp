// Live mic monitor: the worker's throughput through shipped kit modes, as a multiple of real time (a batch is
// one broker period of 12-channel 48 kHz capture; target at least 2x for the heaviest live mode), and the
// audio-thread intake cost per block beside the 2.67 ms block period (plain main printing figures).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/audio_broker.h"
#include "audio/live_mic_monitor_internal.h"
#include "pipeline/source_options.h"
#include "registry/kit_registry.h"

using namespace kvr;

namespace {

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void intake_bench() {
    const int per = audio::InputBroker::blocks_per_period(48000);
    audio::mic_monitor_internal::ChunkQueue queue(2 * per, 128, 12);
    std::vector<float> f32(128 * 12, 0.25f);
    std::vector<std::int32_t> i32(128 * 12, 1 << 29);
    std::vector<float> batch;
    for (const auto& [name, data] : {std::pair{"float32", static_cast<const void*>(f32.data())},
                                     std::pair{"int32", static_cast<const void*>(i32.data())}}) {
        const int rounds = 2000;
        double spent = 0.0;
        for (int r = 0; r < rounds; ++r) {
            const auto t = std::chrono::steady_clock::now();
            for (int b = 0; b < per; ++b) queue.try_put({data, 128, 12}, name);
            spent += seconds_since(t);
            batch.clear();
            while (queue.try_take(batch) != 0) {}
        }
        std::printf("intake, 12 ch %-7s  %8.3f us per block, period 2666.67 us (%.3f %%)\n", name,
                    spent / (rounds * per) * 1e6, 100.0 * spent / (rounds * per) / (128.0 / 48000));
    }
}

void worker_bench() {
    kit_registry::RegistrySources sources = kit_registry::default_sources();
    sources.load_bundled_interfaces = kit_registry::bundled_loader_for(std::filesystem::path(KVR_BENCH_KIT_MODULE));
    const kit_registry::Registry registry(sources);
    std::vector<std::string> channels;
    for (int c = 0; c < 12; ++c) channels.push_back(std::to_string(c));
    const int per = audio::InputBroker::blocks_per_period(48000);
    const std::size_t frames = static_cast<std::size_t>(per) * 128;
    std::vector<float> capture(frames * 12);
    for (std::size_t i = 0; i < capture.size(); ++i) capture[i] = static_cast<float>(0.3 * std::sin(i * 0.0137));
    const int periods = 5;  // one second of capture, after one untimed period
    struct Figure {
        std::string name;
        double realtime;
    };
    std::vector<Figure> figures;
    for (const char* kit : {"Corvane", "Pellavine", "Tembrel QM400", "Tembrel QM410", "Tembrel QR900-W", "Lisktor",
                            "Orv", "Nimbrel", "Ostrel", "Drasken"}) {
        processors::SlotOptions slot;
        slot.is_recorder = true;
        for (const processors::SourceRow& row : processors::build_options(registry, channels, kit, slot)) {
            auto stream = row.factory();
            auto t = std::chrono::steady_clock::now();
            try {
                stream->chunk(dsp::AudioView::interleaved(capture, 12), 48000);  // opens the plugin instance
                t = std::chrono::steady_clock::now();
                for (int p = 0; p < periods; ++p) {
                    dsp::AudioBlock out = stream->chunk(dsp::AudioView::interleaved(capture, 12), 48000);
                    for (float& v : out.data) v = std::tanh(v);
                }
            } catch (const std::exception& e) {
                std::printf("%s / %s: %s\n", kit, row.label.c_str(), e.what());
                continue;
            }
            figures.push_back({std::string(kit) + " / " + row.label, (periods * 0.2) / seconds_since(t)});
            stream->close();
        }
    }
    std::sort(figures.begin(), figures.end(), [](const Figure& a, const Figure& b) { return a.realtime < b.realtime; });
    std::printf("worker throughput, 12 ch 48 kHz batches of one period, %zu modes; the heaviest:\n", figures.size());
    for (std::size_t i = 0; i < std::min<std::size_t>(8, figures.size()); ++i)
        std::printf("  %-60s %8.1f x real time\n", figures[i].name.c_str(), figures[i].realtime);
}

}  // namespace

int main() {
    intake_bench();
    worker_bench();
    return 0;
}
