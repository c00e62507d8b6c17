#include "doa/doa_engine.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <numeric>
#include <string>
#include <utility>

#include "common/diagnostics.h"
#include "common/errors.h"
#include "doa/doa_engine_internal.h"
#include "plugins/wasm_runtime.h"

namespace kvr::doa_engine {

namespace {

using plugin_wasm::WasmLibrary;
using wasm_engine::Val;

constexpr std::string_view MIC_GEOMETRY_EXPORT = "kvblock_spaced_cardioids_doa_set_mic_geometry";
constexpr std::string_view PROCESS_EXPORT = "kvblock_spaced_cardioids_doa_process_block";
constexpr std::array<std::pair<std::string_view, int>, 2> GRID_IDS{{{"halfsphere", 0}, {"ring", 1}}};
constexpr int DEFAULT_GRID_ID = 0;

std::string single_quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::int32_t result_i32(const std::vector<Val>& results) { return results.empty() ? 0 : results[0].as_i32(); }

std::uint32_t result_u32(const std::vector<Val>& results) { return results.empty() ? 0 : results[0].as_u32(); }

void call(const WasmLibrary& lib, std::string_view name, std::initializer_list<double> args) {
    lib.call_numbers(name, std::span<const double>(args.begin(), args.size()));
}

std::vector<Val> call_result(const WasmLibrary& lib, std::string_view name, std::initializer_list<double> args) {
    return lib.call_numbers(name, std::span<const double>(args.begin(), args.size()));
}

// kvblock_malloc through `lib`; a 0 answer throws DoaEngineError naming the size.
std::uint32_t module_malloc(const WasmLibrary& lib, std::uint32_t size) {
    const std::uint32_t address = result_u32(call_result(lib, "kvblock_malloc", {static_cast<double>(size)}));
    if (address == 0)
        throw DoaEngineError("kvblock_malloc(" + std::to_string(size) +
                             ") returned 0: the DoA engine's instance is out of memory.");
    return address;
}

void module_free_quietly(const WasmLibrary& lib, std::uint32_t address) noexcept {
    try {
        call(lib, "kvblock_free", {static_cast<double>(address)});
    } catch (...) {}
}

std::string columns_text(const std::vector<int>& cols) {
    std::string text = "[";
    for (std::size_t i = 0; i < cols.size(); ++i) text += (i ? ", " : "") + std::to_string(cols[i]);
    return text + "]";
}

std::string dims_text(const HopView& hop) {
    if (hop.ndim == 1) return "(" + std::to_string(hop.cols) + ")";
    return "(" + std::to_string(hop.rows) + ", " + std::to_string(hop.cols) + ")";
}

// Step 7 of construction: warns when the engine's configuration record disagrees with the feed. Best effort.
void check_engine_config(const WasmLibrary& lib, int feed_width) noexcept {
    std::uint32_t cfg = 0;
    try {
        cfg = result_u32(call_result(lib, "kvblock_malloc", {double(detail::CONFIG_SIZE)}));
        if (cfg == 0) return;  // nothing to read into; the check is best effort
        if (result_i32(call_result(lib, "kvblock_spaced_cardioids_doa_get_config", {double(cfg)})) == 0) {
            const wasm_engine::Memory memory = lib.memory();
            const std::uint32_t width = memory.read_u32(cfg), hop = memory.read_u32(cfg + 8);
            if (width != static_cast<std::uint32_t>(feed_width) || hop != HOP_SIZE)
                diagnostic("[doa-engine] WARNING: wasm module reports n_input_channels=" + std::to_string(width) +
                           " hop=" + std::to_string(hop) + ", this build assumes " + std::to_string(feed_width) + "/" +
                           std::to_string(HOP_SIZE));
        }
    } catch (...) {}
    if (cfg != 0) module_free_quietly(lib, cfg);
}

bool all_finite(const float* row, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(row[i])) return false;
    return true;
}

}  // namespace

// ---- detail ---------------------------------------------------------------------------------------------------

void detail::require_export(const WasmLibrary& lib, std::string_view name, std::string_view what) {
    if (lib.has_export(name)) return;
    throw DoaEngineError("This build of kvblock_vantrel_kits.kvp2 has no " + std::string(name) + "(), so " +
                         std::string(what) + " can't be used. Rebuild it with 'build.bat wasm'.");
}

