// The kit module's export list: every named export the DoA engines call (with the function type the host
// marshals its arguments by), and exactly one interface accessor per built-in kit mode and template.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "kit_module_support.h"
#include "plugins/wasm_runtime.h"

namespace kvr::kit_module_test {
namespace {

using wasm_engine::ExternKind;

struct NamedExport {
    const char* name;
    ExternKind kind;
    const char* type;  // FuncType::to_string() of a function export
};

// Everything the host reaches by name: the runtime's required exports, block allocation, the spaced-cardioid
// tracker, the four-capsule Pellavine engine with its DoA bridge and the planar three-capsule engine.
const NamedExport NAMED_EXPORTS[] = {
    {"memory", ExternKind::Memory, ""},
    {"__indirect_function_table", ExternKind::Table, ""},
    {"calloc", ExternKind::Func, "(i32, i32) -> (i32)"},
    {"free", ExternKind::Func, "(i32) -> ()"},
    {"malloc", ExternKind::Func, "(i32) -> (i32)"},
    {"_initialize", ExternKind::Func, "() -> ()"},
    {"kvblock_malloc", ExternKind::Func, "(i32) -> (i32)"},
    {"kvblock_free", ExternKind::Func, "(i32) -> ()"},
    // Tracker.
    {"kvblock_spaced_cardioids_doa_set_mic_geometry", ExternKind::Func, "(i32, i32, i32, i32) -> (i32)"},
    {"kvblock_spaced_cardioids_doa_set_sound_speed", ExternKind::Func, "(f32) -> ()"},
    {"kvblock_spaced_cardioids_doa_get_config", ExternKind::Func, "(i32) -> (i32)"},
    {"rnnoise_model_from_file_name_bin_heavy", ExternKind::Func, "(i32) -> (i32)"},
    {"kvblock_spaced_cardioids_doa_set_search_grid", ExternKind::Func, "(i32, i32) -> ()"},
    {"kvblock_spaced_cardioids_doa_create_v3", ExternKind::Func, "(i32) -> (i32)"},
    {"kvblock_spaced_cardioids_doa_set_tracked_source_rate", ExternKind::Func, "(i32, f32) -> ()"},
    {"kvblock_spaced_cardioids_doa_set_hold_latency", ExternKind::Func, "(i32, f32) -> ()"},
    {"kvblock_spaced_cardioids_doa_set_bypass_mask", ExternKind::Func, "(i32, i32) -> ()"},
    {"kvblock_spaced_cardioids_doa_process_block", ExternKind::Func, "(i32, i32, i32, i32) -> (i32)"},
    {"kvblock_spaced_cardioids_doa_destroy", ExternKind::Func, "(i32) -> ()"},
    {"rnnoise_model_free_heavy", ExternKind::Func, "(i32) -> ()"},
    // Four-capsule Pellavine engine and its DoA bridge.
    {"kvblock_rnnoise_heavy_4ch_gorvith_struct_size", ExternKind::Func, "() -> (i32)"},
    {"kvblock_rnnoise_heavy_4ch_gorvith_create", ExternKind::Func, "(i32, i32) -> (i32)"},
    {"kvblock_rnnoise_heavy_4ch_gorvith_init_parameters", ExternKind::Func, "(i32) -> ()"},
    {"kvblock_rnnoise_heavy_4ch_gorvith_set_agc_off", ExternKind::Func, "(i32) -> ()"},
    {"kvblock_rnnoise_heavy_4ch_gorvith_set_denoising_off", ExternKind::Func, "(i32) -> ()"},
    {"kvblock_rnnoise_heavy_4ch_gorvith_set_wide_mode", ExternKind::Func, "(i32) -> ()"},
    {"kvblock_rnnoise_heavy_4ch_gorvith_set_hifi_adaptive_algorithm_off", ExternKind::Func, "(i32) -> ()"},
    {"kvblock_vantrel_kits_doa_configure", ExternKind::Func, "(i32, i32, i32, i32, i32, i32, i32, i32, i32) -> ()"},
    {"kvblock_vantrel_kits_doa_process_batch_no_output", ExternKind::Func,
     "(i32, i32, i32, i32, i32, i32, f32, f32) -> ()"},
    {"kvblock_vantrel_kits_doa_get_doa", ExternKind::Func, "(i32, i32, i32, i32) -> ()"},
    {"kvblock_rnnoise_heavy_4ch_gorvith_destroy", ExternKind::Func, "(i32) -> ()"},
    // Planar three-capsule engine.
    {"kvblock_vantrel_kits_doa_light_struct_size", ExternKind::Func, "() -> (i32)"},
    {"kvblock_vantrel_kits_doa_light_create", ExternKind::Func, "(i32) -> (i32)"},
    {"kvblock_vantrel_kits_doa_light_process_batch_no_output", ExternKind::Func,
     "(i32, i32, i32, i32, i32, f32) -> ()"},
    {"kvblock_vantrel_kits_doa_light_get_doa", ExternKind::Func, "(i32, i32, i32, i32) -> ()"},
};

const wasm_engine::ExportDesc* export_named(const std::string& name) {
    return wasm_runtime::load_module(module_path()).module->find_export(name);
}

TEST(KitModuleExports, EveryNamedDoaExportExistsWithItsCallType) {
    EXPECT_EQ(std::size(NAMED_EXPORTS), 6u + 2u + 12u + 11u + 4u);
    for (const NamedExport& e : NAMED_EXPORTS) {
        const wasm_engine::ExportDesc* d = export_named(e.name);
        ASSERT_NE(d, nullptr) << "missing export " << e.name;
        EXPECT_EQ(d->kind, e.kind) << e.name;
        if (e.kind == ExternKind::Func) {
            ASSERT_TRUE(d->func_type.has_value()) << e.name;
            EXPECT_EQ(d->func_type->to_string(), e.type) << e.name;
        }
    }
}

// The accessor names of the built-in kits (one per mode, numbered from 00) and of the templates.
std::set<std::string> expected_accessors() {
    const std::pair<const char*, int> kits[] = {{"corvane", 17},       {"pellavine", 5}, {"qm400", 7},   {"qm410", 6},
                                                {"qm410_aec", 1},      {"qr900_w", 6},   {"lisktor", 5}, {"orv", 10},
                                                {"nimbrel", 43},       {"ebrel", 2},     {"ostrel", 5},  {"drasken", 4},
                                                {"drasken_ceiling", 5}};
    std::set<std::string> names;
    char buf[96];
    for (const auto& [kit, modes] : kits)
        for (int nn = 0; nn < modes; ++nn) {
            std::snprintf(buf, sizeof buf, "kvblock_%s_%02d_get_abi_interface", kit, nn);
            names.insert(buf);
        }
    for (int m : {2, 3, 4, 6, 8}) names.insert("kvblock_gb_m" + std::to_string(m) + "_get_abi_interface");
    for (int n = 3; n <= 16; ++n)
        for (int k = 0; k < 4; ++k) {
            std::snprintf(buf, sizeof buf, "kvblock_doa_array_m%02d_%d_get_abi_interface", n, k);
            names.insert(buf);
        }
    return names;
}

TEST(KitModuleExports, OnlyTheInterfaceAccessorsMentionGetAbiInterface) {
    const std::set<std::string> expected = expected_accessors();
    EXPECT_EQ(expected.size(), 116u + 5u + 56u);
    std::set<std::string> found;
    for (const auto& e : wasm_runtime::load_module(module_path()).module->exports())
        if (e.name.find("get_abi_interface") != std::string::npos) {
            found.insert(e.name);
            EXPECT_EQ(e.kind, ExternKind::Func) << e.name;
        }
    for (const std::string& n : found) EXPECT_TRUE(expected.count(n)) << "unexpected accessor export " << n;
    for (const std::string& n : expected) EXPECT_TRUE(found.count(n)) << "missing accessor export " << n;
    // The runtime makes one interface from each of them.
    EXPECT_EQ(interfaces().size(), found.size());
}

}  // namespace
}  // namespace kvr::kit_module_test
