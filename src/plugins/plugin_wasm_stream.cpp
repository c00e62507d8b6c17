// The WebAssembly plugin stream: one ABI instance in a store of its own, fed column by column, processed in
// whole blocks, many blocks per call into the module through the batching loop module.
#include <algorithm>
#include <cstring>
#include <utility>

#include "common/text_forms.h"
#include "plugins/plugin_abi.h"
#include "plugins/eq_design.h"
#include "plugins/plugin_wasm.h"
#include "plugins/plugin_wasm_internal.h"
#include "plugins/wasm_runtime_internal.h"

namespace kvr::plugin_wasm {

using plugin::SampleFrames;
using plugin_params::ParamConfig;
using wasm_engine::Val;

std::string PluginStream::quoted_version() const { return text_forms::quoted(core_->info.version); }

PluginStream::PluginStream(const Plugin& plugin, int output_channel, const std::optional<ParamConfig>& config,
                           std::optional<int> sample_rate)
    : core_(plugin.core_) {
    const plugin::PluginInfo& info = core_->info;
    sample_rate_ = plugin_abi::stream_rate(info, sample_rate, quoted_version());
    oc_ = output_channel;
    plugin_abi::check_output_channel(info, oc_, quoted_version());
    n_in_ = info.n_inputs;
    n_out_ = info.nb_algo_outputs;
    interleaved_ = info.interleaved;
    multi_ = info.multi_instance;
    poly_ = info.polyphonic;
    plugin.ensure_open();

    wasm_runtime::Instantiated inst = wasm_runtime::instantiate(core_->loaded.module, *core_->loaded.linker);
    store_.emplace(std::move(inst.store));
    exports_.emplace(inst.exports);
    mem_.emplace(exports_->memory("memory"));
    const wasm_engine::Table table = exports_->table("__indirect_function_table");
    const wasm_engine::Func calloc_fn = exports_->func("calloc");
    free_.emplace(exports_->func("free"));

    const bool metered = wasm_runtime::fuel_metering_enabled() && store_->fuel_enabled();
    std::optional<std::uint64_t> fuel_start;
    if (metered) fuel_start = store_->fuel_remaining();

    // The instance: creation parameters from the configuration as given, the others with every BIQUADS EQ
    // designed at this stream's rate.
    CreatedInstance created = plugin.create_instance(*exports_, config, sample_rate_);
    inst_ = created.inst;
    block_ = created.block_size;
    const std::optional<ParamConfig> resolved = eq_design::resolve_config(info.params, config, sample_rate_);
    std::vector<std::uint32_t> borrowed = plugin.apply_config(table, inst_, resolved, &*exports_);
    blob_ptrs_ = std::move(created.keep);
    blob_ptrs_.insert(blob_ptrs_.end(), borrowed.begin(), borrowed.end());

    const wasm_engine::Func proc = table.get(core_->call_indices[1]);
    dtor_.emplace(table.get(core_->call_indices[2]));
    wasm_engine::Linker loop_linker;
    loop_linker.define_func("abi", "process_block", proc);
    const wasm_engine::Instance loop = store_->instantiate(wasm_runtime::loop_module(multi_), loop_linker);
    run_multi_.emplace(loop.func("run_multi"));

    if (fuel_start) {
        fuel_open_ = store_->fuel_remaining();
        if (fuel_open_) fuel_setup_ = *fuel_start - *fuel_open_;
    }

    max_blocks_ = std::max(1, MAX_BATCH_FRAMES / block_);
    const std::uint64_t in_elems = static_cast<std::uint64_t>(max_blocks_) * block_ * n_in_;
    const std::uint64_t out_elems = static_cast<std::uint64_t>(max_blocks_) * block_ * n_out_;
    in_buf_ = calloc_fn.call({Val::u32(static_cast<std::uint32_t>(in_elems)), Val::i32(4)}).at(0).as_u32();
    out_buf_ = calloc_fn.call({Val::u32(static_cast<std::uint32_t>(out_elems)), Val::i32(4)}).at(0).as_u32();
    // A module out of memory answers 0 (or, if broken, an address outside its memory): never use either.
    for (const auto& [addr, elems] : {std::pair{in_buf_, in_elems}, std::pair{out_buf_, out_elems}}) {
        if (addr == 0)
            throw PluginError(quoted_version() + ": out of module memory for the batch buffers (" +
                              std::to_string(elems * 4) + " bytes)");
        if (!mem_->in_bounds(addr, elems * 4))
            throw PluginError(quoted_version() + ": the module's calloc returned wasm offset " + std::to_string(addr) +
                              " for a batch buffer of " + std::to_string(elems * 4) +
                              " bytes, outside module memory (" + std::to_string(mem_->size()) + " bytes)");
    }
}

PluginStream::~PluginStream() {
    try {
        close();
    } catch (...) {
        // A trap in destroy while the stream is dropped: the store goes with the stream anyway.
    }
}

SampleFrames PluginStream::chunk(std::span<const std::span<const float>> columns) {
    if (closed_) throw PluginError("plugin stream for " + quoted_version() + " already closed");
    if (static_cast<int>(columns.size()) != n_in_)
        throw PluginError(quoted_version() + " expects " + std::to_string(n_in_) + " input channel(s); got " +
                          std::to_string(columns.size()));
    const std::size_t n = columns.empty() ? 0 : columns[0].size();
    for (std::size_t c = 1; c < columns.size(); ++c)
        if (columns[c].size() != n)
            throw PluginError(quoted_version() + " expects input columns of one length; column 0 has " +
                              std::to_string(n) + " frames, column " + std::to_string(c) + " has " +
                              std::to_string(columns[c].size()));
    if (n == 0) return SampleFrames{static_cast<std::size_t>(poly_ ? n_out_ : 1), {}};

    const std::size_t nin = static_cast<std::size_t>(n_in_);
    const std::vector<float> old = std::move(pending_in_);
    const std::size_t old_frames = old.size() / nin;
    const std::size_t total = old_frames + n;
    const std::size_t B = static_cast<std::size_t>(block_);
    const std::size_t whole = total / B * B;
    // The frames short of a whole block wait for the next chunk (also when a block of this one traps).
    std::vector<float> rest((total - whole) * nin);
    for (std::size_t g = whole; g < total; ++g)
        for (std::size_t c = 0; c < nin; ++c)
            rest[(g - whole) * nin + c] = g < old_frames ? old[g * nin + c] : columns[c][g - old_frames];
    pending_in_ = std::move(rest);
    const std::size_t step = static_cast<std::size_t>(max_blocks_) * B;
    // A call that fails part way drops the output of all its blocks, as if none had run.
    const std::size_t out_before = pending_out_.size();
    try {
        for (std::size_t s = 0; s < whole; s += step) run_range(old, columns, s, std::min(s + step, whole));
    } catch (...) {
        pending_out_.resize(out_before);
        throw;
    }
    fed_ += n;
    return emit(n);
}

void PluginStream::run_range(const std::vector<float>& old, std::span<const std::span<const float>> columns,
                             std::size_t s, std::size_t e) {
    const std::size_t nin = static_cast<std::size_t>(n_in_);
    const std::size_t nout = static_cast<std::size_t>(n_out_);
    const std::size_t B = static_cast<std::size_t>(block_);
    const std::size_t old_frames = old.size() / nin;
    const std::size_t frames = e - s;
    const std::size_t count = frames / B;
    // Interleaved: frame by frame. Planar: block by block, each block channel by channel. Frames before
    // old_frames (fewer than a block, so in the first block only) come from pending_in_. Written straight into
    // the module's input buffer.
    mem_->with_f32s(in_buf_, frames * nin, [&](std::span<float> stage) {
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t g0 = s + k * B;
            const std::size_t from_pending = g0 < old_frames ? std::min(B, old_frames - g0) : 0;
            for (std::size_t c = 0; c < nin; ++c) {
                const float* col = columns[c].data() + (g0 + from_pending - old_frames);
                if (interleaved_) {
                    float* dst = stage.data() + k * B * nin + c;
                    for (std::size_t t = 0; t < from_pending; ++t) dst[t * nin] = old[(g0 + t) * nin + c];
                    for (std::size_t t = from_pending; t < B; ++t) dst[t * nin] = col[t - from_pending];
                } else {
                    float* dst = stage.data() + k * B * nin + c * B;
                    for (std::size_t t = 0; t < from_pending; ++t) dst[t] = old[(g0 + t) * nin + c];
                    std::copy(col, col + (B - from_pending), dst + from_pending);
                }
            }
        }
    });
    const std::uint32_t in_stride = static_cast<std::uint32_t>(B * nin * 4);
    const std::uint32_t out_stride = static_cast<std::uint32_t>(B * nout * 4);
    run_multi_->call({Val::u32(inst_), Val::u32(in_buf_), Val::u32(out_buf_), Val::u32(static_cast<std::uint32_t>(count)),
                      Val::u32(in_stride), Val::u32(out_stride)});
    // Read straight from the module's output buffer into the frames waiting to be emitted.
    mem_->with_f32s(out_buf_, frames * nout, [&](std::span<float> raw) {
        const std::size_t base = pending_out_.size();
        pending_out_.resize(base + raw.size());
        float* out = pending_out_.data() + base;
        if (interleaved_) {
            std::memcpy(out, raw.data(), raw.size() * sizeof(float));
            return;
        }
        for (std::size_t k = 0; k < count; ++k)
            for (std::size_t c = 0; c < nout; ++c)
                for (std::size_t t = 0; t < B; ++t) out[(k * B + t) * nout + c] = raw[k * B * nout + c * B + t];
    });
}

