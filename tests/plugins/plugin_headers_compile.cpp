// The WebAssembly plugin header compiles on its own (it comes first), and the vantrel-kit ABI header agrees
// with the host's constants and native layout (its own static asserts check the offsets).
#include "plugins/plugin_wasm.h"

#include <gtest/gtest.h>

#include "kvblock_abi_interface.h"
#include "plugins/plugin_wasm_internal.h"

namespace {

TEST(PluginAbiHeader, AgreesWithTheHostConstants) {
    EXPECT_EQ(ABI_INTERFACE_MAGIC, kvr::plugin_wasm::ABI_MAGIC);
    EXPECT_EQ(KVBLOCK_ABI_RESERVED_BYTES, kvr::plugin_wasm::ABI_RESERVED_BYTES);
    EXPECT_EQ(KVBLOCK_ABI_INTERFACE_CHANNEL_INVALID, 15u);
    EXPECT_EQ(BLOB_TYPE_ZIZ_CALIB, 1);
    EXPECT_EQ(BLOB_TYPE_BIQUADS, 2);
    EXPECT_EQ(sizeof(abi_interface_t), 4224u);  // the native record: 128 known bytes and the reserved tail
    // Channel-map helpers: the given positions, 0xF after them.
    EXPECT_EQ(KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 1), 0xFFFFFFFFFFFFFF10ull);
    EXPECT_EQ(KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_4(15, 15, 0, 1), 0xFFFFFFFFFFFF10FFull);
    EXPECT_EQ(KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
              0xFEDCBA9876543210ull);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(kvr::plugin_abi::map_nibble(KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_3(7, 8, 9), i), i < 3 ? 7 + i : 15);
}

}  // namespace
