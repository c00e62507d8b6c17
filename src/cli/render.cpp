// The render job: one recording through one kit and mode into a 32-bit float file, with the summary lines,
// the optional profile and transcription reports, and the file transcription job. Audio goes through
// libsndfile; the output is written to a temporary file beside the target and renamed over it only when
// complete, so a failed, interrupted or terminated run never leaves a partial or half-replaced output.
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include <sndfile.h>
#ifdef _WIN32
#include <process.h>
#define KVR_GETPID _getpid
#else
#include <signal.h>
#include <unistd.h>
#define KVR_GETPID getpid
#endif

#include "cli/cli_internal.h"
#include "common/text_forms.h"
#include "pipeline/recording_reader.h"
#include "pipeline/source_stream.h"

namespace kvr::cli {
namespace fs = std::filesystem;
namespace {

struct SndFile {
    SNDFILE* f = nullptr;
    ~SndFile() {
        if (f) sf_close(f);
    }
};

// The major format whose usual extension is `ext` (lower case, no dot), or 0.
int major_format_for(const std::string& ext) {
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int k = 0; k < count; ++k) {
        SF_FORMAT_INFO info{};
        info.format = k;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0) continue;
        if (info.extension && text_forms::ascii_lower(info.extension) == ext) return info.format;
    }
    if (ext == "aiff" || ext == "aif") return SF_FORMAT_AIFF;
    return 0;
}

// Removes the temporary file unless it was handed over.
struct TempGuard {
    fs::path path;
    bool armed = true;
    ~TempGuard() {
        if (armed && !path.empty()) {
            std::error_code ec;
            fs::remove(path, ec);
        }
    }
};

#ifndef _WIN32
// The temporary file being written, for the handler below; null when none.
std::atomic<const char*> g_pending_part{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "read from a signal handler");

