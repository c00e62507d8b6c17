#pragma once
// PellavineDoaStream: the four-capsule Pellavine direction estimator. Each chunk of the capsule signals W, X,
// Y, Z goes through the kit module's Gorvith engine, set up for direction finding only, in an instance of the
// module that belongs to this stream alone, and answers one reading. Produces no audio. One thread at a time.
#include <cstdint>
#include <memory>
#include <optional>

#include "dsp/audio_block.h"
#include "pipeline/doa_estimator_stream.h"

namespace kvr::streaming {

namespace detail {
class EngineInstance;
}

class PellavineDoaStream final : public doa_estimator::DoaEstimatorStream {
public:
    // Opens the instance, creates and configures the engine (elevation estimated when three_d_mode). Throws
    // PluginError when the module is missing or not a module, UserError "kvblock_rnnoise_heavy_4ch_gorvith_create
    // failed (<rc>)" after destroying and freeing the state block, UserError for an allocation the module
    // refuses; a missing export or a trap passes through.
    explicit PellavineDoaStream(bool three_d_mode = true);
    // The same over an instance made by the caller (tests).
    PellavineDoaStream(bool three_d_mode, std::unique_ptr<detail::EngineInstance> instance);
    ~PellavineDoaStream() override;
    PellavineDoaStream(const PellavineDoaStream&) = delete;
    PellavineDoaStream& operator=(const PellavineDoaStream&) = delete;

    using doa_estimator::DoaEstimatorStream::chunk;
    // UserError "PellavineDoaStream is closed" once closed; AlgoInputError for a block that is not 1-D, blocks
    // of unequal length or a NaN or infinite sample (the engine untouched).
    doa_estimator::PellavineReading chunk(const dsp::AudioView& w, const dsp::AudioView& x, const dsp::AudioView& y,
                                          const std::optional<dsp::AudioView>& z) override;
    void close() override;
    bool three_d_mode() const { return three_d_mode_; }

private:
    void ensure_capacity(std::size_t n);

    std::unique_ptr<detail::EngineInstance> lib_;
    std::uint32_t state_ = 0;
    std::uint32_t bufs_[4] = {0, 0, 0, 0};  // W, X, Y, Z
    std::size_t max_n_ = 0;
    std::uint32_t doa_buf_ = 0;
    bool three_d_mode_ = true;
};

}  // namespace kvr::streaming
