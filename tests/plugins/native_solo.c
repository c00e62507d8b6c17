/*
 * Native test plugin with exactly one accessor, named plainly "get_abi_interface": MULTI, 1 in / 1 out,
 * block 16, output = input + 1.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "kvblock_abi_interface.h"

static const char* solo_version(void) { return "solo-2.0"; }
static int solo_create(void** inst, uint32_t sr, uint16_t* bs) {
    (void)sr;
    *inst = malloc(1);
    *bs = 16;
    return 0;
}
static void solo_process(void* inst, const float* in, float* out) {
    (void)inst;
    for (int f = 0; f < 16; ++f) out[f] = in[f] + 1.0f;
}
static void solo_destroy(void* inst) { free(inst); }

__attribute__((visibility("default"))) abi_interface_t get_abi_interface(void) {
    abi_interface_t r;
    memset(&r, 0, sizeof r);
    r.dll_magic = ABI_INTERFACE_MAGIC;
    r.group_name = "Solo";
    r.name = "Plus one";
    r.abi_version = 3;
    r.nb_algo_inputs = 1;
    r.nb_algo_outputs = 1;
    r.sample_rates = KVBLOCK_ABI_SR_ALL;
    r.instance = KVBLOCK_ABI_INSTANCE_MULTI;
    r.torvu_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_1(0);
    r.wav_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_1(0);
    r.audiodev_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_1(0);
    r.loopback_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID;
    r.create = solo_create;
    r.process_block = solo_process;
    r.destroy = solo_destroy;
    r.version = solo_version;
    return r;
}