void detail::push_mic_geometry(const WasmLibrary& lib, const std::vector<MicRecord>& mics, const std::vector<int>& cols,
                               int n_in) {
    require_export(lib, MIC_GEOMETRY_EXPORT, "the mic geometry");
    std::vector<float> description;
    description.reserve(mics.size() * 7);
    for (const MicRecord& m : mics) {
        for (double v :
             {m.x_mm / 1000.0, m.y_mm / 1000.0, m.z_mm / 1000.0, m.dx, m.dy, m.dz, static_cast<double>(m.pattern)})
            description.push_back(static_cast<float>(v));
    }
    std::vector<std::uint32_t> columns(cols.begin(), cols.end());
    std::uint32_t desc_buf = 0, col_buf = 0;
    std::int32_t status = 0;
    try {
        desc_buf = module_malloc(lib, static_cast<std::uint32_t>(28 * mics.size()));
        col_buf = module_malloc(lib, static_cast<std::uint32_t>(4 * cols.size()));
        const wasm_engine::Memory memory = lib.memory();
        memory.write_f32s(desc_buf, description);
        memory.write(col_buf, std::span(reinterpret_cast<const std::uint8_t*>(columns.data()), 4 * columns.size()));
        status = result_i32(call_result(lib, MIC_GEOMETRY_EXPORT,
                                        {double(desc_buf), double(col_buf), double(mics.size()), double(n_in)}));
    } catch (...) {
        if (desc_buf) module_free_quietly(lib, desc_buf);
        if (col_buf) module_free_quietly(lib, col_buf);
        throw;
    }
    call(lib, "kvblock_free", {double(desc_buf)});
    call(lib, "kvblock_free", {double(col_buf)});
    if (status != 0)
        throw DoaEngineError("kvblock rejected the array geometry (" + std::to_string(mics.size()) + " mics, columns " +
                             columns_text(cols) + ", " + std::to_string(n_in) + " input channels).");
}

bool detail::module_exports(std::string_view name) {
    try {
        const auto path = plugin_wasm::bundled_kvblock_wasm();
        if (!path) return false;
        const wasm_runtime::LoadedModule loaded = wasm_runtime::load_module(*path);
        return loaded.module->find_export(name) != nullptr;
    } catch (...) {
        return false;
    }
}

bool ring_search_available() { return detail::module_exports(SEARCH_GRID_EXPORT); }

bool hold_available() { return detail::module_exports(HOLD_EXPORT); }

// ---- the tracker ----------------------------------------------------------------------------------------------

// What a hop needs, resolved once at construction: the process export (absent when the module lacks it, so
// that the hop fails with the runtime's missing-export error), the memory and the three block addresses.
struct FerrantDoaEngine::Hot {
    std::optional<wasm_engine::Func> process;
    std::optional<wasm_engine::Memory> memory;
};

FerrantDoaEngine::FerrantDoaEngine(bool vad, std::optional<EngineSpec> spec)
    : FerrantDoaEngine(vad, std::move(spec), [] { return plugin_wasm::open_bundled_instance(); }) {}

FerrantDoaEngine::FerrantDoaEngine(bool vad, std::optional<EngineSpec> spec, const InstanceOpener& open_instance)
    : spec_(std::make_shared<const EngineSpec>(spec ? std::move(*spec) : DEFAULT_SPEC)), hot_(std::make_unique<Hot>()) {
    construct(vad, open_instance);
}

FerrantDoaEngine::~FerrantDoaEngine() { close(); }

std::uint32_t FerrantDoaEngine::checked_malloc(std::uint32_t size) { return module_malloc(*lib_, size); }

