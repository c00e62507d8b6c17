// Speech from espeak-ng. See espeak_speech.h.
#include "support/espeak_speech.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "support/child_process.h"

#ifndef KVR_TEST_ESPEAK_NG
#define KVR_TEST_ESPEAK_NG ""
#endif

namespace kvr::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The program: the one found when the build was configured, else the first espeak-ng on PATH.
std::string espeak_program() {
    const std::string configured = KVR_TEST_ESPEAK_NG;
    if (!configured.empty() && access(configured.c_str(), X_OK) == 0) return configured;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/espeak-ng";
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    throw std::runtime_error("espeak-ng is not installed (scripts/setup.sh installs it): no test speech");
}

// A private folder for the sound server's client state of espeak-ng's runs, made once per process and removed at
// its end. espeak-ng opens the sound server's client library even when it writes to standard output; in a home
// without that state (every test's own, empty one) the library's first run makes it under a random name and
// reseeds the C library's random numbers as it does, which the voices with breath noise (the "+f" variants) draw
// on, so that the first utterance of such a voice differed from run to run. With the state's folder given, every
// run speaks the same samples.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvr-espeak-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;  // made with mode 0700
    }
    ~PrivateRuntimeFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;  // empty when it could not be made: espeak-ng runs as before
};

std::vector<std::pair<std::string, std::string>> espeak_environment() {
    static const PrivateRuntimeFolder folder;
    if (folder.path().empty()) return {};
    return {{"PULSE_RUNTIME_PATH", folder.path()}};
}

std::uint32_t le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// 16-bit mono PCM of a RIFF/WAVE stream; espeak-ng writing to a pipe leaves the sizes unset, so the data chunk
// runs to the end of the stream.
std::vector<float> read_pcm16(const std::string& wav, double* rate) {
    if (wav.size() < 12 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0)
        throw std::runtime_error("espeak-ng wrote no WAV stream");
    std::size_t at = 12;
    int channels = 0, bits = 0;
    while (at + 8 <= wav.size()) {
        const std::string id = wav.substr(at, 4);
        const std::uint32_t size = le32(wav, at + 4);
        if (id == "fmt " && at + 24 <= wav.size()) {
            channels = static_cast<unsigned char>(wav[at + 10]) | static_cast<unsigned char>(wav[at + 11]) << 8;
            *rate = le32(wav, at + 12);
            bits = static_cast<unsigned char>(wav[at + 22]) | static_cast<unsigned char>(wav[at + 23]) << 8;
        } else if (id == "data") {
            if (channels != 1 || bits != 16) throw std::runtime_error("espeak-ng wrote no 16-bit mono WAV");
            std::vector<float> x;
            for (std::size_t i = at + 8; i + 1 < wav.size(); i += 2) {
                const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(wav[i]) |
                                                         static_cast<unsigned char>(wav[i + 1]) << 8);
                x.push_back(static_cast<float>(v) / 32768.0f);
            }
            return x;
        }
        at += 8 + size + (size & 1u);
    }
    throw std::runtime_error("espeak-ng wrote a WAV stream without data");
}

// Band-limited resampling between whole rates `from` and `to` Hz: a Blackman-windowed sinc of 24 zero crossings
// a side, its cutoff 0.45 of the lower rate, tabulated per phase of the rates' ratio.
std::vector<float> resample(const std::vector<float>& x, long from, long to) {
    long g = from, h = to;
    while (h != 0) g = std::exchange(h, g % h);
    const long up = to / g, down = from / g;
    const double cutoff = 0.9 * std::min(1.0, static_cast<double>(to) / static_cast<double>(from));
    constexpr int kHalf = 24;
    const long reach = static_cast<long>(std::ceil(kHalf / cutoff));
    // table[p][j]: weight of input k0 - reach + 1 + j for output phase p (t = k0 + p / up)
    std::vector<std::vector<double>> table(static_cast<std::size_t>(up), std::vector<double>(2 * reach));
    for (long p = 0; p < up; ++p)
        for (long j = 0; j < 2 * reach; ++j) {
            const double d = static_cast<double>(j - reach + 1) - static_cast<double>(p) / static_cast<double>(up);
            const double a = cutoff * d, span = static_cast<double>(reach);
            const double sinc = std::abs(a) < 1e-12 ? 1.0 : std::sin(kPi * a) / (kPi * a);
            const double w = std::abs(d) >= span
                                 ? 0.0
                                 : 0.42 + 0.5 * std::cos(kPi * d / span) + 0.08 * std::cos(2.0 * kPi * d / span);
            table[static_cast<std::size_t>(p)][static_cast<std::size_t>(j)] = cutoff * sinc * w;
        }
    const auto n = static_cast<std::size_t>(static_cast<long>(x.size()) * up / down);
    std::vector<float> y(n);
    const auto len = static_cast<long>(x.size());
    for (std::size_t i = 0; i < n; ++i) {
        const long pos = static_cast<long>(i) * down, k0 = pos / up, p = pos % up;
        const std::vector<double>& w = table[static_cast<std::size_t>(p)];
        double acc = 0.0;
        for (long j = 0; j < 2 * reach; ++j) {
            const long k = k0 - reach + 1 + j;
            if (k >= 0 && k < len) acc += x[static_cast<std::size_t>(k)] * w[static_cast<std::size_t>(j)];
        }
        y[i] = static_cast<float>(acc);
    }
    return y;
}

