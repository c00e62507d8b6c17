#include "pipeline/pellavine_doa_light.h"

#include <cmath>
#include <string>

#include "common/errors.h"
#include "pipeline/pellavine_internal.h"
#include "pipeline/streaming_errors.h"

namespace kvr::streaming {

namespace {

constexpr double PREGAIN = 10.0;
constexpr double VAD_GATE_LO = 0.6;
constexpr double VAD_GATE_HI = 0.8;
constexpr double VAD_RELEASE_S = 0.35;
constexpr int ENGINE_SR = 48000;
constexpr double AZ_SMOOTH_S = 0.3;
constexpr double PI = 3.141592653589793;
constexpr std::string_view ALGO = "Pellavine DOA 2D";
constexpr std::string_view BATCH_EXPORT = "kvblock_vantrel_kits_doa_light_process_batch_no_output";
constexpr std::string_view READING_EXPORT = "kvblock_vantrel_kits_doa_light_get_doa";

// The floored modulo of the wrap: 0..360, a zero remainder +0.0; an angle just below 0 may give 360.0.
double wrap_degrees(double angle) {
    double r = std::fmod(angle, 360.0);
    if (r < 0.0) r += 360.0;
    return r == 0.0 ? 0.0 : r;
}

}  // namespace

PellavineDoaLightStream::PellavineDoaLightStream(bool three_d_mode) : PellavineDoaLightStream(three_d_mode, nullptr) {}

PellavineDoaLightStream::PellavineDoaLightStream(bool three_d_mode, std::unique_ptr<detail::EngineInstance> instance) {
    if (three_d_mode)
        throw AlgoInputError(
            "PellavineDoaLightStream is a planar (2D) estimator and has no elevation output; use PellavineDoaStream "
            "for 3D.");
    lib_ = instance ? std::move(instance) : std::make_unique<detail::EngineInstance>();
    detail::EngineInstance& lib = *lib_;
    lib.batch = lib.find_func(BATCH_EXPORT);
    lib.get_doa = lib.find_func(READING_EXPORT);
    try {
        const auto size = static_cast<std::uint32_t>(
            detail::EngineInstance::call(lib.func("kvblock_vantrel_kits_doa_light_struct_size"), {}));
        state_ = lib.malloc_checked(size);
        const std::int32_t rc =
            detail::EngineInstance::call(lib.func("kvblock_vantrel_kits_doa_light_create"), {double(state_)});
        if (rc != 0) throw UserError("kvblock_vantrel_kits_doa_light_create failed (" + std::to_string(rc) + ")");
        doa_buf_ = lib.malloc_checked(12);
    } catch (...) {
        close();  // frees the state block (the planar engine has no destroy)
        throw;
    }
}

PellavineDoaLightStream::~PellavineDoaLightStream() { close(); }

doa_estimator::PellavineReading PellavineDoaLightStream::chunk(const dsp::AudioView& w, const dsp::AudioView& x,
                                                               const dsp::AudioView& y,
                                                               const std::optional<dsp::AudioView>&) {
    if (state_ == 0) throw UserError("PellavineDoaLightStream is closed");
    static constexpr std::string_view names[] = {"W", "X", "Y"};
    const dsp::AudioView* blocks[] = {&w, &x, &y};
    const auto columns =
        detail::checked_columns(ALGO, names, blocks, std::string(ALGO) + ": W, X, Y must be the same length.");
    const std::size_t n = columns[0].size();
    const detail::EngineInstance& lib = *lib_;
    try {
        detail::ensure_capacity(lib, bufs_, max_n_, n);
    } catch (const UserError&) {
        close();  // the engine cannot run without its buffers
        throw;
    }
    if (n > 0)
        for (int c = 0; c < 3; ++c) lib.write(bufs_[c], columns[c]);
    detail::EngineInstance::call_resolved(
        lib.batch, BATCH_EXPORT,
        {double(state_), double(bufs_[0]), double(bufs_[1]), double(bufs_[2]), double(n), PREGAIN});
    detail::EngineInstance::call_resolved(
        lib.get_doa, READING_EXPORT, {double(state_), double(doa_buf_), double(doa_buf_ + 4), double(doa_buf_ + 8)});
    const auto [raw_az, elevation, raw_vad] = lib.read_reading(doa_buf_);

    const double vad = detail::clamp_reading(raw_vad, 0.0, 1.0);
    const double t = detail::clamp_reading((vad - VAD_GATE_LO) / (VAD_GATE_HI - VAD_GATE_LO), 0.0, 1.0);
    const double gated = t * t * (3.0 - 2.0 * t);
    if (gated >= env_) {
        env_ = gated;
    } else {
        const double a = 1.0 - std::exp(-static_cast<double>(n) / (VAD_RELEASE_S * ENGINE_SR));
        env_ = a * gated + (1.0 - a) * env_;
    }

    const double rad = raw_az * (PI / 180.0);
    const double cx = std::cos(rad), cy = std::sin(rad);
    if (!az_x_) {
        az_x_ = cx;
        az_y_ = cy;
    } else {
        const double b = 1.0 - std::exp(-static_cast<double>(n) / (AZ_SMOOTH_S * ENGINE_SR));
        az_x_ = (1.0 - b) * *az_x_ + b * cx;
        az_y_ = (1.0 - b) * *az_y_ + b * cy;
    }
    const double mag = std::hypot(*az_x_, *az_y_);
    if (mag > 1e-12) {
        az_x_ = *az_x_ / mag;
        az_y_ = *az_y_ / mag;
    } else {
        az_x_ = cx;
        az_y_ = cy;
    }
    const double azimuth = wrap_degrees(std::atan2(*az_y_, *az_x_) * (180.0 / PI));
    return {azimuth, elevation, env_};
}

void PellavineDoaLightStream::close() {
    if (state_ == 0 || !lib_) return;
    const detail::EngineInstance& lib = *lib_;
    lib.free_quietly(state_);
    for (std::uint32_t& b : bufs_) lib.free_quietly(b);
    lib.free_quietly(doa_buf_);
    max_n_ = 0;
}

}  // namespace kvr::streaming
