// WebAssembly plugin interfaces: reading and validating the wasm32 vantrel-kit ABI record, its strings and
// its parameter table, creating and configuring instances. The plugin files and the shipped kit module, read
// under the setup bounds, are in plugin_wasm_loading.cpp; streams are in plugin_wasm_stream.cpp.
#include "plugins/plugin_wasm.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <exception>
#include <mutex>
#include <sstream>
#include <utility>

#include "common/text_forms.h"
#include "plugins/plugin_wasm_internal.h"
#include "plugins/wasm_runtime_internal.h"
#include "plugins/ziz_calib.h"

namespace kvr::plugin_wasm {

namespace fs = std::filesystem;
using plugin_params::ParamConfig;
using plugin_params::ParamDesc;
using plugin_params::ParamKind;
using plugin_params::ParamValue;
using wasm_engine::Val;

namespace {

// ---- little helpers ---------------------------------------------------------------------------------------

std::uint32_t le_u32(const std::vector<std::uint8_t>& b, std::size_t off) {
    return static_cast<std::uint32_t>(b[off]) | (static_cast<std::uint32_t>(b[off + 1]) << 8) |
           (static_cast<std::uint32_t>(b[off + 2]) << 16) | (static_cast<std::uint32_t>(b[off + 3]) << 24);
}

std::uint64_t le_u64(const std::vector<std::uint8_t>& b, std::size_t off) {
    return static_cast<std::uint64_t>(le_u32(b, off)) | (static_cast<std::uint64_t>(le_u32(b, off + 4)) << 32);
}

std::string hex_upper(std::uint64_t v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*llX", digits, static_cast<unsigned long long>(v));
    return buf;
}

// The one result of a call that must return one i32.
std::uint32_t single_i32(const std::vector<Val>& results, std::string_view what) {
    if (results.size() != 1 || results[0].type() != wasm_engine::ValType::I32)
        throw wasm_engine::EngineError(std::string(what) + " did not return one i32");
    return results[0].as_u32();
}

// Frees `addr` with the module's free (bounded), swallowing any error: used only while another error propagates.
void free_quietly(const wasm_engine::Func& free_fn, std::uint32_t addr) noexcept {
    try {
        call_bounded(free_fn, {Val::u32(addr)}, "", "free");
    } catch (...) {}
}

// A module address handed over by the module for a block of `len` bytes: refused when 0 or outside memory.
void check_block(const wasm_engine::Memory& mem, std::uint32_t addr, std::uint64_t len, const std::string& label,
                 const std::string& what) {
    if (addr == 0) throw PluginError(label + ": out of module memory for " + what, plugin::PluginFailure::MemoryLimit);
    if (!mem.in_bounds(addr, len))
        throw PluginError(label + ": the module's allocator returned wasm offset " + std::to_string(addr) + " for " +
                              what + " (" + std::to_string(len) + " bytes), outside module memory (" +
                              std::to_string(mem.size()) + " bytes)",
                          plugin::PluginFailure::BadDescription);
}

std::string q(std::string_view s) { return text_forms::quoted(s); }

}  // namespace

// ---- decoders ---------------------------------------------------------------------------------------------

std::vector<std::string> read_cstr_array(const wasm_engine::Memory& mem, std::uint32_t ptr, int n,
                                         std::string_view label) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        std::uint32_t addr = 0;
        if (ptr != 0) {
            const std::uint64_t at = static_cast<std::uint64_t>(ptr) + 4ull * static_cast<std::uint64_t>(i);
            if (!mem.in_bounds(at, 4))
                throw PluginError(std::string(label) + ": string array entry " + std::to_string(i) +
                                      " at wasm offset " + std::to_string(at) + " lies outside module memory (" +
                                      std::to_string(mem.size()) + " bytes)",
                                  plugin::PluginFailure::BadDescription);
            addr = mem.read_u32(at);
        }
        out.push_back(addr != 0 ? wasm_runtime::read_cstr(mem, addr) : std::string());
    }
    return out;
}

std::vector<std::string> parse_output_names(const wasm_engine::Memory& mem, std::uint32_t ptr, int n,
                                            std::string_view label) {
    std::vector<std::string> names = read_cstr_array(mem, ptr, n, label);
    for (std::size_t k = 0; k < names.size(); ++k) {
        std::string s = text_forms::strip(names[k]);
        names[k] = s.empty() ? std::string(plugin::OUTPUT_NAME) + " " + std::to_string(k + 1) : s;
    }
    return names;
}

