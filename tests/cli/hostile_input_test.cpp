// The built console program against hostile and careless inputs: streams and files of unknown length, headers
// that claim far more audio than the file holds, impossible sample rates, huge number texts, files cut inside
// their headers, and termination while it works. Every run must end with its message and exit status, never by
// a signal of its own, without a partial output and without allocating what a header claims; and files of
// known length, rendered as they are read, give what the same audio piped gives.
#include "cli_test_support.h"
#include "support/hostile_modules.h"
#include "support/hostile_recordings.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

namespace kvr::cli_test {
namespace {

constexpr const char* kTwoChannelKit = "Modules Vantrel (Tembrel) / QM400";
constexpr const char* kSixChannelKit = "Boom Headset Vantrel (Corvane)";

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kInstrumented = true;  // shadow memory makes the program's peak size meaningless
#else
constexpr bool kInstrumented = false;
#endif

struct ChildRun {
    bool exited = false;  // ended by exit(), not by a signal
    int status = -1;      // exit status, or the signal number when !exited
    // The program's own peak resident size in KiB (its VmHWM as it exits), read for a run made with
    // Peak::measured; none when it could not be read.
    std::optional<long> peak_kib;
    std::string err;
    std::string out;
};

// Peak::measured runs the program traced, so that it stops as it exits with its memory still mapped and its
// VmHWM is read then: the peak of the program itself. (wait4's ru_maxrss would count its children's peaks as
// well: the C compiler that builds a module's compiled tier on a cold cache takes more than the program.)
// Under a sanitizer the peak means nothing and the program runs untraced.
enum class Peak { unmeasured, measured };

// VmHWM of /proc/<pid>/status in KiB.
std::optional<long> high_water_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        long kib = 0;
        if (key == "VmHWM:" && status >> kib) return kib;
    }
    return std::nullopt;
}

