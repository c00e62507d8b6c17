/*
 * Test plugins of the main window's plugin loading: one source, one plugin file per switch, built for wasm32
 * and natively. Every interface is the well-formed base of fixture_base.h (it copies its first input) with its
 * own group, name and inputs; each file's interfaces report one version.
 *
 * Compile-time switches (one case at a time; none: TWO_GROUPS):
 *   VERSION_2       the build's version is "2.0" (else "1.0")
 *   HALF_GAIN       TWO_GROUPS at half the level (its output is half its input)
 *   TWO_GROUPS      "Alpha" in ABI group "Window Kit A" and "Beta" in "Window Kit B"
 *   THREE           "One", "Two" (reads 1 loopback channel) and "Three", all in "Window Kit C"
 *   THREE_LOOPBACK  "One", "Wide" (reads 2 loopback channels) and "Three"
 *   ECHO            "Echo", reading 2 loopback channels
 *   UNNAMED         an interface without a name, reading 3 loopback channels
 *   NO_EXPORT       no ABI interface accessor at all (one unrelated export)
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "kvblock_abi_interface.h"
#include "kit_export.h"

#if defined(NO_EXPORT)
KIT_EXPORT("window_plugin_answer") int window_plugin_answer(void) { return 42; }
#else
#include "fixture_base.h"

#if defined(VERSION_2)
#define PLUGIN_VERSION "2.0"
#else
#define PLUGIN_VERSION "1.0"
#endif

#define ACCESSOR(sym) KIT_EXPORT(#sym) abi_interface_t sym(void)

static const char *plugin_version(void) { return PLUGIN_VERSION; }
static const char *const ONE_NAME[] = {"Out"};

/* The base interface named `name` in `group` with two microphone inputs (file channels 0 and 1, so a stereo
 * recording drives it); `loopback` > 0 takes one microphone input and that many loopback inputs (channels
 * 0 .. loopback - 1) instead. */
#if defined(HALF_GAIN)
static void half_process(void *inst, const float *in, float *out) {
    (void)inst;
    for (int i = 0; i < BASE_BLOCK; ++i) out[i] = 0.5f * in[i];
}
#endif

static abi_interface_t make(const char *group, const char *name, int loopback) {
    abi_interface_t r = fixture_base(group, ONE_NAME, plugin_version);
    r.name = name;
#if defined(HALF_GAIN)
    r.process_block = half_process;
#endif
    r.wav_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_4(0, 1, 2, 3);
    if (loopback == 0) {
        r.nb_algo_inputs = 2;
        r.torvu_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 1);
        r.audiodev_to_algo_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_2(0, 1);
        return r;
    }
    r.nb_algo_inputs = (uint8_t)(1 + loopback);
    uint64_t map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID;
    for (int i = 0; i < loopback; ++i) {
        map &= ~((uint64_t)0xF << (4 * (i + 1)));
        map |= (uint64_t)i << (4 * (i + 1));
    }
    r.loopback_to_algo_channel_map = map;
    return r;
}

#if defined(THREE)
ACCESSOR(a_get_abi_interface) { return make("Window Kit C", "One", 0); }
ACCESSOR(b_get_abi_interface) { return make("Window Kit C", "Two", 1); }
ACCESSOR(c_get_abi_interface) { return make("Window Kit C", "Three", 0); }
#elif defined(THREE_LOOPBACK)
ACCESSOR(a_get_abi_interface) { return make("Window Kit C", "One", 0); }
ACCESSOR(b_get_abi_interface) { return make("Window Kit C", "Wide", 2); }
ACCESSOR(c_get_abi_interface) { return make("Window Kit C", "Three", 0); }
#elif defined(ECHO)
ACCESSOR(echo_get_abi_interface) { return make("Window Echo", "Echo", 2); }
#elif defined(UNNAMED)
ACCESSOR(unnamed_get_abi_interface) { return make("Window Unnamed", NULL, 3); }
#else
ACCESSOR(a_get_abi_interface) { return make("Window Kit A", "Alpha", 0); }
ACCESSOR(b_get_abi_interface) { return make("Window Kit B", "Beta", 0); }
#endif
#endif  /* NO_EXPORT */