// SIGINT and SIGTERM while the temporary file is written: remove it, then end the process by the same signal
// with its default action. Only async-signal-safe calls.
extern "C" void remove_part_and_reraise(int sig) {
    if (const char* part = g_pending_part.exchange(nullptr)) ::unlink(part);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// While alive, an interrupt or termination removes `part` before the process ends. A signal the process was
// started ignoring (nohup, a background job's SIGINT) stays ignored.
class PartFileSignalGuard {
public:
    explicit PartFileSignalGuard(const fs::path& part) : part_(part.string()) {
        g_pending_part.store(part_.c_str());
        for (std::size_t k = 0; k < kSignals.size(); ++k) {
            struct sigaction old {};
            if (::sigaction(kSignals[k], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
            struct sigaction act {};
            act.sa_handler = remove_part_and_reraise;
            sigemptyset(&act.sa_mask);
            for (int s : kSignals) sigaddset(&act.sa_mask, s);
            installed_[k] = ::sigaction(kSignals[k], &act, &old_[k]) == 0;
        }
    }
    PartFileSignalGuard(const PartFileSignalGuard&) = delete;
    PartFileSignalGuard& operator=(const PartFileSignalGuard&) = delete;
    ~PartFileSignalGuard() {
        for (std::size_t k = 0; k < kSignals.size(); ++k) {
            if (installed_[k]) ::sigaction(kSignals[k], &old_[k], nullptr);
        }
        g_pending_part.store(nullptr);
    }

private:
    static constexpr std::array<int, 2> kSignals{SIGINT, SIGTERM};
    std::string part_;
    std::array<struct sigaction, 2> old_{};
    std::array<bool, 2> installed_{};
};
#else
struct PartFileSignalGuard {
    explicit PartFileSignalGuard(const fs::path&) {}
};
#endif

// The file a write to `target` lands in: `target` itself, or, when it is a symbolic link, the file the link
// chain ends at (as a shell redirect writes through a link), which need not exist yet. Refuses a destination
// that exists and is not a regular file (a folder, a device, a pipe): renaming over it would replace it.
fs::path write_destination(const fs::path& target, const std::string& shown) {
    constexpr int kMaxHops = 40;  // the system's own limit on links in a path
    fs::path at = target;
    std::error_code ec;
    for (int hop = 0; fs::is_symlink(fs::symlink_status(at, ec)); ++hop) {
        if (hop == kMaxHops) throw JobFailure("cli: cannot write " + shown + ": too many levels of symbolic links");
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) throw JobFailure("cli: cannot write " + shown + ": " + ec.message());
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    const fs::file_status st = fs::status(at, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        throw JobFailure("cli: cannot write " + shown + ": " +
                         (at == target ? std::string("not a regular file")
                                       : "the link leads to " + path_text(at.string()) + ", not a regular file"));
    }
    return at;
}

}  // namespace

AudioData read_audio(const std::string& path) {
    try {
        recording_reader::Recording r = recording_reader::read_recording(path);
        return AudioData{std::move(r.samples), r.frames, r.channels, r.sr};
    } catch (const recording_reader::RecordingReadError& e) {
        throw JobFailure("cli: failed to read " + path_text(path) + ": " + e.what());
    }
}

void write_float_audio(const std::string& path, const std::vector<float>& samples, int channels, int sr) {
    const std::string shown = path_text(path);
    const fs::path target(path);
    std::string ext = text_forms::ascii_lower(target.extension().string());
    if (!ext.empty()) ext.erase(0, 1);
    const int major = major_format_for(ext);
    if (major == 0) {
        throw JobFailure("cli: cannot write " + shown + ": no audio container is known for the extension " +
                         text_forms::quoted(target.extension().string()));
    }
    SF_INFO info{};
    info.samplerate = sr;
    info.channels = channels;
    info.format = major | SF_FORMAT_FLOAT;
    if (!sf_format_check(&info)) {
        throw JobFailure("cli: cannot write " + shown + ": the container cannot hold 32-bit float samples");
    }
    std::error_code ec;
    if (const fs::path folder = target.parent_path(); !folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) throw JobFailure("cli: cannot write " + shown + ": " + ec.message());
    }
    const fs::path destination = write_destination(target, shown);
    const fs::path folder = destination.parent_path();
    static std::atomic<int> counter{0};
    TempGuard temp;
    temp.path = (folder.empty() ? fs::path(".") : folder) /
                ("." + destination.filename().string() + "." + std::to_string(KVR_GETPID()) + "." +
                 std::to_string(counter++) + ".part");
    const PartFileSignalGuard interrupted(temp.path);
    {
        SndFile out;
        out.f = sf_open(temp.path.c_str(), SFM_WRITE, &info);
        if (!out.f) throw JobFailure("cli: cannot write " + shown + ": " + sf_strerror(nullptr));
        // No PEAK chunk: it carries the time of writing, and two renders of the same input must give
        // byte-identical files.
        sf_command(out.f, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
        const sf_count_t frames = channels ? static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels)) : 0;
        if (sf_writef_float(out.f, samples.data(), frames) != frames) {
            throw JobFailure("cli: cannot write " + shown + ": " + sf_strerror(out.f));
        }
        const int rc = sf_close(out.f);
        out.f = nullptr;
        if (rc != 0) throw JobFailure("cli: cannot write " + shown + ": " + sf_error_number(rc));
    }
    fs::rename(temp.path, destination, ec);
    if (ec) throw JobFailure("cli: cannot write " + shown + ": " + ec.message());
    temp.armed = false;
}

