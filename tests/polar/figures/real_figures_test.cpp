// Figures of real results: the shipped kit module on the shipped Pellavine measurement ("Linear Fixed" under
// both stimuli, "Stereo", and a copy of the measurement without its noise spectrum). The PNGs are written into
// the build tree (figures/) so they can be looked at; here they must decode and carry what the result holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "polar/polar_compute.h"
#include "shipped_polar.h"

#include <QImage>

#include "polar/figures/polar_figures.h"
#include "polar/figures/polar_figures_internal.h"

namespace kvr::polar_pattern {
namespace {

const std::string PELLAVINE = "XYZ + Omni Vantrel (Pellavine)";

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
    const Measurement m = shipped(1, 6);  // 30-degree steps
    ComputeOptions speech;
    speech.speech_path = short_clip(dir);
    auto request = [](const std::string& mode, plugin_params::ParamConfig config, const std::string& stimulus) {
        PolarRequest r = request_for(PELLAVINE, mode, std::move(config), 16000, stimulus);
        r.title = "Pellavine · " + mode;
        return r;
    };

    const PolarResult sweep = compute(request("Linear Fixed", {{"Azimuth", 90.0}}, "sweep"), m);
    ASSERT_TRUE(sweep.noise_db && sweep.sensitivity_db);
    const FigureMap sweep_figures = render_figures(sweep);
    write_figures("linear_fixed_sweep", sweep_figures);
    auto snr = figures::snr_figure(figures::make_context(sweep, 150));
    EXPECT_NE(figures::title_of(*snr, 0)->text().indexOf("SNR = "), -1);

    write_figures("linear_fixed_speech",
                  render_figures(compute(request("Linear Fixed", {{"Azimuth", 90.0}}, "speech"), m, speech)));

    const PolarResult stereo = compute(request("Stereo", {}, "sweep"), m);
    ASSERT_EQ(stereo.output_names.size(), 2u);
    write_figures("stereo_sweep", render_figures(stereo));

    Measurement quiet = m;
    quiet.noise_psd.reset();
    quiet.frequency_spacing.reset();
    const PolarResult no_noise = compute(request("Linear Fixed", {{"Azimuth", 0.0}}, "sweep"), quiet);
    EXPECT_FALSE(no_noise.noise_db);
    write_figures("without_noise", render_figures(no_noise));
}

}  // namespace
}  // namespace kvr::polar_pattern
