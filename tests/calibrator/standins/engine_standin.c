/* Test stand-in for the neural engines, which this build does not include. Built twice: as the
 * DeepFilterNet3 engine (command line: in.wav -o out.wav [-b bits]) and, with KVR_STANDIN_RNNOISE, as the
 * rnnoise-based engine (command line: in.wav out.wav model-file). It applies a fixed per-band attenuation (a
 * one-pole split near 1 kHz: the low band x0.5, the high band x0.25; x0.7 and x0.3 for the rnnoise form) and
 * writes a float WAV at the input's rate.
 * Behaviour switches, read from the environment:
 *   KVR_STANDIN_LOG      append one line per run: the arguments separated by tabs
 *   KVR_STANDIN_MODE     "fail" (write the output, then exit 3), "no-output" (write nothing, exit 0),
 *                        "sleep" (sleep 30 s first), "stereo" (two-channel output), "short" or "long" (output
 *                        100 samples shorter or longer than the input)
 * Both modes print a line to standard output and to standard error. */
#include <sndfile.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char* mode(void) {
    const char* m = getenv("KVR_STANDIN_MODE");
    return m ? m : "";
}

static void log_run(int argc, char** argv) {
    const char* path = getenv("KVR_STANDIN_LOG");
    if (!path || !*path) return;
    FILE* f = fopen(path, "a");
    if (!f) return;
    for (int i = 1; i < argc; ++i) fprintf(f, "%s%s", i > 1 ? "\t" : "", argv[i]);
    fputc('\n', f);
    fclose(f);
}

int main(int argc, char** argv) {
#ifdef KVR_STANDIN_RNNOISE
    if (argc != 4) return 2;
    const char *in_path = argv[1], *out_path = argv[2];
    const double low_gain = 0.7, high_gain = 0.3;
#else
    if (argc != 4 && argc != 6) return 2;
    if (strcmp(argv[2], "-o") != 0 || (argc == 6 && strcmp(argv[4], "-b") != 0)) return 2;
    const char *in_path = argv[1], *out_path = argv[3];
    const double low_gain = 0.5, high_gain = 0.25;
#endif
    log_run(argc, argv);
    printf("standin engine: processing %s\n", in_path);
    fprintf(stderr, "standin engine: mode '%s'\n", mode());
    fflush(stdout);
    fflush(stderr);
    if (strcmp(mode(), "sleep") == 0) sleep(30);
    if (strcmp(mode(), "no-output") == 0) return 0;

    SF_INFO info;
    memset(&info, 0, sizeof info);
    SNDFILE* in = sf_open(in_path, SFM_READ, &info);
    if (!in) return 4;
    long n = (long)info.frames;
    double* x = calloc((size_t)(n > 0 ? n : 1), sizeof(double));
    sf_readf_double(in, x, n);
    sf_close(in);

    long out_n = n;
    if (strcmp(mode(), "short") == 0) out_n = n > 100 ? n - 100 : 0;
    if (strcmp(mode(), "long") == 0) out_n = n + 100;
    int channels = strcmp(mode(), "stereo") == 0 ? 2 : 1;
    double* y = calloc((size_t)(out_n > 0 ? out_n : 1) * (size_t)channels, sizeof(double));
    double low = 0.0;
    const double a = 0.877; /* one-pole low-pass coefficient: a corner near 1 kHz at 48 kHz */
    for (long i = 0; i < out_n; ++i) {
        double v = i < n ? x[i] : 0.0;
        low = a * low + (1.0 - a) * v;
        double out = low_gain * low + high_gain * (v - low);
        for (int c = 0; c < channels; ++c) y[i * channels + c] = c == 0 ? out : -out;
    }
    SF_INFO out_info;
    memset(&out_info, 0, sizeof out_info);
    out_info.samplerate = info.samplerate;
    out_info.channels = channels;
    out_info.format = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
    SNDFILE* out = sf_open(out_path, SFM_WRITE, &out_info);
    if (!out) return 5;
    sf_writef_double(out, y, out_n);
    sf_close(out);
    free(x);
    free(y);
    return strcmp(mode(), "fail") == 0 ? 3 : 0;
}
