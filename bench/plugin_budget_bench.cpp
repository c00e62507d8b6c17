// What the plugin budget costs a program that meets a hostile module: the console program's --dump-kvp on a file
// of ten interfaces whose accessors each spin a while (in the interpreter seconds each, together past the file's
// time budget; in the compiled tier a heavier one, together past its steps) and on a module whose
// allocator grows its memory without end, in the compiled tier, in the interpreter, and where the compiled tier
// declines the module (the interpreter fallback). Runs the staged executable as a user would and prints, per case,
// the wall time, the program's peak resident memory (its own, not the C compiler's: each module is compiled once
// in a warm-up run first), its exit status and the refusal. Then modules of one long straight accessor (generated
// here: 750,000 additions, about 6 MB, and shorter ones) with a cold cache of compiled objects, where the C compiler
// runs inside the file's budget: the wall time and the peak of the program and its children together (their
// resident sizes summed, sampled every 10 ms). Last, modules of a few bytes to a few hundred MB declaring far more than
// they hold (a function of 10^8 locals, millions of functions, types, globals, data segments or table elements, 480 MiB
// of data), which are refused from their section headers: the wall time and the peak of the program and its children.
// Measured and printed, never asserted.
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/hostile_modules.h"
#include "support/long_accessor_module.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Run {
    double seconds = 0;
    long peak_kib = 0;       // the program's own peak (or its largest child's, whichever is larger)
    long tree_peak_kib = 0;  // the largest sum of the resident sizes of the program and its descendants seen
    int status = -1;
    std::string last_line;
};

// The resident size (KiB) of `pid` and of every process below it, summed.
long tree_rss_kib(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> parents;  // (pid, ppid)
    std::vector<std::pair<pid_t, long>> rss;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        std::ifstream status(entry.path() / "status");
        pid_t ppid = 0;
        long kib = 0;
        for (std::string key; status >> key;) {
            if (key == "PPid:") status >> ppid;
            if (key == "VmRSS:") status >> kib;
        }
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        parents.emplace_back(pid, ppid);
        rss.emplace_back(pid, kib);
    }
    long sum = 0;
    for (std::size_t i = 0; i < parents.size(); ++i) {
        for (pid_t p = parents[i].first, hops = 0; p > 1 && hops < 64; ++hops) {
            if (p == root) {
                sum += rss[i].second;
                break;
            }
            const auto up = std::find_if(parents.begin(), parents.end(), [&](const auto& e) { return e.first == p; });
            if (up == parents.end()) break;
            p = up->second;
        }
    }
    return sum;
}

// Runs the console program on `module` with KVR_WASM_BACKEND=`backend` (empty: unset), its standard error kept.
Run dump(const fs::path& module, const std::string& backend, const fs::path& scratch) {
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("KVR_WASM_BACKEND=", 0) == 0 || entry.rfind("XDG_DATA_HOME=", 0) == 0) continue;
        env_text.push_back(entry);
    }
    if (!backend.empty()) env_text.push_back("KVR_WASM_BACKEND=" + backend);
    env_text.push_back("XDG_DATA_HOME=" + (scratch / "data").string());  // its own cache of compiled objects
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    const std::string exe = KVR_CLI_PATH;
    std::string arg1 = "--dump-kvp", arg2 = module.string();
    char* argv[] = {const_cast<char*>(exe.c_str()), arg1.data(), arg2.data(), nullptr};
    const std::string err = (scratch / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Run r;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, env.data()) != 0) return r;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t got = ::wait4(pid, &status, WNOHANG, &usage);
        if (got == pid) break;
        if (got < 0 && errno != EINTR) break;
        r.tree_peak_kib = std::max(r.tree_peak_kib, tree_rss_kib(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.peak_kib = usage.ru_maxrss;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) r.last_line = line;
    return r;
}

}  // namespace

