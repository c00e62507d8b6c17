// Audio engine callbacks against their block periods: the input broker's callback fanning a 12-channel 48 kHz
// block out to three copying subscribers, and the track player's callback resampling a 16 kHz stereo source
// to 48 kHz. Blocks run through the fake backend, so each figure includes its hand-off and sample conversion
// and is an upper bound of the callback's own cost (plain main printing figures).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/audio_broker.h"
#include "audio/audio_player.h"
#include "audio/fake_audio_backend.h"

using namespace kvr::audio;

namespace {

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void report(const char* what, double per_block_s, double period_s) {
    std::printf("%-48s %9.2f us per block, period %8.2f us (%.2f %%)\n", what, per_block_s * 1e6, period_s * 1e6,
                100.0 * per_block_s / period_s);
}

FakeDevice device(int index, int inputs, int outputs) {
    FakeDevice d;
    d.info.index = index;
    d.info.max_input_channels = inputs;
    d.info.max_output_channels = outputs;
    return d;
}

void broker_bench() {
    FakeAudioBackend backend({device(0, 12, 0)});
    InputBroker broker(backend);
    std::vector<std::vector<float>> copies(3, std::vector<float>(128 * 12));
    std::vector<SubscriberCallback> subs;
    for (auto& copy : copies) {
        subs.push_back(broker.subscribe(make_subscriber([&copy](const CaptureBlock& b, std::string_view) {
                                            const auto s = b.float32();
                                            std::copy(s.begin(), s.end(), copy.begin());
                                        }),
                                        0, 12, 48000));
    }
    std::vector<float> block(128 * 12, 0.25f);
    const int blocks = 75 * 200;
    const auto t = std::chrono::steady_clock::now();
    backend.last_stream()->pump_input(block, blocks);
    report("broker callback, 3 subscribers, 12 ch 48 kHz", seconds_since(t) / blocks, 128.0 / 48000);
}

void player_bench() {
    FakeAudioBackend backend({device(1, 0, 2)});
    AudioPlayer player(backend);
    auto src = std::make_shared<kvr::dsp::AudioBlock>();
    src->channels = 2;
    src->one_d = false;
    src->data.resize(16000 * 600 * 2);
    for (std::size_t i = 0; i < src->data.size(); ++i) src->data[i] = static_cast<float>(std::sin(i * 0.01));
    player.set_device(1);
    player.load_mono(src, 16000);
    player.play();
    const int blocks = 500;
    const auto t = std::chrono::steady_clock::now();
    backend.last_stream()->pull_output(4080, blocks);
    report("player callback, 16 kHz stereo -> 48 kHz", seconds_since(t) / blocks, 4080.0 / 48000);
}

}  // namespace

int main() {
    broker_bench();
    player_bench();
    return 0;
}
