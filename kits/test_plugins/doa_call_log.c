/*
 * Test build of the kit module's named DoA exports that records every call. Each DoA export keeps its name and
 * runs the real engine, and appends one line "name(arg, ...) -> result" to a log in the module's memory
 * (addresses and integers in decimal, floats with 9 significant digits). Controls for the host tests:
 *   kvlog_text() / kvlog_size()  the log's address and length in bytes; kvlog_clear() empties it
 *   kvlog_live_blocks()          kvblock_malloc blocks not yet given back to kvblock_free
 *   kvlog_live_engines()         tracker handles created and not yet destroyed
 *   kvlog_fail_create(on)        kvblock_spaced_cardioids_doa_create_v3 answers 0
 *   kvlog_fail_malloc(size)      kvblock_malloc of exactly `size` bytes answers 0 (0: never)
 *   kvlog_report_config(w, hop)  get_config reports this feed width and hop (0, 0: the engine's own)
 *   kvlog_script_track(slot, x, y, z, energy)  every later hop answers this track in `slot` (0..2)
 *   kvlog_script_reading(az, el, v)  both Pellavine engines' get_doa write these three values
 *   kvlog_gorvith_create_rc(rc) / kvlog_light_create_rc(rc)  that engine's create answers rc (0: its own)
 * Never part of the shipped module.
 */
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "kit_export.h"

/* The real exports, built under inner names and not exported. */
#undef KIT_EXPORT
#define KIT_EXPORT(name)
#define kvblock_malloc inner_kvblock_malloc
#define kvblock_free inner_kvblock_free
#define kvblock_spaced_cardioids_doa_set_mic_geometry inner_set_mic_geometry
#define kvblock_spaced_cardioids_doa_set_sound_speed inner_set_sound_speed
#define kvblock_spaced_cardioids_doa_get_config inner_get_config
#define kvblock_spaced_cardioids_doa_set_search_grid inner_set_search_grid
#define rnnoise_model_from_file_name_bin_heavy inner_model_load
#define rnnoise_model_free_heavy inner_model_free
#define kvblock_spaced_cardioids_doa_create_v3 inner_create_v3
#define kvblock_spaced_cardioids_doa_set_tracked_source_rate inner_set_rate
#define kvblock_spaced_cardioids_doa_set_hold_latency inner_set_hold
#define kvblock_spaced_cardioids_doa_set_bypass_mask inner_set_mask
#define kvblock_spaced_cardioids_doa_process_block inner_process_block
#define kvblock_spaced_cardioids_doa_destroy inner_destroy
#define kvblock_rnnoise_heavy_4ch_gorvith_struct_size inner_g_struct_size
#define kvblock_rnnoise_heavy_4ch_gorvith_create inner_g_create
#define kvblock_rnnoise_heavy_4ch_gorvith_init_parameters inner_g_init
#define kvblock_rnnoise_heavy_4ch_gorvith_set_agc_off inner_g_agc_off
#define kvblock_rnnoise_heavy_4ch_gorvith_set_denoising_off inner_g_denoising_off
#define kvblock_rnnoise_heavy_4ch_gorvith_set_wide_mode inner_g_wide
#define kvblock_rnnoise_heavy_4ch_gorvith_set_hifi_adaptive_algorithm_off inner_g_hifi_off
#define kvblock_vantrel_kits_doa_configure inner_g_configure
#define kvblock_vantrel_kits_doa_process_batch_no_output inner_g_process
#define kvblock_vantrel_kits_doa_get_doa inner_g_get_doa
#define kvblock_rnnoise_heavy_4ch_gorvith_destroy inner_g_destroy
#define kvblock_vantrel_kits_doa_light_struct_size inner_l_struct_size
#define kvblock_vantrel_kits_doa_light_create inner_l_create
#define kvblock_vantrel_kits_doa_light_process_batch_no_output inner_l_process
#define kvblock_vantrel_kits_doa_light_get_doa inner_l_get_doa
#include "../doa_exports.c"
#undef KIT_EXPORT
#define KIT_EXPORT(name) __attribute__((export_name(name)))

/* ---- The log --------------------------------------------------------------------------------------------- */

#define LOG_CAPACITY (1u << 20)
static char g_log[LOG_CAPACITY];
static uint32_t g_log_len;
static int32_t g_live_blocks, g_live_engines, g_fail_create;
static uint32_t g_fail_malloc;
static uint32_t g_report_width, g_report_hop;
static int g_scripted[3];
static int g_reading_scripted;
static float g_reading[3];
static int32_t g_gorvith_rc, g_light_rc;
static float g_script[3][4];