ParsedParams parse_params(const wasm_engine::Memory& mem, std::uint32_t ptr, std::string_view label) {
    ParsedParams out;
    if (ptr == 0) return out;
    for (std::uint64_t i = 0;; ++i) {
        const std::uint64_t entry = static_cast<std::uint64_t>(ptr) + PARAM_ENTRY_SIZE * i;
        if (!mem.in_bounds(entry, PARAM_ENTRY_SIZE))
            throw PluginError(std::string(label) + ": parameter table entry " + std::to_string(i) + " at wasm offset " +
                                  std::to_string(entry) + " lies outside module memory (" + std::to_string(mem.size()) +
                                  " bytes)",
                              plugin::PluginFailure::BadDescription);
        const std::vector<std::uint8_t> e = mem.read_bytes(entry, PARAM_ENTRY_SIZE);
        const std::uint32_t name_ptr = le_u32(e, 0);
        if (name_ptr == 0) break;
        ParamDesc p;
        p.name = wasm_runtime::read_cstr(mem, name_ptr);
        const int type = e[4];
        const int applied = e[5];
        p.applied = std::string(applied_label(applied));
        p.visible = e[6] == ABI_PARAM_VISIBLE_YES;
        p.writable = e[7] == ABI_PARAM_WRITABLE_YES;
        const std::size_t u = PARAM_UNION_OFFSET;
        std::uint32_t set = 0;
        switch (type) {
            case ABI_PARAM_FLOAT: {
                p.kind = ParamKind::Float;
                p.min = static_cast<double>(std::bit_cast<float>(le_u32(e, u)));
                p.max = static_cast<double>(std::bit_cast<float>(le_u32(e, u + 4)));
                p.default_value = static_cast<double>(std::bit_cast<float>(le_u32(e, u + 8)));
                set = le_u32(e, u + 12);
                break;
            }
            case ABI_PARAM_INT32: {
                p.kind = ParamKind::Int;
                p.min = static_cast<double>(static_cast<std::int32_t>(le_u32(e, u)));
                p.max = static_cast<double>(static_cast<std::int32_t>(le_u32(e, u + 4)));
                p.default_value = static_cast<double>(static_cast<std::int32_t>(le_u32(e, u + 8)));
                set = le_u32(e, u + 12);
                break;
            }
            case ABI_PARAM_UINT32: {
                p.kind = ParamKind::Uint;
                p.min = static_cast<double>(le_u32(e, u));
                p.max = static_cast<double>(le_u32(e, u + 4));
                p.default_value = static_cast<double>(le_u32(e, u + 8));
                set = le_u32(e, u + 12);
                break;
            }
            case ABI_PARAM_ENUM: {
                p.kind = ParamKind::Enum;
                p.default_value = static_cast<double>(static_cast<std::int32_t>(le_u32(e, u)));
                const std::uint32_t options = le_u32(e, u + 4);
                set = le_u32(e, u + 8);
                if (options != 0) {
                    for (std::uint64_t j = 0;; ++j) {
                        const std::uint64_t at = static_cast<std::uint64_t>(options) + ENUM_OPTION_SIZE * j;
                        if (!mem.in_bounds(at, ENUM_OPTION_SIZE))
                            throw PluginError(std::string(label) + ": option " + std::to_string(j) + " of parameter " +
                                                  q(p.name) + " at wasm offset " + std::to_string(at) +
                                                  " lies outside module memory (" + std::to_string(mem.size()) +
                                                  " bytes)",
                                              plugin::PluginFailure::BadDescription);
                        const std::uint32_t label_ptr = mem.read_u32(at);
                        if (label_ptr == 0) break;
                        const auto value = static_cast<std::int32_t>(mem.read_u32(at + 4));
                        p.options.push_back({wasm_runtime::read_cstr(mem, label_ptr), value});
                    }
                }
                break;
            }
            case ABI_PARAM_BLOB: {
                p.kind = ParamKind::Blob;
                p.blob_type = e[u];
                set = le_u32(e, u + 4);
                break;
            }
            default: continue;  // unknown type code: no record, the table goes on
        }
        out.params.push_back(std::move(p));
        out.set_idx.push_back(set);
    }
    return out;
}

// ---- the interface record ---------------------------------------------------------------------------------