std::vector<float> PluginStream::run_blocks(std::span<const float> frames) {
    const std::size_t nin = static_cast<std::size_t>(n_in_);
    const std::size_t nout = static_cast<std::size_t>(n_out_);
    const std::size_t B = static_cast<std::size_t>(block_);
    const std::size_t count = frames.size() / nin / B;

    std::vector<float> packed(frames.size());
    if (interleaved_) {
        std::copy(frames.begin(), frames.end(), packed.begin());
    } else {
        for (std::size_t k = 0; k < count; ++k)
            for (std::size_t t = 0; t < B; ++t)
                for (std::size_t c = 0; c < nin; ++c)
                    packed[k * B * nin + c * B + t] = frames[(k * B + t) * nin + c];
    }
    mem_->write_f32s(in_buf_, packed);
    const std::uint32_t in_stride = static_cast<std::uint32_t>(B * nin * 4);
    const std::uint32_t out_stride = static_cast<std::uint32_t>(B * nout * 4);
    run_multi_->call({Val::u32(inst_), Val::u32(in_buf_), Val::u32(out_buf_), Val::u32(static_cast<std::uint32_t>(count)),
                      Val::u32(in_stride), Val::u32(out_stride)});
    std::vector<float> raw(count * B * nout);
    mem_->read_f32s(out_buf_, raw);
    if (interleaved_) return raw;
    std::vector<float> out(raw.size());
    for (std::size_t k = 0; k < count; ++k)
        for (std::size_t c = 0; c < nout; ++c)
            for (std::size_t t = 0; t < B; ++t) out[(k * B + t) * nout + c] = raw[k * B * nout + c * B + t];
    return out;
}