int main() {
    const fs::path fixtures = KVR_BENCH_BUDGET_FIXTURES;
    const fs::path scratch = fs::temp_directory_path() / ("kvr_plugin_budget_bench_" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    struct Case {
        const char* module;
        const char* backend;
        const char* form;
    };
    const Case cases[] = {
        {"spin_interfaces.kvp2", "compiled", "compiled tier"},
        {"spin_interfaces_heavy.kvp2", "compiled", "compiled tier"},
        {"spin_interfaces.kvp2", "interpreter", "interpreter"},
        {"spin_interfaces_declined.kvp2", "", "fallback (compiled tier declines the module)"},
        {"grows_memory.kvp2", "compiled", "compiled tier"},
        {"grows_memory.kvp2", "interpreter", "interpreter"},
        {"grows_memory_declined.kvp2", "", "fallback (compiled tier declines the module)"},
    };
    std::printf("console program --dump-kvp on hostile modules (wall time, the program's peak RSS, exit status)\n");
    for (const Case& c : cases) {
        if (std::string(c.backend) != "interpreter") (void)dump(fixtures / c.module, c.backend, scratch);  // warm-up
        const Run r = dump(fixtures / c.module, c.backend, scratch);
        std::printf("  %-30s %-46s %6.2f s %8.1f MB  status %d\n    %s\n", c.module, c.form, r.seconds,
                    static_cast<double>(r.peak_kib) * 1024.0 / 1e6, r.status, r.last_line.c_str());
    }
    std::printf(
        "\nconsole program --dump-kvp on one long straight accessor, cold cache of compiled objects (wall "
        "time, peak of the program and its children summed, the largest single process, exit status)\n");
    const struct Long {
        std::uint32_t steps;
        const char* backend;
    } longs[] = {{750000, ""}, {750000, "interpreter"},
                 {250000, ""}, {187500, ""},
                 {150000, ""}, {125000, ""},
                 {100000, ""}, {60000, ""},
                 {40000, ""},  {30000, ""}};
    for (const Long& l : longs) {
        const fs::path module = scratch / ("long_" + std::to_string(l.steps) + ".kvp2");
        const std::vector<std::uint8_t> bytes = kvr::test::long_accessor_module(l.steps);
        std::ofstream(module, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::error_code cold;
        fs::remove_all(scratch / "data", cold);
        const Run r = dump(module, l.backend, scratch);
        std::printf("  %7u steps (%4.2f MB) %-12s %6.2f s %8.1f MB (largest process %6.1f MB)  status %d\n    %s\n",
                    l.steps, static_cast<double>(bytes.size()) / 1e6, *l.backend ? l.backend : "default", r.seconds,
                    static_cast<double>(r.tree_peak_kib) * 1024.0 / 1e6, static_cast<double>(r.peak_kib) * 1024.0 / 1e6,
                    r.status, r.last_line.c_str());
    }
    std::printf(
        "\nconsole program --dump-kvp on modules declaring far more than they hold, default back end (wall time, "
        "peak of the program and its children summed, or the program's own where larger, exit status)\n");
    const struct Declaring {
        const char* what;
        std::string bytes;
    } declaring[] = {
        {"one function of 10^8 locals", kvr::test::module_declaring_locals(100'000'000)},
        {"2000 functions of 20000 parameters", kvr::test::module_of_wide_functions(20000, 2000)},
        {"4*10^6 functions listed, no code", kvr::test::module_listing_functions(4'000'000)},
        {"3*10^6 types", kvr::test::module_of_types(3'000'000)},
        {"4*10^6 globals", kvr::test::module_of_globals(4'000'000)},
        {"4*10^6 data segments", kvr::test::module_of_data_segments(4'000'000)},
        {"4*10^6 table elements", kvr::test::module_of_table_elements(4'000'000)},
        {"480 MiB of data", kvr::test::module_of_data(std::uint64_t{480} << 20)},
    };
    for (const Declaring& d : declaring) {
        const fs::path module = scratch / "declaring.kvp2";
        std::ofstream(module, std::ios::binary) << d.bytes;
        const Run r = dump(module, "", scratch);
        std::printf("  %-36s (%8zu bytes) %6.2f s %8.1f MB  status %d\n    %s\n", d.what, d.bytes.size(), r.seconds,
                    static_cast<double>(std::max(r.tree_peak_kib, r.peak_kib)) * 1024.0 / 1e6, r.status,
                    r.last_line.c_str());
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return 0;
}