namespace {

wasm_engine::ExternKind required_kind(std::string_view name) {
    if (name == "memory") return wasm_engine::ExternKind::Memory;
    if (name == "__indirect_function_table") return wasm_engine::ExternKind::Table;
    return wasm_engine::ExternKind::Func;
}

// Reads, validates and decodes the record of `core.abi_symbol` from the instance `exports` into `core`.
void decode_interface(Core& core, const wasm_engine::Instance& exports) {
    const std::string& file = core.file_name;
    plugin::PluginInfo& info = core.info;

    for (std::string_view name : REQUIRED_EXPORTS) {
        const auto kind = exports.export_kind(name);
        if (!kind || *kind != required_kind(name))
            throw PluginError(file + ": missing required export '" + std::string(name) +
                                  "' -- not a plugin built against the kvblock ABI interface. Link it with "
                                  "-Wl,--export-memory -Wl,--export-table -Wl,--export=calloc -Wl,--export=free.",
                              plugin::PluginFailure::NoInterface);
    }
    const wasm_engine::Memory mem = exports.memory("memory");
    const wasm_engine::Func calloc_fn = exports.func("calloc");
    const wasm_engine::Func free_fn = exports.func("free");
    if (!exports.has_export(core.abi_symbol))
        throw PluginError(file + ": no export named " + q(core.abi_symbol), plugin::PluginFailure::NoInterface);
    const wasm_engine::Func abi_fn = exports.func(core.abi_symbol);

    // The record: the module writes it into a zeroed buffer of the host's full record size.
    const std::uint32_t buf_size = HEADER_SIZE + ABI_RESERVED_BYTES;
    const std::uint32_t addr =
        single_i32(call_bounded(calloc_fn, {Val::i32(1), Val::u32(buf_size)}, file, "calloc"), "calloc");
    if (addr == 0)
        throw PluginError(file + ": out of module memory for the interface record (calloc returned 0)",
                          plugin::PluginFailure::MemoryLimit);
    std::vector<std::uint8_t> h;
    try {
        check_block(mem, addr, buf_size, file, "the interface record");
        mem.fill(addr, 0, buf_size);
        call_bounded(abi_fn, {Val::u32(addr)}, file, "the interface accessor " + core.abi_symbol);
        h = mem.read_bytes(addr, HEADER_SIZE);
    } catch (...) {
        free_quietly(free_fn, addr);
        throw;
    }
    call_bounded(free_fn, {Val::u32(addr)}, file, "free");

    const std::uint32_t dll_magic = le_u32(h, 0);
    const std::uint32_t group_name = le_u32(h, 4);
    const std::uint32_t name = le_u32(h, 8);
    const int abi_version = h[12];
    const int nb_algo_inputs = h[13];
    const int nb_algo_outputs = h[14];
    const int sample_ordering = h[15];
    const int sample_rates = h[16];
    const int output_mode = h[17];
    const int instance = h[18];
    const std::uint64_t torvu_map = le_u64(h, 24);
    const std::uint64_t wav_map = le_u64(h, 32);
    const std::uint64_t audiodev_map = le_u64(h, 40);
    const std::array<std::uint32_t, 4> fn_idx{le_u32(h, 48), le_u32(h, 52), le_u32(h, 56), le_u32(h, 60)};
    const std::uint32_t params = le_u32(h, 64);
    const std::uint32_t algo_output_names = le_u32(h, 68);
    const std::uint32_t mode_description = le_u32(h, 72);
    const std::uint32_t algo_output_descriptions = le_u32(h, 76);
    const std::uint64_t loopback_map = le_u64(h, 80);

    if (dll_magic != ABI_MAGIC)
        throw PluginError(file + ": ABI magic 0x" + hex_upper(dll_magic, 8) + " != 0x" + hex_upper(ABI_MAGIC, 8) +
                              " -- not a valid kvblock plugin interface (wrong module, or ABI struct mismatch)",
                          plugin::PluginFailure::WrongAbi);
    info.abi_version = abi_version;
    if (abi_version < ABI_MIN_VERSION || abi_version > ABI_MAX_VERSION) {
        const std::string range = ABI_MIN_VERSION == ABI_MAX_VERSION
                                      ? std::to_string(ABI_MIN_VERSION)
                                      : std::to_string(ABI_MIN_VERSION) + "\xE2\x80\x93" +  // en dash
                                            std::to_string(ABI_MAX_VERSION);
        throw PluginError(
            file + " reports ABI version " + std::to_string(abi_version) + "; this build only supports " + range,
            plugin::PluginFailure::WrongAbi);
    }
    for (const auto& [bit, rate] : ABI_SR_BITS)
        if (sample_rates & bit) info.supported_rates.push_back(rate);
    std::sort(info.supported_rates.begin(), info.supported_rates.end());
    if (info.supported_rates.empty()) {
        std::string rates;
        for (std::size_t i = 0; i < SUPPORTED_SAMPLE_RATES.size(); ++i)
            rates += (i ? ", " : "") + std::to_string(SUPPORTED_SAMPLE_RATES[i]);
        throw PluginError(file + " supports none of the app's sample rates (" + rates +
                              " Hz) -- sample_rates bitmask is 0x" +
                              hex_upper(static_cast<std::uint64_t>(sample_rates), 2),
                          plugin::PluginFailure::NoSampleRate);
    }
    info.sample_rate = info.supported_rates.back();
    info.n_inputs = nb_algo_inputs;
    info.nb_algo_outputs = nb_algo_outputs;
    if (info.n_inputs < 1) throw PluginError(file + ": nb_algo_inputs is 0", plugin::PluginFailure::BadDescription);
    if (info.nb_algo_outputs < 1)
        throw PluginError(file + ": nb_algo_outputs is 0", plugin::PluginFailure::BadDescription);
    if (sample_ordering != ABI_ORDER_INTERLEAVED && sample_ordering != ABI_ORDER_NONINTERLEAVED)
        throw PluginError(file + ": unknown sample_ordering " + std::to_string(sample_ordering),
                          plugin::PluginFailure::BadDescription);
    info.interleaved = sample_ordering == ABI_ORDER_INTERLEAVED;
    if (instance != ABI_INSTANCE_SINGLE && instance != ABI_INSTANCE_MULTI)
        throw PluginError(file + ": unknown instance value " + std::to_string(instance),
                          plugin::PluginFailure::BadDescription);
    info.multi_instance = instance == ABI_INSTANCE_MULTI;
    info.polyphonic = output_mode == ABI_OUTPUT_MODE_POLY;

    plugin_abi::decode_channel_maps(info, file, loopback_map, torvu_map, audiodev_map, wav_map);

    static constexpr std::array<std::string_view, 4> FN_FIELDS{"create", "process_block", "destroy", "version"};
    for (std::size_t k = 0; k < FN_FIELDS.size(); ++k)
        if (fn_idx[k] == 0)
            throw PluginError(file + ": ABI " + std::string(FN_FIELDS[k]) + " function pointer is NULL",
                              plugin::PluginFailure::NoInterface);
    core.call_indices = {fn_idx[0], fn_idx[1], fn_idx[2]};

    const wasm_engine::Table table = exports.table("__indirect_function_table");
    const std::uint32_t version_ptr =
        single_i32(call_bounded(table.get(fn_idx[3]), {}, file, "the version function of " + core.abi_symbol),
                   "the version function");
    info.version = wasm_runtime::read_cstr(mem, version_ptr);
    info.category = wasm_runtime::read_cstr(mem, group_name);
    info.name = wasm_runtime::read_cstr(mem, name);

    ParsedParams parsed = parse_params(mem, params, file);
    info.params = std::move(parsed.params);
    core.set_idx = std::move(parsed.set_idx);
    info.param_defaults = param_defaults(info.params);
    info.output_names = parse_output_names(mem, algo_output_names, info.nb_algo_outputs, file);
    if (abi_version >= 2) {
        info.mode_description = mode_description != 0 ? wasm_runtime::read_cstr(mem, mode_description) : std::string();
        info.output_descriptions = read_cstr_array(mem, algo_output_descriptions, info.nb_algo_outputs, file);
    } else {
        info.mode_description.clear();
        info.output_descriptions.assign(static_cast<std::size_t>(info.nb_algo_outputs), std::string());
    }
}

// Steps of construction shared by both constructors, up to decoding.
std::shared_ptr<Core> begin_core(const fs::path& wasm, std::optional<std::string> symbol,
                                 std::optional<wasm_runtime::LoadedModule> loaded) {
    auto core = std::make_shared<Core>();
    core->wasm_path = wasm_runtime::resolve_plugin_path(wasm);
    core->info.directory = core->wasm_path.parent_path();
    core->file_name = core->wasm_path.filename().string();
    core->loaded = loaded ? std::move(*loaded) : load_module_charged(core->wasm_path, false);
    if (!symbol) {
        std::vector<std::string> found;
        for (const auto& e : core->loaded.module->exports())
            if (e.name.find(ABI_EXPORT_TOKEN) != std::string::npos) found.push_back(e.name);
        if (found.empty())
            throw PluginError(core->file_name +
                                  " exports no *get_abi_interface* function -- not a plugin built against the kvblock "
                                  "ABI interface.",
                              plugin::PluginFailure::NoInterface);
        if (found.size() > 1)
            throw PluginError(core->file_name +
                              " exports multiple *get_abi_interface* functions -- use load_plugins() to load them "
                              "all.");
        symbol = found.front();
    }
    core->abi_symbol = *symbol;
    core->info.block = block_name(core->abi_symbol, core->wasm_path.stem().string());
    return core;
}

}  // namespace

