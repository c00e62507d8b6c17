#include "polar/stimuli.h"

#include <sndfile.h>

#include <cmath>
#include <numbers>

#include "common/errors.h"
#include "common/sound_files/sound_file_open.h"
#include "common/text_forms.h"
#include "polar/polar_drive.h"
#include "polar/polar_index.h"
#include "polar/polar_numeric_internal.h"
#include "polar/polar_records.h"

namespace kvr::polar_pattern {

std::vector<double> generate_sweep(int fs) {
    if (fs <= 90)
        throw InvalidValueError("generate_sweep needs a sample rate above 90 Hz (got " + std::to_string(fs) + ")");
    const auto n = static_cast<std::size_t>(fs);
    const double f0 = 30.0, f1 = fs / 2.0, T = 1.0;
    const double k = std::log(f1 / f0) / T;
    const double factor = (2.0 * std::numbers::pi) * f0 / k;
    const double knots[] = {30.0, 40.0, 400.0, 40000.0};
    const double values[] = {0.0, 1.0, 1.0, 1.0};
    std::vector<double> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / fs;
        const double phase = factor * (std::exp(t * k) - 1.0);
        const double f_inst = f0 * std::exp(t * k);
        s[i] = std::cos(phase - std::numbers::pi / 2.0) * numeric::interp(f_inst, knots, values);
    }
    const double step = (std::numbers::pi / 2.0) / 89.0;
    for (std::size_t j = 0; j < 90; ++j) {
        const double theta = j == 89 ? std::numbers::pi / 2.0 : static_cast<double>(j) * step;
        const double c = std::cos(theta);
        s[n - 90 + j] *= c * c;
    }
    return s;
}

std::vector<double> pad(std::span<const double> signal, double fs, double seconds) {
    const auto n = static_cast<std::size_t>(text_forms::round_half_even_to_int(seconds * fs));
    std::vector<double> out(n, 0.0);
    out.insert(out.end(), signal.begin(), signal.end());
    out.resize(out.size() + n, 0.0);
    return out;
}

std::pair<std::vector<double>, int> load_speech(const std::optional<std::filesystem::path>& path) {
    const std::filesystem::path file = path ? *path : polar_dir() / SPEECH_NAME;
    SF_INFO info{};
    const sound_file_open::Opened opened = sound_file_open::open(file.c_str(), SFM_READ, info);
    SNDFILE* sf = opened.file;
    if (!sf) throw UserError(file.string() + ": " + opened.text);
    const auto frames = static_cast<std::size_t>(info.frames), channels = static_cast<std::size_t>(info.channels);
    std::vector<double> interleaved(frames * channels);
    const sf_count_t got = sf_readf_double(sf, interleaved.data(), info.frames);
    const std::string error = got == info.frames ? "" : sf_strerror(sf);
    sf_close(sf);
    if (!error.empty()) throw UserError(file.string() + ": " + error);
    std::vector<double> mono(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0.0;
        for (std::size_t c = 0; c < channels; ++c) sum += interleaved[f * channels + c];
        mono[f] = sum / static_cast<double>(channels);
    }
    return {std::move(mono), info.samplerate};
}

std::vector<double> stimulus_signal(const std::string& stimulus, int fs,
                                    const std::optional<std::filesystem::path>& speech_path) {
    if (stimulus == STIMULI[0]) return pad(generate_sweep(fs), fs);
    if (stimulus != STIMULI[1])
        throw InvalidValueError("unknown stimulus " + text_forms::quoted(stimulus) + "; one of ('sweep', 'speech')");
    auto [x, sr] = load_speech(speech_path);
    if (sr != fs) {
        const std::vector<float> x32(x.begin(), x.end());
        const dsp::AudioBlock y = resample(dsp::AudioView::mono(x32), sr, fs);
        x.assign(y.data.begin(), y.data.end());
    }
    return pad(x, fs);
}

}  // namespace kvr::polar_pattern
