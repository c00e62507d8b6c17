#pragma once
// The DoA estimator stream: what the Pellavine estimator streams share, so that a caller holds either the
// four-capsule or the planar stream behind the same calls. A stream turns blocks of the Pellavine capsule
// signals W, X, Y, Z (48 kHz, one-dimensional, equal lengths) into one reading per block, carrying its engine's
// state from block to block. One thread at a time: a stream takes no lock; callers serialise construction,
// chunk and close.
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "dsp/audio_block.h"

namespace kvr::doa_estimator {

// One reading in the Pellavine convention: azimuth in degrees counter-clockwise seen from above (0 ahead, 90
// on the array's left, 0..360), elevation in degrees positive downward (0.0 without elevation), intensity in
// [0, 1], high while somebody speaks.
struct PellavineReading {
    double azimuth_deg = 0.0;
    double elevation_deg = 0.0;
    double intensity = 0.0;
    friend bool operator==(const PellavineReading&, const PellavineReading&) = default;
};

class DoaEstimatorStream {
public:
    virtual ~DoaEstimatorStream() = default;
    // Feeds one block of each capsule and returns the reading after it. Fails with a runtime error naming the
    // class once closed (before any input check), and with AlgoInputError for input the engine cannot take.
    virtual PellavineReading chunk(const dsp::AudioView& w, const dsp::AudioView& x, const dsp::AudioView& y,
                                   const std::optional<dsp::AudioView>& z) = 0;
    // Gives back everything the stream holds in its instance; idempotent.
    virtual void close() = 0;

    // Blocks of any numeric type, converted to float32 by value (no scaling).
    template <class T>
    PellavineReading chunk(std::span<const T> w, std::span<const T> x, std::span<const T> y,
                           std::optional<std::span<const T>> z = std::nullopt) {
        static_assert(std::is_arithmetic_v<T>);
        const auto convert = [](std::span<const T> values) { return std::vector<float>(values.begin(), values.end()); };
        const std::vector<float> fw = convert(w), fx = convert(x), fy = convert(y);
        const std::vector<float> fz = z ? convert(*z) : std::vector<float>{};
        return chunk(dsp::AudioView::mono(fw), dsp::AudioView::mono(fx), dsp::AudioView::mono(fy),
                     z ? std::optional(dsp::AudioView::mono(fz)) : std::nullopt);
    }
};

// Scoped use: closes the stream when leaving the scope, also while a failure passes (never suppressing it).
class ScopedStream {
public:
    explicit ScopedStream(DoaEstimatorStream& stream) : stream_(stream) {}
    ~ScopedStream() { stream_.close(); }
    ScopedStream(const ScopedStream&) = delete;
    ScopedStream& operator=(const ScopedStream&) = delete;
    DoaEstimatorStream& operator*() const { return stream_; }
    DoaEstimatorStream* operator->() const { return &stream_; }

private:
    DoaEstimatorStream& stream_;
};

}  // namespace kvr::doa_estimator
