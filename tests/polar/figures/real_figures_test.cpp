// Figures of real results: the shipped kit module on the shipped Pellavine measurement ("Linear Fixed" under
// both stimuli, "Stereo", and a copy of the measurement without its noise spectrum). The PNGs are written into
// the build tree (figures/) so they can be looked at; here they must decode and carry what the result holds.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>

// The computation's headers before Qt's: Qt defines "signals" and "emit" as macros.
#include "plugins/plugin_wasm.h"
#include "polar/measurement_file.h"
#include "polar/polar_compute.h"
#include "polar/polar_index.h"
#include "polar/stimuli.h"
#include "support/temp_dir.h"

#include <QImage>

#include "polar/figures/polar_figures.h"
#include "polar/figures/polar_figures_internal.h"

namespace kvr::polar_pattern {
namespace {

const std::filesystem::path DATA = KVR_TEST_POLAR_DATA_DIR;
const std::string PELLAVINE = "XYZ + Omni Vantrel (Pellavine)";

// The shipped measurement 1 at every `step`-th angle, which keeps the kit runs quick.
Measurement pellavine(std::size_t step) {
    const Measurement full = load_measurement(DATA / "1.npz");
    Measurement m = full;
    m.angles.clear();
    m.ir.data.clear();
    const std::size_t per = full.ir.shape[1] * full.ir.shape[2];
    for (std::size_t a = 0; a < full.angles.size(); a += step) {
        m.angles.push_back(full.angles[a]);
        m.ir.data.insert(m.ir.data.end(), full.ir.data.begin() + a * per, full.ir.data.begin() + (a + 1) * per);
    }
    m.ir.shape[0] = m.angles.size();
    return m;
}

PolarRequest request(const std::string& mode, plugin_params::ParamConfig config, int out_sr,
                     const std::string& stimulus) {
    static const auto all = plugin_wasm::load_plugins(KVR_TEST_KIT_MODULE);
    static const auto index = load_index(DATA / "index.json");
    PolarRequest r;
    for (const auto& p : all)
        if (p->info().category == PELLAVINE && p->info().name == mode) r.iface = p;
    EXPECT_TRUE(r.iface) << mode;
    r.vantrel = PELLAVINE;
    r.mode = mode;
    r.cols = r.iface->info().wav_channels;
    r.config = std::move(config);
    r.out_sr = out_sr;
    r.entry = *entry_for(index, PELLAVINE, mode, DATA);
    r.stimulus = stimulus;
    r.title = "Pellavine · " + mode;
    return r;
}

// The first 2.5 s of the shipped speech clip.
std::filesystem::path short_speech(const test::TempDir& dir) {
    auto [x, rate] = load_speech(std::filesystem::path(KVR_TEST_SOURCE_DIR) / "assets/polar/speech.flac");
    x.resize(static_cast<std::size_t>(rate) * 5 / 2);
    const std::filesystem::path path = dir / "short.wav";
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(sf, nullptr);
    if (sf) {
        sf_writef_double(sf, x.data(), static_cast<sf_count_t>(x.size()));
        sf_close(sf);
    }
    return path;
}

void write_figures(const std::string& name, const FigureMap& map) {
    const std::filesystem::path dir = std::filesystem::path(KVR_TEST_BINARY_DIR) / "figures";
    std::filesystem::create_directories(dir);
    for (const auto& [kind, bytes] : map) {
        QImage image;
        EXPECT_TRUE(image.loadFromData(bytes, "PNG")) << name << " " << kind;
        std::ofstream(dir / (name + "_" + kind + ".png"), std::ios::binary).write(bytes.constData(), bytes.size());
    }
}

TEST(RealPolarFigures, PellavineLinearFixedUnderBothStimuliStereoAndWithoutNoise) {
    test::TempDir dir;
    const Measurement m = pellavine(6);  // 30-degree steps
    ComputeOptions speech;
    speech.speech_path = short_speech(dir);

    const PolarResult sweep = compute(request("Linear Fixed", {{"Azimuth", 90.0}}, 16000, "sweep"), m);
    ASSERT_TRUE(sweep.noise_db && sweep.sensitivity_db);
    const FigureMap sweep_figures = render_figures(sweep);
    write_figures("linear_fixed_sweep", sweep_figures);
    auto snr = figures::snr_figure(figures::make_context(sweep, 150));
    EXPECT_NE(figures::title_of(*snr, 0)->text().indexOf("SNR = "), -1);

    write_figures("linear_fixed_speech",
                  render_figures(compute(request("Linear Fixed", {{"Azimuth", 90.0}}, 16000, "speech"), m, speech)));

    const PolarResult stereo = compute(request("Stereo", {}, 16000, "sweep"), m);
    ASSERT_EQ(stereo.output_names.size(), 2u);
    write_figures("stereo_sweep", render_figures(stereo));

    Measurement quiet = m;
    quiet.noise_psd.reset();
    quiet.frequency_spacing.reset();
    const PolarResult no_noise = compute(request("Linear Fixed", {{"Azimuth", 0.0}}, 16000, "sweep"), quiet);
    EXPECT_FALSE(no_noise.noise_db);
    write_figures("without_noise", render_figures(no_noise));
}

}  // namespace
}  // namespace kvr::polar_pattern
