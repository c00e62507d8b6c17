/* A stand-in for the update library, for tests only: exports the nine entry points the update layer binds and
 * appends one line per call ("<entry point> <argument>") to the file named by KVR_WINSPARKLE_STUB_LOG. A public
 * key starting with "REFUSED" is rejected. winsparkle_stub_run_callbacks() calls both registered callbacks
 * from a thread of the stub's own, as the library's update thread would. */
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define STUB_EXPORT __attribute__((visibility("default")))

typedef int (*can_shutdown_cb)(void);
typedef void (*shutdown_request_cb)(void);

static can_shutdown_cb can_shutdown;
static shutdown_request_cb shutdown_request;

static void log_call(const char* format, ...) {
    const char* path = getenv("KVR_WINSPARKLE_STUB_LOG");
    if (!path || !*path) return;
    FILE* file = fopen(path, "a");
    if (!file) return;
    va_list args;
    va_start(args, format);
    vfprintf(file, format, args);
    va_end(args);
    fputc('\n', file);
    fclose(file);
}

STUB_EXPORT void win_sparkle_init(void) { log_call("win_sparkle_init"); }
STUB_EXPORT void win_sparkle_cleanup(void) { log_call("win_sparkle_cleanup"); }
STUB_EXPORT void win_sparkle_set_appcast_url(const char* url) { log_call("win_sparkle_set_appcast_url %s", url); }
STUB_EXPORT void win_sparkle_set_lang(const char* lang) { log_call("win_sparkle_set_lang %s", lang); }
STUB_EXPORT int win_sparkle_set_eddsa_public_key(const char* key) {
    log_call("win_sparkle_set_eddsa_public_key %s", key);
    return strncmp(key, "REFUSED", 7) != 0;
}
STUB_EXPORT void win_sparkle_set_automatic_check_for_updates(int state) {
    log_call("win_sparkle_set_automatic_check_for_updates %d", state);
}
STUB_EXPORT void win_sparkle_set_can_shutdown_callback(can_shutdown_cb callback) {
    can_shutdown = callback;
    log_call("win_sparkle_set_can_shutdown_callback %s", callback ? "set" : "null");
}
STUB_EXPORT void win_sparkle_set_shutdown_request_callback(shutdown_request_cb callback) {
    shutdown_request = callback;
    log_call("win_sparkle_set_shutdown_request_callback %s", callback ? "set" : "null");
}
STUB_EXPORT void win_sparkle_check_update_with_ui(void) { log_call("win_sparkle_check_update_with_ui"); }

static void* run_callbacks(void* result) {
    *(int*)result = can_shutdown ? can_shutdown() : -1;
    if (shutdown_request) shutdown_request();
    return NULL;
}

/* The can-shutdown answer (-1 without a callback), after both callbacks ran on the stub's thread. */
STUB_EXPORT int winsparkle_stub_run_callbacks(void) {
    int result = -1;
    pthread_t thread;
    if (pthread_create(&thread, NULL, run_callbacks, &result) != 0) return -2;
    pthread_join(thread, NULL);
    return result;
}
