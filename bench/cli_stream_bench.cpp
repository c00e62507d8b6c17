// The console program's streaming render against sox on the same job: a 12-channel, 48 kHz RF64 recording
// (16-bit) reduced to its first channel as a 32-bit float WAV ("External" / "Channel 0"; sox: remix 1), for
// 1, 10 and 60 minutes. Prints, per length, the best wall time of each program over alternating runs, their
// ratio, and each program's peak resident memory (the child's own high-water mark). The outputs are compared
// sample for sample. First, the start-up: the same job on a 1 s plain WAV, best and median of many alternating
// runs, so the whole-process cost of a short job shows. Another build of the console program (an older one)
// can run in the same alternation. Plain main printing figures; nothing is asserted.
// Usage: cli_stream_bench [--old CLI] [minutes ...]   (default: 1 10 60; the 60-minute take needs about 5 GB
// of disk; 0 runs the start-up comparison alone)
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
#include <utility>
#include <vector>

#include "common/sound_files/sound_file_open.h"

namespace fs = std::filesystem;

namespace {

constexpr int RATE_HZ = 48000;
constexpr int CHANNELS = 12;

// `seconds` of the test signal as 16-bit PCM in `major_format` (RF64 for the long takes).
void write_take(const fs::path& path, long long seconds, int major_format = SF_FORMAT_RF64) {
    SF_INFO info{};
    info.samplerate = RATE_HZ;
    info.channels = CHANNELS;
    info.format = major_format | SF_FORMAT_PCM_16;
    const kvr::sound_file_open::Opened opened = kvr::sound_file_open::open(path.c_str(), SFM_WRITE, info);
    SNDFILE* f = opened.file;
    if (!f) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), opened.text.c_str());
        std::exit(1);
    }
    const int block = 48000;
    std::vector<float> buf(static_cast<std::size_t>(block) * CHANNELS);
    std::uint32_t state = 1;
    for (long long start = 0; start < RATE_HZ * seconds; start += block) {
        for (int i = 0; i < block; ++i) {
            const double t = static_cast<double>(start + i) / RATE_HZ;
            const double s = 0.3 * std::sin(2.0 * M_PI * 180.0 * t);
            for (int c = 0; c < CHANNELS; ++c) {
                state = state * 1664525u + 1013904223u;
                buf[static_cast<std::size_t>(i) * CHANNELS + c] =
                    static_cast<float>(s + 0.01 * (static_cast<double>(state >> 8) / 16777216.0 - 0.5));
            }
        }
        sf_writef_float(f, buf.data(), std::min<long long>(block, RATE_HZ * seconds - start));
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

std::vector<std::string> console_job(const std::string& cli, const fs::path& take, const fs::path& out) {
    return {cli, "--input", take.string(), "--output", out.string(), "--vantrel", "External", "--mode", "Channel 0"};
}

std::vector<std::string> sox_job(const fs::path& take, const fs::path& out) {
    return {"sox", take.string(), "-e", "floating-point", "-b", "32", out.string(), "remix", "1"};
}

// The programs compared, each with its job on the take and its best figures.
struct Contender {
    Contender(std::string name, std::vector<std::string> argv, fs::path output)
        : name(std::move(name)), argv(std::move(argv)), output(std::move(output)) {}

    std::string name;
    std::vector<std::string> argv;
    fs::path output;
    std::vector<double> walls;
    double peak_mib = 0.0;

    double best() const { return *std::min_element(walls.begin(), walls.end()); }
    double median() const {
        std::vector<double> w = walls;
        std::nth_element(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(w.size() / 2), w.end());
        return w[w.size() / 2];
    }
};

// The console programs (this build first) and sox, each on `take` with its output in `dir`; sox comes last.
std::vector<Contender> contenders_on(const fs::path& take, const std::vector<std::string>& clis, const fs::path& dir) {
    std::vector<Contender> contenders;
    for (std::size_t k = 0; k < clis.size(); ++k) {
        const fs::path out = dir / ("console" + std::to_string(k) + ".wav");
        contenders.emplace_back(k == 0 ? "console" : "old console", console_job(clis[k], take, out), out);
    }
    contenders.emplace_back("sox", sox_job(take, dir / "sox.wav"), dir / "sox.wav");
    return contenders;
}

// Runs every contender `runs` times, in turn; false when one fails.
bool alternate(std::vector<Contender>& contenders, int runs, const char* what) {
    for (int k = 0; k < runs; ++k) {
        for (Contender& c : contenders) {
            const Run r = run(c.argv);
            if (r.status != 0) {
                std::printf("%s: %s failed (status %d)\n", what, c.name.c_str(), r.status);
                return false;
            }
            c.walls.push_back(r.wall);
            c.peak_mib = std::max(c.peak_mib, r.peak_mib);
        }
    }
    return true;
}

// The load average now, as uptime prints it.
std::string load_average() {
    double load[3] = {0, 0, 0};
    if (::getloadavg(load, 3) != 3) return "load unknown";
    char text[64];
    std::snprintf(text, sizeof text, "load %.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

std::vector<float> samples_of(const fs::path& path) {
    SF_INFO info{};
    SNDFILE* f = kvr::sound_file_open::open(path.c_str(), SFM_READ, info).file;
    if (!f) return {};
    std::vector<float> v(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    sf_readf_float(f, v.data(), info.frames);
    sf_close(f);
    return v;
}

}  // namespace

// The 1 s job, many times: what a user waits for on a short recording is mostly the program's start.
void start_up(const fs::path& dir, const std::vector<std::string>& clis) {
    const fs::path take = dir / "one_s.wav";
    write_take(take, 1, SF_FORMAT_WAV);
    std::vector<Contender> contenders = contenders_on(take, clis, dir);
    const std::string load = load_average();
    if (!alternate(contenders, 40, "1 s start-up")) return;
    const Contender& sox = contenders.back();
    std::printf("1 s, 12 ch WAV -> channel 0, 40 alternating runs (%s):\n", load.c_str());
    for (const Contender& c : contenders) {
        std::printf("  %-12s best %6.1f ms, median %6.1f ms, %6.1f MiB peak", c.name.c_str(), c.best() * 1e3,
                    c.median() * 1e3, c.peak_mib);
        if (&c != &sox) {
            std::printf(" | ratio to sox: best %.2f, median %.2f%s", c.best() / sox.best(), c.median() / sox.median(),
                        samples_of(c.output) == samples_of(sox.output) ? ", samples identical" : ", SAMPLES DIFFER");
        }
        std::printf("\n");
    }
    std::fflush(stdout);
    fs::remove(take);
}

int main(int argc, char** argv) {
    std::vector<std::string> clis = {KVR_CLI_PATH};
    std::vector<int> lengths;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--old" && i + 1 < argc) {
            clis.push_back(argv[++i]);
        } else {
            lengths.push_back(std::atoi(argv[i]));
        }
    }
    if (lengths.empty()) lengths = {1, 10, 60};
    const fs::path dir = fs::temp_directory_path() / ("kvr_cli_stream_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    start_up(dir, clis);
    std::printf("12 ch x 48 kHz RF64 -> channel 0 as float WAV; best wall of alternating runs, peak resident\n");
    for (const int minutes : lengths) {
        if (minutes <= 0) continue;
        const fs::path take = dir / "take.wav";
        write_take(take, 60LL * minutes);
        std::vector<Contender> contenders = contenders_on(take, clis, dir);
        const std::string load = load_average();
        const bool ok = alternate(contenders, minutes >= 60 ? 2 : 5, (std::to_string(minutes) + " min").c_str());
        if (ok) {
            const Contender& sox = contenders.back();
            std::printf("%3d min (%s):", minutes, load.c_str());
            for (const Contender& c : contenders) {
                std::printf(" %s %.2f s, %.1f MiB peak", c.name.c_str(), c.best(), c.peak_mib);
                if (&c != &sox) {
                    std::printf(" (ratio %.2f%s)", c.best() / sox.best(),
                                minutes > 10 ? ""
                                             : (samples_of(c.output) == samples_of(sox.output) ? ", samples identical"
                                                                                               : ", SAMPLES DIFFER"));
                }
                std::printf(" |");
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        fs::remove(take);
        for (const Contender& c : contenders) fs::remove(c.output);
    }
    fs::remove_all(dir);
    return 0;
}
