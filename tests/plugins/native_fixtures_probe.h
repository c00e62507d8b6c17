#ifndef NATIVE_FIXTURES_PROBE_H
#define NATIVE_FIXTURES_PROBE_H
/* What the "probe_multi" interface of native_fixtures.kvp records of the calls it receives (exported as
 * g_probe, beside the knobs g_probe_create_rc, g_probe_block and g_probe_blob_rc). Shared by the plugin and
 * its tests. */
#include <stdint.h>

typedef struct {
    int creates, destroys;
    uint32_t sr;
    float cf;
    int32_t ci;
    uint32_t cu;
    int32_t ce;
    const void* cb;
    uint32_t cb_size;
    uint8_t cb_bytes[8];
    int sets; /* number of setter calls, in order */
    char order[16];
    void* set_inst;
    float sf;
    int32_t si;
    uint32_t su;
    int32_t se;
    uint32_t sb_size;
    uint8_t sb_bytes[8];
    const void* sb_ptr;
} probe_t;

#endif
