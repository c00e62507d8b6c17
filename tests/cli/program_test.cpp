// The built console program itself, run from the bundle folder with the shipped kit module: what it links and
// loads, repeatable renders and instruction counts through a built-in kit, every built-in mode on its kit's
// demonstration recording, and the plugin dump.
#include "cli_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/long_accessor_module.h"

extern char** environ;

namespace kvr::cli_test {
namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with `args` (each quoted for the shell), on the stable channel, with `env` ("NAME=value ...")
// added to its environment.
ProgramRun run_program(const std::vector<std::string>& args, const ScratchDir& dir, const std::string& env = "") {
    std::string cmd = env + " KVR_UPDATE_CHANNEL=stable '" + std::string(KVR_CLI_EXE) + "'";
    for (const auto& a : args) {
        std::string q;
        for (char c : a) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        cmd += " '" + q + "'";
    }
    const std::string err_file = dir.file("stderr.txt");
    cmd += " 2>'" + err_file + "'";
    ProgramRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int rc = ::pclose(p);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.err = slurp(err_file);
    std::filesystem::remove(err_file);
    return r;
}

TEST(CliProgram, LinksNoGuiLibrary) {
    FILE* p = ::popen(("readelf -d '" + std::string(KVR_CLI_EXE) + "'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    ASSERT_EQ(::pclose(p), 0);
    EXPECT_NE(text.find("NEEDED"), std::string::npos);
    EXPECT_EQ(text.find("libQt6Widgets"), std::string::npos);
    EXPECT_EQ(text.find("libQt6Gui"), std::string::npos);
}

// The dynamic loader's report of one library in a run under LD_DEBUG=files: its first line naming the library
// ("file=libarchive.so.13 [0];  needed by ..." when linked, "...;  dynamically loaded by ..." when opened
// while the program ran), or "" when the run never loaded it.
std::string loader_line(const std::string& log, const std::string& library) {
    const std::size_t at = log.find("file=" + library);
    if (at == std::string::npos) return "";
    return log.substr(at, log.find('\n', at) - at);
}

// A job on raw channels opens no plugin archive, hashes nothing and has only ASCII labels: it starts without
// the libraries only other jobs use. A job given a plugin archive opens libarchive and libcrypto when it
// reads it, and runs as it did when they were linked.
TEST(CliProgram, LoadsTheArchiveHashAndUnicodeLibrariesOnlyForJobsThatUseThem) {
    ScratchDir dir;
    write_wav(dir.file("take.wav"), 2, 48000, 4800);
    const ProgramRun raw = run_program({"--input", dir.file("take.wav"), "--output", dir.file("raw.wav"), "--vantrel",
                                        "External", "--mode", "Channel 0"},
                                       dir, "LD_DEBUG=files");
    ASSERT_EQ(raw.status, 0) << raw.err;
    ASSERT_NE(loader_line(raw.err, "libsndfile.so"), "") << "no loader report";
    for (const char* library : {"libarchive.so", "libcrypto.so", "libicuuc.so", "libxml2.so"})
        EXPECT_EQ(loader_line(raw.err, library), "") << library;

    const std::string plugin = KVR_CLI_NATIVE_PLUGIN;
    const std::string archive = dir.file("demo.tar.bz2");
    const std::string pack = "tar -cjf '" + archive + "' -C '" + std::filesystem::path(plugin).parent_path().string() +
                             "' '" + std::filesystem::path(plugin).filename().string() + "'";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    const ProgramRun packed =
        run_program({"--plugin", archive, "--input", dir.file("take.wav"), "--output", dir.file("packed.wav"),
                     "--vantrel", "Vantrel Demo (1.0.0-standin)", "--mode", "Pass-through / Right"},
                    dir, "LD_DEBUG=files");
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_NE(packed.err.find("cli: loaded plugin " + archive + "\n"), std::string::npos) << packed.err;
    for (const char* library : {"libarchive.so", "libcrypto.so"})
        EXPECT_NE(loader_line(packed.err, library).find("dynamically loaded by"), std::string::npos) << library;
}

TEST(CliProgram, ExitStatusesOfHelpAndUsage) {
    ScratchDir dir;
    const ProgramRun help = run_program({"--help"}, dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: KelvarinthVantrelInterfaceCli [-h]", 0), 0u);
    const ProgramRun none = run_program({}, dir);
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("error: the following arguments are required: --input, --output, --vantrel, --mode"),
              std::string::npos);
}

TEST(CliProgram, BuiltInKitRendersAndCountsRepeatably) {
    ScratchDir dir;
    write_wav(dir.file("take.wav"), 6, 48000, 24000);
    const std::vector<std::string> base = {"--input",   dir.file("take.wav"),
                                           "--vantrel", "Boom Headset Vantrel (Corvane)",
                                           "--mode",    "Long Boom / Adaptive",
                                           "--param",   "AI=Small",
                                           "--profile", "--json"};
    auto with_out = [&](const std::string& name) {
        auto a = base;
        a.push_back("--output");
        a.push_back(dir.file(name));
        return a;
    };
    const ProgramRun a = run_program(with_out("a.wav"), dir);
    ASSERT_EQ(a.status, 0) << a.err;
    const ProgramRun b = run_program(with_out("b.wav"), dir);
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(slurp(dir.file("a.wav")), slurp(dir.file("b.wav")));
    EXPECT_FALSE(slurp(dir.file("a.wav")).empty());
    const auto da = nlohmann::ordered_json::parse(a.out);
    const auto db = nlohmann::ordered_json::parse(b.out);
    ASSERT_TRUE(da["profile"]["instructions"].is_number_integer()) << a.out;
    EXPECT_GT(da["profile"]["instructions"].get<long long>(), 0);
    EXPECT_EQ(da["profile"]["instructions"], db["profile"]["instructions"]);
    EXPECT_EQ(da["profile"]["setup_instructions"], db["profile"]["setup_instructions"]);
    EXPECT_EQ(da["plugin"]["runtime"], "wasm");
    EXPECT_EQ(da["settings"]["ai"], "Small");
    // Metering never changes the audio: an unmetered render writes the same bytes.
    const ProgramRun plain =
        run_program({"--input", dir.file("take.wav"), "--vantrel", "Boom Headset Vantrel (Corvane)", "--mode",
                     "Long Boom - Adaptive", "--param", "ai=small", "--output", dir.file("c.wav")},
                    dir);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "");
    EXPECT_EQ(slurp(dir.file("c.wav")), slurp(dir.file("a.wav")));
}

// An --output that names the --input file, by the same path, another path to it, a symbolic or a hard link: the
// job is refused naming both, and the recording keeps every byte.
TEST(CliProgram, AnOutputThatIsTheInputIsRefusedAndTheRecordingKept) {
    ScratchDir dir;
    write_wav(dir.file("take.wav"), 6, 48000, 4800);
    const std::string before = slurp(dir.file("take.wav"));
    std::filesystem::create_directories(dir.file("sub"));
    std::filesystem::create_symlink(dir.file("take.wav"), dir.file("link.wav"));
    std::filesystem::create_hard_link(dir.file("take.wav"), dir.file("hard.wav"));
    const struct {
        const char* what;
        std::string input;
        std::string output;
    } rows[] = {
        {"the same path", dir.file("take.wav"), dir.file("take.wav")},
        {"another path", dir.file("take.wav"), dir.file("sub") + "/../take.wav"},
        {"a symbolic link as the output", dir.file("take.wav"), dir.file("link.wav")},
        {"a symbolic link as the input", dir.file("link.wav"), dir.file("take.wav")},
        {"a hard link", dir.file("hard.wav"), dir.file("take.wav")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const ProgramRun r = run_program({"--input", row.input, "--vantrel", "Boom Headset Vantrel (Corvane)", "--mode",
                                          "Long Boom / Adaptive", "--output", row.output},
                                         dir);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("cli: --output " + row.output + " is the --input file " + row.input +
                             "; the recording is left as it is"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(slurp(dir.file("take.wav")), before);
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.wav")));
    }
    // Another file is written as before.
    const ProgramRun other =
        run_program({"--input", dir.file("take.wav"), "--vantrel", "Boom Headset Vantrel (Corvane)", "--mode",
                     "Long Boom / Adaptive", "--output", dir.file("out.wav")},
                    dir);
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(slurp(dir.file("take.wav")), before);
}

// A file of /proc, or empty where its process ended before (or while) it was read.
std::string proc_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (!in) return text;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    return in.bad() ? std::string() : text;
}

// The state, parent and process group of every process still listed, with its pid.
struct ProcEntry {
    pid_t pid = 0;
    char state = 0;
    pid_t ppid = 0;
    pid_t pgrp = 0;
    std::filesystem::path dir;
};
std::vector<ProcEntry> proc_entries() {
    std::vector<ProcEntry> out;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc", ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        const std::string stat = proc_text(it->path() / "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 > stat.size()) continue;
        std::istringstream rest(stat.substr(close + 2));
        ProcEntry e;
        e.pid = static_cast<pid_t>(std::stol(name));
        e.dir = it->path();
        rest >> e.state >> e.ppid >> e.pgrp;
        out.push_back(e);
    }
    return out;
}

// The processes whose parent is `parent`, with their command lines (arguments joined by spaces).
std::vector<std::pair<pid_t, std::string>> children_of(pid_t parent) {
    std::vector<std::pair<pid_t, std::string>> out;
    for (const ProcEntry& e : proc_entries()) {
        if (e.ppid != parent) continue;
        std::string cmdline = proc_text(e.dir / "cmdline");
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        out.emplace_back(e.pid, cmdline);
    }
    return out;
}

// Whether any live (not yet ended) process is in the process group `group`.
bool group_alive(pid_t group) {
    for (const ProcEntry& e : proc_entries())
        if (e.pgrp == group && e.state != 'Z') return true;
    return false;
}

bool wait_until(const std::function<bool()>& condition, std::chrono::seconds timeout = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The compiled tier asks the C compiler for its version once, its answer written to a file in the temporary folder
// the user names (TMPDIR), which goes afterwards. A stand-in compiler on PATH says where its answer went.
TEST(CliProgram, TheCompilersVersionIsAskedThroughAFileInTheTemporaryFolderTmpdirNames) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.file("bin"));
    std::filesystem::create_directories(dir.file("tmp"));
    std::filesystem::create_directories(dir.file("data"));
    const std::string compiler = dir.file("bin") + "/clang";
    std::ofstream(compiler) << "#!/bin/sh\nanswer=$(readlink /proc/$$/fd/1)\necho \"$answer\" >> '"
                            << dir.file("answers.txt") << "'\necho 'clang version 0 (stand-in)'\n";
    std::filesystem::permissions(compiler, std::filesystem::perms::owner_all);
    const std::string module = dir.file("small.kvp2");
    {
        const std::vector<std::uint8_t> bytes = test::long_accessor_module(100);
        std::ofstream(module, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    (void)run_program({"--dump-kvp", module}, dir,
                      "PATH='" + dir.file("bin") + ":/usr/bin:/bin' TMPDIR='" + dir.file("tmp") + "' XDG_DATA_HOME='" +
                          dir.file("data") + "' KVR_WASM_BACKEND=compiled");
    std::istringstream answers(slurp(dir.file("answers.txt")));
    std::string first;
    ASSERT_TRUE(std::getline(answers, first)) << "the compiler was never asked";
    EXPECT_EQ(first.rfind(dir.file("tmp") + "/kvr-cc-version-", 0), 0u) << first;
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("tmp")));
}

