// The polar computation of one track: a 72-angle, 48 kHz run of the Pellavine "Linear Fixed" mode on the
// shipped measurement under "sweep" and under "speech" (the shipped 12 s clip), then "Nonlinear Fixed" with AI
// "Medium", through the shipped kit module (the compiled tier when its objects are beside the module).
// Prints the wall time of compute, the kit runs alone (the same drive calls on inputs built beforehand: the
// cost no implementation avoids) and the compute time as a multiple of them, and the shares of the stimulus
// convolution, the deconvolution (sweep) and the rest (spectral analysis and binning). Targets: at most 4 s
// under the sweep and 10 s under speech. Measured figures only; nothing is asserted.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/allocator_tuning.h"
#include "plugins/plugin_wasm.h"
#include "polar/binning.h"
#include "polar/deconvolution.h"
#include "polar/measurement_file.h"
#include "polar/polar_compute.h"
#include "polar/polar_drive_internal.h"
#include "polar/polar_index.h"
#include "polar/polar_numeric_internal.h"
#include "polar/spectral_analysis.h"
#include "polar/stimuli.h"
#include "scratch_native_cache.h"

namespace {

namespace pp = kvr::polar_pattern;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Case {
    std::string mode;
    kvr::plugin_params::ParamConfig config;
    std::string stimulus;
    double target_s;
};

void run_case(const Case& c, const pp::Measurement& meas, const std::filesystem::path& data) {
    static const auto all = kvr::plugin_wasm::load_plugins(KVR_BENCH_KIT_MODULE);
    pp::PolarRequest req;
    req.vantrel = "XYZ + Omni Vantrel (Pellavine)";
    req.mode = c.mode;
    for (const auto& p : all)
        if (p->info().category == req.vantrel && p->info().name == c.mode) req.iface = p;
    if (!req.iface) {
        std::printf("%s: no such interface\n", c.mode.c_str());
        return;
    }
    req.cols = req.iface->info().wav_channels;
    req.config = c.config;
    req.out_sr = 48000;
    req.entry = *pp::entry_for(pp::load_index(data / "index.json"), req.vantrel, "Linear Fixed", data);
    req.stimulus = c.stimulus;
    pp::ComputeOptions options;
    options.speech_path = data / "speech.flac";

    auto t0 = Clock::now();
    const pp::PolarResult result = pp::compute(req, meas, options);
    const double total = seconds_since(t0);

    // The same work piece by piece: convolution and kit runs on inputs built beforehand, then deconvolution.
    const auto stim = pp::stimulus_signal(c.stimulus, static_cast<int>(meas.sample_rate), options.speech_path);
    const std::size_t A = meas.angles.size(), C = meas.ir.shape[1], T = meas.ir.shape[2];
    std::vector<kvr::dsp::AudioBlock> inputs;
    t0 = Clock::now();
    const pp::StimulusSpectrum spectrum = pp::stimulus_spectrum(stim, T);
    for (std::size_t a = 0; a < A; ++a) {
        pp::NdArray<double> h{{C, T}, std::vector<double>(meas.response(a, 0), meas.response(a, 0) + C * T)};
        inputs.push_back(
            pp::place_inputs(pp::fft_convolve(spectrum, h), meas.channels, req.entry.binary_input_order, req.cols));
    }
    const double convolution = seconds_since(t0);
    const pp::Drive drive = pp::_default_drive(req.iface, req.cols, 48000, req.config);
    std::vector<kvr::dsp::AudioBlock> outputs;
    t0 = Clock::now();
    for (std::size_t a : {std::size_t{0}, A / 4, A / 2, 3 * A / 4}) drive(inputs[a].view());  // calibration
    for (const auto& in : inputs) outputs.push_back(drive(in.view()));
    kvr::dsp::AudioBlock noise{std::vector<float>(96000 * 4, 0.0f), 4, false};
    drive(noise.view());
    const double kit = seconds_since(t0);
    double deconvolution = 0.0;
    if (c.stimulus == "sweep") {
        const std::vector<double> reference(stim.begin(), stim.end());
        t0 = Clock::now();
        const pp::DeconvolutionReference prepared =
            pp::prepare_deconvolution(outputs.front().frames(), reference, 48000);
        for (const auto& out : outputs) {
            pp::NdArray<double> rows{{1, out.frames()}, std::vector<double>(out.data.begin(), out.data.end())};
            pp::deconvolve(prepared, rows);
        }
        deconvolution = seconds_since(t0);
    }
    const double rest = std::max(0.0, total - kit - convolution - deconvolution);
    std::printf("%-16s %-6s  compute %6.2f s (target %4.1f s: %s)  kit runs alone %6.2f s  ratio %5.2fx\n",
                c.mode.c_str(), c.stimulus.c_str(), total, c.target_s, total <= c.target_s ? "met" : "MISSED", kit,
                total / kit);
    std::printf(
        "%-16s %-6s  shares: kit %4.1f%%  convolution %4.1f%%  deconvolution %4.1f%%  analysis %4.1f%%  "
        "(%zu warnings)\n",
        "", "", 100 * kit / total, 100 * convolution / total, 100 * deconvolution / total, 100 * rest / total,
        result.warnings.size());
}

}  // namespace

int main() {
    kvr::allocator_tuning::settle_thresholds();  // as the programs do at start
    // Objects the compiled tier builds during the run go to the run's own folder, never to the user's cache.
    const kvr::bench::ScratchNativeCache scratch("kvr-polar-compute-bench");
    const std::filesystem::path data = KVR_BENCH_POLAR_DATA_DIR;
    const pp::Measurement meas = pp::load_measurement(data / "1.npz");
    std::printf("Polar computation, Pellavine, %zu angles at %lld Hz, pipeline 48000 Hz\n", meas.angles.size(),
                static_cast<long long>(meas.sample_rate));
    const std::vector<Case> cases{
        {"Linear Fixed", {}, "sweep", 4.0},
        {"Linear Fixed", {}, "speech", 10.0},
        {"Nonlinear Fixed", {{"AI", 2.0}}, "sweep", 4.0},
        {"Nonlinear Fixed", {{"AI", 2.0}}, "speech", 10.0},
    };
    for (const Case& c : cases) run_case(c, meas, data);
    return 0;
}
