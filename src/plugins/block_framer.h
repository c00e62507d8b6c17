#pragma once
// Block framing shared by every plugin stream: the loaders run whole blocks of a fixed size, callers feed
// chunks of any length. A BlockFramer checks each chunk's columns, holds back the frames short of a whole
// block, hands the loader the whole blocks (as many per run as the loader takes), keeps the output computed
// and not yet returned, and returns as many frames as were fed: one output column, or every output for a
// polyphonic interface. flush() runs the held-back frames zero-padded to a block and returns every frame
// still owed. Used by one thread at a time, like the stream that owns it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plugins/plugin_api.h"

namespace kvr::plugin {

// Where the output of one framer call goes: its first `room` frames straight into the frames the call
// returns (from `returned` on), the frames after those into `kept` (returned by a later call). Frames are in
// the returned layout: one output channel, or every output of a polyphonic interface.
struct OutputSink {
    float* returned = nullptr;
    std::size_t room = 0;
    std::vector<float>* kept = nullptr;
    std::size_t width = 1;        // channels of a returned frame
    std::size_t channel = 0;      // the output returned when width is 1 of several
    SampleStore store = nullptr;  // writes the returned samples (absent: copied); the kept ones are copied
};

// The whole blocks of one run: count() blocks of block_size() frames, taken from the frames held back by
// earlier chunks followed by the current chunk's columns (read in place). Valid during the run only.
class Blocks {
public:
    std::size_t count() const { return count_; }
    std::size_t block_size() const { return block_; }
    std::size_t frames() const { return count_ * block_; }

    // Writes the input of every block to dst (frames() x inputs samples): interleaved (frame after frame), or
    // planar (block after block, each block channel after channel). Each sample is copied once, from where
    // the chunk holds it; columns that are the consecutive columns of one interleaved slice, as wide as the
    // interface's inputs, go over in one copy when the blocks are interleaved.
    void copy_input(float* dst, bool interleaved) const;
    // Takes the output of every block from raw (frames() x outputs samples, interleaved or planar as above)
    // into the frames to be returned: the output channel (or every output) of each frame is copied once,
    // straight to where the caller receives it.
    void append_output(const float* raw, bool interleaved) const;

private:
    friend class BlockFramer;
    Blocks(const std::vector<float>& held, std::span<const InputColumn> columns, std::size_t first, std::size_t count,
           std::size_t block, std::size_t inputs, std::size_t outputs, OutputSink& sink)
        : held_(held),
          columns_(columns),
          first_(first),
          count_(count),
          block_(block),
          inputs_(inputs),
          outputs_(outputs),
          sink_(sink) {}
    // Writes raw frames [from, from + n) in the returned layout to dst, through `store` when given.
    void take_frames(const float* raw, bool interleaved, std::size_t from, std::size_t n, float* dst,
                     SampleStore store) const;

    const std::vector<float>& held_;        // frames x inputs, fewer than a block (or one padded block)
    std::span<const InputColumn> columns_;  // the chunk, one column per input
    std::size_t first_;                     // first frame, counted over held_ then columns_
    std::size_t count_, block_, inputs_, outputs_;
    OutputSink& sink_;
};

// What a loader provides: runs the given whole blocks through its instance, reading them with copy_input and
// handing their output back with append_output. An exception ends the call that ran it: the output of every
// block of that call is dropped, as if none had run.
class BlockRunner {
public:
    virtual void run_blocks(const Blocks& blocks) = 0;

protected:
    ~BlockRunner() = default;
};

class BlockFramer {
public:
    struct Shape {
        int inputs = 1;
        int outputs = 1;
        int block_size = 1;
        int output_channel = 0;  // the output returned unless polyphonic
        bool polyphonic = false;
        int max_blocks_per_run = 1;
    };
    // `quoted_version` opens the refusals ("'1.0' expects ...").
    BlockFramer(std::string quoted_version, const Shape& shape);

    // Feeds one column per input. Throws PluginError "{version} expects {n} input channel(s); got {k}" and
    // "{version} expects input columns of one length; column 0 has {a} frames, column {c} has {b}". Returns
    // at most as many frames as the columns hold.
    SampleFrames chunk(std::span<const std::span<const float>> columns, BlockRunner& runner);
    // The same for columns read in place, `frames` frames each (the count is checked as above).
    SampleFrames chunk(std::span<const InputColumn> columns, std::size_t frames, BlockRunner& runner);
    // The same, the frames returned written to `dst` (room for `frames` frames of the returned width) instead of
    // an array of their own, through `store` when given; returns how many.
    std::size_t chunk_into(std::span<const InputColumn> columns, std::size_t frames, BlockRunner& runner, float* dst,
                           SampleStore store = nullptr);
    // End of input: runs the held-back frames zero-padded to a whole block and returns every frame owed.
    SampleFrames flush(BlockRunner& runner);
    // No frames, with the stream's output width.
    SampleFrames empty() const;
    // Samples per returned frame: every output for a polyphonic interface, else 1.
    std::size_t width() const;

private:
    // Runs `whole` frames of held then columns and returns at most `wanted` frames: those computed before
    // and not yet returned, then the new ones; the rest are kept. A failed run changes nothing kept.
    // Writes them to dst (room for `wanted` frames) and returns how many.
    std::size_t run(const std::vector<float>& held, std::span<const InputColumn> columns, std::size_t whole,
                    std::size_t wanted, BlockRunner& runner, float* dst, SampleStore store);
    void check_count(std::size_t columns) const;

    std::string quoted_version_;
    Shape shape_;
    std::vector<float> held_;         // frames x inputs, fewer than a block after a chunk
    std::vector<float> pending_out_;  // frames computed but not yet returned, in the returned layout
    std::uint64_t fed_ = 0;
    std::uint64_t emitted_ = 0;
};

// A plugin stream that frames its input into whole blocks, the base of both loaders' streams: chunk,
// chunk_columns and flush go through `framer_` while the stream is open, and are refused with PluginError
// "plugin stream for {version} already closed" once `closed_` is set. The loader's stream makes the framer,
// runs the blocks (run_blocks) and sets `closed_` when it closes.
class FramedStream : public PluginStream, protected BlockRunner {
public:
    SampleFrames chunk(std::span<const std::span<const float>> columns) final;
    SampleFrames chunk_columns(std::span<const InputColumn> columns, std::size_t frames) final;
    std::optional<std::size_t> chunk_columns_into(std::span<const InputColumn> columns, std::size_t frames,
                                                  std::span<float> dst, std::size_t width, SampleStore store) final;
    SampleFrames flush() final;

protected:
    FramedStream() = default;
    ~FramedStream() override = default;
    // The quoted version that opens the stream's messages.
    virtual std::string quoted_version() const = 0;

    bool closed_ = false;
    std::optional<BlockFramer> framer_;

private:
    void check_open() const;
};

}  // namespace kvr::plugin