// A running console program: stdout and stderr go to files in `dir`; standard input comes from `stdin_bytes`
// through a pipe when given (written by a thread of its own, so that a traced program is never left stopped
// while the test writes), else from /dev/null.
class Child {
public:
    Child(const std::vector<std::string>& args, const ScratchDir& dir, const std::string& env = "",
          const std::optional<std::string>& stdin_bytes = std::nullopt, const std::string& exe = KVR_CLI_EXE,
          Peak peak = Peak::unmeasured)
        : out_file_(dir.file("child.out")),
          err_file_(dir.file("child.err")),
          traced_(peak == Peak::measured && !kInstrumented) {
        int in_pipe[2] = {-1, -1};
        if (stdin_bytes && ::pipe(in_pipe) != 0) throw std::runtime_error("pipe failed");
        std::vector<std::string> argv{exe};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            const int in = stdin_bytes ? in_pipe[0] : ::open("/dev/null", O_RDONLY);
            ::dup2(in, 0);
            ::dup2(::open(out_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            ::dup2(::open(err_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            if (stdin_bytes) ::close(in_pipe[1]);
            ::setenv("KVR_UPDATE_CHANNEL", "stable", 1);
            if (!env.empty()) ::putenv(const_cast<char*>(env.c_str()));
            std::vector<char*> raw;
            for (auto& a : argv) raw.push_back(a.data());
            raw.push_back(nullptr);
            if (traced_ && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
        if (traced_) start_traced();
        if (stdin_bytes) {
            ::close(in_pipe[0]);
            // The program may refuse the stream before reading all of it.
            ::signal(SIGPIPE, SIG_IGN);
            writer_ = std::jthread([fd = in_pipe[1], bytes = *stdin_bytes] {
                std::size_t done = 0;
                while (done < bytes.size()) {
                    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                    if (n <= 0) break;
                    done += static_cast<std::size_t>(n);
                }
                ::close(fd);
            });
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }

    pid_t pid() const { return pid_; }
    std::string err_so_far() const { return slurp(err_file_); }

    ChildRun wait() {
        ChildRun r;
        if (pid_ <= 0) return r;
        int st = 0;
        for (;;) {
            if (::waitpid(pid_, &st, 0) != pid_) {
                if (errno == EINTR) continue;
                return r;
            }
            if (!WIFSTOPPED(st)) break;
            if (st >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
                // Exiting, its memory still there.
                r.peak_kib = high_water_kib(pid_);
                ::ptrace(PTRACE_CONT, pid_, nullptr, nullptr);
            } else {
                // A signal on its way to the program: delivered as it would be untraced.
                ::ptrace(PTRACE_CONT, pid_, nullptr, reinterpret_cast<void*>(static_cast<long>(WSTOPSIG(st))));
            }
        }
        pid_ = -1;
        if (writer_.joinable()) writer_.join();
        r.exited = WIFEXITED(st);
        r.status = r.exited ? WEXITSTATUS(st) : WTERMSIG(st);
        r.out = slurp(out_file_);
        r.err = slurp(err_file_);
        fs::remove(out_file_);
        fs::remove(err_file_);
        return r;
    }

private:
    // The program stops at its exec; from there on it stops again as it exits (and is killed if this process
    // goes first).
    void start_traced() {
        int st = 0;
        while (::waitpid(pid_, &st, 0) != pid_) {
            if (errno != EINTR) return;
        }
        if (!WIFSTOPPED(st)) {
            pid_ = -1;  // it could not be traced or started: nothing runs
            return;
        }
        ::ptrace(PTRACE_SETOPTIONS, pid_, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
        ::ptrace(PTRACE_CONT, pid_, nullptr, nullptr);
    }

    std::string out_file_;
    std::string err_file_;
    bool traced_;
    pid_t pid_ = -1;
    std::jthread writer_;
};

// The program's own peak stays below `mib`, when it is measured at all.
void expect_peak_below(const ChildRun& r, long mib) {
    if (kInstrumented) return;
    ASSERT_TRUE(r.peak_kib.has_value()) << "the program's peak could not be read as it exited";
    EXPECT_LT(*r.peak_kib, mib * 1024);
}

std::string peak_text(const ChildRun& r) {
    return r.peak_kib ? std::to_string(*r.peak_kib / 1024) + " MiB" : std::string("unknown");
}

std::vector<std::string> render_args(const std::string& input, const std::string& output, const char* kit,
                                     const char* mode) {
    return {"--input", input, "--output", output, "--vantrel", kit, "--mode", mode};
}

using test::flac_claiming;
using test::flac_without_frames;
using test::noise_frames;
using test::put_le;
using test::write_bytes;

// The bytes of a file written by libsndfile in `format`.
std::string encoded(const ScratchDir& dir, int format, int channels, int sr, const std::vector<float>& data) {
    return test::encoded(dir.file("encoding.tmp"), format, channels, sr, data);
}

struct HostileCase {
    std::string name;
    // Writes the input into the folder and returns the arguments; may set the bytes to pipe into the program.
    std::function<std::vector<std::string>(const ScratchDir&, std::optional<std::string>&)> setup;
    int status;
    std::string message;  // a line of standard error starts with this; {DIR} stands for the scratch folder
};

TEST(CliHostileInput, EveryInputEndsWithItsMessageAndStatus) {
    constexpr int kRate = 48000;
    const std::vector<float> audio2 = noise_frames(2, 4800);  // about 19 KB as 16-bit samples
    // The same audio as a WAV declaring `rate`, through the two-channel kit.
    const auto wav_at = [&](int rate) {
        return [&audio2, rate](const ScratchDir& d, std::optional<std::string>&) {
            write_audio(d.file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, rate, audio2);
            return render_args(d.file("in.wav"), d.file("out.wav"), kTwoChannelKit, "Omni");
        };
    };
    // The module as the plugin p.kvp2 of a render of the two-channel kit.
    const auto plugin_module = [&](std::string module) {
        return [&audio2, module = std::move(module)](const ScratchDir& d, std::optional<std::string>&) {
            write_audio(d.file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kRate, audio2);
            write_bytes(d.file("p.kvp2"), module);
            auto args = render_args(d.file("in.wav"), d.file("out.wav"), kTwoChannelKit, "Omni");
            args.insert(args.end(), {"--plugin", d.file("p.kvp2")});
            return args;
        };
    };
    const std::vector<HostileCase> cases = {
        {"piped WAV",
         [&](const ScratchDir& d, std::optional<std::string>& in) {
             in = encoded(d, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kRate, audio2);
             return render_args("/dev/stdin", d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         0, "cli: input=/dev/stdin (4800 samples, 2 ch, 48000 Hz)"},
        {"piped WAV with a placeholder length",
         [&](const ScratchDir& d, std::optional<std::string>& in) {
             // What a writer that cannot seek back leaves in the header (sox writes these values).
             std::string bytes = encoded(d, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kRate, audio2);
             put_le(bytes, 4, 2147479588u, 4);
             put_le(bytes, bytes.find("data") + 4, 2147479552u, 4);
             in = bytes;
             return render_args("/dev/stdin", d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         0, "cli: input=/dev/stdin (4800 samples, 2 ch, 48000 Hz)"},
        {"piped AU without a data size",
         [&](const ScratchDir& d, std::optional<std::string>& in) {
             std::string bytes = encoded(d, SF_FORMAT_AU | SF_FORMAT_PCM_16, 2, kRate, audio2);
             EXPECT_EQ(bytes.substr(0, 4), ".snd");
             bytes.replace(8, 4, "\xFF\xFF\xFF\xFF");  // "unknown", as a stream writer gives it
             in = bytes;
             return render_args("/dev/stdin", d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         0, "cli: input=/dev/stdin (4800 samples, 2 ch, 48000 Hz)"},
        {"piped FLAC (spooled: the decoder needs to seek)",
         [&](const ScratchDir& d, std::optional<std::string>& in) {
             in = encoded(d, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, kRate, audio2);
             return render_args("/dev/stdin", d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         0, "cli: input=/dev/stdin (4800 samples, 2 ch, 48000 Hz)"},
        {"empty pipe",
         [&](const ScratchDir& d, std::optional<std::string>& in) {
             in = std::string();
             return render_args("/dev/stdin", d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         1, "cli: failed to read /dev/stdin: the recording is empty (0 frames)"},
        {"FLAC of unknown length",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             write_bytes(d.file("in.flac"),
                         flac_claiming(encoded(d, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, kRate, audio2), 0));
             return render_args(d.file("in.flac"), d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         0, "cli: input={DIR}/in.flac (4800 samples, 2 ch, 48000 Hz)"},
        {"FLAC claiming 2^28 frames",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             write_bytes(d.file("in.flac"),
                         flac_claiming(encoded(d, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, kRate, audio2), 1ull << 28));
             return render_args(d.file("in.flac"), d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         1, "cli: failed to read {DIR}/in.flac: the file is truncated (4800 of 268435456 frames could be read)"},
        {"FLAC claiming 2^36 frames",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             // 2^36 - 1: the largest count the 36-bit field holds (2^36 itself wraps to 0, "unknown").
             write_bytes(
                 d.file("in.flac"),
                 flac_claiming(encoded(d, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, kRate, audio2), (1ull << 36) - 1));
             return render_args(d.file("in.flac"), d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         1, "cli: failed to read {DIR}/in.flac: the file is truncated (4800 of 68719476735 frames could be read)"},
        {"WAV claiming 2^28 frames",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             std::string bytes = encoded(d, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kRate, audio2);
             put_le(bytes, bytes.find("data") + 4, (1ull << 28) * 4, 4);
             write_bytes(d.file("in.wav"), bytes);
             return render_args(d.file("in.wav"), d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         1,
         "cli: failed to read {DIR}/in.wav: the file is truncated (4800 frames present, more declared in its header)"},
        {"RF64 WAV claiming 2^36 frames",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             std::string bytes = encoded(d, SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, kRate, audio2);
             const std::size_t ds64 = bytes.find("ds64");
             EXPECT_NE(ds64, std::string::npos);
             put_le(bytes, ds64 + 16, (1ull << 36) * 4, 8);  // data size
             put_le(bytes, ds64 + 24, 1ull << 36, 8);        // sample count
             write_bytes(d.file("in.wav"), bytes);
             return render_args(d.file("in.wav"), d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         1, "cli: failed to read {DIR}/in.wav: the file is truncated (4800 of 68719476736 frames could be read)"},
        {"RF64 WAV whose ds64 declares more data than the file holds",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             // The frame count left at 0, as a writer that counts no frames leaves it: only the data size lies.
             std::string bytes = encoded(d, SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, kRate, audio2);
             put_le(bytes, bytes.find("ds64") + 16, 1ull << 32, 8);
             put_le(bytes, bytes.find("ds64") + 24, 0, 8);
             write_bytes(d.file("in.wav"), bytes);
             return render_args(d.file("in.wav"), d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         1,
         "cli: failed to read {DIR}/in.wav: the file is truncated (4800 frames present, more declared in its header)"},
        {"FIFO that no program writes to",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             EXPECT_EQ(::mkfifo(d.file("in.wav").c_str(), 0600), 0);
             return render_args(d.file("in.wav"), d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         1, "cli: failed to read {DIR}/in.wav: it is a pipe (FIFO) that no program writes to"},
        {"folder as input",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             fs::create_directory(d.file("in.wav"));
             return render_args(d.file("in.wav"), d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         1, "cli: failed to read {DIR}/in.wav: it is a folder"},
        {"device as input",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             return render_args("/dev/zero", d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         1, "cli: failed to read /dev/zero: it is a device or a socket, not a file"},
        {"FIFO that no program writes to as reference text",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             write_audio(d.file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kRate, audio2);
             EXPECT_EQ(::mkfifo(d.file("ref.txt").c_str(), 0600), 0);
             return std::vector<std::string>{"--transcribe", "--input",          d.file("in.wav"), "--model",
                                             "tiny",         "--reference-file", d.file("ref.txt")};
         },
         2,
         "KelvarinthVantrelInterfaceCli: error: cannot read --reference-file: '{DIR}/ref.txt': it is a pipe (FIFO) "
         "that no program writes to"},
        {"FIFO as plugin",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             write_audio(d.file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kRate, audio2);
             EXPECT_EQ(::mkfifo(d.file("p.kvp2").c_str(), 0600), 0);
             auto args = render_args(d.file("in.wav"), d.file("out.wav"), kTwoChannelKit, "Omni");
             args.insert(args.end(), {"--plugin", d.file("p.kvp2")});
             return args;
         },
         1, "cli: --plugin {DIR}/p.kvp2: it is a pipe (FIFO), not a file"},
        // Plugin modules of a few bytes declaring what would take the engine gigabytes: refused from their section
        // headers before it reads them.
        {"plugin of 29 bytes whose function declares 100000000 locals",
         plugin_module(kvr::test::module_declaring_locals(100000000)), 1,
         "cli: --plugin {DIR}/p.kvp2: p.kvp2: its functions hold 100000000 parameters, results and locals, more than "
         "the 1048576 a plugin module's functions may hold"},
        {"plugin of 28 KB whose 2000 functions take 20000 parameters each",
         plugin_module(kvr::test::module_of_wide_functions(20000, 2000)), 1,
         "cli: --plugin {DIR}/p.kvp2: p.kvp2: its functions hold 40000000 parameters, results and locals"},
        {"plugin of 4 MB listing 4000000 functions", plugin_module(kvr::test::module_listing_functions(4000000)), 1,
         "cli: --plugin {DIR}/p.kvp2: p.kvp2: its sections declare more than the 262144 entries a plugin module may "
         "declare"},
        {"WAV declaring 9999991 Hz",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             std::string bytes = encoded(d, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kRate, audio2);
             EXPECT_EQ(bytes.substr(12, 4), "fmt ");
             put_le(bytes, 24, 9999991, 4);
             write_bytes(d.file("in.wav"), bytes);
             return render_args(d.file("in.wav"), d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         1,
         "cli: failed to read {DIR}/in.wav: sample rate 9999991 Hz is outside the rates of a recording (1000 to 768000 Hz)"},
        {"WAV declaring 999 Hz", wav_at(999), 1,
         "cli: failed to read {DIR}/in.wav: sample rate 999 Hz is outside the rates of a recording (1000 to 768000 Hz)"},
        {"WAV at 768000 Hz, the highest recording rate", wav_at(768000), 0,
         "     wav rate 768000 Hz -> algorithm rate 48000 Hz (input downsampled)"},
        {"WAV at 767999 Hz, sharing no factor with the kit's rate", wav_at(767999), 1,
         "cli: cannot resample 767999 Hz to 48000 Hz: its filter would need more than 8388608 taps"},
        {"WAV cut inside its data chunk header",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             const std::string bytes = encoded(d, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kRate, audio2);
             write_bytes(d.file("in.wav"), bytes.substr(0, bytes.find("data") + 6));
             return render_args(d.file("in.wav"), d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         1, "cli: failed to read {DIR}/in.wav: the file is truncated inside its headers"},
        {"WAV without frames",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             write_audio(d.file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kRate, {});
             return render_args(d.file("in.wav"), d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         1, "cli: {DIR}/in.wav: the recording is empty (0 frames)"},
        {"FLAC without frames",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             write_bytes(d.file("in.flac"),
                         flac_without_frames(encoded(d, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, kRate, audio2)));
             return render_args(d.file("in.flac"), d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         1, "cli: {DIR}/in.flac: the recording is empty (0 frames)"},
        {"WAV whose data chunk is shorter than one frame, audio after it",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             std::string bytes = encoded(d, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kRate, audio2);
             put_le(bytes, bytes.find("data") + 4, 2, 4);
             write_bytes(d.file("in.wav"), bytes);
             return render_args(d.file("in.wav"), d.file("out.wav"), kTwoChannelKit, "Omni");
         },
         1,
         "cli: failed to read {DIR}/in.wav: the file is truncated (its data chunk holds 2 bytes, less than one "
         "frame of 4 bytes)"},
        {"60000-digit argument",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             write_audio(d.file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kRate, audio2);
             auto args = render_args(d.file("in.wav"), d.file("out.wav"), kTwoChannelKit, "Omni");
             args.push_back("-" + std::string(60000, '1'));
             return args;
         },
         2, "KelvarinthVantrelInterfaceCli: error: unrecognized arguments: -111111"},
        {"40000-digit parameter value",
         [&](const ScratchDir& d, std::optional<std::string>&) {
             write_wav(d.file("in.wav"), 6, kRate, 4800);
             auto args = render_args(d.file("in.wav"), d.file("out.wav"), kSixChannelKit, "Long Boom / Adaptive");
             args.push_back("--param");
             args.push_back("AI=" + std::string(40000, '7'));
             return args;
         },
         1, "cli: bad value '777777"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::optional<std::string> piped;
        const auto args = c.setup(dir, piped);
        const auto started = std::chrono::steady_clock::now();
        Child child(args, dir, "", piped, KVR_CLI_EXE, Peak::measured);
        const ChildRun r = child.wait();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::cout << "[ " << c.name << ": " << seconds << " s, peak " << peak_text(r) << " ]\n";
        ASSERT_TRUE(r.exited) << "ended by signal " << r.status << "\n" << r.err;
        EXPECT_EQ(r.status, c.status) << r.err.substr(0, 2000);
        std::string expected = c.message;
        if (const auto at = expected.find("{DIR}"); at != std::string::npos)
            expected.replace(at, 5, dir.path().string());
        EXPECT_TRUE(r.err.rfind(expected, 0) == 0 || r.err.find("\n" + expected) != std::string::npos)
            << r.err.substr(0, 2000);
        EXPECT_EQ(fs::exists(dir.file("out.wav")), c.status == 0);
        // A header's claim is never allocated: the program stays far below what 2^28 stereo frames would take.
        expect_peak_below(r, 100);
    }
}

// Files read whole from outside stop at their kind's cap: a 50 MB mic-array file beside a plugin (a zip of a
// few dozen KB) is refused before it is read and the plugin's kits still render, and an endless reference text
// is refused while it is read; neither costs memory near its size.
TEST(CliHostileInput, OversizedSidecarsAndEndlessReferenceTextsStopAtTheirCaps) {
    ScratchDir dir;
    write_wav(dir.file("take.wav"), 2, 48000, 4800);
    fs::create_directories(dir.file("pack"));
    fs::copy_file(KVR_CLI_WASM_PLUGIN, dir.file("pack/demo.kvp2"));
    std::ofstream(dir.file("pack/doa_mic_array.json")).close();
    fs::resize_file(dir.file("pack/doa_mic_array.json"), 50'000'000);  // zeros
    const std::string zip =
        "cd '" + dir.file("pack") + "' && zip -q '" + dir.file("kvblock-big.zip") + "' demo.kvp2 doa_mic_array.json";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    EXPECT_LT(fs::file_size(dir.file("kvblock-big.zip")), 200'000u);
    {
        Child child({"--plugin", dir.file("kvblock-big.zip"), "--input", dir.file("take.wav"), "--vantrel",
                     "Vantrel Demo (1.0.0-standin)", "--mode", "Pass-through / Left", "--profile", "--json"},
                    dir, "", std::nullopt, KVR_CLI_EXE, Peak::measured);
        const ChildRun r = child.wait();
        std::cout << "[ 50 MB sidecar: peak " << peak_text(r) << " ]\n";
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("/doa_mic_array.json' is larger than 1 MiB, the most a mic-array description may hold\n"),
                  std::string::npos)
            << r.err;
        expect_peak_below(r, 100);
    }
    {
        // A pipe holding more than a reference text may: 20 MB on standard input.
        Child child(
            {"--transcribe", "--input", dir.file("take.wav"), "--model", "tiny", "--reference-file", "/dev/stdin"}, dir,
            "", std::string(20'000'000, 'a'), KVR_CLI_EXE, Peak::measured);
        const ChildRun r = child.wait();
        std::cout << "[ 20 MB piped reference: peak " << peak_text(r) << " ]\n";
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("cannot read --reference-file: '/dev/stdin' is larger than 16 MiB, the most a reference "
                             "text may hold\n"),
                  std::string::npos)
            << r.err;
        expect_peak_below(r, 100);
    }
    {
        // A device is refused unread, as --input refuses it.
        Child child(
            {"--transcribe", "--input", dir.file("take.wav"), "--model", "tiny", "--reference-file", "/dev/zero"}, dir);
        const ChildRun r = child.wait();
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("cannot read --reference-file: '/dev/zero': it is a device or a socket, not a file\n"),
                  std::string::npos)
            << r.err;
    }
}

TEST(CliHostileInput, BrokenConfigurationFileIsReportedInItsOwnWords) {
    // A copy of the program with its kit module and a configuration file that is valid JSON of the wrong shape.
    ScratchDir dir;
    const fs::path bundle = fs::path(KVR_CLI_EXE).parent_path();
    const std::string exe = dir.file("KelvarinthVantrelInterfaceCli");
    fs::copy_file(KVR_CLI_EXE, exe);
    fs::copy_file(bundle / "kvblock_vantrel_kits.kvp2", dir.file("kvblock_vantrel_kits.kvp2"));
    write_bytes(dir.file("vantrel_config.json"), "[1, 2]\n");
    write_wav(dir.file("in.wav"), 2, 48000, 4800);
    Child child(render_args(dir.file("in.wav"), dir.file("out.wav"), kTwoChannelKit, "Omni"), dir, "", std::nullopt,
                exe);
    const ChildRun r = child.wait();
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "cli: " + dir.file("vantrel_config.json") + ": top level must be a JSON object\n");
    EXPECT_FALSE(fs::exists(dir.file("out.wav")));
}

TEST(CliHostileInput, UnknownLengthFlacRendersLikeTheSameAudioAsWav) {
    ScratchDir dir;
    const std::vector<float> audio = noise_frames(6, 48000 * 3 / 2);
    write_audio(dir.file("take.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6, 48000, audio);
    write_bytes(dir.file("take.flac"),
                flac_claiming(encoded(dir, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 6, 48000, audio), 0));
    for (const char* name : {"take.wav", "take.flac"}) {
        auto args = render_args(dir.file(name), dir.file(std::string(name) + ".out.wav"), kSixChannelKit,
                                "Long Boom / Adaptive");
        args.insert(args.end(), {"--param", "AI=Small"});
        Child child(args, dir);
        const ChildRun r = child.wait();
        ASSERT_TRUE(r.exited && r.status == 0) << r.err;
        EXPECT_NE(r.err.find("(72000 samples, 6 ch, 48000 Hz)"), std::string::npos) << r.err;
    }
    const std::string from_wav = slurp(dir.file("take.wav.out.wav"));
    EXPECT_GT(from_wav.size(), 72000u * 4u);
    EXPECT_EQ(slurp(dir.file("take.flac.out.wav")), from_wav);
}

// Files of known length are rendered as they are read, a pipe after it has been read whole: the same audio
// gives the same output bytes either way, over several chunks and through the resampler.
TEST(CliHostileInput, StreamedFilesRenderLikeTheSameAudioPiped) {
    ScratchDir dir;
    const int rate = 44100, frames = rate * 23;
    const std::vector<float> audio = noise_frames(2, frames);
    write_audio(dir.file("take.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, rate, audio);
    write_audio(dir.file("take.rf64"), SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, rate, audio);
    write_audio(dir.file("take.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, rate, audio);
    const std::string piped = slurp(dir.file("take.wav"));
    std::string expected;
    for (const char* name : {"/dev/stdin", "take.wav", "take.rf64", "take.flac"}) {
        SCOPED_TRACE(name);
        const bool pipe = name[0] == '/';
        const std::string out = dir.file(std::string(pipe ? "piped" : name) + ".out.wav");
        Child child(render_args(pipe ? name : dir.file(name), out, kTwoChannelKit, "Omni"), dir, "",
                    pipe ? std::optional<std::string>(piped) : std::nullopt);
        const ChildRun r = child.wait();
        ASSERT_TRUE(r.exited && r.status == 0) << r.err;
        EXPECT_NE(r.err.find("(" + std::to_string(frames) + " samples, 2 ch, 44100 Hz)"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("(input downsampled)"), std::string::npos) << r.err;
        if (expected.empty())
            expected = slurp(out);
        else
            EXPECT_EQ(slurp(out), expected);
    }
    EXPECT_GT(expected.size(), 16000u * 22u * 4u);
}

TEST(CliHostileInput, TerminationDuringARenderLeavesNoOutputNorPartFile) {
    ScratchDir dir;
    write_wav(dir.file("long.wav"), 6, 48000, 48000 * 30);
    const auto before = dir.listing();
    auto args = render_args(dir.file("long.wav"), dir.file("out.wav"), kSixChannelKit, "Long Boom / Adaptive");
    args.insert(args.end(), {"--param", "AI=Small"});
    // The interpreter keeps the render busy for a few seconds.
    Child child(args, dir, "KVR_WASM_BACKEND=interpreter");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (child.err_so_far().find("algorithm rate") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(::kill(child.pid(), SIGTERM), 0);
    const ChildRun r = child.wait();
    EXPECT_NE(r.err.find("algorithm rate"), std::string::npos) << r.err;
    EXPECT_FALSE(r.exited && r.status == 0) << "the render finished before it was terminated";
    EXPECT_EQ(r.err.find("cli: wrote"), std::string::npos) << r.err;
    EXPECT_EQ(dir.listing(), before);
}

// Signals that end the program by default: the requests, the closed pipe and terminal, the quit key, the user
// signals, the resource limits and the timers.
const std::vector<int> kEndingSignals = {SIGINT,  SIGTERM, SIGHUP,  SIGPIPE, SIGQUIT,
                                         SIGUSR1, SIGUSR2, SIGXFSZ, SIGXCPU, SIGALRM};

// Each signal that ends the program by default gets its default action back in a forked child (the test
// process may ignore SIGPIPE: it writes to children's standard input), and the child dumps no core.
void default_signal_actions() {
    for (const int sig : kEndingSignals) ::signal(sig, SIG_DFL);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
}

// A forked child writing `samples` to `path` as the program writes its output, with the signals' default
// actions and, when given, a file size limit; it exits 0 when written, 3 when the write failed.
pid_t fork_writer(const std::string& path, const std::vector<float>& samples,
                  std::optional<rlim_t> size_limit = std::nullopt) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    default_signal_actions();
    if (size_limit) {
        const rlimit limit{*size_limit, *size_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    try {
        cli::write_float_audio(path, samples, 2, 48000);
    } catch (...) {
        ::_exit(3);
    }
    ::_exit(0);
}

// The temporary file exists only while the output is written; any signal that ends the program then removes
// it.
TEST(CliHostileInput, SignalWhileWritingRemovesThePartFile) {
    for (const int sig : kEndingSignals) {
        SCOPED_TRACE(sig);
        ScratchDir dir;
        bool caught_writing = false;
        // Each try writes a larger file, until the signal lands while the temporary file exists.
        for (int attempt = 0; attempt < 6 && !caught_writing; ++attempt) {
            const std::vector<float> samples(std::size_t{1} << (22 + attempt), 0.25f);
            const pid_t pid = fork_writer(dir.file("out.wav"), samples);
            ASSERT_GT(pid, 0);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < deadline) {
                const auto names = dir.listing();
                if (std::any_of(names.begin(), names.end(),
                                [](const std::string& n) { return n.ends_with(".part"); })) {
                    caught_writing = ::kill(pid, sig) == 0;
                    break;
                }
                int st = 0;
                if (::waitpid(pid, &st, WNOHANG) == pid) break;  // finished first: try a larger file
            }
            int st = 0;
            ::waitpid(pid, &st, 0);
            if (caught_writing) {
                // Ended by the signal itself, unless the write completed just before it arrived.
                EXPECT_TRUE(WIFSIGNALED(st) ? WTERMSIG(st) == sig : WIFEXITED(st) && WEXITSTATUS(st) == 0);
                const auto names = dir.listing();
                EXPECT_TRUE(std::none_of(names.begin(), names.end(),
                                         [](const std::string& n) { return n.ends_with(".part"); }));
                // An output there is the whole file: the signal came after its rename (it may land between the
                // rename and the exit).
                if (fs::exists(dir.file("out.wav"))) {
                    cli::write_float_audio(dir.file("whole.wav"), samples, 2, 48000);
                    EXPECT_EQ(fs::file_size(dir.file("out.wav")), fs::file_size(dir.file("whole.wav")));
                    fs::remove(dir.file("whole.wav"));
                }
            }
            fs::remove(dir.file("out.wav"));
        }
        EXPECT_TRUE(caught_writing) << "the signal never arrived while the file was written";
    }
}

// A write that passes the file size limit gets SIGXFSZ from the system at that very write: the program ends by
// it and leaves neither the output nor its temporary file.
TEST(CliHostileInput, PassingTheFileSizeLimitLeavesNoPartFile) {
    ScratchDir dir;
    const std::vector<float> samples(std::size_t{1} << 20, 0.25f);  // 4 MiB of float samples
    const pid_t pid = fork_writer(dir.file("out.wav"), samples, 1 << 20);
    ASSERT_GT(pid, 0);
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(st)) << "exit status " << WEXITSTATUS(st);
    EXPECT_EQ(WTERMSIG(st), SIGXFSZ);
    EXPECT_EQ(dir.listing(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kvr::cli_test
