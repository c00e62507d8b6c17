// The WebAssembly plugin stream: one ABI instance in a store of its own, fed column by column, framed into
// whole blocks by the shared block framer, many blocks per call into the module through the batching loop module.
#include <algorithm>
#include <atomic>
#include <thread>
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

namespace {
std::atomic<bool> g_guarded_processing{false};
// The batch limit a test set, in milliseconds; 0: PROCESSING_BATCH_LIMIT.
std::atomic<std::int64_t> g_batch_limit_ms{0};
}  // namespace

void use_guarded_processing_for_testing(bool guarded) { g_guarded_processing.store(guarded); }

std::chrono::milliseconds processing_batch_limit() {
    const std::int64_t ms = g_batch_limit_ms.load();
    return ms > 0 ? std::chrono::milliseconds(ms) : PROCESSING_BATCH_LIMIT;
}

void set_processing_batch_limit_for_testing(std::optional<std::chrono::milliseconds> limit) {
    g_batch_limit_ms.store(limit ? std::max<std::int64_t>(1, limit->count()) : 0);
}

std::string PluginStream::quoted_version() const { return text_forms::quoted(core_->info.version); }

PluginStream::PluginStream(const Plugin& plugin, int output_channel, const std::optional<ParamConfig>& config,
                           std::optional<int> sample_rate)
    : core_(plugin.core_) {
    const plugin::PluginInfo& info = core_->info;
    shape_ = plugin_abi::stream_shape(info, sample_rate, output_channel, quoted_version());
    plugin.ensure_open();

    const std::string& file = core_->file_name;
    // One budget for the whole opening: instantiation, creation, configuration and the allocator calls.
    const SetupBudget budget;
    wasm_runtime::Instantiated inst = run_bounded(file, "the module's start-up code", [&] {
        return wasm_runtime::instantiate(core_->loaded.module, *core_->loaded.linker);
    });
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
    CreatedInstance created = plugin.create_instance(*exports_, config, shape_.sample_rate);
    inst_ = created.inst;
    block_ = created.block_size;
    const std::optional<ParamConfig> resolved = eq_design::resolve_config(info.params, config, shape_.sample_rate);
    std::vector<std::uint32_t> borrowed = plugin.apply_config(table, inst_, resolved, &*exports_);
    blob_ptrs_ = std::move(created.keep);
    blob_ptrs_.insert(blob_ptrs_.end(), borrowed.begin(), borrowed.end());

    // The shipped module, built with the program, processes unbounded: through the copy without the guard's
    // steps where it has one. Every other module processes through the guarded code, each batch under a
    // wall-clock limit, so a plugin that never returns stops instead of holding the thread for ever.
    std::optional<wasm_engine::Func> unguarded;
    if (!is_shipped_module(core_->wasm_path)) {
        batch_limit_ = processing_batch_limit();
    } else if (!g_guarded_processing.load(std::memory_order_relaxed)) {
        unguarded = exports_->unguarded_table_func(core_->call_indices[1]);
    }
    const wasm_engine::Func proc = unguarded.value_or(table.get(core_->call_indices[1]));
    dtor_.emplace(table.get(core_->call_indices[2]));
    wasm_engine::Linker loop_linker;
    loop_linker.define_func("abi", "process_block", proc);
    const wasm_engine::Instance loop =
        store_->instantiate(wasm_runtime::loop_module(shape_.multi_instance), loop_linker);
    run_multi_.emplace(loop.func("run_multi"));

    if (fuel_start) {
        fuel_open_ = store_->fuel_remaining();
        if (fuel_open_) fuel_setup_ = *fuel_start - *fuel_open_;
    }

    max_blocks_ = std::max(1, MAX_BATCH_FRAMES / block_);
    framer_.emplace(quoted_version(),
                    plugin::BlockFramer::Shape{shape_.n_inputs, shape_.n_outputs, block_, shape_.output_channel,
                                               shape_.polyphonic, max_blocks_});
    const std::uint64_t in_elems = static_cast<std::uint64_t>(max_blocks_) * block_ * shape_.n_inputs;
    const std::uint64_t out_elems = static_cast<std::uint64_t>(max_blocks_) * block_ * shape_.n_outputs;
    in_buf_ = call_bounded(calloc_fn, {Val::u32(static_cast<std::uint32_t>(in_elems)), Val::i32(4)}, file, "calloc")
                  .at(0)
                  .as_u32();
    out_buf_ = call_bounded(calloc_fn, {Val::u32(static_cast<std::uint32_t>(out_elems)), Val::i32(4)}, file, "calloc")
                   .at(0)
                   .as_u32();
    // A module out of memory answers 0 (or, if broken, an address outside its memory): never use either.
    for (const auto& [addr, elems] : {std::pair{in_buf_, in_elems}, std::pair{out_buf_, out_elems}}) {
        if (addr == 0)
            throw PluginError(quoted_version() + ": out of module memory for the batch buffers (" +
                                  std::to_string(elems * 4) + " bytes)",
                              plugin::PluginFailure::MemoryLimit);
        if (!mem_->in_bounds(addr, elems * 4))
            throw PluginError(quoted_version() + ": the module's calloc returned wasm offset " + std::to_string(addr) +
                                  " for a batch buffer of " + std::to_string(elems * 4) +
                                  " bytes, outside module memory (" + std::to_string(mem_->size()) + " bytes)",
                              plugin::PluginFailure::BadDescription);
    }
}