// ---- Plugin -------------------------------------------------------------------------------------------------

Plugin::Plugin(const fs::path& wasm, std::optional<std::string> symbol) {
    // One budget for the module's translation (the shipped module's excepted), the instantiation and every call
    // that reads the interface.
    std::optional<SetupBudget> budget;
    if (!is_shipped_module(wasm_runtime::resolve_plugin_path(wasm))) budget.emplace();
    std::shared_ptr<Core> core = begin_core(wasm, std::move(symbol), std::nullopt);
    if (!budget) budget.emplace();
    auto state = std::make_shared<OpenState>();
    wasm_runtime::Instantiated meta = run_bounded(core->file_name, "the module's start-up code", [&] {
        return wasm_runtime::instantiate(core->loaded.module, *core->loaded.linker);
    });
    decode_interface(*core, meta.exports);
    state->metadata.emplace(std::move(meta));
    core_ = std::move(core);
    state_ = std::move(state);
}

Plugin::Plugin(const fs::path& wasm, std::string symbol, const DecodeContext& context) {
    std::shared_ptr<Core> core = begin_core(wasm, std::move(symbol), context.loaded);
    decode_interface(*core, context.exports);
    core_ = std::move(core);
    state_ = std::make_shared<OpenState>();
}

Plugin::~Plugin() = default;