// SIGTERM or SIGINT to the console program while the system compiler translates a plugin for the compiled tier
// (a module of one long accessor, which keeps the compiler busy for seconds): the program ends by that signal, the
// compiler and everything it started end with it, and neither the temporary folder nor the cache keeps a file of
// the build.
TEST(CliProgram, ASignalWhileTheCompilerRunsEndsTheCompilerAndLeavesNoFile) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        ScratchDir dir;
        const std::string module = dir.file("long.kvp2");
        {
            const std::vector<std::uint8_t> bytes = test::long_accessor_module(38000);
            std::ofstream(module, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        std::filesystem::create_directories(dir.file("tmp"));
        std::filesystem::create_directories(dir.file("data"));
        std::vector<std::string> env_text = {"TMPDIR=" + dir.file("tmp"), "XDG_DATA_HOME=" + dir.file("data"),
                                             "KVR_WASM_BACKEND=compiled", "KVR_UPDATE_CHANNEL=stable"};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "TMPDIR" && name != "XDG_DATA_HOME" && name != "KVR_WASM_BACKEND" &&
                name != "KVR_UPDATE_CHANNEL")
                env_text.push_back(entry);
        }
        std::vector<char*> env;
        for (std::string& e : env_text) env.push_back(e.data());
        env.push_back(nullptr);
        std::string exe = KVR_CLI_EXE, flag = "--dump-kvp", path = module;
        char* argv[] = {exe.data(), flag.data(), path.data(), nullptr};
        // On a busy machine the program's translation can take the file's whole budget, so that the compiler never
        // runs (the interpreter reads the module): such a run is tried again, a few times.
        pid_t program = 0;
        pid_t compiler = 0;
        for (int attempt = 0; attempt < 4 && compiler == 0; ++attempt) {
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            ASSERT_EQ(::posix_spawn(&program, exe.c_str(), &actions, nullptr, argv, env.data()), 0);
            posix_spawn_file_actions_destroy(&actions);
            bool ended = false;
            wait_until([&] {
                for (const auto& [pid, cmdline] : children_of(program))
                    if (cmdline.find("m.c") != std::string::npos) compiler = pid;
                if (compiler == 0) ended = ::waitpid(program, nullptr, WNOHANG) == program;
                return compiler != 0 || ended;
            });
            if (compiler == 0 && !ended) {
                ::kill(program, SIGKILL);
                ::waitpid(program, nullptr, 0);
            }
        }
        ASSERT_NE(compiler, 0) << "the compiler never ran";
        ::kill(program, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_TRUE(wait_until([&] { return !group_alive(compiler); })) << "the compiler outlived the program";
        std::vector<std::string> left;
        for (const char* folder : {"tmp", "data"})
            for (const auto& e : std::filesystem::recursive_directory_iterator(dir.file(folder)))
                if (!e.is_directory()) left.push_back(e.path().string());
        EXPECT_TRUE(left.empty()) << left.front();
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.file("data")))
            EXPECT_EQ(e.path().filename().string().rfind("build-", 0), std::string::npos) << e.path();
    }
}