static void log_line(const char *fmt, ...) {
    if (g_log_len >= LOG_CAPACITY - 1) return;
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(g_log + g_log_len, LOG_CAPACITY - g_log_len, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    g_log_len += (uint32_t)n;
    if (g_log_len > LOG_CAPACITY - 2) g_log_len = LOG_CAPACITY - 2;
    g_log[g_log_len++] = '\n';
    g_log[g_log_len] = 0;
}

static uint32_t addr(const void *p) { return (uint32_t)(uintptr_t)p; }

KIT_EXPORT("kvlog_text") const char *kvlog_text(void) { return g_log; }
KIT_EXPORT("kvlog_size") uint32_t kvlog_size(void) { return g_log_len; }
KIT_EXPORT("kvlog_clear") void kvlog_clear(void) { g_log_len = 0; g_log[0] = 0; }
KIT_EXPORT("kvlog_live_blocks") int32_t kvlog_live_blocks(void) { return g_live_blocks; }
KIT_EXPORT("kvlog_live_engines") int32_t kvlog_live_engines(void) { return g_live_engines; }
KIT_EXPORT("kvlog_fail_create") void kvlog_fail_create(int32_t on) { g_fail_create = on; }
KIT_EXPORT("kvlog_fail_malloc") void kvlog_fail_malloc(uint32_t size) { g_fail_malloc = size; }
KIT_EXPORT("kvlog_report_config") void kvlog_report_config(uint32_t width, uint32_t hop) {
    g_report_width = width;
    g_report_hop = hop;
}

KIT_EXPORT("kvlog_script_track") void kvlog_script_track(int32_t slot, float x, float y, float z, float energy) {
    if (slot < 0 || slot > 2) return;
    g_scripted[slot] = 1;
    g_script[slot][0] = x;
    g_script[slot][1] = y;
    g_script[slot][2] = z;
    g_script[slot][3] = energy;
}

KIT_EXPORT("kvlog_script_reading") void kvlog_script_reading(float az, float el, float v) {
    g_reading_scripted = 1;
    g_reading[0] = az;
    g_reading[1] = el;
    g_reading[2] = v;
}
KIT_EXPORT("kvlog_gorvith_create_rc") void kvlog_gorvith_create_rc(int32_t rc) { g_gorvith_rc = rc; }
KIT_EXPORT("kvlog_light_create_rc") void kvlog_light_create_rc(int32_t rc) { g_light_rc = rc; }

static void scripted_reading(float *a, float *b, float *c) {
    if (!g_reading_scripted) return;
    if (a) *a = g_reading[0];
    if (b) *b = g_reading[1];
    if (c) *c = g_reading[2];
}

/* ---- Allocation ------------------------------------------------------------------------------------------ */

#undef kvblock_malloc
#undef kvblock_free
KIT_EXPORT("kvblock_malloc") void *kvblock_malloc(uint32_t size) {
    void *p = (g_fail_malloc != 0 && size == g_fail_malloc) ? 0 : inner_kvblock_malloc(size);
    if (p) ++g_live_blocks;
    log_line("kvblock_malloc(%u) -> %u", size, addr(p));
    return p;
}
KIT_EXPORT("kvblock_free") void kvblock_free(void *p) {
    if (p) --g_live_blocks;
    log_line("kvblock_free(%u)", addr(p));
    inner_kvblock_free(p);
}

/* ---- Spaced-cardioid tracker ----------------------------------------------------------------------------- */

KIT_EXPORT("kvblock_spaced_cardioids_doa_set_mic_geometry")
int32_t log_set_mic_geometry(const float *mics, const uint32_t *cols, int32_t n, int32_t width) {
    char text[1024];
    uint32_t at = 0;
    for (int32_t m = 0; m < n && m < 16 && mics && cols; ++m) {
        const float *r = mics + 7 * m;
        at += (uint32_t)snprintf(text + at, sizeof text - at, "%s[%.9g %.9g %.9g %.9g %.9g %.9g %.9g @%u]",
                                 m ? " " : "", r[0], r[1], r[2], r[3], r[4], r[5], r[6], cols[m]);
        if (at >= sizeof text) break;
    }
    const int32_t rc = inner_set_mic_geometry(mics, cols, n, width);
    log_line("kvblock_spaced_cardioids_doa_set_mic_geometry(%u, %u, %d, %d) -> %d {%s}", addr(mics), addr(cols), n,
             width, rc, n > 0 ? text : "");
    return rc;
}

KIT_EXPORT("kvblock_spaced_cardioids_doa_set_sound_speed") void log_set_sound_speed(float v) {
    log_line("kvblock_spaced_cardioids_doa_set_sound_speed(%.9g)", v);
    inner_set_sound_speed(v);
}

KIT_EXPORT("kvblock_spaced_cardioids_doa_get_config") int32_t log_get_config(uint32_t *cfg) {
    int32_t rc = inner_get_config(cfg);
    if (rc == 0 && g_report_width) {
        cfg[0] = g_report_width;
        cfg[2] = g_report_hop;
    }
    log_line("kvblock_spaced_cardioids_doa_get_config(%u) -> %d", addr(cfg), rc);
    return rc;
}

KIT_EXPORT("kvblock_spaced_cardioids_doa_set_search_grid") void log_set_search_grid(int32_t id, int32_t n) {
    log_line("kvblock_spaced_cardioids_doa_set_search_grid(%d, %d)", id, n);
    inner_set_search_grid(id, n);
}

KIT_EXPORT("rnnoise_model_from_file_name_bin_heavy") void *log_model_load(const char *name) {
    void *m = inner_model_load(name);
    log_line("rnnoise_model_from_file_name_bin_heavy(%u \"%s\") -> %u", addr(name), name ? name : "", addr(m));
    return m;
}

KIT_EXPORT("rnnoise_model_free_heavy") void log_model_free(void *m) {
    log_line("rnnoise_model_free_heavy(%u)", addr(m));
    inner_model_free(m);
}

KIT_EXPORT("kvblock_spaced_cardioids_doa_create_v3") void *log_create_v3(void *model) {
    void *h = g_fail_create ? 0 : inner_create_v3(model);
    if (h) ++g_live_engines;
    log_line("kvblock_spaced_cardioids_doa_create_v3(%u) -> %u", addr(model), addr(h));
    return h;
}

KIT_EXPORT("kvblock_spaced_cardioids_doa_set_tracked_source_rate") void log_set_rate(void *h, float rate) {
    log_line("kvblock_spaced_cardioids_doa_set_tracked_source_rate(%u, %.9g)", addr(h), rate);
    inner_set_rate(h, rate);
}

KIT_EXPORT("kvblock_spaced_cardioids_doa_set_hold_latency") void log_set_hold(void *h, float s) {
    log_line("kvblock_spaced_cardioids_doa_set_hold_latency(%u, %.9g)", addr(h), s);
    inner_set_hold(h, s);
}

KIT_EXPORT("kvblock_spaced_cardioids_doa_set_bypass_mask") void log_set_mask(void *h, int32_t mask) {
    log_line("kvblock_spaced_cardioids_doa_set_bypass_mask(%u, %d)", addr(h), mask);
    inner_set_mask(h, mask);
}

KIT_EXPORT("kvblock_spaced_cardioids_doa_process_block")
int32_t log_process_block(void *h, const float *in, float *tracks, float *dirs) {
    const int32_t rc = inner_process_block(h, in, tracks, dirs);
    for (int slot = 0; slot < 3 && tracks; ++slot)
        if (g_scripted[slot]) memcpy((unsigned char *)tracks + 20 * slot, g_script[slot], 16);
    log_line("kvblock_spaced_cardioids_doa_process_block(%u, %u, %u, %u) -> %d", addr(h), addr(in), addr(tracks),
             addr(dirs), rc);
    return rc;
}

KIT_EXPORT("kvblock_spaced_cardioids_doa_destroy") void log_destroy(void *h) {
    if (h) --g_live_engines;
    log_line("kvblock_spaced_cardioids_doa_destroy(%u)", addr(h));
    inner_destroy(h);
}

/* ---- Four-capsule Pellavine estimator -------------------------------------------------------------------- */

KIT_EXPORT("kvblock_rnnoise_heavy_4ch_gorvith_struct_size") int32_t log_g_struct_size(void) {
    const int32_t n = inner_g_struct_size();
    log_line("kvblock_rnnoise_heavy_4ch_gorvith_struct_size() -> %d", n);
    return n;
}

KIT_EXPORT("kvblock_rnnoise_heavy_4ch_gorvith_create") int32_t log_g_create(void *s, int32_t filter) {
    const int32_t rc = g_gorvith_rc ? g_gorvith_rc : inner_g_create(s, filter);
    log_line("kvblock_rnnoise_heavy_4ch_gorvith_create(%u, %d) -> %d", addr(s), filter, rc);
    return rc;
}

#define LOG_STATE_CALL(export, fn, inner)                                                                            \
    KIT_EXPORT(export) void fn(void *s) {                                                                            \
        log_line(export "(%u)", addr(s));                                                                            \
        inner(s);                                                                                                    \
    }
LOG_STATE_CALL("kvblock_rnnoise_heavy_4ch_gorvith_init_parameters", log_g_init, inner_g_init)
LOG_STATE_CALL("kvblock_rnnoise_heavy_4ch_gorvith_set_agc_off", log_g_agc_off, inner_g_agc_off)
LOG_STATE_CALL("kvblock_rnnoise_heavy_4ch_gorvith_set_denoising_off", log_g_denoising_off, inner_g_denoising_off)
LOG_STATE_CALL("kvblock_rnnoise_heavy_4ch_gorvith_set_wide_mode", log_g_wide, inner_g_wide)
LOG_STATE_CALL("kvblock_rnnoise_heavy_4ch_gorvith_set_hifi_adaptive_algorithm_off", log_g_hifi_off, inner_g_hifi_off)
LOG_STATE_CALL("kvblock_rnnoise_heavy_4ch_gorvith_destroy", log_g_destroy, inner_g_destroy)

KIT_EXPORT("kvblock_vantrel_kits_doa_configure")
void log_g_configure(void *s, int32_t f, int32_t a2, int32_t a3, int32_t three_d, int32_t a5, int32_t a6, int32_t a7,
                     int32_t a8) {
    log_line("kvblock_vantrel_kits_doa_configure(%u, %d, %d, %d, %d, %d, %d, %d, %d)", addr(s), f, a2, a3, three_d, a5,
             a6, a7, a8);
    inner_g_configure(s, f, a2, a3, three_d, a5, a6, a7, a8);
}

KIT_EXPORT("kvblock_vantrel_kits_doa_process_batch_no_output")
void log_g_process(void *s, const float *w, const float *x, const float *y, const float *z, int32_t n, float wg,
                   float xyzg) {
    log_line("kvblock_vantrel_kits_doa_process_batch_no_output(%u, %u, %u, %u, %u, %d, %.9g, %.9g)", addr(s), addr(w),
             addr(x), addr(y), addr(z), n, wg, xyzg);
    inner_g_process(s, w, x, y, z, n, wg, xyzg);
}

KIT_EXPORT("kvblock_vantrel_kits_doa_get_doa") void log_g_get_doa(void *s, float *az, float *el, float *i) {
    log_line("kvblock_vantrel_kits_doa_get_doa(%u, %u, %u, %u)", addr(s), addr(az), addr(el), addr(i));
    inner_g_get_doa(s, az, el, i);
    scripted_reading(az, el, i);
}

/* ---- Planar three-capsule estimator ---------------------------------------------------------------------- */

KIT_EXPORT("kvblock_vantrel_kits_doa_light_struct_size") int32_t log_l_struct_size(void) {
    const int32_t n = inner_l_struct_size();
    log_line("kvblock_vantrel_kits_doa_light_struct_size() -> %d", n);
    return n;
}

KIT_EXPORT("kvblock_vantrel_kits_doa_light_create") int32_t log_l_create(void *s) {
    const int32_t rc = g_light_rc ? g_light_rc : inner_l_create(s);
    log_line("kvblock_vantrel_kits_doa_light_create(%u) -> %d", addr(s), rc);
    return rc;
}

KIT_EXPORT("kvblock_vantrel_kits_doa_light_process_batch_no_output")
void log_l_process(void *s, const float *w, const float *x, const float *y, int32_t n, float g) {
    log_line("kvblock_vantrel_kits_doa_light_process_batch_no_output(%u, %u, %u, %u, %d, %.9g)", addr(s), addr(w),
             addr(x), addr(y), n, g);
    inner_l_process(s, w, x, y, n, g);
}

KIT_EXPORT("kvblock_vantrel_kits_doa_light_get_doa") void log_l_get_doa(void *s, float *az, float *el, float *v) {
    log_line("kvblock_vantrel_kits_doa_light_get_doa(%u, %u, %u, %u)", addr(s), addr(az), addr(el), addr(v));
    inner_l_get_doa(s, az, el, v);
    scripted_reading(az, el, v);
}