int run(const RunArgs& args, Context& ctx) {
    KitServices& kits = ctx.kits();
    register_cli_plugins(kits, args.plugins.value_or(std::vector<std::string>{}), ctx.err);
    apply_channel(kits);
    std::error_code ec;
    if (!fs::exists(fs::path(args.input_path), ec)) {
        throw JobFailure("cli: --input not found: " + path_text(args.input_path));
    }
    const AudioData audio = read_audio(args.input_path);
    const Resolved resolved = resolve_factory(kits, args.vantrel, args.mode, audio.channels, audio.sr);
    const std::optional<OrderedConfig> config = resolve_param_config(resolved.iface, args.params);
    const int algo_sr = resolved.algo_sr;

    ctx.err << "cli: input=" << path_text(args.input_path) << " (" << audio.frames << " samples, " << audio.channels
            << " ch, " << audio.sr << " Hz)\n";
    ctx.err << "     vantrel=" << text_forms::quoted(args.vantrel) << " mode=" << text_forms::quoted(args.mode)
            << " params=" << config_map_form(config) << '\n';
    ctx.err << "     wav rate " << audio.sr << " Hz -> algorithm rate " << algo_sr << " Hz"
            << (algo_sr != audio.sr ? " (input downsampled)" : " (no resampling)") << '\n';

    std::optional<processors::DriveProfile> stats;
    if (args.profile) stats.emplace();
    const dsp::AudioView view = dsp::AudioView::interleaved(audio.samples, static_cast<std::size_t>(audio.channels));
    std::optional<plugin_params::ParamConfig> drive_config;
    if (config) drive_config = to_param_config(*config);
    dsp::AudioBlock out;
    int out_sr = algo_sr;
    try {
        auto result = processors::drive_factory(view, audio.sr, resolved.factory, drive_config,
                                                stats ? &*stats : nullptr, CHUNK_SECONDS);
        out = std::move(result.first);
        out_sr = result.second;
    } catch (const processors::NoConfigSource&) {
        throw JobFailure("cli: this source takes no parameter config (--param is not applicable to it).");
    } catch (const processors::AlgoInputError& e) {
        throw JobFailure(std::string("cli: algorithm input error: ") + e.what());
    }
    const int out_channels = out.one_d ? 1 : static_cast<int>(out.channels);
    const std::int64_t out_frames = static_cast<std::int64_t>(out.frames());
    if (args.output_path) {
        write_float_audio(*args.output_path, out.data, out_channels, out_sr);
        ctx.err << "cli: wrote " << path_text(*args.output_path) << " (" << out_frames << " samples, " << out_sr
                << " Hz)\n";
    }
    std::optional<Json> tx;
    if (args.transcribe) tx = transcription_result(out.data, out_channels, out_sr, *args.transcribe, ctx.err);

    ReportIo io;
    io.input_path = args.input_path;
    io.n_samples = audio.frames;
    io.n_channels = audio.channels;
    io.sr = audio.sr;
    io.output_path = args.output_path;
    io.out_frames = out_frames;
    io.out_sr = out_sr;
    io.vantrel = args.vantrel;
    io.mode = args.mode;
    if (!stats) {
        if (tx) {
            if (args.as_json) print_json(transcription_report(*tx, io), ctx.out);
            else print_transcription(*tx, ctx.out);
        }
        return 0;
    }
    Json doc = profile_report(*stats, io, resolved.iface, config);
    if (tx) doc["transcription"] = *tx;
    if (args.as_json) {
        print_json(doc, ctx.out);
    } else {
        print_profile(doc, ctx.out);
        if (tx) {
            ctx.out << '\n';
            print_transcription(*tx, ctx.out);
        }
    }
    return 0;
}

int transcribe_file(const std::string& input_path, bool as_json, const TranscribeSettings& settings, Context& ctx) {
    std::error_code ec;
    if (!fs::exists(fs::path(input_path), ec)) throw JobFailure("cli: --input not found: " + path_text(input_path));
    const AudioData audio = read_audio(input_path);
    ctx.err << "cli: input=" << path_text(input_path) << " (" << audio.frames << " samples, " << audio.channels
            << " ch, " << audio.sr << " Hz), transcribed as is\n";
    const Json tx = transcription_result(audio.samples, audio.channels, audio.sr, settings, ctx.err);
    if (as_json) {
        ReportIo io;
        io.input_path = input_path;
        io.n_samples = audio.frames;
        io.n_channels = audio.channels;
        io.sr = audio.sr;
        io.out_sr = audio.sr;
        print_json(transcription_report(tx, io), ctx.out);
    } else {
        print_transcription(tx, ctx.out);
    }
    return 0;
}

}  // namespace kvr::cli