TEST(CliProgram, DumpOfTheShippedModule) {
    ScratchDir dir;
    const std::string module =
        (std::filesystem::path(KVR_CLI_EXE).parent_path() / "kvblock_vantrel_kits.kvp2").string();
    const ProgramRun j = run_program({"--dump-kvp", module, "--json"}, dir);
    ASSERT_EQ(j.status, 0) << j.err;
    const auto doc = nlohmann::ordered_json::parse(j.out);
    EXPECT_EQ(doc["schema"], 1);
    EXPECT_EQ(doc["app_version"], "2026.11.6");
    ASSERT_FALSE(doc["interfaces"].empty());
    const auto& first = doc["interfaces"][0];
    std::vector<std::string> keys;
    for (const auto& [k, v] : first.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"abi_symbol",
                                              "group_name",
                                              "name",
                                              "version",
                                              "abi_version",
                                              "sample_rate",
                                              "supported_rates",
                                              "inputs",
                                              "outputs",
                                              "output_names",
                                              "mode_description",
                                              "output_descriptions",
                                              "interleaved",
                                              "polyphonic",
                                              "multi_instance",
                                              "wav_channels",
                                              "torvu_channels",
                                              "audiodev_channels",
                                              "loopback_channels",
                                              "audiodev_supported",
                                              "torvu_supported",
                                              "params"}));
    EXPECT_EQ(j.out.find("\xC2\xB7"), std::string::npos) << "non-ASCII must be escaped";
    const ProgramRun t = run_program({"--dump-kvp", module}, dir);
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.out.rfind("kvblock plugin: " + module + "\n  " + std::to_string(doc["interfaces"].size()) +
                              " ABI interface(s)\n\n[1] ",
                          0),
              0u);
    const ProgramRun missing = run_program({"--dump-kvp", dir.file("none.kvp2")}, dir);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err.rfind("cli: --dump-kvp " + dir.file("none.kvp2") + ": ", 0), 0u);
}