void FerrantDoaEngine::construct(bool vad, const InstanceOpener& open_instance) {
    const std::shared_ptr<const EngineSpec> spec = spec_.load();
    const bool known = std::find(KNOWN_ARRAYS.begin(), KNOWN_ARRAYS.end(), spec->array()) != KNOWN_ARRAYS.end();
    if (!known || (spec->is_generic() && (!spec->mics() || spec->mics()->empty())))
        throw DoaEngineError("Unknown DoA array " + single_quoted(spec->array()) + ".");
    try {
        lib_.emplace(open_instance());
    } catch (const plugin::PluginError& e) {
        std::throw_with_nested(DoaEngineError(e.what()));
    }
    const WasmLibrary& lib = *lib_;
    feed_width_ = spec->feed_channels();
    try {
        if (spec->is_generic()) {
            std::vector<int> cols(spec->mics()->size());
            std::iota(cols.begin(), cols.end(), 0);
            detail::push_mic_geometry(lib, *spec->mics(), spec->mic_columns().value_or(cols), feed_width_);
            if (spec->sound_speed_mps() && *spec->sound_speed_mps() != 0.0) {
                detail::require_export(lib, SOUND_SPEED_EXPORT, "the speed of sound");
                call(lib, SOUND_SPEED_EXPORT, {*spec->sound_speed_mps()});
            }
        } else {
            auto [h, v] = array_default_spacing(spec->array());
            if (spec->h_mm() && *spec->h_mm() > 0) h = *spec->h_mm();
            if (spec->v_mm() && *spec->v_mm() > 0) v = *spec->v_mm();
            detail::push_mic_geometry(lib, board_mics(spec->array(), h, v),
                                      std::vector<int>(detail::ENGINE_Y_ROWS.begin(), detail::ENGINE_Y_ROWS.end()),
                                      N_INPUT_CHANNELS);
        }
        check_engine_config(lib, feed_width_);

        const std::string& model = spec->model();
        const std::uint32_t name_buf = checked_malloc(static_cast<std::uint32_t>(model.size() + 1));
        try {
            for (unsigned char c : model)
                if (c > 0x7F)
                    throw InvalidValueError("The rnnoise model name " + single_quoted(model) + " is not ASCII.");
            std::vector<std::uint8_t> bytes(model.begin(), model.end());
            bytes.push_back(0);
            lib.memory().write(name_buf, bytes);
            blob_ = result_u32(call_result(lib, "rnnoise_model_from_file_name_bin_heavy", {double(name_buf)}));
        } catch (...) {
            module_free_quietly(lib, name_buf);
            throw;
        }
        call(lib, "kvblock_free", {double(name_buf)});
        if (blob_ == 0) throw DoaEngineError("Couldn't load the rnnoise model " + single_quoted(model) + ".");

        const auto grid = std::find_if(GRID_IDS.begin(), GRID_IDS.end(),
                                       [&](const auto& g) { return g.first == spec->search_grid(); });
        if (grid == GRID_IDS.end())
            throw DoaEngineError("Unknown DoA search grid " + single_quoted(spec->search_grid()) + ".");
        const int points = spec->grid_points().value_or(0);
        if (grid->second != DEFAULT_GRID_ID || points != 0) {
            detail::require_export(lib, SEARCH_GRID_EXPORT, "a custom DoA search grid");
            call(lib, SEARCH_GRID_EXPORT, {double(grid->second), double(points)});
        }

        const std::uint32_t handle =
            result_u32(call_result(lib, "kvblock_spaced_cardioids_doa_create_v3", {double(blob_)}));
        doa_.store(handle);
        if (handle == 0) throw DoaEngineError("Couldn't create the DoA engine.");
        if (spec->tracked_source_rate())
            call(lib, "kvblock_spaced_cardioids_doa_set_tracked_source_rate",
                 {double(handle), *spec->tracked_source_rate()});
        if (spec->hold_latency_s() > 0) {
            detail::require_export(lib, HOLD_EXPORT, "Hold");
            call(lib, HOLD_EXPORT, {double(handle), spec->hold_latency_s()});
        }

        sig_buf_ = checked_malloc(static_cast<std::uint32_t>(feed_width_ * HOP_SIZE * 4));
        tracks_buf_ = checked_malloc(N_TRACKS * detail::TRACK_SIZE);
        dirs_buf_ = checked_malloc(N_DIRECTIONS * detail::DIRECTION_SIZE);
        hot_->process = lib.exports().find_func(PROCESS_EXPORT);
        hot_->memory = lib.memory();
        set_vad(vad);
    } catch (...) {
        // Sound form: a half-built tracker gives back what it made in its instance before the failure leaves.
        close_locked();
        throw;
    }
}

void FerrantDoaEngine::set_vad(bool on) {
    std::lock_guard guard(lock_);
    const std::uint32_t handle = doa_.load();
    if (handle == 0) return;
    call(*lib_, "kvblock_spaced_cardioids_doa_set_bypass_mask", {double(handle), on ? 0.0 : 1.0});
}

void FerrantDoaEngine::set_tracked_source_rate(double rate) {
    {
        std::lock_guard guard(lock_);
        const std::uint32_t handle = doa_.load();
        if (handle == 0) return;
        call(*lib_, "kvblock_spaced_cardioids_doa_set_tracked_source_rate", {double(handle), rate});
    }
    EngineSpec::Fields f = spec_.load()->fields();
    f.tracked_source_rate = rate;
    spec_.store(std::make_shared<const EngineSpec>(std::move(f)));
}

void FerrantDoaEngine::set_hold_latency(double latency_s) {
    const double hold = EngineSpec::clamp_hold(latency_s);
    {
        std::lock_guard guard(lock_);
        const std::uint32_t handle = doa_.load();
        if (handle == 0) return;
        if (lib_->has_export(HOLD_EXPORT))
            call(*lib_, HOLD_EXPORT, {double(handle), hold});
        else if (hold > 0)
            detail::require_export(*lib_, HOLD_EXPORT, "Hold");
    }
    EngineSpec::Fields f = spec_.load()->fields();
    f.hold_latency_s = hold;
    spec_.store(std::make_shared<const EngineSpec>(std::move(f)));
}

void FerrantDoaEngine::close() {
    std::lock_guard guard(lock_);
    close_locked();
}

