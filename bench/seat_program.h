#pragma once
// What the seat benches share to run the GUI program's seat driver in sessions of their own: the recordings they
// open, shell quoting and commands, a session's profile folders as environment variables, and the program's folder laid
// out as the bundle. Plain functions for a bench's main thread.
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/sound_files/sound_file_open.h"

namespace kvr::seat {

inline constexpr int SEAT_RATE_HZ = 48000;

// A recording of `seconds` at 48 kHz, 16-bit: harmonics under a slow envelope plus a little noise per channel.
inline void write_recording(const char* bench, const std::filesystem::path& path, int seconds, int channels) {
    if (std::filesystem::exists(path)) return;
    SF_INFO info{};
    info.samplerate = SEAT_RATE_HZ;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = kvr::sound_file_open::open(path.c_str(), SFM_WRITE, info).file;
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", bench, path.c_str());
        std::exit(1);
    }
    constexpr int BLOCK = 4800;
    std::vector<float> block(static_cast<std::size_t>(BLOCK) * channels);
    std::uint32_t state = 1;
    for (std::int64_t start = 0; start < static_cast<std::int64_t>(SEAT_RATE_HZ) * seconds; start += BLOCK) {
        for (int i = 0; i < BLOCK; ++i) {
            const double t = static_cast<double>(start + i) / SEAT_RATE_HZ;
            const double s = (0.5 + 0.5 * std::sin(2.0 * M_PI * 3.0 * t)) *
                             (0.2 * std::sin(2.0 * M_PI * 180.0 * t) + 0.1 * std::sin(2.0 * M_PI * 360.0 * t));
            for (int c = 0; c < channels; ++c) {
                state = state * 1664525u + 1013904223u;
                const double noise = static_cast<double>(static_cast<std::int32_t>(state)) * (0.01 / 2147483648.0);
                block[static_cast<std::size_t>(i) * channels + c] = static_cast<float>(s + noise);
            }
        }
        sf_writef_float(file, block.data(), BLOCK);
    }
    sf_close(file);
}

inline std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Runs `command` through the shell; its standard output, and the seconds it took. A command that fails ends the
// bench (named `bench` in the message) with its output.
inline std::string run(const char* bench, const std::string& command, double* seconds = nullptr) {
    const auto t0 = std::chrono::steady_clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) std::exit(1);
    std::string out;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (status != 0) {
        std::fprintf(stderr, "%s: `%s` failed (status %d)\n%s", bench, command.c_str(), status, out.c_str());
        std::exit(1);
    }
    return out;
}

// Whether a display is set (the benches run under xvfb-run); says so on standard error for `bench` when not.
inline bool has_display(const char* bench) {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') return true;
    std::fprintf(stderr, "%s: no display: run it under xvfb-run\n", bench);
    return false;
}

// An empty profile folder at `home`, private as a runtime folder is.
inline std::filesystem::path fresh_home(const std::filesystem::path& home) {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    std::filesystem::permissions(home, std::filesystem::perms::owner_all);
    return home;
}

// A session's profile: home, data, configuration, cache and runtime folders under `home`.
inline std::string environment_of(const std::filesystem::path& home) {
    return "XDG_DATA_HOME=" + quoted(home / "data") + " XDG_CONFIG_HOME=" + quoted(home / "config") +
           " XDG_CACHE_HOME=" + quoted(home / "cache") + " XDG_RUNTIME_DIR=" + quoted(home) + " HOME=" + quoted(home);
}

// Lays out `base`/program as the bundle, every entry linked, so that the driver finds the shipped kit module,
// configuration and data beside itself as the program does; returns the driver's path there. The bundle is this
// build's, or the one KVR_SEAT_PROGRAM names (another build's bundle folder holding its gui_seat_driver, for
// paired runs). The driver itself is a hard link or a copy, never a symbolic link: it finds the kit module beside
// its own resolved path.
inline std::filesystem::path lay_out_program(const std::filesystem::path& base, const std::filesystem::path& own_bundle,
                                             const std::filesystem::path& own_driver) {
    namespace fs = std::filesystem;
    const char* other_program = std::getenv("KVR_SEAT_PROGRAM");
    const fs::path bundle = other_program ? fs::path(other_program) : own_bundle;
    const fs::path seat_driver = other_program ? bundle / "gui_seat_driver" : own_driver;
    const fs::path program = base / "program";
    fs::create_directories(program);
    for (const fs::directory_entry& entry : fs::directory_iterator(bundle))
        if (entry.path().filename() != "gui_seat_driver")
            fs::create_symlink(entry.path(), program / entry.path().filename());
    const fs::path driver = program / "gui_seat_driver";
    std::error_code linked;
    fs::create_hard_link(seat_driver, driver, linked);
    if (linked) fs::copy_file(seat_driver, driver);
    return driver;
}

}  // namespace kvr::seat
