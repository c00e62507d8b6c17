#include "common/sound_files/sound_file_open.h"
#include "take_generator.h"

#include <sndfile.h>
#include <stdlib.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "calibrator/stages/stft.h"
#include "support/temp_dir.h"
#include "calibrator/takes/take.h"

namespace kvr::calibrator::test {

namespace fs = std::filesystem;
using kit_scene::Capsule;
using kit_scene::Directivity;

namespace {

constexpr double PREFIX_END_S = 7.5, FADE_END_S = 9.5, NOISE_END_S = 15.5;

// A room's late tail: four parallel feedback combs with a 0.4 s decay.
std::vector<float> room_tail(const std::vector<float>& dry, int sr) {
    std::vector<float> out(dry.size(), 0.0f);
    for (double delay_s : {0.0297, 0.0371, 0.0411, 0.0437}) {
        const std::size_t d = static_cast<std::size_t>(delay_s * sr);
        const double g = std::pow(10.0, -3.0 * delay_s / 0.4);
        std::vector<double> y(dry.size(), 0.0);
        for (std::size_t i = 0; i < dry.size(); ++i) {
            y[i] = dry[i] + (i >= d ? g * y[i - d] : 0.0);
            out[i] += static_cast<float>(0.08 * y[i]);
        }
    }
    return out;
}

std::string label_file_text(const TakeSpec& spec) {
    const bool standard = spec.layout == LabelLayout::Standard;
    const std::string main = standard ? take::STD_LABEL : "3Q standard";
    const std::string sub = standard ? std::string(take::STD_LABEL) + " " : "3Q ";
    const auto row = [&](double start, double end, const std::string& text) {
        return std::to_string(spec.lead_s + start) + "\t" + std::to_string(spec.lead_s + end) + "\t" + text + "\n";
    };
    const double speech_end = spec.seconds - spec.lead_s - 0.5;
    return row(0.0, PREFIX_END_S, sub + "clean prefix") + row(PREFIX_END_S, FADE_END_S, sub + "fade-in") +
           row(FADE_END_S, NOISE_END_S, sub + "noise only") + row(NOISE_END_S, speech_end, main);
}

}  // namespace

std::vector<Capsule> omni_with_raw_figure8s(int count) {
    std::vector<Capsule> capsules{Capsule{}};
    const kit_scene::Vec3 axes[] = {{0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};
    for (int i = 0; i < count && i < 3; ++i)
        capsules.push_back(Capsule{{0.0, 0.0, 0.0}, axes[i], Directivity::RawFigure8});
    return capsules;
}

std::vector<Capsule> wg_pairs(int pairs, const kit_scene::Vec3& look) {
    std::vector<Capsule> capsules;
    for (int i = 0; i < pairs; ++i) {
        capsules.push_back(Capsule{});
        capsules.push_back(Capsule{{0.0, 0.0, 0.0}, look, Directivity::Figure8});
    }
    return capsules;
}

std::shared_ptr<const fs::path> temporary_folder(const std::string&) {
    auto folder = std::make_shared<const kvr::test::TempDir>();
    return {folder, &folder->path()};
}

void write_float_wav(const fs::path& path, const std::vector<std::vector<float>>& channels, int sr) {
    SF_INFO info{};
    info.samplerate = sr;
    info.channels = static_cast<int>(channels.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const kvr::sound_file_open::Opened opened = kvr::sound_file_open::open(path.c_str(), SFM_WRITE, info);
    SNDFILE* file = opened.file;
    if (file == nullptr) throw std::runtime_error("cannot write " + path.string() + ": " + opened.text);
    const std::size_t frames = channels.empty() ? 0 : channels[0].size();
    std::vector<float> interleaved(frames * channels.size());
    for (std::size_t i = 0; i < frames; ++i) {
        for (std::size_t c = 0; c < channels.size(); ++c) interleaved[i * channels.size() + c] = channels[c][i];
    }
    const sf_count_t written = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    if (written != static_cast<sf_count_t>(frames)) throw std::runtime_error("short write to " + path.string());
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

GeneratedTake generate_take(const TakeSpec& spec) {
    const double fs_hz = spec.sr;
    const std::size_t n = static_cast<std::size_t>(std::llround(spec.seconds * fs_hz));
    const std::vector<Capsule> capsules = spec.capsules.empty() ? omni_with_raw_figure8s(3) : spec.capsules;
    const std::vector<float> talker = kit_scene::speech_like(fs_hz, spec.seconds, spec.seed, 0.1);

    GeneratedTake take;
    take.reference_signal.assign(n, 0.0f);
    std::vector<float> noise_gate(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / fs_hz - spec.lead_s;
        if (t >= 0.0 && (t < PREFIX_END_S || t >= NOISE_END_S)) take.reference_signal[i] = talker[i];
        noise_gate[i] = static_cast<float>(std::clamp((t - PREFIX_END_S) / (FADE_END_S - PREFIX_END_S), 0.0, 1.0));
    }
    std::vector<kit_scene::Source> sources{{take.reference_signal, spec.talker, 1.0}};
    if (spec.room_tail) sources.push_back({room_tail(take.reference_signal, spec.sr), {-0.5, 0.3, 0.81}, 1.0});
    std::vector<kit_scene::Source> noise =
        kit_scene::diffuse_noise(fs_hz, spec.seconds, spec.seed + 7, spec.diffuse_rms, 12);
    noise.push_back({kit_scene::pink_noise(fs_hz, spec.seconds, spec.seed + 11, spec.rear_rms), {0.0, -1.0, 0.0}, 1.0});
    for (kit_scene::Source& source : noise) {
        source.signal.resize(n, 0.0f);
        for (std::size_t i = 0; i < n; ++i) source.signal[i] *= noise_gate[i];
        sources.push_back(std::move(source));
    }
    take.capture = kit_scene::render(capsules, sources, fs_hz, n);
    if (!spec.wind.empty()) {
        take.capture =
            mix(take.capture, wind_bursts(capsules.size(), fs_hz, spec.seconds, spec.seed + 13, 0.05, spec.wind));
    }
    for (std::size_t c = 0; c < take.capture.size(); ++c) {
        const double gain = c < spec.gains.size() ? spec.gains[c] : 1.0;
        for (float& v : take.capture[c]) v = static_cast<float>(v * gain);
        if (spec.self_noise_rms > 0.0) {
            const std::vector<float> hiss = kit_scene::white_noise(
                fs_hz, spec.seconds, spec.seed + 17 + static_cast<std::uint32_t>(c), spec.self_noise_rms);
            for (std::size_t i = 0; i < n && i < hiss.size(); ++i) take.capture[c][i] += hiss[i];
        }
    }
    for (const std::vector<float>& channel : take.capture) {
        std::vector<float> delayed(n, 0.0f);
        for (std::size_t i = 0; i < n; ++i) {
            const long long source = static_cast<long long>(i) - spec.delay;
            if (source >= 0 && source < static_cast<long long>(n))
                delayed[i] = channel[static_cast<std::size_t>(source)];
        }
        take.device.push_back(std::move(delayed));
    }

    take.owner = temporary_folder("kvr_take_");
    take.folder = *take.owner;
    take.dut = take.folder / (spec.name + "_dut.wav");
    take.reference = take.folder / (spec.name + "_reference.wav");
    take.labels = take.folder / (spec.name + "_labels.txt");
    write_float_wav(take.dut, take.device, spec.sr);
    write_float_wav(take.reference, {take.reference_signal}, spec.sr);
    write_text(take.labels, label_file_text(spec));
    return take;
}

Spectrum<double> capture_spectrum(const GeneratedTake& take, int nfft, int hop) {
    const Index M = static_cast<Index>(take.capture.size());
    const Index n = M > 0 ? static_cast<Index>(take.capture[0].size()) : 0;
    NdArray<double> x({n, M});
    for (Index i = 0; i < n; ++i) {
        for (Index m = 0; m < M; ++m) x(i, m) = take.capture[static_cast<std::size_t>(m)][static_cast<std::size_t>(i)];
    }
    return stft(x, nfft, hop);
}

}  // namespace kvr::calibrator::test
