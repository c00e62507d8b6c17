#pragma once
// PellavineDoaLightStream: the planar (three-capsule) Pellavine direction estimator. Each chunk of W, X, Y goes
// through the kit module's planar DoA engine, in an instance of the module that belongs to this stream alone;
// the stream shapes the engine's voice activity into a speech confidence (instant attack, 0.35 s release) and
// smooths its azimuth on the unit circle (0.3 s). Elevation is the engine's, 0.0. One thread at a time.
#include <cstdint>
#include <memory>
#include <optional>

#include "dsp/audio_block.h"
#include "pipeline/doa_estimator_stream.h"

namespace kvr::streaming {

namespace detail {
class EngineInstance;
}

class PellavineDoaLightStream final : public doa_estimator::DoaEstimatorStream {
public:
    // Throws AlgoInputError for three_d_mode true (before any instance exists), PluginError when the module is
    // missing or not a module, UserError "kvblock_vantrel_kits_doa_light_create failed (<rc>)" after freeing the
    // state block, UserError for an allocation the module refuses; a missing export or a trap passes through.
    explicit PellavineDoaLightStream(bool three_d_mode = false);
    // The same over an instance made by the caller (tests).
    PellavineDoaLightStream(bool three_d_mode, std::unique_ptr<detail::EngineInstance> instance);
    ~PellavineDoaLightStream() override;
    PellavineDoaLightStream(const PellavineDoaLightStream&) = delete;
    PellavineDoaLightStream& operator=(const PellavineDoaLightStream&) = delete;

    using doa_estimator::DoaEstimatorStream::chunk;
    // `z` is never read. UserError "PellavineDoaLightStream is closed" once closed; AlgoInputError for a block
    // that is not 1-D, blocks of unequal length or a NaN or infinite sample (engine and shaping untouched).
    doa_estimator::PellavineReading chunk(const dsp::AudioView& w, const dsp::AudioView& x, const dsp::AudioView& y,
                                          const std::optional<dsp::AudioView>& z = std::nullopt) override;
    void close() override;

private:
    std::unique_ptr<detail::EngineInstance> lib_;
    std::uint32_t state_ = 0;
    std::uint32_t bufs_[3] = {0, 0, 0};  // W, X, Y
    std::size_t max_n_ = 0;
    std::uint32_t doa_buf_ = 0;
    double env_ = 0.0;
    std::optional<double> az_x_, az_y_;
};

}  // namespace kvr::streaming
