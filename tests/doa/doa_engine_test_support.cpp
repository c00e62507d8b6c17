#include "doa_engine_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <regex>
#include <sstream>

#include "plugins/plugin_wasm_internal.h"
#include "scene.h"

namespace kvr::doa_test {

namespace fs = std::filesystem;
using wasm_engine::Val;

fs::path no_optional_dir() { return fs::path(KVR_DOA_TEST_MODULES) / "no_optional"; }
fs::path call_log_dir() { return fs::path(KVR_DOA_TEST_MODULES) / "call_log"; }
fs::path shipped_dir() { return fs::path(KVR_KIT_MODULE_PATH).parent_path(); }

ModuleFolder::ModuleFolder(const fs::path& dir) { plugin_wasm::set_bundled_search_dirs(std::vector<fs::path>{dir}); }

ModuleFolder::~ModuleFolder() { plugin_wasm::set_bundled_search_dirs(std::vector<fs::path>{shipped_dir()}); }

namespace {

// Every test of the suite finds the built kit module unless it points the lookup elsewhere.
class ShippedModule : public ::testing::Environment {
public:
    void SetUp() override { plugin_wasm::set_bundled_search_dirs(std::vector<fs::path>{shipped_dir()}); }
};
const auto* const shipped_environment = ::testing::AddGlobalTestEnvironment(new ShippedModule);

}  // namespace

de::FerrantDoaEngine::InstanceOpener LoggedInstance::opener() {
    return [this] {
        plugin_wasm::WasmLibrary lib = plugin_wasm::open_bundled_instance();
        exports = lib.exports();
        if (setup) setup(lib);
        return lib;
    };
}

std::vector<std::string> LoggedInstance::raw() const {
    const std::uint32_t at = exports->func("kvlog_text").call({})[0].as_u32();
    const std::uint32_t size = exports->func("kvlog_size").call({})[0].as_u32();
    const std::vector<std::uint8_t> bytes = exports->memory().read_bytes(at, size);
    std::vector<std::string> lines;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> LoggedInstance::calls() const {
    static const std::regex payload(R"( \{.*\}$)");
    static const std::regex number(R"(\b\d{3,}\b)");
    static const std::regex handed_out(
        R"(^(kvblock_malloc|kvblock_spaced_cardioids_doa_create_v3|rnnoise_model_from_file_name_bin_heavy)\(.*\) -> (\d+))");
    std::map<std::string, std::string> names;
    int handed = 0;
    std::vector<std::string> out;
    for (std::string line : raw()) {
        line = std::regex_replace(line, payload, "");
        std::smatch m;
        if (std::regex_search(line, m, handed_out) && m[2] != "0") names[m[2]] = "@" + std::to_string(++handed);
        std::string named;
        auto it = std::sregex_iterator(line.begin(), line.end(), number);
        std::size_t last = 0;
        for (; it != std::sregex_iterator(); ++it) {
            const auto found = names.find(it->str());
            named += line.substr(last, it->position() - last);
            named += found == names.end() ? it->str() : found->second;
            last = it->position() + it->length();
        }
        out.push_back(named + line.substr(last));
    }
    return out;
}

std::string LoggedInstance::geometry() const {
    std::string last;
    for (const std::string& line : raw()) {
        const auto open = line.find(" {");
        if (line.rfind("kvblock_spaced_cardioids_doa_set_mic_geometry", 0) == 0 && open != std::string::npos)
            last = line.substr(open + 2, line.size() - open - 3);
    }
    return last;
}

std::int32_t LoggedInstance::live_blocks() const { return exports->func("kvlog_live_blocks").call({})[0].as_i32(); }

std::int32_t LoggedInstance::live_engines() const { return exports->func("kvlog_live_engines").call({})[0].as_i32(); }

void LoggedInstance::clear() const { exports->func("kvlog_clear").call({}); }

std::vector<float> LoggedInstance::feed_block(std::size_t floats) const {
    static const std::regex feed(R"(^kvblock_spaced_cardioids_doa_process_block\(\d+, (\d+),)");
    std::uint32_t at = 0;
    for (const std::string& line : raw()) {
        std::smatch m;
        if (std::regex_search(line, m, feed)) at = static_cast<std::uint32_t>(std::stoul(m[1]));
    }
    std::vector<float> out(floats);
    exports->memory().read_f32s(at, out);
    return out;
}

de::FerrantDoaEngine logged_tracker(LoggedInstance& log, std::optional<de::EngineSpec> spec, bool vad) {
    return de::FerrantDoaEngine(vad, std::move(spec), log.opener());
}

de::EngineSpec generic_spec(int n, std::optional<double> sound_speed) {
    de::EngineSpec::Fields f;
    f.array = std::string(de::GENERIC_ARRAY);
    std::vector<de::MicRecord> mics;
    std::vector<int> cols;
    for (int k = 0; k < n; ++k) {
        const double phi = 2.0 * M_PI * k / n;
        mics.push_back({30.0 * std::cos(phi), 30.0 * std::sin(phi), 0.0, 0.0, 0.0, 1.0, de::PATTERN_CARDIOID});
        cols.push_back(k);
    }
    f.mics = mics;
    f.mic_columns = cols;
    f.n_input_channels = n;
    f.sound_speed_mps = sound_speed;
    return de::EngineSpec(f);
}

de::EngineSpec with_fields(const de::EngineSpec& spec, const std::function<void(de::EngineSpec::Fields&)>& edit) {
    de::EngineSpec::Fields f = spec.fields();
    edit(f);
    return de::EngineSpec(std::move(f));
}

std::vector<std::pair<double, double>> spans_of(const std::vector<std::uint8_t>& active, double offset_s,
                                                double bridge_s) {
    std::vector<std::pair<double, double>> spans;
    for (std::size_t i = 0; i < active.size();) {
        if (!active[i]) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < active.size() && active[j]) ++j;
        const double start = offset_s + i / 48000.0, end = offset_s + j / 48000.0;
        if (!spans.empty() && start - spans.back().second < bridge_s)
            spans.back().second = end;
        else
            spans.emplace_back(start, end);
        i = j;
    }
    return spans;
}

const Recording& two_talker_recording() {
    static const Recording recording = [] {
        namespace ks = kvr::kit_scene;
        // Creating the Qt application leaves the upper halves of the AVX registers dirty on this machine, which
        // makes every later SSE instruction (libm's sin and cos here) pay a transition penalty, about 18 times
        // slower: clear them before the long render (the GUI suites would otherwise take minutes).
#if defined(__x86_64__)
        if (__builtin_cpu_supports("avx")) __asm__ volatile("vzeroupper");
#endif
        constexpr double fs = 48000.0;
        const std::size_t talk = 2 * 48000, gap = 48000, frames = 2 * talk + gap;
        std::vector<ks::Capsule> capsules;
        for (const ks::Capsule& y : ks::vantrel_board()) {
            capsules.push_back({y.pos_m, y.axis, ks::Directivity::Omni});  // W beside its Y
            capsules.push_back(y);
        }
        std::vector<std::uint8_t> active1, active2;
        std::vector<float> first = ks::speech_like(fs, 2.0, 11, 0.1, &active1);
        std::vector<float> second(talk + gap, 0.0f);
        const std::vector<float> later = ks::speech_like(fs, 2.0, 12, 0.1, &active2);
        second.insert(second.end(), later.begin(), later.end());
        const auto one = ks::render(capsules, {{first, ks::doa_direction(TALKER_1_AZ, 0.0), 1.0}}, fs, frames);
        const auto two = ks::render(capsules, {{second, ks::doa_direction(TALKER_2_AZ, 0.0), 1.0}}, fs, frames);
        Recording r;
        r.talker1_spans = spans_of(active1, 0.0);
        r.talker2_spans = spans_of(active2, double(talk + gap) / fs);
        r.samples.assign(frames * r.channels, 0.0f);
        std::mt19937 rng(5);
        std::normal_distribution<float> loud(0.0f, 0.5f);
        for (std::size_t f = 0; f < frames; ++f) {
            const bool silent = f >= talk && f < talk + gap;
            for (std::size_t c = 0; c < 8; ++c) r.samples[f * 12 + c] = silent ? 0.0f : one[c][f] + two[c][f];
            for (std::size_t c = 8; c < 12; ++c) r.samples[f * 12 + c] = loud(rng);
        }
        return r;
    }();
    return recording;
}

double degrees_from(const de::DoaTrack& t, double az_deg) {
    const double a = az_deg * M_PI / 180.0;
    const double len = std::sqrt(double(t.x) * t.x + double(t.y) * t.y + double(t.z) * t.z);
    const double cosine = (t.x * std::sin(a) + t.z * std::cos(a)) / len;
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / M_PI;
}

std::vector<float> noise_hop(std::size_t rows, std::uint32_t seed, float rms) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0.0f, rms);
    std::vector<float> out(rows * de::HOP_SIZE);
    for (float& v : out) v = noise(rng);
    return out;
}

de::HopView hop_view(const std::vector<float>& data, std::size_t rows) {
    return {data.data(), rows, data.size() / std::max<std::size_t>(rows, 1), 0, 2};
}

}  // namespace kvr::doa_test
