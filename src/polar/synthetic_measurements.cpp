#include "polar/synthetic_measurements.h"

#include <cmath>
#include <fstream>
#include <numbers>

#include "common/errors.h"
#include "common/json_writer.h"
#include "polar/measurement_file.h"
#include "polar/polar_index.h"

namespace kvr::polar_pattern::synthetic {

namespace {

using nlohmann::ordered_json;
using Vec = std::array<double, 3>;

// Half-width in samples of the Blackman-windowed sinc that places each fractional delay.
constexpr int SINC_HALF_WIDTH = 32;
constexpr std::string_view ANGLE_CONVENTION =
    "azimuth of the source in degrees, counter-clockwise from the kit's front seen from above (90 = the kit's left), "
    "horizontal plane";

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double directivity(const Capsule& c, const Vec& u) {
    switch (c.directivity) {
        case Directivity::Omni: return 1.0;
        case Directivity::FigureEight: return dot(u, c.axis);
        case Directivity::Cardioid: return 0.5 * (1.0 + dot(u, c.axis));
    }
    return 1.0;
}

// Adds gain * (windowed sinc delayed by `delay` samples) into out.
void add_delayed_impulse(float* out, int length, double delay, double gain) {
    const int centre = static_cast<int>(std::floor(delay));
    for (int n = centre - SINC_HALF_WIDTH; n <= centre + SINC_HALF_WIDTH + 1; ++n) {
        if (n < 0 || n >= length) continue;
        const double x = n - delay;
        if (std::fabs(x) >= SINC_HALF_WIDTH) continue;
        const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        const double phase = std::numbers::pi * x / SINC_HALF_WIDTH;
        const double window = 0.42 + 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
        out[n] = static_cast<float>(out[n] + gain * sinc * window);
    }
}

Capsule capsule(std::string name, Directivity d, Vec axis = {0, 0, 0}, Vec position = {0, 0, 0}) {
    return Capsule{std::move(name), position, d, axis};
}

KitLayout pellavine() {
    return KitLayout{
        "XYZ + Omni Vantrel (Pellavine)",
        {capsule("W", Directivity::Omni), capsule("X", Directivity::FigureEight, {1, 0, 0}),
         capsule("Y", Directivity::FigureEight, {0, 1, 0}), capsule("Z", Directivity::FigureEight, {0, 0, 1})},
        {0, 1, 0},
        {-1, 0, 0}};
}

KitLayout orv() {
    return KitLayout{"Tabletop Vantrel (Orv)",
                     {capsule("W", Directivity::Omni), capsule("X", Directivity::FigureEight, {1, 0, 0}),
                      capsule("Y", Directivity::FigureEight, {0, 1, 0})},
                     {0, 1, 0},
                     {-1, 0, 0}};
}

// One Corvane boom: an omni and a gradient at one point, the gradient along the look axis (the front).
KitLayout corvane_boom() {
    return KitLayout{"Boom Headset Vantrel (Corvane)",
                     {capsule("W", Directivity::Omni), capsule("G", Directivity::FigureEight, {0, 1, 0})},
                     {0, 1, 0},
                     {-1, 0, 0}};
}

// The Ostrel board in the DoA array frame (+x right, +y up, +z toward the scene): four cardioids facing +z at
// the corners of a 48 mm square, each omni beside its cardioid.
KitLayout ostrel() {
    const std::array<std::array<double, 2>, 4> corners{
        {{-0.024, -0.024}, {-0.024, 0.024}, {0.024, 0.024}, {0.024, -0.024}}};
    KitLayout kit{"Camera Vantrel (Halvek)", {}, {0, 0, 1}, {-1, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        const Vec p{corners[i][0], corners[i][1], 0.0};
        kit.capsules.push_back(capsule("W" + std::to_string(i + 1), Directivity::Omni, {0, 0, 0}, p));
        kit.capsules.push_back(capsule("Y" + std::to_string(i + 1), Directivity::Cardioid, {0, 0, 1}, p));
    }
    return kit;
}

ordered_json kit_entry(const MeasurementSpec& spec, const std::vector<std::pair<std::string, ordered_json>>& modes) {
    ordered_json order = ordered_json::array();
    for (const Capsule& c : spec.kit.capsules) order.push_back(c.name);
    ordered_json list = ordered_json::array();
    for (const auto& [name, params] : modes) {
        ordered_json m = {{"mode", name}};
        if (!params.empty()) m["params"] = params;
        list.push_back(m);
    }
    return {{"vantrel", spec.kit.vantrel}, {"measurement_id", spec.id}, {"binary_input_order", order}, {"modes", list}};
}

ordered_json skipped(const std::string& vantrel, std::optional<std::string> mode, const std::string& reason,
                     bool prefix = false) {
    ordered_json s = {{"vantrel", vantrel}};
    if (prefix) s["prefix"] = true;
    if (mode) s["mode"] = *mode;
    s["reason"] = reason;
    return s;
}

}  // namespace

std::vector<double> turntable_angles(double step_deg) {
    std::vector<double> out;
    for (int k = 0; k * step_deg < 360.0 - 1e-9; ++k) out.push_back(k * step_deg);
    return out;
}

Measurement make_measurement(const MeasurementSpec& spec) {
    const std::size_t A = spec.angles.size(), C = spec.kit.capsules.size(), T = static_cast<std::size_t>(spec.length);
    Measurement m;
    m.id = spec.id;
    m.angles = spec.angles;
    m.sample_rate = spec.sample_rate;
    for (const Capsule& c : spec.kit.capsules) m.channels.push_back(c.name);
    m.ir = NdArray<float>{{A, C, T}, std::vector<float>(A * C * T, 0.0f)};
    const double fs = spec.sample_rate;
    const double sensitivity = std::pow(10.0, spec.sensitivity_dbfs_pa / 20.0);
    const double bulk = BULK_DELAY_M / SPEED_OF_SOUND_M_S * fs;
    for (std::size_t a = 0; a < A; ++a) {
        const double rad = spec.angles[a] * std::numbers::pi / 180.0;
        Vec u{};
        for (int i = 0; i < 3; ++i) u[i] = std::cos(rad) * spec.kit.front[i] + std::sin(rad) * spec.kit.left[i];
        for (std::size_t c = 0; c < C; ++c) {
            const Capsule& cap = spec.kit.capsules[c];
            // A capsule nearer the source hears it earlier: s(t + u.p / c).
            const double delay = bulk - dot(u, cap.position) / SPEED_OF_SOUND_M_S * fs;
            add_delayed_impulse(m.ir.data.data() + (a * C + c) * T, spec.length, delay,
                                sensitivity * directivity(cap, u));
        }
    }
    ordered_json attrs = {{"kit", spec.kit.vantrel},
                          {"source", "synthetic: plane waves on the capsule models of the kit module"},
                          {"angle_convention", ANGLE_CONVENTION},
                          {"bulk_delay_m", BULK_DELAY_M},
                          {"speed_of_sound_m_s", SPEED_OF_SOUND_M_S},
                          {"sensitivity_dbfs_pa", spec.sensitivity_dbfs_pa}};
    if (spec.noise_psd_db) {
        const std::size_t F = T / 2 + 1;
        m.noise_psd = NdArray<float>{
            {C, F}, std::vector<float>(C * F, static_cast<float>(std::pow(10.0, *spec.noise_psd_db / 10.0)))};
        m.frequency_spacing = fs / static_cast<double>(T);
        attrs["noise_psd_dbfs2_hz"] = *spec.noise_psd_db;
    }
    for (const auto& [k, v] : spec.extra_attrs.items()) attrs[k] = v;
    m.attrs = std::move(attrs);
    return m;
}

std::vector<MeasurementSpec> shipped_specs() {
    const auto angles = turntable_angles(5.0);
    auto spec = [&](std::int64_t id, KitLayout kit, std::optional<double> noise, ordered_json extra) {
        MeasurementSpec s;
        s.id = id;
        s.kit = std::move(kit);
        s.angles = angles;
        s.noise_psd_db = noise;
        s.extra_attrs = std::move(extra);
        return s;
    };
    return {
        spec(1, pellavine(), -130.0, ordered_json::object()),
        spec(2, corvane_boom(), -130.0, {{"boom", "Long Boom"}}),
        spec(3, corvane_boom(), -130.0, {{"boom", "Short Boom"}}),
        spec(4, corvane_boom(), -130.0, {{"boom", "Boomless"}}),
        spec(5, orv(), -130.0, ordered_json::object()),
        spec(6, ostrel(), std::nullopt, ordered_json::object()),
    };
}

ordered_json shipped_index() {
    const auto specs = shipped_specs();
    const ordered_json none = ordered_json::object();
    const ordered_json ai_off = {{"AI", "Off"}};
    const std::string boom = "Boom Headset Vantrel (Corvane)";
    ordered_json kits = ordered_json::array({
        kit_entry(specs[0], {{"Omni", none}, {"Linear Fixed", none}, {"Nonlinear Fixed", ai_off}, {"Stereo", none}}),
        kit_entry(specs[1], {{"Long Boom · Omni", none},
                             {"Long Boom · Dipole", none},
                             {"Long Boom · Linear Cardioid", none},
                             {"Long Boom · Nonlinear", ai_off}}),
        kit_entry(specs[2], {{"Short Boom · Omni", none},
                             {"Short Boom · Dipole", none},
                             {"Short Boom · Linear Cardioid", none},
                             {"Short Boom · Nonlinear", ai_off}}),
        kit_entry(specs[3], {{"Boomless · Omni", none}, {"Boomless · Dipole", none}}),
        kit_entry(specs[4], {{"Omni", {{"AGC", "Off"}}},
                             {"Voice", {{"Pattern", "Cardioid"}, {"AGC", "Off"}}},
                             {"Stereo", none},
                             {"Transcription Beam", none}}),
        kit_entry(specs[5],
                  {{"Omni", none}, {"Single Cardioid", none}, {"Summed Cardioids", none}, {"Manual Beam", none}}),
    });
    const std::string ai_reason(AI_DENOISER_REASON);
    const std::string steering(STEERING_REASON);
    const std::string control(CONTROL_SIGNAL_REASON);
    ordered_json skips = ordered_json::array({
        skipped(boom, "Long Boom · Adaptive", ai_reason),
        skipped(boom, "Short Boom · Adaptive", ai_reason),
        skipped(boom, "Boomless · Ambient", std::string(WEARER_NULL_REASON)),
        skipped("XYZ + Omni Vantrel (Pellavine)", "DoA Control", control),
        skipped("Tabletop Vantrel (Orv)", "DoA Azimuth", control),
        skipped("Tabletop Vantrel (Orv)", "Autosteer", steering),
        skipped("Camera Vantrel (Halvek)", "Autosteered Cardioids", steering),
        skipped("Modules Vantrel (Tembrel)", std::nullopt, std::string(NO_TURNTABLE_REASON), true),
    });
    return {{"schema", INDEX_SCHEMA}, {"kits", kits}, {"skipped", skips}};
}

void write_polar_data(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const MeasurementSpec& spec : shipped_specs())
        write_measurement(folder / (std::to_string(spec.id) + ".npz"), make_measurement(spec));
    const std::string text = json_writer::dump(shipped_index(), json_writer::indented(2, false)) + "\n";
    std::ofstream out(folder / INDEX_NAME, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) throw UserError((folder / INDEX_NAME).string() + ": cannot be written");
}

}  // namespace kvr::polar_pattern::synthetic
