/*
 * Test plugin: ten well-formed interfaces (fixture_base.h) whose accessors each spin SPIN_STEPS loop turns
 * before they return, so that every call on its own stays under the hosts' bound on one call while the
 * reading of the whole file does not. Built with SPIN_STEPS chosen by the build; with DECLINED it also exports a
 * name the compiled tier does not translate (a '%'), so that the interpreter runs it whatever the back end.
 */
#include <stdint.h>

#include "kvblock_abi_interface.h"
#include "kit_export.h"
#include "fixture_base.h"

#ifndef SPIN_STEPS
#error "SPIN_STEPS must be set"
#endif

static volatile uint32_t g_spins;

/* SPIN_STEPS turns of a loop, one step of the hosts' bound each: the store keeps the optimiser from dropping it,
 * the pragma from unrolling it. */
static void spin(void) {
#pragma clang loop unroll(disable)
    for (uint32_t i = 0; i < (uint32_t)SPIN_STEPS; ++i) g_spins = g_spins + 1;
}

static const char *spin_version(void) { return "spin-1.0"; }

static const char *const OUT_NAMES[] = {"Out"};

#define SPIN_INTERFACE(k)                                                                      \
    KIT_EXPORT("spin" #k "_get_abi_interface") abi_interface_t spin##k##_get_abi_interface(void) { \
        spin();                                                                                \
        abi_interface_t r = fixture_base("Spins", OUT_NAMES, spin_version);                   \
        r.name = "Spin " #k;                                                                   \
        return r;                                                                              \
    }

SPIN_INTERFACE(0)
SPIN_INTERFACE(1)
SPIN_INTERFACE(2)
SPIN_INTERFACE(3)
SPIN_INTERFACE(4)
SPIN_INTERFACE(5)
SPIN_INTERFACE(6)
SPIN_INTERFACE(7)
SPIN_INTERFACE(8)
SPIN_INTERFACE(9)

#ifdef DECLINED
KIT_EXPORT("spin%") int spin_percent(void) { return 100; }
#endif