PluginStream::~PluginStream() {
    try {
        close();
    } catch (...) {
        // A trap in destroy while the stream is dropped: the store goes with the stream anyway.
    }
}

void PluginStream::run_blocks(const plugin::Blocks& blocks) {
    if (stopped_) throw stopped_error();
    const std::size_t nin = static_cast<std::size_t>(shape_.n_inputs);
    const std::size_t nout = static_cast<std::size_t>(shape_.n_outputs);
    const std::size_t B = blocks.block_size();
    // Written straight into the module's input buffer and read straight from its output buffer, on this thread:
    // a batch's copy takes less than waking another thread for it, and on a busy machine a helper's turn may
    // come far later than its owner's.
    mem_->with_f32s(in_buf_, blocks.frames() * nin,
                    [&](std::span<float> stage) { blocks.copy_input(stage.data(), shape_.interleaved); });
    const std::uint32_t in_stride = static_cast<std::uint32_t>(B * nin * 4);
    const std::uint32_t out_stride = static_cast<std::uint32_t>(B * nout * 4);
    const std::initializer_list<Val> args{Val::u32(inst_),     Val::u32(in_buf_),
                                          Val::u32(out_buf_),  Val::u32(static_cast<std::uint32_t>(blocks.count())),
                                          Val::u32(in_stride), Val::u32(out_stride)};
    if (!batch_limit_) {
        run_multi_->call(args);
    } else {
        try {
            const wasm_engine::CallBound bound(~std::uint64_t{0}, *batch_limit_);
            run_multi_->call(args);
        } catch (const wasm_engine::BoundExceeded& e) {
            stopped_ = true;
            stop_reason_ = e.what();
            stop_kind_ = failure_of(e.reason());
            throw stopped_error();
        }
    }
    mem_->with_f32s(out_buf_, blocks.frames() * nout,
                    [&](std::span<float> raw) { blocks.append_output(raw.data(), shape_.interleaved); });
}

void PluginStream::close() {
    if (closed_) return;
    if (fuel_open_) {
        const auto left = store_->fuel_remaining();
        if (left) fuel_final_ = *fuel_open_ - *left;
    }
    closed_ = true;
    // A module stopped mid-call holds whatever it left: it is not entered again, its store just goes. Otherwise
    // destroy and the frees run under the setup bounds (a module's own code, which may not return either).
    if (!stopped_) {
        const std::string& file = core_->file_name;
        const SetupBudget budget;
        if (shape_.multi_instance)
            call_bounded(*dtor_, {Val::u32(inst_)}, file, "destroy()");
        else
            call_bounded(*dtor_, {}, file, "destroy()");
        call_bounded(*free_, {Val::u32(in_buf_)}, file, "free");
        call_bounded(*free_, {Val::u32(out_buf_)}, file, "free");
        for (std::uint32_t addr : blob_ptrs_) call_bounded(*free_, {Val::u32(addr)}, file, "free");
    }
    blob_ptrs_.clear();
    run_multi_.reset();
    dtor_.reset();
    free_.reset();
    mem_.reset();
    exports_.reset();
    store_.reset();
}

PluginError PluginStream::stopped_error() const {
    return PluginError(core_->file_name + ": process_block() of " + core_->abi_symbol + " did not return (it " +
                           stop_reason_ + "); the plugin is stopped",
                       stop_kind_);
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