// A module whose code never returns where the program reads it (the accessor, a descriptor call) or creates an
// instance: the program ends with status 1 and a message naming the file and the call that did not return.
TEST(CliProgram, APluginThatNeverReturnsIsRefusedNamingTheFile) {
    ScratchDir dir;
    write_wav(dir.file("take.wav"), 1, 48000, 4800);
    const std::string hangs = KVR_HANG_FIXTURE_DIR;
    struct Case {
        const char* file;
        const char* what;
        bool render;  // read fine; creation does not return
    };
    const Case cases[] = {
        {"hang_in_accessor.kvp2", "the interface accessor hang_get_abi_interface did not return (it ran past", false},
        {"hang_in_version.kvp2", "the version function of hang_get_abi_interface did not return (it ran past", false},
        {"hang_in_create.kvp2", "create() of hang_get_abi_interface did not return (it ran past", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string plugin = hangs + "/" + c.file;
        const ProgramRun r = c.render
                                 ? run_program({"--plugin", plugin, "--input", dir.file("take.wav"), "--output",
                                                dir.file("out.wav"), "--vantrel", "Hangs (hang-1.0)", "--mode", "Hang"},
                                               dir)
                                 : run_program({"--dump-kvp", plugin}, dir);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(std::string(c.file) + ": " + c.what), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.wav")));
    }
}

// A native plugin whose accessor never returns, a module whose allocator grows its memory without end (in both
// back ends, and where the compiled tier declines the module), one that traps in its accessor: --dump-kvp ends
// with status 1 and a message naming the file and what it passed.
TEST(CliProgram, DumpingAPluginThatDoesNotReturnOrTrapsEndsNamingTheFile) {
    ScratchDir dir;
    const std::string budget = KVR_BUDGET_FIXTURE_DIR;
    const std::string grown = "calloc did not return (it ran past its memory limit of 128 MiB); the plugin is refused";
    struct Case {
        std::string file;
        std::string env;
        std::string message;
    };
    const Case cases[] = {
        {budget + "/hang_in_accessor.kvp", "",
         "hang_in_accessor.kvp: the interface accessor hang_get_abi_interface did not return (it ran past its time "
         "limit of 10 s); the plugin is refused"},
        {budget + "/grows_memory.kvp2", "KVR_WASM_BACKEND=compiled", "grows_memory.kvp2: " + grown},
        {budget + "/grows_memory.kvp2", "KVR_WASM_BACKEND=interpreter", "grows_memory.kvp2: " + grown},
        {budget + "/grows_memory_declined.kvp2", "", "grows_memory_declined.kvp2: " + grown},
        {KVR_CLI_TRAPPING_PLUGIN, "", "unreachable executed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.env);
        const ProgramRun r = run_program({"--dump-kvp", c.file}, dir, c.env);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("cli: --dump-kvp " + c.file + ": " + c.message + "\n"), std::string::npos) << r.err;
    }
}

TEST(CliProgram, NativePluginFromFileAndArchive) {
    ScratchDir dir;
    write_wav(dir.file("take.wav"), 2, 48000, 4800);
    const std::string plugin = KVR_CLI_NATIVE_PLUGIN;
    const std::vector<std::string> run = {
        "--input", dir.file("take.wav"),   "--vantrel", "Vantrel Demo (1.0.0-standin)",
        "--mode",  "Pass-through / Right", "--profile", "--json"};
    auto with_plugins = [&](std::vector<std::string> plugins) {
        std::vector<std::string> a;
        for (auto& p : plugins) {
            a.push_back("--plugin");
            a.push_back(p);
        }
        a.insert(a.end(), run.begin(), run.end());
        return a;
    };
    const ProgramRun r = run_program(with_plugins({plugin}), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.rfind("cli: loaded plugin " + plugin + "\n", 0), 0u) << r.err;
    const auto doc = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(doc["plugin"]["runtime"], "native");
    EXPECT_EQ(doc["plugin"]["path"], std::filesystem::canonical(plugin).string());
    EXPECT_EQ(doc["profile"]["instructions"], nullptr);
    EXPECT_EQ(doc["profile"]["note"],
              "native (.kvp/.dll) plugin: instruction counting is only available for wasm (.kvp2) plugins");
    EXPECT_TRUE(doc["profile"]["wall_seconds"].is_number_float());

    // The same build twice: the second is refused and nothing is rendered.
    const ProgramRun twice = run_program(with_plugins({plugin, plugin}), dir);
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(twice.out, "");
    EXPECT_NE(twice.err.find("cli: --plugin " + plugin + ": a plugin version '1.0.0-standin' is already loaded"),
              std::string::npos)
        << twice.err;

    // Packed into a .tar.bz2, the plugin unpacks into the process's own folder and loads the same way.
    const std::string archive = dir.file("demo.tar.bz2");
    const std::string cmd = "tar -cjf '" + archive + "' -C '" + std::filesystem::path(plugin).parent_path().string() +
                            "' '" + std::filesystem::path(plugin).filename().string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const ProgramRun packed = run_program(with_plugins({archive}), dir);
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(packed.out)["plugin"]["runtime"], "native");

    const ProgramRun dump = run_program({"--dump-kvp", archive, "--json"}, dir);
    ASSERT_EQ(dump.status, 0) << dump.err;
    const auto d = nlohmann::ordered_json::parse(dump.out);
    EXPECT_NE(d["plugin"].get<std::string>().find("cli_demo_kits.kvp"), std::string::npos);
    const ProgramRun text = run_program({"--dump-kvp", plugin}, dir);
    ASSERT_EQ(text.status, 0) << text.err;
    for (const char* block :
         {// ABI version 1: no descriptions; a generic-device map with a missing channel.
          "    abi_version     : 1\n    sample_rate     : 48000 Hz\n    inputs          : 3\n"
          "    outputs         : 1  [Mix]\n    mode_desc       : (none)\n    output_descs    : [0] (none)\n",
          "    audiodev->algo  : [0, 1, 15]  (generic devices unsupported)\n",
          // Loopback inputs: the breakdown and the loopback map.
          "    inputs          : 4  (2 mic + 2 loopback)\n",
          "    audiodev->algo  : [0, 1]\n    loopback->algo  : [15, 15, 0, 1]\n",
          "      - Mute (enum, static, visible=True, writable=True) default=0 options=[Off=0, On=1]\n",
          "      - Calibration (blob, creation, visible=False, writable=False) blob_type=1\n",
          "      - Gain (dB) (float, dynamic, visible=True, writable=True) min=-60.0 max=20.0 default=0.0\n"}) {
        EXPECT_NE(text.out.find(block), std::string::npos) << block;
    }
    const auto& eq = d["interfaces"][0]["params"][0];
    EXPECT_EQ(eq["kind"], "blob");
    EXPECT_EQ(eq["default"], nullptr);
    EXPECT_EQ(eq["blob_type"], 2);
    EXPECT_FALSE(eq.contains("min"));
    EXPECT_FALSE(eq.contains("options"));
}

