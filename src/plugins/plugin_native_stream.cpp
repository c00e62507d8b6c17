// Native plugin streams: one instance of a native interface, fed whole blocks of its block size one at a time
// by the shared block framer, its output returned in step with the input.
#include "common/text_forms.h"
#include "plugins/plugin_abi.h"
#include "plugins/plugin_native.h"
#include "plugins/plugin_native_internal.h"
// Last: its macros (BLOB_TYPE_*) would clash with the constants of the C++ headers above.
#include "kvblock_abi_interface.h"

namespace kvr::plugin_native {

using plugin::SampleFrames;
using plugin_params::ParamConfig;

std::string PluginStream::quoted_version() const { return text_forms::quoted(core_->info.version); }

PluginStream::PluginStream(const Plugin& plugin, int output_channel, const std::optional<ParamConfig>& config,
                           std::optional<int> sample_rate)
    : core_(plugin.core_) {
    const plugin::PluginInfo& info = core_->info;
    shape_ = plugin_abi::stream_shape(info, sample_rate, output_channel, quoted_version());
    width_ = shape_.polyphonic ? shape_.n_outputs : 1;

    // The canonical module: the instance of a MULTI interface lives in it; it also proves the plugin open.
    std::shared_ptr<detail::Module> canonical = plugin.module();
    if (!canonical) throw PluginError("plugin " + quoted_version() + " already closed");
    if (shape_.multi_instance) {
        module_ = std::move(canonical);
    } else {
        canonical.reset();
        module_ = open_private_module(*core_);
        private_module_ = true;
    }
    abi_ = &module_->abi();

    try {
        CreatedInstance created = plugin.create_instance(*abi_, config, shape_.sample_rate);
        inst_ = created.inst;
        block_ = created.block_size;
        created_ = true;
        blob_keep_ = std::move(created.keep);
        // Static and dynamic values, with every output EQ designed at this stream's rate.
        const std::optional<ParamConfig> resolved = eq_design::resolve_config(info.params, config, shape_.sample_rate);
        KeepList applied = plugin.apply_config(*abi_, inst_, resolved);
        blob_keep_.insert(blob_keep_.end(), applied.begin(), applied.end());
    } catch (...) {
        // A failed opening leaves nothing behind: the instance (if made) is destroyed, then what it borrowed
        // and the private copy are released.
        release();
        throw;
    }

    in_buf_.assign(static_cast<std::size_t>(block_) * static_cast<std::size_t>(shape_.n_inputs), 0.0f);
    out_buf_.assign(static_cast<std::size_t>(block_) * static_cast<std::size_t>(shape_.n_outputs), 0.0f);
    framer_.emplace(quoted_version(), plugin::BlockFramer::Shape{shape_.n_inputs, shape_.n_outputs, block_,
                                                                 shape_.output_channel, width_ > 1, 1});
}

PluginStream::~PluginStream() {
    try {
        close();
    } catch (...) {
        // Destruction swallows what an explicit close() would report.
    }
}

std::optional<std::filesystem::path> PluginStream::private_copy_path() const {
    if (!private_module_ || !module_) return std::nullopt;
    return module_->tmp_path();
}

void PluginStream::destroy_instance() noexcept {
    if (!created_) return;
    created_ = false;
    if (shape_.multi_instance)
        abi_->destroy(inst_);
    else
        as_fn<void (*)()>(abi_->destroy)();
}

void PluginStream::release() noexcept {
    destroy_instance();
    // Borrowed BLOB memory goes only after destroy.
    blob_keep_.clear();
    if (private_module_) {
        private_module_ = false;
        try {
            close_private_module(*core_, std::move(module_));
        } catch (...) {}
    }
    module_.reset();
}

void PluginStream::close() {
    if (closed_) return;
    closed_ = true;
    destroy_instance();
    blob_keep_.clear();
    std::shared_ptr<detail::Module> module = std::move(module_);
    if (private_module_) {
        private_module_ = false;
        close_private_module(*core_, std::move(module));  // unmap, then delete the copy; reports an unmap error
    }
    // A MULTI stream's hold on the canonical module ends here (the plugin may have been closed meanwhile).
}

void PluginStream::run_blocks(const plugin::Blocks& blocks) {
    // One block per run: in_buf_ and out_buf_ hold one block each.
    blocks.copy_input(in_buf_.data(), shape_.interleaved);
    if (shape_.multi_instance)
        abi_->process_block(inst_, in_buf_.data(), out_buf_.data());
    else
        as_fn<void (*)(const float*, float*)>(abi_->process_block)(in_buf_.data(), out_buf_.data());
    blocks.append_output(out_buf_.data(), shape_.interleaved);
}

}  // namespace kvr::plugin_native