SampleFrames PluginStream::emit(std::size_t n) {
    const std::size_t nout = static_cast<std::size_t>(n_out_);
    const std::size_t available = pending_out_.size() / nout;
    const std::size_t take = std::min(n, available);
    SampleFrames out;
    out.channels = poly_ ? nout : 1;
    if (take == 0) return out;
    if (poly_ || nout == 1) {
        out.data.assign(pending_out_.begin(), pending_out_.begin() + static_cast<std::ptrdiff_t>(take * nout));
    } else {
        out.data.resize(take);
        for (std::size_t f = 0; f < take; ++f) out.data[f] = pending_out_[f * nout + static_cast<std::size_t>(oc_)];
    }
    pending_out_.erase(pending_out_.begin(), pending_out_.begin() + static_cast<std::ptrdiff_t>(take * nout));
    emitted_ += take;
    return out;
}

SampleFrames PluginStream::flush() {
    if (closed_) throw PluginError("plugin stream for " + quoted_version() + " already closed");
    if (fed_ <= emitted_) return SampleFrames{static_cast<std::size_t>(poly_ ? n_out_ : 1), {}};
    const std::uint64_t owed = fed_ - emitted_;
    const std::size_t nin = static_cast<std::size_t>(n_in_);
    const std::size_t residual = pending_in_.size() / nin;
    if (residual > 0) {
        std::vector<float> block(static_cast<std::size_t>(block_) * nin, 0.0f);
        std::copy(pending_in_.begin(), pending_in_.end(), block.begin());
        pending_in_.clear();
        std::vector<float> out = run_blocks(block);
        pending_out_.insert(pending_out_.end(), out.begin(), out.end());
    }
    return emit(static_cast<std::size_t>(owed));
}

void PluginStream::close() {
    if (closed_) return;
    if (fuel_open_) {
        const auto left = store_->fuel_remaining();
        if (left) fuel_final_ = *fuel_open_ - *left;
    }
    closed_ = true;
    if (multi_)
        dtor_->call({Val::u32(inst_)});
    else
        dtor_->call({});
    free_->call({Val::u32(in_buf_)});
    free_->call({Val::u32(out_buf_)});
    for (std::uint32_t addr : blob_ptrs_) free_->call({Val::u32(addr)});
    blob_ptrs_.clear();
    run_multi_.reset();
    dtor_.reset();
    free_.reset();
    mem_.reset();
    exports_.reset();
    store_.reset();
}

std::optional<std::uint64_t> PluginStream::fuel_setup() const { return fuel_setup_; }

std::optional<std::uint64_t> PluginStream::fuel_consumed() const {
    if (!fuel_open_) return std::nullopt;
    if (closed_) return fuel_final_;
    const auto left = store_->fuel_remaining();
    if (!left) return std::nullopt;
    return *fuel_open_ - *left;
}

}  // namespace kvr::plugin_wasm
