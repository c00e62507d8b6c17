#include "kit_module_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace kvr::kit_module_test {

using wasm_engine::Val;

const std::filesystem::path& module_path() {
    static const std::filesystem::path path = std::filesystem::canonical(KVR_KIT_MODULE_PATH);
    return path;
}

const std::vector<PluginPtr>& interfaces() {
    static const std::vector<PluginPtr> all = plugin_wasm::load_plugins(module_path());
    return all;
}

PluginPtr find(const std::string& group, const std::string& name) {
    for (const PluginPtr& p : interfaces())
        if (p->info().category == group && p->info().name == name) return p;
    ADD_FAILURE() << "the kit module has no interface '" << name << "' in '" << group << "'";
    return nullptr;
}

Columns run(const plugin_wasm::Plugin& iface, const Columns& columns,
            const std::optional<plugin_params::ParamConfig>& config, int sample_rate, std::size_t chunk) {
    auto stream = iface.open_stream(0, config, sample_rate == 0 ? std::optional<int>{} : sample_rate);
    const std::size_t n = columns.empty() ? 0 : columns[0].size();
    const std::size_t nout = iface.info().polyphonic ? static_cast<std::size_t>(iface.info().nb_algo_outputs) : 1;
    Columns out(nout);
    auto take = [&](const plugin::SampleFrames& f) {
        for (std::size_t k = 0; k < f.frames(); ++k)
            for (std::size_t c = 0; c < nout; ++c) out[c].push_back(f.at(k, c));
    };
    for (std::size_t s = 0; s < n; s += chunk) {
        const std::size_t e = std::min(n, s + chunk);
        std::vector<std::span<const float>> spans;
        for (const auto& col : columns) spans.emplace_back(col.data() + s, e - s);
        take(stream->chunk(spans));
    }
    take(stream->flush());
    stream->close();
    return out;
}

HandInstance::HandInstance(const plugin_wasm::Plugin& iface, const std::optional<plugin_params::ParamConfig>& config,
                           int sample_rate)
    : iface_(iface),
      inst_(wasm_runtime::instantiate(plugin_wasm::detail::Access::core(iface).loaded.module,
                                      *plugin_wasm::detail::Access::core(iface).loaded.linker)) {
    const plugin_wasm::CreatedInstance created = iface.create_instance(inst_.exports, config, sample_rate);
    handle_ = created.inst;
    block_ = created.block_size;
    const auto& info = iface.info();
    const wasm_engine::Func calloc_fn = inst_.exports.func("calloc");
    in_ = calloc_fn.call({Val::u32(static_cast<std::uint32_t>(block_ * info.n_inputs)), Val::i32(4)}).at(0).as_u32();
    out_ = calloc_fn.call({Val::u32(static_cast<std::uint32_t>(block_ * info.nb_algo_outputs)), Val::i32(4)})
               .at(0)
               .as_u32();
}

HandInstance::~HandInstance() {
    try {
        const auto& core = plugin_wasm::detail::Access::core(iface_);
        const wasm_engine::Func dtor = inst_.exports.table("__indirect_function_table").get(core.call_indices[2]);
        if (iface_.info().multi_instance)
            dtor.call({Val::u32(handle_)});
        else
            dtor.call({});
    } catch (...) {
        // The store goes with the instance anyway.
    }
}

void HandInstance::apply(const plugin_params::ParamConfig& config) {
    iface_.apply_config(inst_.exports.table("__indirect_function_table"), handle_, config, &inst_.exports);
}

Columns HandInstance::process(const Columns& columns, std::size_t from, std::size_t blocks) {
    const auto& info = iface_.info();
    const auto& core = plugin_wasm::detail::Access::core(iface_);
    const wasm_engine::Func proc = inst_.exports.table("__indirect_function_table").get(core.call_indices[1]);
    const wasm_engine::Memory mem = inst_.exports.memory("memory");
    const std::size_t B = static_cast<std::size_t>(block_);
    const std::size_t nin = static_cast<std::size_t>(info.n_inputs);
    const std::size_t nout = static_cast<std::size_t>(info.nb_algo_outputs);
    Columns out(nout);
    std::vector<float> in(B * nin), res(B * nout);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t f0 = from + b * B;
        for (std::size_t t = 0; t < B; ++t)
            for (std::size_t c = 0; c < nin; ++c) in[info.interleaved ? t * nin + c : c * B + t] = columns[c][f0 + t];
        mem.write_f32s(in_, in);
        if (info.multi_instance)
            proc.call({Val::u32(handle_), Val::u32(in_), Val::u32(out_)});
        else
            proc.call({Val::u32(in_), Val::u32(out_)});
        mem.read_f32s(out_, res);
        for (std::size_t t = 0; t < B; ++t)
            for (std::size_t c = 0; c < nout; ++c) out[c].push_back(res[info.interleaved ? t * nout + c : c * B + t]);
    }
    return out;
}

}  // namespace kvr::kit_module_test
