#include "audio/native_audio_messages.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace kvr::audio {

namespace {

// The sink, replaced under the lock; read under it by the handlers (each message is rare and short).
std::mutex& sink_mutex() {
    static std::mutex m;
    return m;
}
NativeMessageSink& current_sink() {
    static NativeMessageSink* sink = new NativeMessageSink;  // kept for the process's life: handlers may run late
    return *sink;
}

void deliver(std::string line) noexcept {
    try {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        std::lock_guard lock(sink_mutex());
        if (current_sink()) current_sink()(line);
    } catch (...) {
        // the line is dropped
    }
}

#if defined(__linux__)
// ALSA's snd_lib_error_handler_t: the same text as ALSA's own handler prints.
extern "C" void alsa_error_handler(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char body[1024] = "";
    if (fmt) {
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(body, sizeof body, fmt, args);
        va_end(args);
    }
    std::string text = std::string("[audio] ALSA lib ") + (file ? file : "?") + ":" + std::to_string(line) + ":(" +
                       (function ? function : "?") + ") " + body;
    if (err != 0) text += std::string(": ") + std::strerror(std::abs(err));
    deliver(std::move(text));
}

extern "C" void jack_error_handler(const char* message) {
    deliver(std::string("[audio] JACK: ") + (message ? message : ""));
}
extern "C" void jack_info_handler(const char* message) {
    deliver(std::string("[audio] JACK: ") + (message ? message : ""));
}

using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using JackHandler = void (*)(const char*);

int install_handlers() {
    int installed = 0;
    if (auto set = reinterpret_cast<int (*)(AlsaHandler)>(dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler"))) {
        if (set(&alsa_error_handler) == 0) ++installed;
    }
    if (auto set = reinterpret_cast<void (*)(JackHandler)>(dlsym(RTLD_DEFAULT, "jack_set_error_function"))) {
        set(&jack_error_handler);
        ++installed;
    }
    if (auto set = reinterpret_cast<void (*)(JackHandler)>(dlsym(RTLD_DEFAULT, "jack_set_info_function"))) {
        set(&jack_info_handler);
        ++installed;
    }
    return installed;
}
#else
int install_handlers() { return 0; }
#endif

}  // namespace

int route_native_audio_messages(NativeMessageSink sink) {
    {
        std::lock_guard lock(sink_mutex());
        current_sink() = std::move(sink);
    }
    static const int installed = install_handlers();
    return installed;
}

}  // namespace kvr::audio