TEST(CliProgram, DemoRecordingsFitTheirKits) {
    struct Demo {
        const char* file;
        int channels;
        const char* vantrel;
        const char* mode;
    };
    const Demo demos[] = {
        {"pellavine_xyz_omni", 4, "XYZ + Omni Vantrel (Pellavine)", "Omni"},
        {"pellavine_xyz_omni_48k", 4, "XYZ + Omni Vantrel (Pellavine)", "Linear Fixed"},
        {"corvane_boom_headset", 6, "Boom Headset Vantrel (Corvane)", "Long Boom / Omni"},
        {"tembrel_module", 2, "Modules Vantrel (Tembrel) / QM400", "Omni"},
        {"lisktor_shotgun", 6, "Shotgun Vantrel (Lisktor)", "Omni"},
        {"orv_tabletop", 3, "Tabletop Vantrel (Orv)", "Omni"},
        {"nimbrel_glasses", 8, "Smart Glasses Vantrel (Nimbrel)", "Left Temple / Omni"},
        {"halvek_camera_board", 8, "Camera Vantrel (Halvek)", "Summed Cardioids"},
        {"drasken_camera_board", 4, "Camera Board Vantrel (Drasken)", "Summed Cardioids"},
    };
    ScratchDir dir;
    for (const auto& d : demos) {
        SCOPED_TRACE(d.file);
        const std::string path = std::string(KVR_TEST_SOURCE_DIR) + "/assets/demo/" + d.file + ".flac";
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_LT(std::filesystem::file_size(path), 300u * 1024u);
        const cli::AudioData audio = cli::read_audio(path);
        EXPECT_EQ(audio.channels, d.channels);
        const ProgramRun r = run_program(
            {"--input", path, "--output", dir.file("out.wav"), "--vantrel", d.vantrel, "--mode", d.mode}, dir);
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

// The lines after an unknown label's error message, two spaces in: the valid options.
std::vector<std::string> listed_options(const std::string& err) {
    std::vector<std::string> options;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  ", 0) == 0) options.push_back(line.substr(2));
    return options;
}

// Mean power over every sample of every channel, in dB (full scale 1).
double level_db(const cli::AudioData& a) {
    double p = 0.0;
    for (float v : a.samples) p += static_cast<double>(v) * v;
    return 10.0 * std::log10(p / static_cast<double>(std::max<std::size_t>(a.samples.size(), 1)) + 1e-30);
}

// Every mode the program offers for each built-in kit, rendered on the kit's own demonstration recording as a
// new user tries them: a mode that passes the talker comes out no more than 20 dB under the recording; a mode
// that removes the talker (Ambient, Anti-Speech, Own-Voice Removal) and the Talker Detector give finite samples.
// The modes are the ones the program lists, so a mode added later is in the table; every kit it lists (but
// External) must have its row here.
TEST(CliProgram, EveryModeOfEveryKitPassesTheTalkerOfItsDemoRecording) {
    const struct {
        const char* file;
        const char* vantrel;
    } kits[] = {
        {"pellavine_xyz_omni", "XYZ + Omni Vantrel (Pellavine)"},
        {"pellavine_xyz_omni_48k", "XYZ + Omni Vantrel (Pellavine)"},
        {"corvane_boom_headset", "Boom Headset Vantrel (Corvane)"},
        {"tembrel_module", "Modules Vantrel (Tembrel) / QM400"},
        {"tembrel_module", "Modules Vantrel (Tembrel) / QM410"},
        {"tembrel_module", "Modules Vantrel (Tembrel) / QR900-W"},
        {"lisktor_shotgun", "Shotgun Vantrel (Lisktor)"},
        {"orv_tabletop", "Tabletop Vantrel (Orv)"},
        {"nimbrel_glasses", "Smart Glasses Vantrel (Nimbrel)"},
        {"halvek_camera_board", "Camera Vantrel (Halvek)"},
        {"drasken_camera_board", "Camera Board Vantrel (Drasken)"},
    };
    const auto demo = [](const std::string& file) {
        return std::string(KVR_TEST_SOURCE_DIR) + "/assets/demo/" + file + ".flac";
    };
    const auto removes_talker = [](const std::string& mode) {
        for (const char* word : {"Ambient", "Anti-Speech", "Own-Voice Removal", "Talker Detector"})
            if (mode.find(word) != std::string::npos) return true;
        return false;
    };
    ScratchDir dir;
    const ProgramRun all = run_program(
        {"--input", demo("orv_tabletop"), "--output", dir.file("out.wav"), "--vantrel", "(none)", "--mode", "(none)"},
        dir);
    const std::vector<std::string> listed = listed_options(all.err);
    EXPECT_GE(listed.size(), std::size(kits)) << all.err;
    for (const std::string& vantrel : listed) {
        const bool in_table = vantrel == "External" || std::any_of(std::begin(kits), std::end(kits),
                                                                   [&](const auto& k) { return vantrel == k.vantrel; });
        EXPECT_TRUE(in_table) << "no demonstration recording in the table for " << vantrel;
    }
    int modes_run = 0;
    for (const auto& kit : kits) {
        const std::string input = demo(kit.file);
        const double recording_db = level_db(cli::read_audio(input));
        const ProgramRun list = run_program(
            {"--input", input, "--output", dir.file("out.wav"), "--vantrel", kit.vantrel, "--mode", "(none)"}, dir);
        const std::vector<std::string> modes = listed_options(list.err);
        EXPECT_FALSE(modes.empty()) << kit.vantrel << ": " << list.err;
        for (const std::string& mode : modes) {
            SCOPED_TRACE(std::string(kit.vantrel) + " / " + mode + " on " + kit.file);
            std::filesystem::remove(dir.file("out.wav"));
            const ProgramRun r = run_program(
                {"--input", input, "--output", dir.file("out.wav"), "--vantrel", kit.vantrel, "--mode", mode}, dir);
            ASSERT_EQ(r.status, 0) << r.err;
            const cli::AudioData out = cli::read_audio(dir.file("out.wav"));
            ++modes_run;
            EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.end(), [](float v) { return std::isfinite(v); }));
            if (removes_talker(mode)) continue;
            EXPECT_GE(level_db(out), recording_db - 20.0) << "against the recording's " << recording_db << " dB";
        }
    }
    EXPECT_GE(modes_run, 100);
}