void FerrantDoaEngine::close_locked() noexcept {
    if (!lib_) return;
    const WasmLibrary& lib = *lib_;
    const auto quietly = [&](std::string_view name, std::uint32_t& address) {
        if (address == 0) return;
        try {
            call(lib, name, {double(address)});
        } catch (...) {}
        address = 0;
    };
    std::uint32_t handle = doa_.load();
    quietly("kvblock_spaced_cardioids_doa_destroy", handle);
    doa_.store(0);
    quietly("rnnoise_model_free_heavy", blob_);
    quietly("kvblock_free", sig_buf_);
    quietly("kvblock_free", tracks_buf_);
    quietly("kvblock_free", dirs_buf_);
}

namespace {

// The rows of `hop` the tracker reads, in feed order, and the feed row each lands on (-1 for none).
struct FeedPlan {
    std::array<std::pair<std::size_t, int>, 64> rows{};
    std::size_t count = 0;
};

FeedPlan feed_plan(const HopView& hop, const EngineSpec& spec, int feed_width) {
    FeedPlan plan;
    const auto& cols = spec.input_cols();
    if (spec.is_generic() || !cols || cols->empty()) {
        for (int r = 0; r < feed_width && plan.count < plan.rows.size(); ++r) plan.rows[plan.count++] = {r, r};
        return plan;
    }
    const std::size_t pairs = std::min(cols->size(), detail::ENGINE_Y_ROWS.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        const long long c = (*cols)[i];  // a negative column counts from the last row
        plan.rows[plan.count++] = {static_cast<std::size_t>(c < 0 ? c + static_cast<long long>(hop.rows) : c),
                                   detail::ENGINE_Y_ROWS[i]};
    }
    return plan;
}

// Writes the planned rows times `gain` into the feed block in place; rows no mic reads stay zero.
struct FeedWrite {
    const HopView* hop;
    const FeedPlan* plan;
    float gain;
    bool scatter;
    void operator()(std::span<float> feed) const {
        if (scatter) std::fill(feed.begin(), feed.end(), 0.0f);
        for (std::size_t k = 0; k < plan->count; ++k) {
            const float* src = hop->data + plan->rows[k].first * hop->stride();
            float* dst = feed.data() + static_cast<std::size_t>(plan->rows[k].second) * HOP_SIZE;
            for (int i = 0; i < HOP_SIZE; ++i) dst[i] = src[i] * gain;
        }
    }
};

}  // namespace

TrackSet FerrantDoaEngine::process_hop(const HopView& hop, double gain) {
    if (doa_.load() == 0) return {};
    if (hop.ndim != 2 || hop.cols != HOP_SIZE)
        throw InvalidValueError("hop must be (n_channels, " + std::to_string(HOP_SIZE) + "), got " + dims_text(hop));
    const std::shared_ptr<const EngineSpec> spec = spec_.load();
    const int need = spec->min_channels();
    if (hop.rows < static_cast<std::size_t>(need))
        throw InvalidValueError("DoA needs " + std::to_string(need) + " channels, got " + std::to_string(hop.rows));
    const FeedPlan plan = feed_plan(hop, *spec, feed_width_);
    // Sound form: a NaN or infinity would enter the engine's recursive state and spoil every later hop.
    for (std::size_t k = 0; k < plan.count; ++k)
        if (!all_finite(hop.data + plan.rows[k].first * hop.stride(), HOP_SIZE))
            throw InvalidValueError("hop row " + std::to_string(plan.rows[k].first) +
                                    " holds NaN or infinite samples.");

    std::array<std::uint8_t, N_TRACKS * detail::TRACK_SIZE> raw{};
    {
        std::lock_guard guard(lock_);
        const std::uint32_t handle = doa_.load();
        if (handle == 0) return {};
        if (!hot_->process) throw plugin_wasm::MissingExportError(std::string(PROCESS_EXPORT));
        const bool scatter = !spec->is_generic() && spec->input_cols() && !spec->input_cols()->empty();
        const FeedWrite write{&hop, &plan, static_cast<float>(gain), scatter};
        hot_->memory->with_f32s(sig_buf_, static_cast<std::size_t>(feed_width_) * HOP_SIZE,
                                [w = &write](std::span<float> feed) { (*w)(feed); });
        const std::array<Val, 4> args{Val::u32(handle), Val::u32(sig_buf_), Val::u32(tracks_buf_), Val::u32(dirs_buf_)};
        hot_->process->call(args);
        hot_->memory->read(tracks_buf_, raw);
    }
    const bool ring = spec->search_grid() == "ring";
    TrackSet tracks;
    for (int s = 0; s < N_TRACKS; ++s) {
        DoaTrack t;
        std::memcpy(&t, raw.data() + s * detail::TRACK_SIZE, 4 * sizeof(float));
        if (ring && t.z < 0) t.z = -t.z;
        tracks.push_back(t);
    }
    return tracks;
}

}  // namespace kvr::doa_engine
