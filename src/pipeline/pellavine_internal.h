#pragma once
// What the two Pellavine estimator streams share: their own instance of the kit module with the exports they
// call resolved once, allocation that refuses a 0 answer, sample buffers that grow to the longest block, and
// the input checks every chunk runs before anything reaches the instance. One thread at a time.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/audio_block.h"
#include "plugins/plugin_wasm.h"

namespace kvr::streaming::detail {

class EngineInstance {
public:
    // Opens a fresh instance of the shipped kit module (PluginError when it is missing or not a module).
    EngineInstance();
    // Runs the engine in `lib` (tests hand in an instance they set up first).
    explicit EngineInstance(plugin_wasm::WasmLibrary lib);

    // The export `name`, resolved now (MissingExportError when the module lacks it).
    wasm_engine::Func func(std::string_view name) const;
    // The export `name` when the module has it.
    std::optional<wasm_engine::Func> find_func(std::string_view name) const;
    // Calls `f`, each number converted to the export's declared parameter type; the i32 result or 0.
    static std::int32_t call(const wasm_engine::Func& f, std::initializer_list<double> args);

    // kvblock_malloc; a 0 answer throws UserError naming the size, before anything is written there.
    std::uint32_t malloc_checked(std::uint32_t size) const;
    void free(std::uint32_t address) const;
    // Frees `address` when it is not 0 and sets it to 0, ignoring any failure.
    void free_quietly(std::uint32_t& address) const noexcept;

    void write(std::uint32_t address, std::span<const float> samples) const;
    // The three little-endian float32 at address, +4 and +8.
    std::array<float, 3> read_reading(std::uint32_t address) const;

    const plugin_wasm::WasmLibrary& lib() const { return lib_; }

    // The per-chunk exports of the stream's engine, resolved once at construction; absent when the module
    // lacks them (the chunk then fails with MissingExportError naming them).
    std::optional<wasm_engine::Func> batch, get_doa;
    // Calls a per-chunk export resolved above, or fails naming it.
    static void call_resolved(const std::optional<wasm_engine::Func>& f, std::string_view name,
                              std::initializer_list<double> args);

private:
    plugin_wasm::WasmLibrary lib_;
    wasm_engine::Memory memory_;
    wasm_engine::Func malloc_;
    wasm_engine::Func free_;
};

// Makes the buffers hold n samples each: nothing when n <= max_n; else frees the old ones in order (each set
// to 0 as it goes), allocates n * 4 bytes for each in order and sets max_n to n.
void ensure_capacity(const EngineInstance& instance, std::span<std::uint32_t> buffers, std::size_t& max_n,
                     std::size_t n);

// The blocks as float32 columns, checked in order: each one-dimensional (as_float32_1d with `algo` and its
// name), all of one length (else AlgoInputError `same_length`), and every sample finite (else AlgoInputError
// "{algo}: {name} holds NaN or infinite samples.").
std::vector<std::span<const float>> checked_columns(std::string_view algo, std::span<const std::string_view> names,
                                                    std::span<const dsp::AudioView* const> blocks,
                                                    const std::string& same_length);

// min(hi, max(lo, v)) with a NaN v giving lo.
double clamp_reading(double v, double lo, double hi);

}  // namespace kvr::streaming::detail
