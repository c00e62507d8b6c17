// Block framing shared by the plugin streams of every loader.
#include "plugins/block_framer.h"

#include <algorithm>
#include <utility>

namespace kvr::plugin {

void Blocks::copy_input(float* dst, bool interleaved) const {
    const std::size_t held_frames = held_.size() / inputs_;
    const std::size_t B = block_;
    for (std::size_t k = 0; k < count_; ++k) {
        const std::size_t g0 = first_ + k * B;
        // Frames before held_frames (fewer than a block, so in the first block only) come from held_.
        const std::size_t from_held = g0 < held_frames ? std::min(B, held_frames - g0) : 0;
        for (std::size_t c = 0; c < inputs_; ++c) {
            const float* col = from_held < B ? columns_[c].data() + (g0 + from_held - held_frames) : nullptr;
            if (interleaved) {
                float* to = dst + k * B * inputs_ + c;
                for (std::size_t t = 0; t < from_held; ++t) to[t * inputs_] = held_[(g0 + t) * inputs_ + c];
                for (std::size_t t = from_held; t < B; ++t) to[t * inputs_] = col[t - from_held];
            } else {
                float* to = dst + k * B * inputs_ + c * B;
                for (std::size_t t = 0; t < from_held; ++t) to[t] = held_[(g0 + t) * inputs_ + c];
                if (col) std::copy(col, col + (B - from_held), to + from_held);
            }
        }
    }
}

void Blocks::append_output(const float* raw, bool interleaved) const {
    const std::size_t n = frames() * outputs_;
    const std::size_t base = out_.size();
    out_.resize(base + n);
    float* out = out_.data() + base;
    if (interleaved) {
        std::copy(raw, raw + n, out);
        return;
    }
    const std::size_t B = block_;
    for (std::size_t k = 0; k < count_; ++k)
        for (std::size_t c = 0; c < outputs_; ++c)
            for (std::size_t t = 0; t < B; ++t) out[(k * B + t) * outputs_ + c] = raw[k * B * outputs_ + c * B + t];
}

BlockFramer::BlockFramer(std::string quoted_version, const Shape& shape)
    : quoted_version_(std::move(quoted_version)), shape_(shape) {
    shape_.max_blocks_per_run = std::max(1, shape_.max_blocks_per_run);
}

SampleFrames BlockFramer::empty() const {
    return SampleFrames{static_cast<std::size_t>(shape_.polyphonic ? shape_.outputs : 1), {}};
}

SampleFrames BlockFramer::chunk(std::span<const std::span<const float>> columns, BlockRunner& runner) {
    if (static_cast<int>(columns.size()) != shape_.inputs)
        throw PluginError(quoted_version_ + " expects " + std::to_string(shape_.inputs) + " input channel(s); got " +
                          std::to_string(columns.size()));
    const std::size_t n = columns.empty() ? 0 : columns[0].size();
    for (std::size_t c = 1; c < columns.size(); ++c)
        if (columns[c].size() != n)
            throw PluginError(quoted_version_ + " expects input columns of one length; column 0 has " +
                              std::to_string(n) + " frames, column " + std::to_string(c) + " has " +
                              std::to_string(columns[c].size()));
    if (n == 0) return empty();

    const std::size_t nin = static_cast<std::size_t>(shape_.inputs);
    const std::vector<float> held = std::move(held_);
    const std::size_t held_frames = held.size() / nin;
    const std::size_t total = held_frames + n;
    const std::size_t B = static_cast<std::size_t>(shape_.block_size);
    const std::size_t whole = total / B * B;
    // The frames short of a whole block wait for the next chunk (also when a block of this one fails).
    held_.assign((total - whole) * nin, 0.0f);
    for (std::size_t g = whole; g < total; ++g)
        for (std::size_t c = 0; c < nin; ++c)
            held_[(g - whole) * nin + c] = g < held_frames ? held[g * nin + c] : columns[c][g - held_frames];
    run(held, columns, whole, runner);
    fed_ += n;
    return emit(n);
}

SampleFrames BlockFramer::flush(BlockRunner& runner) {
    if (fed_ <= emitted_) return empty();
    const std::uint64_t owed = fed_ - emitted_;
    if (!held_.empty()) {
        std::vector<float> block(static_cast<std::size_t>(shape_.block_size) * static_cast<std::size_t>(shape_.inputs),
                                 0.0f);
        std::copy(held_.begin(), held_.end(), block.begin());
        held_.clear();
        run(block, {}, static_cast<std::size_t>(shape_.block_size), runner);
    }
    return emit(static_cast<std::size_t>(owed));
}

void BlockFramer::run(const std::vector<float>& held, std::span<const std::span<const float>> columns,
                      std::size_t whole, BlockRunner& runner) {
    const std::size_t B = static_cast<std::size_t>(shape_.block_size);
    const std::size_t step = static_cast<std::size_t>(shape_.max_blocks_per_run) * B;
    const std::size_t out_before = pending_out_.size();
    pending_out_.reserve(out_before + whole * static_cast<std::size_t>(shape_.outputs));
    try {
        for (std::size_t s = 0; s < whole; s += step) {
            const std::size_t frames = std::min(step, whole - s);
            runner.run_blocks(Blocks(held, columns, s, frames / B, B, static_cast<std::size_t>(shape_.inputs),
                                     static_cast<std::size_t>(shape_.outputs), pending_out_));
        }
    } catch (...) {
        pending_out_.resize(out_before);
        throw;
    }
}

SampleFrames BlockFramer::emit(std::size_t n) {
    const std::size_t nout = static_cast<std::size_t>(shape_.outputs);
    const std::size_t take = std::min(n, pending_out_.size() / nout);
    SampleFrames out = empty();
    if (take == 0) return out;
    if (shape_.polyphonic || nout == 1) {
        out.data.assign(pending_out_.begin(), pending_out_.begin() + static_cast<std::ptrdiff_t>(take * nout));
    } else {
        const std::size_t oc = static_cast<std::size_t>(shape_.output_channel);
        out.data.resize(take);
        for (std::size_t f = 0; f < take; ++f) out.data[f] = pending_out_[f * nout + oc];
    }
    pending_out_.erase(pending_out_.begin(), pending_out_.begin() + static_cast<std::ptrdiff_t>(take * nout));
    emitted_ += take;
    return out;
}

}  // namespace kvr::plugin
