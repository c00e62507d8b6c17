// Block framing shared by the plugin streams of every loader.
#include "plugins/block_framer.h"

#include <algorithm>
#include <utility>

namespace kvr::plugin {

namespace {

// Frames [0, n) of `INPUTS` columns written frame after frame to dst; the common channel counts are unrolled.
template <std::size_t INPUTS>
void interleave_fixed(const InputColumn* cols, std::size_t n, float* dst) {
    for (std::size_t t = 0; t < n; ++t)
        for (std::size_t c = 0; c < INPUTS; ++c) dst[t * INPUTS + c] = cols[c].first[t * cols[c].stride];
}

void interleave(const InputColumn* cols, std::size_t inputs, std::size_t n, float* dst) {
    switch (inputs) {
        case 1: interleave_fixed<1>(cols, n, dst); return;
        case 2: interleave_fixed<2>(cols, n, dst); return;
        case 3: interleave_fixed<3>(cols, n, dst); return;
        case 4: interleave_fixed<4>(cols, n, dst); return;
        case 6: interleave_fixed<6>(cols, n, dst); return;
        case 8: interleave_fixed<8>(cols, n, dst); return;
        default:
            for (std::size_t t = 0; t < n; ++t)
                for (std::size_t c = 0; c < inputs; ++c) dst[t * inputs + c] = cols[c].first[t * cols[c].stride];
    }
}

// Whether the columns are the consecutive columns of one interleaved stretch exactly `inputs` wide.
bool one_interleaved_stretch(std::span<const InputColumn> cols, std::size_t inputs) {
    for (std::size_t c = 0; c < cols.size(); ++c)
        if (cols[c].stride != inputs || cols[c].first != cols[0].first + c) return false;
    return true;
}

// n frames of one column from frame `from` on.
void gather(const InputColumn& col, std::size_t from, std::size_t n, float* dst) {
    const float* src = col.first + from * col.stride;
    if (col.stride == 1) {
        std::copy(src, src + n, dst);
    } else if (col.stride == 0) {
        std::fill(dst, dst + n, *src);
    } else {
        for (std::size_t t = 0; t < n; ++t) dst[t] = src[t * col.stride];
    }
}

}  // namespace

void Blocks::copy_input(float* dst, bool interleaved) const {
    const std::size_t held_frames = held_.size() / inputs_;
    const std::size_t B = block_;
    // Frames before held_frames (fewer than a block, so in the first block only) come from held_.
    const std::size_t g0 = first_;
    const std::size_t from_held = g0 < held_frames ? std::min(frames(), held_frames - g0) : 0;
    if (interleaved) {
        // Interleaved blocks follow one another without a gap: the whole run is one interleaved stretch.
        std::copy(held_.begin() + static_cast<std::ptrdiff_t>(g0 * inputs_),
                  held_.begin() + static_cast<std::ptrdiff_t>((g0 + from_held) * inputs_), dst);
        if (from_held == frames()) return;
        const std::size_t col0 = g0 + from_held - held_frames;
        const std::size_t n = frames() - from_held;
        float* to = dst + from_held * inputs_;
        if (one_interleaved_stretch(columns_, inputs_)) {
            const float* from = columns_[0].first + col0 * inputs_;
            std::copy(from, from + n * inputs_, to);
            return;
        }
        constexpr std::size_t INLINE = 16;
        InputColumn inline_cols[INLINE];
        std::vector<InputColumn> heap_cols;
        InputColumn* cols = inputs_ <= INLINE ? inline_cols : (heap_cols.resize(inputs_), heap_cols.data());
        for (std::size_t c = 0; c < inputs_; ++c)
            cols[c] = {columns_[c].first + col0 * columns_[c].stride, columns_[c].stride};
        interleave(cols, inputs_, n, to);
        return;
    }
    for (std::size_t k = 0; k < count_; ++k) {
        const std::size_t gk = g0 + k * B;
        const std::size_t held_here = gk < held_frames ? std::min(B, held_frames - gk) : 0;
        for (std::size_t c = 0; c < inputs_; ++c) {
            float* to = dst + k * B * inputs_ + c * B;
            for (std::size_t t = 0; t < held_here; ++t) to[t] = held_[(gk + t) * inputs_ + c];
            if (held_here < B) gather(columns_[c], gk + held_here - held_frames, B - held_here, to + held_here);
        }
    }
}

void Blocks::take_frames(const float* raw, bool interleaved, std::size_t from, std::size_t n, float* dst,
                         SampleStore store) const {
    const std::size_t width = sink_.width;
    const std::size_t oc = sink_.channel;
    if ((interleaved || outputs_ == 1) && width == outputs_) {
        if (store)
            store(raw + from * outputs_, n * outputs_, dst);
        else
            std::copy(raw + from * outputs_, raw + (from + n) * outputs_, dst);
        return;
    }
    float* const first = dst;
    if (interleaved || outputs_ == 1) {
        for (std::size_t f = 0; f < n; ++f) dst[f] = raw[(from + f) * outputs_ + oc];
        if (store) store(first, n, first);  // gathered, then stored in place
        return;
    }
    // Planar: block k holds output c's frames at k * B * outputs + c * B.
    const std::size_t B = block_;
    for (std::size_t f = from, end = from + n; f < end;) {
        const std::size_t k = f / B, t0 = f % B;
        const std::size_t here = std::min(B - t0, end - f);
        const float* blk = raw + k * B * outputs_;
        if (width == outputs_) {
            for (std::size_t t = 0; t < here; ++t)
                for (std::size_t c = 0; c < outputs_; ++c) dst[(t)*outputs_ + c] = blk[c * B + t0 + t];
            dst += here * outputs_;
        } else {
            std::copy(blk + oc * B + t0, blk + oc * B + t0 + here, dst);
            dst += here;
        }
        f += here;
    }
    if (store) store(first, n * width, first);
}

void Blocks::append_output(const float* raw, bool interleaved) const {
    const std::size_t n = frames();
    const std::size_t direct = std::min(n, sink_.room);
    take_frames(raw, interleaved, 0, direct, sink_.returned, sink_.store);
    sink_.returned += direct * sink_.width;
    sink_.room -= direct;
    if (direct == n) return;
    std::vector<float>& kept = *sink_.kept;
    const std::size_t base = kept.size();
    kept.resize(base + (n - direct) * sink_.width);
    take_frames(raw, interleaved, direct, n - direct, kept.data() + base, nullptr);
}

BlockFramer::BlockFramer(std::string quoted_version, const Shape& shape)
    : quoted_version_(std::move(quoted_version)), shape_(shape) {
    shape_.max_blocks_per_run = std::max(1, shape_.max_blocks_per_run);
}

std::size_t BlockFramer::width() const { return static_cast<std::size_t>(shape_.polyphonic ? shape_.outputs : 1); }

SampleFrames BlockFramer::empty() const { return SampleFrames{width(), {}}; }

void BlockFramer::check_count(std::size_t columns) const {
    if (static_cast<int>(columns) != shape_.inputs)
        throw PluginError(quoted_version_ + " expects " + std::to_string(shape_.inputs) + " input channel(s); got " +
                          std::to_string(columns));
}

SampleFrames BlockFramer::chunk(std::span<const std::span<const float>> columns, BlockRunner& runner) {
    check_count(columns.size());
    const std::size_t n = columns.empty() ? 0 : columns[0].size();
    for (std::size_t c = 1; c < columns.size(); ++c)
        if (columns[c].size() != n)
            throw PluginError(quoted_version_ + " expects input columns of one length; column 0 has " +
                              std::to_string(n) + " frames, column " + std::to_string(c) + " has " +
                              std::to_string(columns[c].size()));
    constexpr std::size_t INLINE = 16;
    InputColumn inline_cols[INLINE];
    std::vector<InputColumn> heap_cols;
    InputColumn* cols = columns.size() <= INLINE ? inline_cols : (heap_cols.resize(columns.size()), heap_cols.data());
    for (std::size_t c = 0; c < columns.size(); ++c) cols[c] = {columns[c].data(), 1};
    return chunk(std::span<const InputColumn>(cols, columns.size()), n, runner);
}

SampleFrames BlockFramer::chunk(std::span<const InputColumn> columns, std::size_t n, BlockRunner& runner) {
    check_count(columns.size());
    SampleFrames out = empty();
    if (n == 0) return out;
    out.data.resize(n * width());
    out.data.resize(chunk_into(columns, n, runner, out.data.data()) * width());
    return out;
}

std::size_t BlockFramer::chunk_into(std::span<const InputColumn> columns, std::size_t n, BlockRunner& runner,
                                    float* dst, SampleStore store) {
    check_count(columns.size());
    if (n == 0) return 0;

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
            held_[(g - whole) * nin + c] =
                g < held_frames ? held[g * nin + c] : columns[c].first[(g - held_frames) * columns[c].stride];
    const std::size_t written = run(held, columns, whole, n, runner, dst, store);
    fed_ += n;
    emitted_ += written;
    return written;
}

SampleFrames BlockFramer::flush(BlockRunner& runner) {
    if (fed_ <= emitted_) return empty();
    const std::uint64_t owed = fed_ - emitted_;
    std::vector<float> block;
    if (!held_.empty()) {
        block.assign(static_cast<std::size_t>(shape_.block_size) * static_cast<std::size_t>(shape_.inputs), 0.0f);
        std::copy(held_.begin(), held_.end(), block.begin());
        held_.clear();
    }
    SampleFrames out = empty();
    out.data.resize(static_cast<std::size_t>(owed) * width());
    const std::size_t written = run(block, {}, block.empty() ? 0 : static_cast<std::size_t>(shape_.block_size),
                                    static_cast<std::size_t>(owed), runner, out.data.data(), nullptr);
    out.data.resize(written * width());
    emitted_ += written;
    return out;
}

std::size_t BlockFramer::run(const std::vector<float>& held, std::span<const InputColumn> columns, std::size_t whole,
                             std::size_t wanted, BlockRunner& runner, float* dst, SampleStore store) {
    const std::size_t B = static_cast<std::size_t>(shape_.block_size);
    const std::size_t w = width();
    const std::size_t pending = pending_out_.size() / w;
    const std::size_t returned = std::min(wanted, pending + whole);
    const std::size_t from_pending = std::min(pending, returned);
    // The new frames go after the pending ones; what does not fit waits in `kept`, which replaces the
    // pending frames only once every block has run (a failure drops the output of the whole call).
    std::vector<float> kept(pending_out_.begin() + static_cast<std::ptrdiff_t>(from_pending * w), pending_out_.end());
    OutputSink sink{dst + from_pending * w,
                    returned - from_pending,
                    &kept,
                    w,
                    static_cast<std::size_t>(shape_.output_channel),
                    store};
    const std::size_t step = static_cast<std::size_t>(shape_.max_blocks_per_run) * B;
    for (std::size_t s = 0; s < whole; s += step) {
        const std::size_t frames = std::min(step, whole - s);
        runner.run_blocks(Blocks(held, columns, s, frames / B, B, static_cast<std::size_t>(shape_.inputs),
                                 static_cast<std::size_t>(shape_.outputs), sink));
    }
    if (store)
        store(pending_out_.data(), from_pending * w, dst);
    else
        std::copy(pending_out_.begin(), pending_out_.begin() + static_cast<std::ptrdiff_t>(from_pending * w), dst);
    pending_out_ = std::move(kept);
    return returned;
}

void FramedStream::check_open() const {
    if (closed_) throw PluginError("plugin stream for " + quoted_version() + " already closed");
}

SampleFrames FramedStream::chunk(std::span<const std::span<const float>> columns) {
    check_open();
    return framer_->chunk(columns, *this);
}

SampleFrames FramedStream::chunk_columns(std::span<const InputColumn> columns, std::size_t frames) {
    check_open();
    return framer_->chunk(columns, frames, *this);
}

std::optional<std::size_t> FramedStream::chunk_columns_into(std::span<const InputColumn> columns, std::size_t frames,
                                                            std::span<float> dst, std::size_t width,
                                                            SampleStore store) {
    check_open();
    if (width != framer_->width() || dst.size() / width < frames) return std::nullopt;
    return framer_->chunk_into(columns, frames, *this, dst.data(), store);
}

SampleFrames FramedStream::flush() {
    check_open();
    return framer_->flush(*this);
}

}  // namespace kvr::plugin