const plugin::PluginInfo& Plugin::info() const { return core_->info; }
const std::string& Plugin::abi_symbol() const { return core_->abi_symbol; }
const std::filesystem::path& Plugin::module_path() const { return core_->wasm_path; }

std::unique_ptr<plugin::PluginStream> Plugin::open_stream(int output_channel, const std::optional<ParamConfig>& config,
                                                          std::optional<int> sample_rate) const {
    return std::make_unique<PluginStream>(*this, output_channel, config, sample_rate);
}

void Plugin::ensure_open() const {
    std::lock_guard lock(state_->mutex);
    if (state_->closed) throw PluginError("plugin " + q(core_->info.version) + " already closed");
}

void Plugin::close() {
    std::optional<wasm_runtime::Instantiated> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        dropped.swap(state_->metadata);
    }
    // The metadata store is released here, outside the lock.
}

std::string Plugin::to_string() const { return plugin_abi::describe(core_->info, "Plugin(wasm)"); }

// ---- instance creation and configuration --------------------------------------------------------------------

namespace {

// A configuration value as a real number, for parameters that take a number.
double number_of(const Core& core, const ParamDesc& p, const ParamValue& v) {
    if (const double* d = std::get_if<double>(&v)) return *d;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    throw InvalidValueError(q(core.info.name) + ": " + q(p.name) + " takes a number");
}

// The wasm value a number parameter passes: f32 for "float", else the integer truncated toward zero as 32
// bits (a uint of 2^31 or more keeps its bits).
Val scalar_arg(const Core& core, const ParamDesc& p, const ParamValue* configured) {
    ParamValue v;
    if (configured)
        v = *configured;
    else if (p.default_value)
        v = *p.default_value;
    if (p.kind == ParamKind::Float) return Val::f32(static_cast<float>(number_of(core, p, v)));
    std::int64_t n = 0;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) {
        n = *i;
    } else {
        const double d = number_of(core, p, v);
        if (!std::isfinite(d))
            throw InvalidValueError(q(core.info.name) + ": " + q(p.name) + " takes an integer, not " +
                                    text_forms::float_repr(d));
        const double t = std::trunc(d);
        if (t < -2147483648.0 || t > 4294967295.0)
            throw InvalidValueError(q(core.info.name) + ": " + q(p.name) + " value " + text_forms::float_repr(d) +
                                    " does not fit 32 bits");
        n = static_cast<std::int64_t>(t);
    }
    if (n < -2147483648LL || n > 4294967295LL)
        throw InvalidValueError(q(core.info.name) + ": " + q(p.name) + " value " + std::to_string(n) +
                                " does not fit 32 bits");
    return Val::u32(static_cast<std::uint32_t>(n));
}