// A plugin archive whose mic-array file beside the plugin holds a value nested 100,000 deep: the file is
// refused with a message naming it, and the plugin's kits still render.
TEST(CliProgram, ADeeplyNestedMicArrayFileInAPluginArchiveIsRefusedWithAMessage) {
    ScratchDir dir;
    write_wav(dir.file("take.wav"), 2, 48000, 4800);
    std::filesystem::create_directories(dir.file("pack"));
    const std::filesystem::path plugin = KVR_CLI_NATIVE_PLUGIN;
    std::filesystem::copy_file(plugin, dir.file("pack") / plugin.filename());
    constexpr std::size_t depth = 100000;
    std::ofstream(dir.file("pack/doa_mic_array.json"), std::ios::binary)
        << "{\"_doc\": " << std::string(depth, '[') << std::string(depth, ']') << ", \"name\": \"Deep\", \"mics\": ["
        << R"({"pos_mm": [-24, -24, 0], "dir": [0, 0, 1], "pattern": "cardioid"},)"
        << R"({"pos_mm": [-24, 24, 0], "dir": [0, 0, 1], "pattern": "cardioid"},)"
        << R"({"pos_mm": [24, 24, 0], "dir": [0, 0, 1], "pattern": "cardioid"}]})";
    const std::string archive = dir.file("deep.tar.bz2");
    ASSERT_EQ(std::system(("tar -cjf '" + archive + "' -C '" + dir.file("pack") + "' .").c_str()), 0);
    const ProgramRun r =
        run_program({"--plugin", archive, "--input", dir.file("take.wav"), "--vantrel", "Vantrel Demo (1.0.0-standin)",
                     "--mode", "Pass-through / Right", "--json", "--profile"},
                    dir);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::size_t at = r.err.find("ignoring ");
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
    EXPECT_NE(line.find("doa_mic_array.json: "), std::string::npos) << line;
    EXPECT_NE(line.find("JSON"), std::string::npos) << line;
    EXPECT_EQ(nlohmann::ordered_json::parse(r.out)["plugin"]["runtime"], "native");
}

