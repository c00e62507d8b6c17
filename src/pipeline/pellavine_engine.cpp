#include <cmath>
#include <cstring>

#include "common/errors.h"
#include "pipeline/pellavine_internal.h"
#include "pipeline/streaming_errors.h"

namespace kvr::streaming::detail {

using wasm_engine::Val;

EngineInstance::EngineInstance() : EngineInstance(plugin_wasm::open_bundled_instance()) {}

EngineInstance::EngineInstance(plugin_wasm::WasmLibrary lib)
    : lib_(std::move(lib)), memory_(lib_.memory()), malloc_(func("kvblock_malloc")), free_(func("kvblock_free")) {}

wasm_engine::Func EngineInstance::func(std::string_view name) const {
    if (auto f = find_func(name)) return *f;
    throw plugin_wasm::MissingExportError(std::string(name));
}

std::optional<wasm_engine::Func> EngineInstance::find_func(std::string_view name) const {
    return lib_.exports().find_func(name);
}

std::int32_t EngineInstance::call(const wasm_engine::Func& f, std::initializer_list<double> args) {
    const auto& types = f.type().params;
    std::array<Val, 12> vals{Val::i32(0), Val::i32(0), Val::i32(0), Val::i32(0), Val::i32(0), Val::i32(0),
                             Val::i32(0), Val::i32(0), Val::i32(0), Val::i32(0), Val::i32(0), Val::i32(0)};
    std::size_t i = 0;
    for (double a : args) {
        if (i >= vals.size()) break;
        const auto type = i < types.size() ? types[i] : wasm_engine::ValType::I32;
        switch (type) {
            case wasm_engine::ValType::F32: vals[i] = Val::f32(static_cast<float>(a)); break;
            case wasm_engine::ValType::F64: vals[i] = Val::f64(a); break;
            case wasm_engine::ValType::I64: vals[i] = Val::i64(static_cast<std::int64_t>(std::trunc(a))); break;
            default: vals[i] = Val::u32(static_cast<std::uint32_t>(static_cast<std::int64_t>(std::trunc(a)))); break;
        }
        ++i;
    }
    const std::vector<Val> results = f.call(std::span<const Val>(vals.data(), i));
    return results.empty() || results[0].type() != wasm_engine::ValType::I32 ? 0 : results[0].as_i32();
}

void EngineInstance::call_resolved(const std::optional<wasm_engine::Func>& f, std::string_view name,
                                   std::initializer_list<double> args) {
    if (!f) throw plugin_wasm::MissingExportError(std::string(name));
    call(*f, args);
}

std::uint32_t EngineInstance::malloc_checked(std::uint32_t size) const {
    const auto address = static_cast<std::uint32_t>(call(malloc_, {static_cast<double>(size)}));
    if (address == 0)
        throw UserError("kvblock_malloc(" + std::to_string(size) +
                        ") returned 0: the Pellavine DoA engine's instance is out of memory.");
    return address;
}

void EngineInstance::free(std::uint32_t address) const { call(free_, {static_cast<double>(address)}); }

void EngineInstance::free_quietly(std::uint32_t& address) const noexcept {
    if (address == 0) return;
    try {
        free(address);
    } catch (...) {}
    address = 0;
}

void EngineInstance::write(std::uint32_t address, std::span<const float> samples) const {
    memory_.write_f32s(address, samples);
}

std::array<float, 3> EngineInstance::read_reading(std::uint32_t address) const {
    std::array<std::uint8_t, 12> raw{};
    memory_.read(address, raw);
    std::array<float, 3> out{};
    std::memcpy(out.data(), raw.data(), raw.size());  // little-endian, as the host
    return out;
}

void ensure_capacity(const EngineInstance& instance, std::span<std::uint32_t> buffers, std::size_t& max_n,
                     std::size_t n) {
    if (n <= max_n) return;
    for (std::uint32_t& b : buffers)
        if (b != 0) {
            instance.free(b);
            b = 0;
        }
    max_n = 0;
    for (std::uint32_t& b : buffers) b = instance.malloc_checked(static_cast<std::uint32_t>(n * 4));
    max_n = n;
}

std::vector<std::span<const float>> checked_columns(std::string_view algo, std::span<const std::string_view> names,
                                                    std::span<const dsp::AudioView* const> blocks,
                                                    const std::string& same_length) {
    std::vector<std::span<const float>> columns;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i])
            throw AlgoInputError(std::string(algo) + ": " + std::string(names[i]) + " must be 1-D; got 0-D.");
        columns.push_back(as_float32_1d(*blocks[i], algo, names[i]));
    }
    for (const auto& c : columns)
        if (c.size() != columns.front().size()) throw AlgoInputError(same_length);
    // Sound form: the engines' smoothed state is recursive, so one NaN or infinity would spoil every later
    // reading; such a block is refused like any other unusable input, before anything is written.
    for (std::size_t i = 0; i < columns.size(); ++i)
        for (float v : columns[i])
            if (!std::isfinite(v))
                throw AlgoInputError(std::string(algo) + ": " + std::string(names[i]) +
                                     " holds NaN or infinite samples.");
    return columns;
}

double clamp_reading(double v, double lo, double hi) { return std::min(hi, std::max(lo, v)); }

}  // namespace kvr::streaming::detail
