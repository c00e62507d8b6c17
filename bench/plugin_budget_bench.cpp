// What the plugin budget costs a program that meets a hostile module: the console program's --dump-kvp on a file
// of ten interfaces whose accessors each spin a while (in the interpreter seconds each, together past the file's
// time budget; in the compiled tier a heavier one, together past its steps) and on a module whose
// allocator grows its memory without end, in the compiled tier, in the interpreter, and where the compiled tier
// declines the module (the interpreter fallback). Runs the staged executable as a user would and prints, per case,
// the wall time, the program's peak resident memory (its own, not the C compiler's: each module is compiled once
// in a warm-up run first), its exit status and the refusal. Measured and printed, never asserted.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Run {
    double seconds = 0;
    long peak_kib = 0;
    int status = -1;
    std::string last_line;
};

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
    while (::wait4(pid, &status, 0, &usage) < 0) {}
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
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return 0;
}