TEST(CliProgram, WasmPluginIsMeteredAndPreferredInAFolder) {
    ScratchDir dir;
    write_wav(dir.file("take.wav"), 2, 48000, 4800);
    // A folder holding both a .kvp2 and a .kvp goes to the WebAssembly loader.
    std::filesystem::create_directories(dir.file("both"));
    std::filesystem::copy_file(KVR_CLI_WASM_PLUGIN, dir.file("both/demo.kvp2"));
    std::filesystem::copy_file(KVR_CLI_NATIVE_PLUGIN, dir.file("both/demo.kvp"));
    const std::vector<std::string> args = {"--plugin",  dir.file("both"),
                                           "--input",   dir.file("take.wav"),
                                           "--vantrel", "Vantrel Demo (1.0.0-standin)",
                                           "--mode",    "Pass-through / Left",
                                           "--profile", "--json",
                                           "--param",   "Input trim (dB)=-6"};
    const ProgramRun a = run_program(args, dir);
    ASSERT_EQ(a.status, 0) << a.err;
    const auto doc = nlohmann::ordered_json::parse(a.out);
    EXPECT_EQ(doc["plugin"]["runtime"], "wasm");
    EXPECT_EQ(doc["plugin"]["path"], std::filesystem::canonical(dir.file("both/demo.kvp2")).string());
    ASSERT_TRUE(doc["profile"]["instructions"].is_number_integer());
    EXPECT_EQ(doc["profile"]["note"], nullptr);
    EXPECT_EQ(doc["settings"]["params"]["Input trim (dB)"]["value"], -6.0);
    const ProgramRun b = run_program(args, dir);
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(b.out)["profile"]["instructions"], doc["profile"]["instructions"]);

    // Packed into a .zip, the module loads from the unpacked copy.
    const std::string zip = "cd '" + dir.file("both") + "' && zip -q '" + dir.file("demo.zip") + "' demo.kvp2";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    const ProgramRun dump = run_program({"--dump-kvp", dir.file("demo.zip"), "--json"}, dir);
    ASSERT_EQ(dump.status, 0) << dump.err;
    const auto d = nlohmann::ordered_json::parse(dump.out);
    EXPECT_NE(d["plugin"].get<std::string>().find("demo.kvp2"), std::string::npos);
    EXPECT_NE(d["plugin"].get<std::string>().find("kvr_plugin_"), std::string::npos);
}

}  // namespace
}  // namespace kvr::cli_test
