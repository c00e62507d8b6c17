/* Declarations of the named DoA exports for native callers (the engines' unit tests), plus a hook that puts
 * the tracker's instance globals back to their start values (a wasm instance starts fresh; a test process
 * does not). Not part of the module's exports. */
#ifndef KVBLOCK_DOA_EXPORTS_INTERNAL_H
#define KVBLOCK_DOA_EXPORTS_INTERNAL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void *kvblock_malloc(uint32_t size);
void kvblock_free(void *p);

int32_t kvblock_spaced_cardioids_doa_set_mic_geometry(const float *mics, const uint32_t *cols, int32_t n_mics,
                                                      int32_t n_input_channels);
void kvblock_spaced_cardioids_doa_set_sound_speed(float m_per_s);
int32_t kvblock_spaced_cardioids_doa_get_config(uint32_t *cfg);
void kvblock_spaced_cardioids_doa_set_search_grid(int32_t grid_id, int32_t n_points);
void *rnnoise_model_from_file_name_bin_heavy(const char *name);
void rnnoise_model_free_heavy(void *model);
void *kvblock_spaced_cardioids_doa_create_v3(void *model);
void kvblock_spaced_cardioids_doa_set_tracked_source_rate(void *h, float rate);
void kvblock_spaced_cardioids_doa_set_hold_latency(void *h, float seconds);
void kvblock_spaced_cardioids_doa_set_bypass_mask(void *h, int32_t mask);
int32_t kvblock_spaced_cardioids_doa_process_block(void *h, const float *in, float *tracks, float *dirs);
void kvblock_spaced_cardioids_doa_destroy(void *h);

int32_t kvblock_rnnoise_heavy_4ch_gorvith_struct_size(void);
int32_t kvblock_rnnoise_heavy_4ch_gorvith_create(void *state, int32_t filter_choice);
void kvblock_rnnoise_heavy_4ch_gorvith_init_parameters(void *state);
void kvblock_rnnoise_heavy_4ch_gorvith_set_agc_off(void *state);
void kvblock_rnnoise_heavy_4ch_gorvith_set_denoising_off(void *state);
void kvblock_rnnoise_heavy_4ch_gorvith_set_wide_mode(void *state);
void kvblock_rnnoise_heavy_4ch_gorvith_set_hifi_adaptive_algorithm_off(void *state);
void kvblock_vantrel_kits_doa_configure(void *state, int32_t filter, int32_t a2, int32_t a3, int32_t three_d,
                                        int32_t a5, int32_t a6, int32_t a7, int32_t a8);
void kvblock_vantrel_kits_doa_process_batch_no_output(void *state, const float *w, const float *x, const float *y,
                                                      const float *z, int32_t n, float w_pregain, float xyz_pregain);
void kvblock_vantrel_kits_doa_get_doa(void *state, float *az, float *el, float *intensity);
void kvblock_rnnoise_heavy_4ch_gorvith_destroy(void *state);

int32_t kvblock_vantrel_kits_doa_light_struct_size(void);
int32_t kvblock_vantrel_kits_doa_light_create(void *state);
void kvblock_vantrel_kits_doa_light_process_batch_no_output(void *state, const float *w, const float *x,
                                                            const float *y, int32_t n, float pregain);
void kvblock_vantrel_kits_doa_light_get_doa(void *state, float *az, float *el, float *vad);

/* Forgets the geometry, sound speed and grid (as a fresh module instance). */
void kvblock_doa_exports_reset_globals(void);

#ifdef __cplusplus
}
#endif

#endif