void scale_to(std::vector<float>& x, double rms) {
    double acc = 0.0;
    for (float v : x) acc += static_cast<double>(v) * v;
    const double now = std::sqrt(acc / static_cast<double>(std::max<std::size_t>(1, x.size())));
    if (now <= 0.0) return;
    for (float& v : x) v = static_cast<float>(v * rms / now);
}

}  // namespace

const std::vector<SpeechVoice>& speech_voices() {
    static const std::vector<SpeechVoice> voices = {
        {"en-us", 165}, {"en-us+f3", 170}, {"en-gb+m3", 250}, {"en-gb-x-rp+f5", 155}, {"en-us+m7", 190},
    };
    return voices;
}

const std::vector<std::string>& speech_sentences() {
    static const std::vector<std::string> sentences = {
        "The birch canoe slid on the smooth planks.",  "Glue the sheet to the dark blue background.",
        "It is easy to tell the depth of a well.",     "These days a chicken leg is a rare dish.",
        "Rice is often served in round bowls.",        "The juice of lemons makes fine punch.",
        "The box was thrown beside the parked truck.", "Four hours of steady work faced us.",
        "A large size in stockings is hard to sell.",  "The boy was there when the sun rose.",
        "A rod is used to catch pink salmon.",         "The source of the huge river is the clear spring.",
    };
    return sentences;
}

std::vector<float> espeak_speech(const SpeechVoice& voice, const std::string& text, double fs, double rms) {
    static std::mutex lock;
    static std::map<std::tuple<std::string, int, std::string, double>, std::vector<float>> made;
    const auto key = std::make_tuple(voice.name, voice.words_per_minute, text, fs);
    {
        const std::lock_guard<std::mutex> hold(lock);
        const auto it = made.find(key);
        if (it != made.end()) {
            std::vector<float> x = it->second;
            scale_to(x, rms);
            return x;
        }
    }
    const ChildResult r =
        run_child(espeak_program(), {"-v", voice.name, "-s", std::to_string(voice.words_per_minute), "--stdout", text},
                  espeak_environment());
    if (r.exit_code != 0) throw std::runtime_error("espeak-ng failed for voice " + voice.name + ": " + r.err);
    double rate = 0.0;
    std::vector<float> x = read_pcm16(r.out, &rate);
    if (!(rate > 0.0)) throw std::runtime_error("espeak-ng wrote a WAV stream without a rate");
    if (!(fs > 0.0) || fs != std::round(fs)) throw std::runtime_error("test speech is made at whole rates only");
    // Trim the silence espeak-ng leaves around an utterance (below -60 dB of its peak).
    float peak = 0.0f;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    std::size_t b = 0, e = x.size();
    while (b < e && std::fabs(x[b]) < 1e-3f * peak) ++b;
    while (e > b && std::fabs(x[e - 1]) < 1e-3f * peak) --e;
    x = resample(
        std::vector<float>(x.begin() + static_cast<std::ptrdiff_t>(b), x.begin() + static_cast<std::ptrdiff_t>(e)),
        std::lround(rate), std::lround(fs));
    {
        const std::lock_guard<std::mutex> hold(lock);
        made.emplace(key, x);
    }
    scale_to(x, rms);
    return x;
}

std::vector<float> espeak_talk(const SpeechVoice& voice, std::size_t first, double seconds, double fs, double rms) {
    const auto n = static_cast<std::size_t>(std::llround(seconds * fs));
    const auto pause = static_cast<std::size_t>(std::llround(0.25 * fs));
    const std::vector<std::string>& s = speech_sentences();
    std::vector<float> out;
    for (std::size_t k = first; out.size() < n; ++k) {
        const std::vector<float> u = espeak_speech(voice, s[k % s.size()], fs, rms);
        if (!out.empty()) out.insert(out.end(), pause, 0.0f);
        out.insert(out.end(), u.begin(), u.end());
    }
    out.resize(n);
    return out;
}

}  // namespace kvr::test
