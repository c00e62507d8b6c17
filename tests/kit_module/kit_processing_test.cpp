// What the built-in kit modes compute, run through the WebAssembly runtime on synthetic scenes (plane waves
// on ideal capsules): linear modes reproduce their polar patterns, adaptive and nonlinear modes lower an
// off-axis interferer while the talker keeps its level, the "AI" denoiser lowers steady noise and is an exact
// bypass when off, the echo canceller cancels, the talker detector tells the wearer from others, the
// Pellavine DoA control points at the source, the autosteered camera beam turns toward a talker and the
// own-voice removal modes cancel the wearer while others keep their level; the Ebrel "EQ" chain.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit_module_support.h"
#include "scene.h"

namespace kvr::kit_module_test {
namespace {

namespace ks = kit_scene;
using plugin_params::ParamConfig;

constexpr double PI = 3.14159265358979323846;

const std::string CORVANE = "Boom Headset Vantrel (Corvane)";
const std::string PELLAVINE = "XYZ + Omni Vantrel (Pellavine)";
const std::string QM400 = "Modules Vantrel (Tembrel) · QM400";
const std::string QM410_AEC = "Modules Vantrel (Tembrel) · QM410 AEC";
const std::string ORV = "Tabletop Vantrel (Orv)";
const std::string NIMBREL = "Smart Glasses Vantrel (Nimbrel)";
const std::string OSTREL = "Camera Vantrel (Halvek)";
const std::string EBREL = "Mic Pair Vantrel (Ebrel)";

std::int64_t enum_value(int v) { return v; }

// A direction in the horizontal plane of a W/G pair whose look axis is +z, `deg` away from it.
ks::Vec3 off_axis(double deg) { return {std::sin(deg * PI / 180.0), 0.0, std::cos(deg * PI / 180.0)}; }

std::vector<float> padded(std::vector<float> x, std::size_t frames) {
    x.resize(frames, 0.0f);
    return x;
}

std::size_t at(double fs, double seconds) { return static_cast<std::size_t>(std::llround(fs * seconds)); }

// ---- Linear modes: polar patterns ----------------------------------------------------------------------------

struct PolarCase {
    std::string group, mode;
    ParamConfig config;
    std::vector<ks::Capsule> capsules;
    std::function<ks::Vec3(double az, double el)> direction;
    std::vector<std::pair<double, double>> angles;              // (azimuth, elevation) in degrees
    std::function<double(double az, double el, int out)> gain;  // the analytic pattern
};

std::vector<PolarCase> polar_cases() {
    const auto wg_dir = [](double az, double) { return off_axis(az); };
    const auto cardioid = [](double az, double, int) { return 0.5 + 0.5 * std::cos(az * PI / 180.0); };
    const std::vector<std::pair<double, double>> around = {{0, 0}, {45, 0}, {90, 0}, {135, 0}, {180, 0}, {-60, 0}};
    const auto pella_dir = [](double az, double el) { return ks::pellavine_direction(az, el); };
    return {
        {CORVANE, "Long Boom · Linear Cardioid", {}, ks::wg_pair({0, 0, 1}), wg_dir, around, cardioid},
        {QM400, "Linear Cardioid", {}, ks::wg_pair({0, 0, 1}), wg_dir, around, cardioid},
        {PELLAVINE,
         "Linear Fixed",
         {{"Azimuth", 60.0}},
         ks::pellavine_capsules(),
         pella_dir,
         {{0, 0}, {60, 0}, {150, 0}, {240, 0}, {300, 0}, {60, 45}},
         [](double az, double el, int) {
             return 0.5 + 0.5 * std::cos(el * PI / 180.0) * std::cos((az - 60.0) * PI / 180.0);
         }},
        {PELLAVINE,
         "Stereo",
         {},
         ks::pellavine_capsules(),
         pella_dir,
         {{0, 0}, {45, 0}, {-45, 0}, {90, 0}, {180, 0}},
         [](double az, double, int out) {
             const double look = out == 0 ? 45.0 : -45.0;  // "Left", "Right"
             return 0.5 + 0.5 * std::cos((az - look) * PI / 180.0);
         }},
        {ORV,
         "Voice",
         {{"Pattern", enum_value(2)}},  // hypercardioid
         ks::orv_capsules(),
         pella_dir,
         {{0, 0}, {60, 0}, {110, 0}, {180, 0}},
         [](double az, double, int) { return 0.25 + 0.75 * std::cos(az * PI / 180.0); }},
    };
}

TEST(KitModuleProcessing, LinearModesReproduceTheirPolarPatterns) {
    const double fs = 48000;
    const std::vector<float> noise = ks::white_noise(fs, 0.25, 7, 0.1);
    for (const PolarCase& c : polar_cases()) {
        const PluginPtr iface = find(c.group, c.mode);
        ASSERT_TRUE(iface);
        for (const auto& [az, el] : c.angles) {
            const Columns in = ks::render(c.capsules, {{noise, c.direction(az, el), 1.0}}, fs, noise.size());
            const Columns out = run(*iface, in, c.config, 48000);
            for (std::size_t o = 0; o < out.size(); ++o) {
                const double g = ks::regress_gain(out[o], in[0], 0, noise.size());
                EXPECT_NEAR(g, c.gain(az, el, static_cast<int>(o)), 0.01)
                    << c.mode << " output " << o << " at azimuth " << az << ", elevation " << el;
            }
        }
    }
}

// ---- Adaptive and nonlinear modes: an off-axis interferer ------------------------------------------------------

struct InterfererCase {
    std::string group, mode, omni;
    ParamConfig config;
    bool pellavine;  // capsules and directions of the Pellavine, else a W/G pair looking along +z
};

// The talker on the look axis for 2 s, then silence; pink noise 105 degrees off the axis throughout (a fixed
// cardioid alone lowers it by 8.6 dB only). The interferer is measured where the talker is silent, the
// talker's level by regression on its own signal while it speaks.
TEST(KitModuleProcessing, AdaptiveAndNonlinearModesLowerAnOffAxisInterferer) {
    const InterfererCase cases[] = {
        {CORVANE, "Long Boom · Adaptive", "Long Boom · Omni", {}, false},
        {CORVANE, "Long Boom · Nonlinear", "Long Boom · Omni", {}, false},
        {QM400, "Adaptive", "Omni", {}, false},
        {PELLAVINE, "Nonlinear Fixed", "Omni", {{"Azimuth", 0.0}}, true},
    };
    const double fs = 16000;
    const std::size_t n = at(fs, 3.0);
    std::vector<std::uint8_t> active;
    const std::vector<float> talker = padded(ks::speech_like(fs, 2.0, 21, 0.1, &active), n);
    active.resize(n, 0);
    const std::vector<float> interferer = ks::pink_noise(fs, 3.0, 22, 0.03);
    for (const InterfererCase& c : cases) {
        const PluginPtr mode = find(c.group, c.mode);
        const PluginPtr omni = find(c.group, c.omni);
        ASSERT_TRUE(mode && omni);
        const auto capsules = c.pellavine ? ks::pellavine_capsules() : ks::wg_pair({0, 0, 1});
        const ks::Vec3 front = c.pellavine ? ks::pellavine_direction(0, 0) : off_axis(0);
        const ks::Vec3 side = c.pellavine ? ks::pellavine_direction(105, 0) : off_axis(105);
        const Columns in = ks::render(capsules, {{talker, front, 1.0}, {interferer, side, 1.0}}, fs, n);
        const Columns talker_only = ks::render(capsules, {{talker, front, 1.0}}, fs, n);
        const std::vector<float> y = run(*mode, in, c.config, 16000)[0];
        const std::vector<float> y0 = run(*omni, in, {}, 16000)[0];
        const double drop = ks::power_db(y0, at(fs, 2.2), n) - ks::power_db(y, at(fs, 2.2), n);
        EXPECT_GE(drop, 10.0) << c.mode << ": interferer lowered by " << drop << " dB only";
        const double g = ks::regress_gain(y, talker_only[0], at(fs, 0.5), at(fs, 2.0));
        const double g0 = ks::regress_gain(y0, talker_only[0], at(fs, 0.5), at(fs, 2.0));
        EXPECT_LT(std::abs(20.0 * std::log10(g / g0)), 1.0)
            << c.mode << ": talker gain " << g << " against " << g0 << " for the omni";
    }
}

// ---- The "AI" denoiser -----------------------------------------------------------------------------------------

// At every rate the kit runs: speech on the look axis for 2 s, then a pause; steady pink noise from the same
// direction throughout (so the beam itself leaves it alone), measured from 0.3 s into the pause.
TEST(KitModuleProcessing, AiMediumLowersSteadyNoiseInPausesAndOffIsAnExactBypass) {
    const PluginPtr adaptive = find(CORVANE, "Long Boom · Adaptive");
    ASSERT_TRUE(adaptive);
    for (int rate : {48000, 16000}) {
        const double fs = rate;
        const std::size_t n = at(fs, 3.0);
        const std::vector<float> talker = padded(ks::speech_like(fs, 2.0, 31, 0.1), n);
        const std::vector<float> noise = ks::pink_noise(fs, 3.0, 32, 0.01);
        const Columns in =
            ks::render(ks::wg_pair({0, 0, 1}), {{talker, off_axis(0), 1.0}, {noise, off_axis(0), 1.0}}, fs, n);
        const std::vector<float> off = run(*adaptive, in, ParamConfig{{"AI", enum_value(0)}}, rate)[0];
        const std::vector<float> medium = run(*adaptive, in, ParamConfig{{"AI", enum_value(2)}}, rate)[0];
        const double drop = ks::power_db(off, at(fs, 2.3), n) - ks::power_db(medium, at(fs, 2.3), n);
        EXPECT_GE(drop, 9.0) << rate << " Hz: noise in the pause lowered by " << drop << " dB only";

        // "Off" is the mode's engine alone: bit for bit the output of modes running the same adaptive beam with
        // no denoiser (the Nimbrel temple voice beam takes no "AI"; a QM400 without an EQ blob is flat).
        const struct {
            std::string group, mode;
            ParamConfig config;
        } twins[] = {{NIMBREL, "Left Temple · Voice Beam", {}}, {QM400, "Adaptive", {{"AI", enum_value(0)}}}};
        for (const auto& t : twins) {
            const PluginPtr twin = find(t.group, t.mode);
            ASSERT_TRUE(twin);
            const std::vector<float> y = run(*twin, in, t.config, rate)[0];
            EXPECT_TRUE(y == off) << rate << " Hz: " << t.mode << " differs from \"Long Boom · Adaptive\" with AI off";
        }
        EXPECT_FALSE(medium == off) << rate << " Hz";
    }
}

// The modes whose denoiser runs in parallel (gains measured on the omni, applied to the beam) at every rate
// the kit runs: speech on the look axis for 2 s, then a pause, steady pink noise from the same direction
// throughout. The speech keeps its level against the same mode with "AI" off (within 4 dB) and the noise in
// the pause is lower; every sample is finite.
TEST(KitModuleProcessing, ParallelAiModesKeepTheSpeechAndLowerThePauseNoise) {
    const std::string LISKTOR = "Shotgun Vantrel (Lisktor)";
    // The shotgun's barrel: three omni + gradient pairs along +z, 25 mm apart, pair 1 in front.
    std::vector<ks::Capsule> barrel;
    for (int k = 0; k < 3; ++k) {
        const ks::Vec3 pos{0.0, 0.0, -0.025 * k};
        barrel.push_back({pos, {0, 0, 1}, ks::Directivity::Omni});
        barrel.push_back({pos, {0, 0, 1}, ks::Directivity::Figure8});
    }
    const struct {
        std::string group, mode;
        std::vector<ks::Capsule> capsules;
    } cases[] = {{CORVANE, "Long Boom · Adaptive + AI", ks::wg_pair({0, 0, 1})},
                 {QM400, "Adaptive + AI", ks::wg_pair({0, 0, 1})},
                 {LISKTOR, "Nonlinear + AI Parallel", barrel}};
    for (const auto& c : cases) {
        const PluginPtr mode = find(c.group, c.mode);
        ASSERT_TRUE(mode);
        for (int rate : {16000, 48000}) {
            SCOPED_TRACE(c.mode + " at " + std::to_string(rate) + " Hz");
            const double fs = rate;
            const std::size_t n = at(fs, 3.0);
            const std::vector<float> talker = padded(ks::speech_like(fs, 2.0, 33, 0.1), n);
            const std::vector<float> noise = ks::pink_noise(fs, 3.0, 34, 0.01);
            const Columns in = ks::render(c.capsules, {{talker, off_axis(0), 1.0}, {noise, off_axis(0), 1.0}}, fs, n);
            const Columns talker_only = ks::render(c.capsules, {{talker, off_axis(0), 1.0}}, fs, n);
            const std::vector<float> on = run(*mode, in, {}, rate)[0];  // the mode's default "AI" (Medium)
            const std::vector<float> off = run(*mode, in, ParamConfig{{"AI", enum_value(0)}}, rate)[0];
            std::size_t bad = 0;
            for (float v : on) bad += std::isfinite(v) ? 0 : 1;
            EXPECT_EQ(bad, 0u) << "samples that are not finite";
            const double g_on = ks::regress_gain(on, talker_only[0], at(fs, 0.5), at(fs, 2.0));
            const double g_off = ks::regress_gain(off, talker_only[0], at(fs, 0.5), at(fs, 2.0));
            EXPECT_GT(g_on, 0.0);
            EXPECT_LT(std::abs(20.0 * std::log10(g_on / g_off)), 4.0) << "speech gain " << g_on << " against " << g_off;
            const double drop = ks::power_db(off, at(fs, 2.3), n) - ks::power_db(on, at(fs, 2.3), n);
            EXPECT_GE(drop, 6.0) << "noise in the pause lowered by " << drop << " dB only";
        }
    }
}

// ---- Echo canceller ----------------------------------------------------------------------------------------------

// The far-end signal in input 2 reaches the microphones 47 samples later (140 at 48 kHz) with two reflections
// within 2 ms, from 60 degrees off the look axis. After 2 s the echo in the output is at least 15 dB below the
// echo in the cardioid the canceller works on.
TEST(KitModuleProcessing, EchoCancellerRemovesTheLoopbackEcho) {
    const PluginPtr aec = find(QM410_AEC, "Linear Cardioid + AEC");
    ASSERT_TRUE(aec);
    const double fs = 16000;
    const std::size_t n = at(fs, 4.0);
    const std::vector<float> far_end = ks::pink_noise(fs, 4.0, 41, 0.1);
    std::vector<float> echo(n, 0.0f);
    const struct {
        std::size_t lag;
        float gain;
    } paths[] = {{47, 0.5f}, {55, 0.25f}, {67, -0.15f}};
    for (const auto& p : paths)
        for (std::size_t t = p.lag; t < n; ++t) echo[t] += p.gain * far_end[t - p.lag];
    const Columns mics = ks::render(ks::wg_pair({0, 0, 1}), {{echo, off_axis(60), 1.0}}, fs, n);
    const Columns in = {mics[0], mics[1], far_end};
    const std::vector<float> y = run(*aec, in, {}, 16000)[0];
    std::vector<float> cardioid(n);
    for (std::size_t t = 0; t < n; ++t) cardioid[t] = 0.5f * (mics[0][t] + mics[1][t]);
    const double erle = ks::power_db(cardioid, at(fs, 2.0), n) - ks::power_db(y, at(fs, 2.0), n);
    EXPECT_GE(erle, 15.0) << "echo lowered by " << erle << " dB only";
}

// ---- Talker detector ---------------------------------------------------------------------------------------------

double mean_where(const std::vector<float>& x, const std::vector<std::uint8_t>& mask, std::size_t from,
                  std::size_t to) {
    double s = 0;
    std::size_t k = 0;
    for (std::size_t t = from; t < to && t < x.size(); ++t)
        if (mask[t]) s += x[t], ++k;
    return k ? s / static_cast<double>(k) : 0.0;
}

double max_of(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double m = 0;
    for (std::size_t t = from; t < to && t < x.size(); ++t) m = std::max(m, static_cast<double>(std::abs(x[t])));
    return m;
}

// Three omni + mouth-gradient pairs (nose bridge, left and right temple); the gradients point down to the
// wearer's mouth. Speech from straight below is the wearer's, speech from ahead at ear height someone else's.
TEST(KitModuleProcessing, TalkerDetectorTellsTheWearerFromOthers) {
    const PluginPtr detector = find(NIMBREL, "Talker Detector");
    ASSERT_TRUE(detector);
    const double fs = 16000;
    const std::size_t n = at(fs, 3.5);
    std::vector<std::uint8_t> active;
    const std::vector<float> talker = padded(ks::speech_like(fs, 2.0, 51, 0.1, &active), n);
    active.resize(n, 0);
    const ks::Vec3 down{0, -1, 0};
    const ks::Vec3 positions[] = {{0, 0, 0.09}, {-0.07, 0, 0}, {0.07, 0, 0}};
    std::vector<ks::Capsule> capsules;
    for (const auto& p : positions) {
        capsules.push_back({p, down, ks::Directivity::Omni});
        capsules.push_back({p, down, ks::Directivity::Figure8});
    }
    const struct {
        const char* what;
        ks::Vec3 from;
        int raised;  // output that must rise: 0 "Wearer", 1 "Others"
    } cases[] = {{"the wearer (below)", down, 0}, {"someone ahead", {0, 0, 1}, 1}};
    for (const auto& c : cases) {
        Columns in = ks::render(capsules, {{talker, c.from, 1.0}}, fs, n);
        for (std::size_t k = 0; k < in.size(); ++k)
            in[k] = ks::add(in[k], ks::white_noise(fs, 3.5, 60u + static_cast<std::uint32_t>(k), 1e-4));
        const Columns out = run(*detector, in, {}, 16000);
        ASSERT_EQ(out.size(), 2u);
        const double raised = mean_where(out[c.raised], active, at(fs, 0.5), at(fs, 2.0));
        const double other = mean_where(out[1 - c.raised], active, at(fs, 0.5), at(fs, 2.0));
        EXPECT_GE(raised, 0.5) << c.what << ": " << detector->info().output_names[c.raised];
        EXPECT_LE(other, 0.1) << c.what << ": " << detector->info().output_names[1 - c.raised];
        // Both fall back to 0 in silence.
        EXPECT_LE(max_of(out[0], at(fs, 3.0), n), 0.05) << c.what;
        EXPECT_LE(max_of(out[1], at(fs, 3.0), n), 0.05) << c.what;
    }
}

// The temples' three-mic voice beams on the kit's own geometry: per temple an omni W, a gradient Y toward the
// front and a gradient Z down to the wearer's mouth, at one point (inputs W, Y, Z). Speech as a plane wave from
// the mouth keeps its level (within 3 dB of the omni); the same speech from the opposite direction (above) is
// at least 15 dB lower.
TEST(KitModuleProcessing, ThreeMicVoiceBeamsPassTheWearersMouthAndRejectTheOppositeDirection) {
    const double fs = 16000;
    const std::size_t n = at(fs, 3.0);
    const std::vector<float> talker = ks::speech_like(fs, 3.0, 71, 0.1);
    const ks::Vec3 mouth{0, -1, 0}, front{0, 0, 1};
    const std::vector<ks::Capsule> temple = {{{0, 0, 0}, mouth, ks::Directivity::Omni},
                                             {{0, 0, 0}, front, ks::Directivity::Figure8},
                                             {{0, 0, 0}, mouth, ks::Directivity::Figure8}};
    for (const char* mode : {"Left Temple 3-Mic · Voice Beam", "Left Temple 3-Mic · Masked Voice Beam",
                             "Right Temple 3-Mic · Voice Beam", "Right Temple 3-Mic · Masked Voice Beam"}) {
        const PluginPtr beam = find(NIMBREL, mode);
        ASSERT_TRUE(beam);
        for (const bool from_mouth : {true, false}) {
            SCOPED_TRACE(std::string(mode) + (from_mouth ? ", from the mouth" : ", from above"));
            const ks::Vec3 from = from_mouth ? mouth : ks::Vec3{0, 1, 0};
            Columns in = ks::render(temple, {{talker, from, 1.0}}, fs, n);
            for (std::size_t k = 0; k < in.size(); ++k)
                in[k] = ks::add(in[k], ks::white_noise(fs, 3.0, 80u + static_cast<std::uint32_t>(k), 1e-4));
            const std::vector<float> y = run(*beam, in, {}, 16000)[0];
            const double level = ks::power_db(y, at(fs, 0.5), n) - ks::power_db(in[0], at(fs, 0.5), n);
            if (from_mouth)
                EXPECT_GT(level, -3.0) << "the wearer's voice at " << level << " dB against the omni";
            else
                EXPECT_LT(level, -15.0) << "speech from above at " << level << " dB against the omni";
        }
    }
}

// ---- Pellavine DoA control -------------------------------------------------------------------------------------

double angle_diff(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::abs(d);
}

TEST(KitModuleProcessing, PellavineDoaControlPointsAtTheSource) {
    const PluginPtr doa = find(PELLAVINE, "DoA Control");
    ASSERT_TRUE(doa);
    const double fs = 16000;
    const std::size_t n = at(fs, 2.0);
    const std::vector<float> talker = ks::speech_like(fs, 2.0, 71, 0.1);
    const std::pair<double, double> directions[] = {{60, 0}, {-120, 20}, {175, -25}};
    for (const auto& [az, el] : directions) {
        Columns in = ks::render(ks::pellavine_capsules(), {{talker, ks::pellavine_direction(az, el), 1.0}}, fs, n);
        for (std::size_t k = 0; k < in.size(); ++k)
            in[k] = ks::add(in[k], ks::white_noise(fs, 2.0, 80u + static_cast<std::uint32_t>(k), 0.003));
        const Columns out = run(*doa, in, {}, 16000);
        ASSERT_EQ(out.size(), 2u);
        const double got_az = 180.0 * out[0].back(), got_el = 180.0 * out[1].back();
        EXPECT_LE(angle_diff(got_az, az), 10.0) << "azimuth " << got_az << " for a source at " << az << ", " << el;
        EXPECT_LE(std::abs(got_el - el), 10.0) << "elevation " << got_el << " for a source at " << az << ", " << el;
    }
}

// ---- Ostrel autosteered cardioids --------------------------------------------------------------------------

// The Vantrel board's W/Y block: an omni beside each of the four cardioids.
std::vector<ks::Capsule> ostrel_capsules() {
    std::vector<ks::Capsule> out;
    for (const ks::Capsule& y : ks::vantrel_board()) {
        out.push_back({y.pos_m, y.axis, ks::Directivity::Omni});
        out.push_back(y);
    }
    return out;
}

// With a broadband talker off to one side, the autosteered beam ends up matching the manual beam aimed near
// the talker, not the one aimed straight ahead where it starts.
TEST(KitModuleProcessing, OstrelAutosteeredCardioidsTurnTowardATalker) {
    const PluginPtr autosteer = find(OSTREL, "Autosteered Cardioids");
    const PluginPtr manual = find(OSTREL, "Manual Beam");
    ASSERT_TRUE(autosteer && manual);
    const double fs = 48000;
    const std::size_t n = at(fs, 1.5);
    const std::vector<float> talker = ks::white_noise(fs, 1.5, 91, 0.1);
    for (double talker_az : {70.0, -50.0}) {
        Columns in = ks::render(ostrel_capsules(), {{talker, ks::doa_direction(talker_az, 0), 1.0}}, fs, n);
        for (std::size_t k = 0; k < in.size(); ++k)
            in[k] = ks::add(in[k], ks::white_noise(fs, 1.5, 100u + static_cast<std::uint32_t>(k), 0.002));
        const std::vector<float> y = run(*autosteer, in, ParamConfig{{"VAD", enum_value(0)}}, 48000)[0];
        double best_az = 0, best_err = 1e9, ahead_err = 0;
        for (double az = -90; az <= 90; az += 15) {
            const std::vector<float> m = run(*manual, in, ParamConfig{{"Azimuth", az}, {"Elevation", 0.0}}, 48000)[0];
            std::vector<float> diff(n);
            for (std::size_t t = 0; t < n; ++t) diff[t] = y[t] - m[t];
            const double err = ks::power_db(diff, at(fs, 1.0), n) - ks::power_db(m, at(fs, 1.0), n);
            if (err < best_err) best_err = err, best_az = az;
            if (az == 0) ahead_err = err;
        }
        EXPECT_LE(angle_diff(best_az, talker_az), 30.0) << "talker at " << talker_az << ", beam nearest " << best_az;
        EXPECT_LE(best_err, ahead_err - 3.0) << "talker at " << talker_az;
    }
}

// ---- Own-voice removal -------------------------------------------------------------------------------------------

// Omni + mouth-gradient pairs (gradients pointing down to the mouth), and a front gradient for the three-mic
// temple groups. The wearer talks from 30 degrees off the mouth axis, where the pair's anti-cardioid alone
// leaves about -23 dB of the voice; the canceller, adapting while the wearer talks, takes it further down. Then
// someone ahead talks: the canceller does not adapt on them and they keep their level.
TEST(KitModuleProcessing, OwnVoiceRemovalCancelsTheWearerAndKeepsOthers) {
    const double fs = 16000;
    const std::size_t half = at(fs, 3.0), n = 2 * half;
    const ks::Vec3 down{0, -1, 0}, ahead{0, 0, 1};
    const double tilt = 30.0 * PI / 180.0;
    const ks::Vec3 wearer_dir{0, -std::cos(tilt), std::sin(tilt)};
    const ks::Capsule w{{0, 0, 0}, down, ks::Directivity::Omni}, z{{0, 0, 0}, down, ks::Directivity::Figure8},
        y{{0, 0, 0}, ahead, ks::Directivity::Figure8};
    const struct {
        const char* mode;
        std::vector<ks::Capsule> capsules;
        std::size_t ambient_w, ambient_z;  // the pair whose anti-cardioid is the ambient beam
    } cases[] = {
        {"Left Temple · Own-Voice Removal 32 ms", {w, z}, 0, 1},
        {"Right Temple · Own-Voice Removal 11 ms", {w, z}, 0, 1},
        {"Left Temple 3-Mic · Own-Voice Removal 11 ms", {w, y, z}, 0, 2},
        {"Nose + Left · Own-Voice Removal 32 ms", {w, z, w, z}, 2, 3},
    };
    const std::vector<float> voice = ks::vowel_drone(fs, 3.0, 71, 0.1);
    const std::vector<float> other = ks::vowel_drone(fs, 3.0, 72, 0.1);
    std::vector<float> wearer_part(n, 0.0f), other_part(n, 0.0f);
    std::copy(voice.begin(), voice.end(), wearer_part.begin());
    std::copy(other.begin(), other.end(), other_part.begin() + static_cast<std::ptrdiff_t>(half));
    for (const auto& c : cases) {
        const PluginPtr ovr = find(NIMBREL, c.mode);
        ASSERT_TRUE(ovr);
        const Columns in = ks::render(c.capsules, {{wearer_part, wearer_dir, 1.0}, {other_part, ahead, 1.0}}, fs, n);
        std::vector<float> anti(n);
        for (std::size_t t = 0; t < n; ++t) anti[t] = 0.5f * (in[c.ambient_w][t] - in[c.ambient_z][t]);
        const std::vector<float> out = run(*ovr, in, {}, 16000)[0];
        const double wearer_left = ks::power_db(out, at(fs, 2.0), half) - ks::power_db(anti, at(fs, 2.0), half);
        EXPECT_LE(wearer_left, -6.0) << c.mode << ": the wearer only " << -wearer_left << " dB below the anti-cardioid";
        const double other_change =
            ks::power_db(out, half + at(fs, 0.5), n) - ks::power_db(anti, half + at(fs, 0.5), n);
        EXPECT_LE(std::abs(other_change), 1.0) << c.mode << ": someone ahead changed by " << other_change << " dB";
    }
}

// ---- Ebrel "EQ" chain ---------------------------------------------------------------------------------------------

// Microphone 1 through the bands (with their fixed proximity correction), "AI", "Output EQ" and AGC, plus a
// dither seeded by "Dither Seed"; "Debug Tap" Input hands microphone 1 over untouched.
TEST(KitModuleProcessing, EbrelEqChainBandsDitherAndDebugTap) {
    const PluginPtr eq = find(EBREL, "EQ");
    ASSERT_TRUE(eq);
    const double fs = 48000;
    const std::size_t n = at(fs, 1.0);
    const Columns in = {ks::add(ks::sine(fs, 1.0, 100.0, 0.1), ks::sine(fs, 1.0, 1000.0, 0.1)),
                        ks::white_noise(fs, 1.0, 81, 0.1)};

    const std::vector<float> tap = run(*eq, in, ParamConfig{{"Debug Tap", enum_value(1)}}, 48000)[0];
    EXPECT_TRUE(tap == in[0]) << "Debug Tap Input is not microphone 1 bit for bit";

    const std::vector<float> flat = run(*eq, in, ParamConfig{{"Dither Seed", std::int64_t{7}}}, 48000)[0];
    const std::vector<float> again = run(*eq, in, ParamConfig{{"Dither Seed", std::int64_t{7}}}, 48000)[0];
    const std::vector<float> other_seed = run(*eq, in, ParamConfig{{"Dither Seed", std::int64_t{8}}}, 48000)[0];
    EXPECT_TRUE(flat == again) << "one seed, two runs";
    EXPECT_FALSE(flat == other_seed) << "the seed does not reach the dither";
    double dither = 0;
    for (std::size_t t = 0; t < n; ++t)
        dither = std::max(dither, std::abs(static_cast<double>(flat[t] - other_seed[t])));
    EXPECT_LE(dither, 2e-6) << "the dither is louder than -114 dBFS";

    // +12 dB on the low band lifts the 100 Hz tone; the 1 kHz tone barely moves.
    const std::vector<float> low = run(*eq, in, ParamConfig{{"EQ Low (dB)", 12.0}}, 48000)[0];
    const auto tone_db = [&](const std::vector<float>& y, double freq) {
        double re = 0, im = 0;
        for (std::size_t t = at(fs, 0.2); t < n; ++t) {
            re += y[t] * std::cos(2 * PI * freq * static_cast<double>(t) / fs);
            im += y[t] * std::sin(2 * PI * freq * static_cast<double>(t) / fs);
        }
        return 10 * std::log10(re * re + im * im);
    };
    EXPECT_GE(tone_db(low, 100.0) - tone_db(flat, 100.0), 6.0);
    EXPECT_LE(std::abs(tone_db(low, 1000.0) - tone_db(flat, 1000.0)), 1.5);
}

}  // namespace
}  // namespace kvr::kit_module_test
