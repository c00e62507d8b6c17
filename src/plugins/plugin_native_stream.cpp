// Native plugin streams: one instance of a native interface, fed whole blocks of its block size, its output
// returned in step with the input.
#include <algorithm>
#include <cstdio>
#include <exception>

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
    sample_rate_ = plugin_abi::stream_rate(info, sample_rate, quoted_version());
    oc_ = output_channel;
    plugin_abi::check_output_channel(info, oc_, quoted_version());
    n_in_ = info.n_inputs;
    n_out_ = info.nb_algo_outputs;
    interleaved_ = info.interleaved;
    multi_ = info.multi_instance;
    width_ = info.polyphonic ? n_out_ : 1;

    // The canonical module: the instance of a MULTI interface lives in it; it also proves the plugin open.
    std::shared_ptr<detail::Module> canonical = plugin.module();
    if (!canonical) throw PluginError("plugin " + quoted_version() + " already closed");
    if (multi_) {
        module_ = std::move(canonical);
    } else {
        canonical.reset();
        module_ = open_private_module(*core_);
        private_module_ = true;
    }
    abi_ = &module_->abi();

    try {
        CreatedInstance created = plugin.create_instance(*abi_, config, sample_rate_);
        inst_ = created.inst;
        block_ = created.block_size;
        created_ = true;
        blob_keep_ = std::move(created.keep);
        // Static and dynamic values, with every output EQ designed at this stream's rate.
        const std::optional<ParamConfig> resolved = eq_design::resolve_config(info.params, config, sample_rate_);
        KeepList applied = plugin.apply_config(*abi_, inst_, resolved);
        blob_keep_.insert(blob_keep_.end(), applied.begin(), applied.end());
    } catch (...) {
        // A failed opening leaves nothing behind: the instance (if made) is destroyed, then what it borrowed
        // and the private copy are released.
        release();
        throw;
    }

    in_buf_.assign(static_cast<std::size_t>(block_) * static_cast<std::size_t>(n_in_), 0.0f);
    out_buf_.assign(static_cast<std::size_t>(block_) * static_cast<std::size_t>(n_out_), 0.0f);
    in_res_.assign(static_cast<std::size_t>(n_in_), {});
    for (auto& r : in_res_) r.reserve(static_cast<std::size_t>(block_));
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
    if (multi_)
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
        } catch (...) {
        }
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

SampleFrames PluginStream::empty_out() const { return SampleFrames{static_cast<std::size_t>(width_), {}}; }

SampleFrames PluginStream::take(std::size_t max_frames) {
    const std::size_t w = static_cast<std::size_t>(width_);
    const std::size_t frames = std::min(max_frames, out_queue_.size() / w);
    SampleFrames out{w, std::vector<float>(out_queue_.begin(), out_queue_.begin() + static_cast<std::ptrdiff_t>(frames * w))};
    out_queue_.erase(out_queue_.begin(), out_queue_.begin() + static_cast<std::ptrdiff_t>(frames * w));
    emitted_ += frames;
    return out;
}

void PluginStream::run_block(std::size_t lo) {
    const std::size_t B = static_cast<std::size_t>(block_);
    const std::size_t ni = static_cast<std::size_t>(n_in_);
    const std::size_t no = static_cast<std::size_t>(n_out_);
    for (std::size_t c = 0; c < ni; ++c) {
        const float* src = in_res_[c].data() + lo;
        if (interleaved_)
            for (std::size_t f = 0; f < B; ++f) in_buf_[f * ni + c] = src[f];
        else
            std::copy(src, src + B, in_buf_.begin() + static_cast<std::ptrdiff_t>(c * B));
    }
    if (multi_)
        abi_->process_block(inst_, in_buf_.data(), out_buf_.data());
    else
        as_fn<void (*)(const float*, float*)>(abi_->process_block)(in_buf_.data(), out_buf_.data());

    // Copied out before the next call overwrites the buffer.
    const std::size_t base = out_queue_.size();
    out_queue_.resize(base + B * static_cast<std::size_t>(width_));
    float* dst = out_queue_.data() + base;
    if (width_ > 1) {
        for (std::size_t f = 0; f < B; ++f)
            for (std::size_t k = 0; k < no; ++k)
                dst[f * no + k] = interleaved_ ? out_buf_[f * no + k] : out_buf_[k * B + f];
    } else if (no == 1) {
        std::copy(out_buf_.begin(), out_buf_.begin() + static_cast<std::ptrdiff_t>(B), dst);
    } else {
        const std::size_t oc = static_cast<std::size_t>(oc_);
        for (std::size_t f = 0; f < B; ++f) dst[f] = interleaved_ ? out_buf_[f * no + oc] : out_buf_[oc * B + f];
    }
}

SampleFrames PluginStream::chunk(std::span<const std::span<const float>> columns) {
    if (closed_) throw PluginError("plugin stream for " + quoted_version() + " already closed");
    if (columns.size() != static_cast<std::size_t>(n_in_))
        throw PluginError(quoted_version() + " expects " + std::to_string(n_in_) + " input channel(s); got " +
                          std::to_string(columns.size()));
    const std::size_t n = columns[0].size();
    if (n == 0) return empty_out();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // Columns come in equal lengths; column 0 sets the chunk's length.
        const std::span<const float> col = columns[c].first(std::min(n, columns[c].size()));
        in_res_[c].insert(in_res_[c].end(), col.begin(), col.end());
        in_res_[c].resize(in_res_[0].size(), 0.0f);
    }
    const std::size_t B = static_cast<std::size_t>(block_);
    const std::size_t blocks = in_res_[0].size() / B;
    if (blocks > 0) {
        out_queue_.reserve(out_queue_.size() + blocks * B * static_cast<std::size_t>(width_));
        for (std::size_t b = 0; b < blocks; ++b) run_block(b * B);
        for (auto& r : in_res_) r.erase(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(blocks * B));
    }
    fed_ += n;
    return take(n);
}

SampleFrames PluginStream::flush() {
    if (closed_) throw PluginError("plugin stream for " + quoted_version() + " already closed");
    if (fed_ <= emitted_) return empty_out();
    const std::uint64_t owed = fed_ - emitted_;
    const std::size_t r = in_res_[0].size();
    if (r > 0) {
        for (auto& res : in_res_) res.resize(static_cast<std::size_t>(block_), 0.0f);
        run_block(0);
        for (auto& res : in_res_) res.clear();
    }
    return take(static_cast<std::size_t>(owed));
}

}  // namespace kvr::plugin_native