const ParamValue* find_value(const std::optional<ParamConfig>& config, const std::string& name) {
    if (!config) return nullptr;
    const auto it = config->find(name);
    return it == config->end() ? nullptr : &it->second;
}

using CalibPtr = std::shared_ptr<const ziz_calib::Calibration>;

bool is_calibration(const ParamValue* v) {
    const CalibPtr* c = v ? std::get_if<CalibPtr>(v) : nullptr;
    return c && *c;
}

}  // namespace

std::optional<std::pair<std::uint32_t, std::uint32_t>> blob_to_module(const Core& core, const ParamDesc& p,
                                                                      const ParamValue* value,
                                                                      const wasm_engine::Instance* exports) {
    const CalibPtr* calib = value ? std::get_if<CalibPtr>(value) : nullptr;
    const plugin_params::Bytes* bytes = value ? std::get_if<plugin_params::Bytes>(value) : nullptr;
    const bool is_calib = calib && *calib;
    const bool is_bytes = bytes && !bytes->empty();
    if (!is_calib && !is_bytes) return std::nullopt;
    const std::string who = q(core.info.name) + ": " + q(p.name);
    const bool zizcalib = p.blob_type && *p.blob_type == ziz_calib::BLOB_TYPE_ZIZ_CALIB;
    if (is_calib && !zizcalib) throw PluginError(who + " takes a buffer");
    if (is_bytes && zizcalib) throw PluginError(who + " takes a calibration");
    if (!exports) throw PluginError(who + " needs module exports");
    const auto malloc_fn = exports->find_func("malloc");
    if (!malloc_fn) throw PluginError(who + " needs the module to export 'malloc'", plugin::PluginFailure::NoInterface);
    const std::uint32_t size = is_calib ? ziz_calib::wasm32_size(**calib) : static_cast<std::uint32_t>(bytes->size());
    const wasm_engine::Memory mem = exports->memory("memory");
    const wasm_engine::Func free_fn = exports->func("free");
    const std::uint32_t addr =
        single_i32(call_bounded(*malloc_fn, {Val::u32(size)}, core.file_name, "malloc"), "malloc");
    if (addr == 0)
        throw PluginError(q(core.info.name) + ": out of module memory for " + q(p.name),
                          plugin::PluginFailure::MemoryLimit);
    try {
        check_block(mem, addr, size, q(core.info.name), q(p.name));
        if (is_calib) {
            const std::vector<std::uint8_t> block = ziz_calib::pack_wasm32(**calib, addr);
            mem.write(addr, block);
        } else {
            mem.write(addr, *bytes);
        }
    } catch (...) {
        free_quietly(free_fn, addr);
        throw;
    }
    return std::make_pair(addr, is_calib ? ziz_calib::CALIB_SIZE_WASM32 : size);
}

