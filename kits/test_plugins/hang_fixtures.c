/*
 * Test plugin: one well-formed interface (fixture_base.h) whose code never returns at one chosen point, so the
 * hosts' bounds on plugin calls can be seen at work. Built once per point, chosen by HANG_IN:
 *   1  the interface accessor itself
 *   2  the version function (a descriptor call made while the interface is read)
 *   3  create (the instance's creation, when a stream opens)
 *   6  process_block (the first block a stream processes)
 * and, for the native loader, accessors that do not return another way:
 *   4  the accessor crashes (a write through a null pointer)
 *   5  the accessor ends the process (exit(7))
 */
#include <stdint.h>
#include <stdlib.h>

#include "kvblock_abi_interface.h"
#include "kit_export.h"
#include "fixture_base.h"

#ifndef HANG_IN
#error "HANG_IN must be 1, 2, 3, 4, 5 or 6"
#endif

static volatile uint32_t g_spins;

/* Spins for ever: the store keeps the optimiser from dropping the loop. */
static void spin(void) {
    for (;;) g_spins = g_spins + 1;
}

static const char *hang_version(void) {
    if (HANG_IN == 2) spin();
    return "hang-1.0";
}

static int hang_create(void **inst, uint32_t sr, uint16_t *bs) {
    if (HANG_IN == 3) spin();
    return base_create(inst, sr, bs);
}

static void hang_process(void *inst, const float *in, float *out) {
    if (HANG_IN == 6) spin();
    base_process(inst, in, out);
}

static const char *const OUT_NAMES[] = {"Out"};

KIT_EXPORT("hang_get_abi_interface") abi_interface_t hang_get_abi_interface(void) {
    if (HANG_IN == 1) spin();
    if (HANG_IN == 4) *(volatile uint32_t *)(uintptr_t)g_spins = 1u; /* g_spins is 0: a null pointer */
    if (HANG_IN == 5) exit(7);
    abi_interface_t r = fixture_base("Hangs", OUT_NAMES, hang_version);
    r.name = "Hang";
    r.create = hang_create;
    r.process_block = hang_process;
    return r;
}
