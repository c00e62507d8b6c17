/*
 * The well-formed interface the test fixtures start from (WebAssembly and native): MULTI, interleaved, ABI
 * version 3, 1 in / 1 out, block BASE_BLOCK, copies its input. Each fixture file passes its own texts (the
 * native ones carry spaces the host must trim).
 */
#ifndef FIXTURE_BASE_H
#define FIXTURE_BASE_H

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "kvblock_abi_interface.h"

#define BASE_BLOCK 8

static int base_create(void **inst, uint32_t sr, uint16_t *bs) {
    (void)sr;
    *inst = malloc(16);
    *bs = BASE_BLOCK;
    return 0;
}
static void base_process(void *inst, const float *in, float *out) {
    (void)inst;
    memcpy(out, in, BASE_BLOCK * sizeof(float));
}
static void base_destroy(void *inst) { free(inst); }

static abi_interface_t fixture_base(const char *group, const char *const *out_names, abi_version_fn version) {
    abi_interface_t r;
    memset(&r, 0, sizeof r);
    r.dll_magic = ABI_INTERFACE_MAGIC;
    r.group_name = group;
    r.name = "Base";
    r.abi_version = 3;
    r.nb_algo_inputs = 1;
    r.nb_algo_outputs = 1;
    r.sample_ordering = KVBLOCK_ABI_ORDER_INTERLEAVED;
    r.sample_rates = KVBLOCK_ABI_SR_ALL;
    r.output_mode = KVBLOCK_ABI_OUTPUT_MODE_MONO;
    r.instance = KVBLOCK_ABI_INSTANCE_MULTI;
    r.torvu_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_1(0);
    r.wav_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_1(0);
    r.audiodev_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_1(0);
    r.create = base_create;
    r.process_block = base_process;
    r.destroy = base_destroy;
    r.version = version;
    r.algo_output_names = out_names;
    r.loopback_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID;
    return r;
}

#endif