CreatedInstance Plugin::create_instance(const wasm_engine::Instance& exports, const std::optional<ParamConfig>& config,
                                        std::optional<int> sample_rate) const {
    const Core& core = *core_;
    const plugin::PluginInfo& info = core.info;
    const bool multi = info.multi_instance;
    const int rate = sample_rate && *sample_rate != 0 ? *sample_rate : info.sample_rate;

    const wasm_engine::Table table = exports.table("__indirect_function_table");
    const wasm_engine::Func create = table.get(core.call_indices[0]);
    const wasm_engine::Memory mem = exports.memory("memory");
    const wasm_engine::Func calloc_fn = exports.func("calloc");
    const wasm_engine::Func free_fn = exports.func("free");

    std::uint32_t handle_cell = 0;
    std::uint32_t bs_cell = 0;
    CreatedInstance result;
    bool created = false;
    auto cleanup = [&]() noexcept {
        if (handle_cell != 0) free_quietly(free_fn, handle_cell);
        if (bs_cell != 0) free_quietly(free_fn, bs_cell);
        if (!created)
            for (std::uint32_t a : result.keep) free_quietly(free_fn, a);
    };
    try {
        if (multi)
            handle_cell =
                single_i32(call_bounded(calloc_fn, {Val::i32(1), Val::i32(4)}, core.file_name, "calloc"), "calloc");
        bs_cell = single_i32(call_bounded(calloc_fn, {Val::i32(1), Val::i32(4)}, core.file_name, "calloc"), "calloc");
        if (multi) {
            check_block(mem, handle_cell, 4, q(info.name), "create()'s instance handle");
            mem.write_u32(handle_cell, 0);
        }
        check_block(mem, bs_cell, 4, q(info.name), "create()'s block size");
        mem.write_u32(bs_cell, 0);

        std::vector<Val> args;
        if (multi) args.push_back(Val::u32(handle_cell));
        args.push_back(Val::u32(static_cast<std::uint32_t>(rate)));
        args.push_back(Val::u32(bs_cell));
        for (const ParamDesc& p : info.params) {
            if (!applied_at_creation(p)) continue;
            const ParamValue* v = find_value(config, p.name);
            if (p.kind == ParamKind::Blob) {
                const auto placed = blob_to_module(core, p, v, &exports);
                if (!placed) {
                    args.push_back(Val::i32(0));
                    args.push_back(Val::i32(0));
                } else {
                    result.keep.push_back(placed->first);
                    args.push_back(Val::u32(placed->first));
                    args.push_back(Val::u32(placed->second));
                }
            } else {
                args.push_back(scalar_arg(core, p, v));
            }
        }
        const std::size_t type_count = create.type().params.size();
        if (type_count != args.size()) {
            const std::size_t declared = args.size() - (multi ? 3 : 2);
            throw PluginError(
                q(info.name) + ": ABI mismatch -- its create() takes " + std::to_string(type_count) +
                    " argument(s) but the interface declares " + std::to_string(declared) +
                    " creation argument(s) (two per BLOB), so the host passes " + std::to_string(args.size()) +
                    ". The C create() signature and the params array in kvblock's *_abi entry for this interface have "
                    "to agree: every argument after (inst, sample_rate, block_size) must be declared with "
                    "applied=creation, in the same order.",
                plugin::PluginFailure::WrongAbi);
        }
        const auto status = static_cast<std::int32_t>(
            single_i32(call_bounded(create, args, core.file_name, "create() of " + core.abi_symbol), "create()"));
        if (status != 0)
            throw PluginError(q(info.version) + ": create(" + std::to_string(rate) + ") failed (returned " +
                                  std::to_string(status) + ")",
                              plugin::PluginFailure::StartFailed);
        result.block_size = mem.read_u16(bs_cell);
        if (result.block_size == 0)
            throw PluginError(q(info.version) + ": create() reported block_size 0", plugin::PluginFailure::StartFailed);
        result.inst = multi ? mem.read_u32(handle_cell) : 0;
        created = true;
    } catch (...) {
        cleanup();
        throw;
    }
    // Freeing the cells after success: a failure of free itself is the module's and propagates.
    if (handle_cell != 0) call_bounded(free_fn, {Val::u32(handle_cell)}, core.file_name, "free");
    call_bounded(free_fn, {Val::u32(bs_cell)}, core.file_name, "free");
    return result;
}

