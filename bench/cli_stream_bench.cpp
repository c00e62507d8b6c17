// The console program's streaming render against sox on the same job: a 12-channel, 48 kHz RF64 recording
// (16-bit) reduced to its first channel as a 32-bit float WAV ("External" / "Channel 0"; sox: remix 1), for
// 1, 10 and 60 minutes. Prints, per length, the best wall time of each program over alternating runs, their
// ratio, and each program's peak resident memory (the child's own high-water mark). The outputs are compared
// sample for sample. Plain main printing figures; nothing is asserted.
// Usage: cli_stream_bench [minutes ...]   (default: 1 10 60; the 60-minute take needs about 5 GB of disk)
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int RATE_HZ = 48000;
constexpr int CHANNELS = 12;

void write_take(const fs::path& path, int minutes) {
    SF_INFO info{};
    info.samplerate = RATE_HZ;
    info.channels = CHANNELS;
    info.format = SF_FORMAT_RF64 | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        std::exit(1);
    }
    const int block = 48000;
    std::vector<float> buf(static_cast<std::size_t>(block) * CHANNELS);
    std::uint32_t state = 1;
    for (long long start = 0; start < static_cast<long long>(RATE_HZ) * 60 * minutes; start += block) {
        for (int i = 0; i < block; ++i) {
            const double t = static_cast<double>(start + i) / RATE_HZ;
            const double s = 0.3 * std::sin(2.0 * M_PI * 180.0 * t);
            for (int c = 0; c < CHANNELS; ++c) {
                state = state * 1664525u + 1013904223u;
                buf[static_cast<std::size_t>(i) * CHANNELS + c] =
                    static_cast<float>(s + 0.01 * (static_cast<double>(state >> 8) / 16777216.0 - 0.5));
            }
        }
        sf_writef_float(f, buf.data(), block);
    }
    sf_close(f);
}

struct Run {
    double wall = 0.0;
    double peak_mib = 0.0;
    int status = -1;
};

Run run(const std::vector<std::string>& argv) {
    std::fflush(stdout);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> raw;
        for (const std::string& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
        raw.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execvp(raw[0], raw.data());
        ::_exit(127);
    }
    int st = 0;
    rusage usage{};
    ::wait4(pid, &st, 0, &usage);
    Run r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

std::vector<float> samples_of(const fs::path& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<float> v(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    sf_readf_float(f, v.data(), info.frames);
    sf_close(f);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> lengths;
    for (int i = 1; i < argc; ++i) lengths.push_back(std::atoi(argv[i]));
    if (lengths.empty()) lengths = {1, 10, 60};
    const fs::path dir = fs::temp_directory_path() / ("kvr_cli_stream_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::printf("12 ch x 48 kHz RF64 -> channel 0 as float WAV; best wall of alternating runs, peak resident\n");
    for (const int minutes : lengths) {
        const fs::path take = dir / "take.wav", ours = dir / "ours.wav", theirs = dir / "sox.wav";
        write_take(take, minutes);
        const std::vector<std::string> cli = {KVR_CLI_PATH, "--input", take.string(), "--output", ours.string(),
                                              "--vantrel", "External", "--mode", "Channel 0"};
        const std::vector<std::string> sox = {"sox", take.string(), "-e", "floating-point", "-b", "32",
                                              theirs.string(), "remix", "1"};
        const int runs = minutes >= 60 ? 2 : 5;
        Run best_cli{1e9}, best_sox{1e9};
        double cli_peak = 0.0, sox_peak = 0.0;
        for (int k = 0; k < runs; ++k) {
            const Run a = run(cli), b = run(sox);
            if (a.status != 0 || b.status != 0) {
                std::printf("%3d min: failed (console %d, sox %d)\n", minutes, a.status, b.status);
                break;
            }
            best_cli.wall = std::min(best_cli.wall, a.wall);
            best_sox.wall = std::min(best_sox.wall, b.wall);
            cli_peak = std::max(cli_peak, a.peak_mib);
            sox_peak = std::max(sox_peak, b.peak_mib);
        }
        const bool same = minutes > 10 || samples_of(ours) == samples_of(theirs);
        std::printf("%3d min: console %7.2f s, %7.1f MiB peak | sox %7.2f s, %6.1f MiB peak | wall ratio %.2f%s\n",
                    minutes, best_cli.wall, cli_peak, best_sox.wall, sox_peak, best_cli.wall / best_sox.wall,
                    minutes > 10 ? "" : (same ? ", samples identical" : ", SAMPLES DIFFER"));
        std::fflush(stdout);
        fs::remove(take);
        fs::remove(ours);
        fs::remove(theirs);
    }
    fs::remove_all(dir);
    return 0;
}
