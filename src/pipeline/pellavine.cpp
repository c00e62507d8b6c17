#include "pipeline/pellavine.h"

#include <string>

#include "common/errors.h"
#include "pipeline/pellavine_internal.h"
#include "pipeline/streaming_errors.h"

namespace kvr::streaming {

namespace {

constexpr int PELLAVINE_FILTER_CHOICE = 2;
constexpr double W_PREGAIN = 40.0;
constexpr double XYZ_PREGAIN = 10.0;
constexpr std::string_view ALGO = "Pellavine DOA";
constexpr std::string_view BATCH_EXPORT = "kvblock_vantrel_kits_doa_process_batch_no_output";
constexpr std::string_view READING_EXPORT = "kvblock_vantrel_kits_doa_get_doa";

}  // namespace

PellavineDoaStream::PellavineDoaStream(bool three_d_mode) : PellavineDoaStream(three_d_mode, nullptr) {}

PellavineDoaStream::PellavineDoaStream(bool three_d_mode, std::unique_ptr<detail::EngineInstance> instance)
    : lib_(instance ? std::move(instance) : std::make_unique<detail::EngineInstance>()) {
    detail::EngineInstance& lib = *lib_;
    lib.batch = lib.find_func(BATCH_EXPORT);
    lib.get_doa = lib.find_func(READING_EXPORT);
    try {
        const auto size = static_cast<std::uint32_t>(
            detail::EngineInstance::call(lib.func("kvblock_rnnoise_heavy_4ch_gorvith_struct_size"), {}));
        state_ = lib.malloc_checked(size);
        const double state = state_;
        const std::int32_t rc = detail::EngineInstance::call(lib.func("kvblock_rnnoise_heavy_4ch_gorvith_create"),
                                                             {state, PELLAVINE_FILTER_CHOICE});
        if (rc != 0) throw UserError("kvblock_rnnoise_heavy_4ch_gorvith_create failed (" + std::to_string(rc) + ")");
        for (const char* setter :
             {"kvblock_rnnoise_heavy_4ch_gorvith_init_parameters", "kvblock_rnnoise_heavy_4ch_gorvith_set_agc_off",
              "kvblock_rnnoise_heavy_4ch_gorvith_set_denoising_off", "kvblock_rnnoise_heavy_4ch_gorvith_set_wide_mode",
              "kvblock_rnnoise_heavy_4ch_gorvith_set_hifi_adaptive_algorithm_off"})
            detail::EngineInstance::call(lib.func(setter), {state});
        detail::EngineInstance::call(lib.func("kvblock_vantrel_kits_doa_configure"),
                                     {state, PELLAVINE_FILTER_CHOICE, 1, 1, three_d_mode ? 1.0 : 0.0, 3, 0, 1, 0});
        doa_buf_ = lib.malloc_checked(12);
    } catch (...) {
        close();  // destroy (also after a failed create) and free what was made
        throw;
    }
    three_d_mode_ = three_d_mode;
}

PellavineDoaStream::~PellavineDoaStream() { close(); }

void PellavineDoaStream::ensure_capacity(std::size_t n) { detail::ensure_capacity(*lib_, bufs_, max_n_, n); }

doa_estimator::PellavineReading PellavineDoaStream::chunk(const dsp::AudioView& w, const dsp::AudioView& x,
                                                          const dsp::AudioView& y,
                                                          const std::optional<dsp::AudioView>& z) {
    if (state_ == 0) throw UserError("PellavineDoaStream is closed");
    static constexpr std::string_view names[] = {"W", "X", "Y", "Z"};
    const dsp::AudioView* blocks[] = {&w, &x, &y, z ? &*z : nullptr};
    const auto columns =
        detail::checked_columns(ALGO, names, blocks, std::string(ALGO) + ": W, X, Y, Z must be the same length.");
    const std::size_t n = columns[0].size();
    const detail::EngineInstance& lib = *lib_;
    try {
        ensure_capacity(n);
    } catch (const UserError&) {
        close();  // the engine cannot run without its buffers
        throw;
    }
    if (n > 0)
        for (int c = 0; c < 4; ++c) lib.write(bufs_[c], columns[c]);
    detail::EngineInstance::call_resolved(lib.batch, BATCH_EXPORT,
                                          {double(state_), double(bufs_[0]), double(bufs_[1]), double(bufs_[2]),
                                           double(bufs_[3]), double(n), W_PREGAIN, XYZ_PREGAIN});
    detail::EngineInstance::call_resolved(
        lib.get_doa, READING_EXPORT, {double(state_), double(doa_buf_), double(doa_buf_ + 4), double(doa_buf_ + 8)});
    const auto [azimuth, elevation, intensity] = lib.read_reading(doa_buf_);
    double level = intensity;
    if (level < 0.0)
        level = 0.0;
    else if (level > 1.0)
        level = 1.0;
    return {azimuth, three_d_mode_ ? double(elevation) : 0.0, level};
}

void PellavineDoaStream::close() {
    if (state_ == 0 || !lib_) return;
    const detail::EngineInstance& lib = *lib_;
    try {
        detail::EngineInstance::call(lib.func("kvblock_rnnoise_heavy_4ch_gorvith_destroy"), {double(state_)});
    } catch (...) {}
    std::uint32_t state = state_;
    lib.free_quietly(state);
    for (std::uint32_t& b : bufs_) lib.free_quietly(b);
    lib.free_quietly(doa_buf_);
    max_n_ = 0;
    state_ = 0;
}

}  // namespace kvr::streaming