std::vector<std::uint32_t> Plugin::apply_config(const wasm_engine::Table& table, std::uint32_t inst,
                                                const std::optional<ParamConfig>& config,
                                                const wasm_engine::Instance* exports) const {
    const Core& core = *core_;
    const plugin::PluginInfo& info = core.info;
    std::vector<std::uint32_t> borrowed;
    for (std::size_t k = 0; k < info.params.size(); ++k) {
        const ParamDesc& p = info.params[k];
        const std::uint32_t set_idx = core.set_idx[k];
        if (applied_at_creation(p) || set_idx == 0) continue;
        const ParamValue* v = find_value(config, p.name);
        if (p.kind == ParamKind::Blob) {
            // Hands one BLOB value to its set callback; bytes are lent for the call only, an accepted
            // calibration stays with the instance.
            const auto placed = blob_to_module(core, p, v, exports);
            if (!placed) continue;
            const bool calib = is_calibration(v);
            const wasm_engine::Func free_fn = exports->func("free");
            std::int32_t status = 0;
            try {
                const wasm_engine::Func set = table.get(set_idx);
                std::vector<Val> args;
                if (info.multi_instance) args.push_back(Val::u32(inst));
                args.push_back(Val::u32(placed->first));
                args.push_back(Val::u32(placed->second));
                status = static_cast<std::int32_t>(
                    single_i32(call_bounded(set, args, core.file_name, "the set callback of " + q(p.name)),
                               "a BLOB set callback"));
            } catch (...) {
                free_quietly(free_fn, placed->first);
                throw;
            }
            if (!(calib && status == 0)) call_bounded(free_fn, {Val::u32(placed->first)}, core.file_name, "free");
            if (status != 0)
                throw PluginError(q(info.name) + ": " + q(p.name) + " rejected (" + std::to_string(status) + ")",
                                  plugin::PluginFailure::StartFailed);
            if (calib) borrowed.push_back(placed->first);
            continue;
        }
        const Val value = scalar_arg(core, p, v);
        const wasm_engine::Func set = table.get(set_idx);
        std::vector<Val> args;
        if (info.multi_instance) args.push_back(Val::u32(inst));
        args.push_back(value);
        call_bounded(set, args, core.file_name, "the set callback of " + q(p.name));
    }
    return borrowed;
}

WasmLibrary::WasmLibrary(wasm_runtime::Instantiated instantiated)
    : store_(std::move(instantiated.store)), exports_(std::move(instantiated.exports)) {}

wasm_engine::Memory WasmLibrary::memory() const { return exports_.memory("memory"); }

bool WasmLibrary::has_export(std::string_view name) const { return exports_.has_export(name); }

wasm_engine::Func WasmLibrary::func(std::string_view name) const {
    const auto f = exports_.find_func(name);
    if (!f) throw MissingExportError(std::string(name));
    return *f;
}

std::vector<Val> WasmLibrary::call(std::string_view name, std::span<const Val> args) const {
    return func(name).call(args);
}

std::vector<Val> WasmLibrary::call(std::string_view name, std::initializer_list<Val> args) const {
    return func(name).call(args);
}

std::vector<Val> WasmLibrary::call_numbers(std::string_view name, std::span<const double> args) const {
    const wasm_engine::Func f = func(name);
    const auto& types = f.type().params;
    if (types.size() != args.size())
        throw wasm_engine::EngineError("export '" + std::string(name) + "' takes " + std::to_string(types.size()) +
                                       " argument(s), given " + std::to_string(args.size()));
    std::vector<Val> vals;
    vals.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const double a = args[i];
        switch (types[i]) {
            case wasm_engine::ValType::I32:
                vals.push_back(Val::u32(static_cast<std::uint32_t>(static_cast<std::int64_t>(std::trunc(a)))));
                break;
            case wasm_engine::ValType::I64: vals.push_back(Val::i64(static_cast<std::int64_t>(std::trunc(a)))); break;
            case wasm_engine::ValType::F32: vals.push_back(Val::f32(static_cast<float>(a))); break;
            case wasm_engine::ValType::F64: vals.push_back(Val::f64(a)); break;
            default:
                throw wasm_engine::EngineError("export '" + std::string(name) + "' takes a " + type_name(types[i]) +
                                               " argument, which cannot be passed as a number");
        }
    }
    return f.call(vals);
}

WasmLibrary open_bundled_instance() {
    const auto path = bundled_kvblock_wasm();
    if (!path) throw PluginError(std::string(BUNDLED_MODULE_NAME) + " not found");
    const wasm_runtime::LoadedModule loaded = wasm_runtime::load_module(*path);
    return WasmLibrary(wasm_runtime::instantiate(loaded.module, *loaded.linker));
}

plugin::PluginFailure failure_of(wasm_engine::BoundExceeded::Reason reason) {
    switch (reason) {
        case wasm_engine::BoundExceeded::Reason::Memory: return plugin::PluginFailure::MemoryLimit;
        case wasm_engine::BoundExceeded::Reason::Cancelled: return plugin::PluginFailure::Cancelled;
        case wasm_engine::BoundExceeded::Reason::Steps:
        case wasm_engine::BoundExceeded::Reason::Deadline: break;
    }
    return plugin::PluginFailure::TimeLimit;
}

}  // namespace kvr::plugin_wasm
