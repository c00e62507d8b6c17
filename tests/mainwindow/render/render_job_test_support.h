#pragma once
// Shared pieces of the render-job tests: a scripted source stream whose failures, blocking and output the test
// arms, waiting for a condition with a generous deadline, and the output assembled as the window does.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "mainwindow/base/result_queue.h"
#include "mainwindow/render/render_job.h"
#include "pipeline/offline_driver.h"
#include "pipeline/source_stream.h"

namespace kvr::gui::render_test {

// Polls `condition` every millisecond until it holds or 60 s have passed; returns whether it held.
template <typename Condition>
bool wait_until(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// What a scripted stream does, set before the job starts. The counters may be read while it runs; the
// recorded inputs only once the job has finished.
struct Script {
    int extra_per_chunk = 0;      // zeros appended to each chunk's output
    bool two_outputs = false;     // frames x 2 output: the column and its negation
    std::vector<float> tail;      // what flush returns (interleaved when two_outputs)
    std::vector<float> specials;  // overwrite the first output values of the first chunk
    bool throw_in_factory = false;
    bool throw_in_set_config = false;
    bool null_stream = false;
    bool throw_on_close = false;
    bool writes_into = false;   // a chunk's output goes into the room chunk_into is given, where it fits
    int input_error_at = -1;    // chunk number raising AlgoInputError
    int runtime_error_at = -1;  // chunk number raising a plain failure
    int block_at = -1;          // chunk number waiting for `gate`
    std::atomic<bool> blocked{false};
    std::atomic<bool> gate{false};
    std::atomic<int> chunks{0};
    std::atomic<int> flushes{0};
    std::atomic<int> closes{0};
    std::atomic<int> columns_seen{0};
    std::vector<std::size_t> chunk_frames;  // input frames of each chunk
    std::vector<float> last_column;         // the inputs' last column, every chunk in turn
};

// Outputs its input's column 1 (column 0 of a one-column input), then `extra_per_chunk` zeros.
class ScriptSource final : public processors::SourceStream {
public:
    explicit ScriptSource(std::shared_ptr<Script> script) : s_(std::move(script)) {}

    dsp::AudioBlock chunk(const dsp::AudioView& in, int) override {
        const int n = s_->chunks.load();
        if (n == s_->block_at) {
            s_->blocked.store(true);
            while (!s_->gate.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        s_->chunks.store(n + 1);
        if (n == s_->input_error_at) throw processors::AlgoInputError("needs 8 channels");
        if (n == s_->runtime_error_at) throw std::runtime_error("plugin trapped");
        const std::size_t ch = in.one_d ? 1 : in.channels;
        s_->columns_seen.store(static_cast<int>(ch));
        s_->chunk_frames.push_back(in.frames);
        const std::size_t col = std::min<std::size_t>(1, ch - 1);
        dsp::AudioBlock out;
        out.data.resize(in.frames + static_cast<std::size_t>(s_->extra_per_chunk), 0.0f);
        for (std::size_t f = 0; f < in.frames; ++f) {
            out.data[f] = in.data[f * ch + col];
            s_->last_column.push_back(in.data[f * ch + ch - 1]);
        }
        if (n == 0) std::copy_n(s_->specials.begin(), std::min(s_->specials.size(), out.data.size()), out.data.begin());
        if (!s_->two_outputs) return out;
        dsp::AudioBlock two = dsp::AudioBlock::empty_2d(2);
        for (float v : out.data) two.data.insert(two.data.end(), {v, -v});
        return two;
    }
    ChunkOutput chunk_into(const dsp::AudioView& in, int sr, const OutputRoom& into) override {
        dsp::AudioBlock out = chunk(in, sr);
        const std::size_t width = out.one_d ? 1 : out.channels;
        if (!s_->writes_into || into.first == nullptr || into.width != width || into.one_d != out.one_d ||
            out.frames() > into.room)
            return {std::nullopt, std::move(out)};
        std::copy(out.data.begin(), out.data.end(), into.first);
        return {out.frames(), {}};
    }
    dsp::AudioBlock flush() override {
        ++s_->flushes;
        return s_->two_outputs ? dsp::AudioBlock{s_->tail, 2, false} : dsp::AudioBlock{s_->tail, 1, true};
    }
    void close() override {
        ++s_->closes;
        if (s_->throw_on_close) throw std::runtime_error("close failed");
    }
    bool has_set_config() const override { return true; }
    void set_config(const std::optional<processors::ParamConfig>&) override {
        if (s_->throw_in_set_config) throw InvalidValueError("bad parameter");
    }

private:
    std::shared_ptr<Script> s_;
};

// A factory of scripted streams that, like the window's wrapped factory, hands each new stream its
// parameters.
inline processors::SourceFactory script_factory(std::shared_ptr<Script> script) {
    processors::SourceFactory f;
    f.make = [script]() -> std::unique_ptr<processors::SourceStream> {
        if (script->throw_in_factory) throw std::runtime_error("factory failed");
        if (script->null_stream) return nullptr;
        auto source = std::make_unique<ScriptSource>(script);
        source->set_config(std::nullopt);
        return source;
    };
    return f;
}

// The job's output as the window assembles it: each chunk copied at its start into a buffer of `cap` frames
// (frames past the end dropped), cut to the frames written; a chunk the job wrote into its output buffer (the
// first message's) is read there.
inline std::vector<float> assemble(const std::vector<ResultMessage>& messages, std::int64_t cap) {
    std::vector<float> buf;
    std::size_t width = 1;
    std::int64_t written = 0;
    std::shared_ptr<const dsp::AudioBlock> output;
    for (const ResultMessage& m : messages) {
        const auto* chunk = std::get_if<ChunkMsg>(&m);
        if (!chunk) continue;
        if (chunk->output) output = chunk->output;
        const bool placed = output && chunk->written_into == output.get();
        width = chunk->chunk_data.one_d ? 1 : chunk->chunk_data.channels;
        buf.resize(static_cast<std::size_t>(cap) * width);
        const auto frames = static_cast<std::int64_t>(placed ? chunk->written_frames : chunk->chunk_data.frames());
        const std::int64_t n_take = std::min<std::int64_t>(frames, cap - chunk->start);
        if (n_take <= 0) continue;
        const float* from = placed ? output->data.data() + static_cast<std::size_t>(chunk->start) * width
                                   : chunk->chunk_data.data.data();
        std::copy_n(from, static_cast<std::size_t>(n_take) * width,
                    buf.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(chunk->start) * width));
        written = chunk->start + n_take;
    }
    buf.resize(static_cast<std::size_t>(written) * width);
    return buf;
}

// A 48 kHz recording of `frames` x `channels` whose column c holds (frame + 1) * (c + 1), fully loaded.
inline LoadedFilePtr recording(std::int64_t frames, int channels) {
    auto lf = LoadedFile::make("/d/x.wav", "x.wav", 48000, channels, std::make_shared<AudioBuffer>(frames, channels),
                               "x.wav");
    float* d = lf->audio->data();
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) d[f * channels + c] = static_cast<float>((f + 1) * (c + 1));
    lf->loaded_samples = frames;
    return lf;
}

// The queue and filing a test's jobs share, and a job's settings over a whole record.
struct JobHarness {
    // The job the window starts for track 7 on `lf` at the factory's output rate.
    RenderJobSpec spec_for(const LoadedFilePtr& lf, processors::SourceFactory factory) {
        const int out_sr = factory.output_sample_rate.value_or(lf->sample_rate);
        RenderJobSpec s =
            render_job_spec_for(lf, 7, {lf->key, "kit", "Beam", -1, std::nullopt, out_sr}, std::move(factory), out_sr);
        s.filing = filing;
        s.results = results;
        return s;
    }
    std::shared_ptr<ResultQueue> results = std::make_shared<ResultQueue>();
    std::shared_ptr<RegistryIdentity> filing = std::make_shared<RegistryIdentity>();
};

}  // namespace kvr::gui::render_test
