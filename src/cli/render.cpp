// The render job: one recording through one kit and mode into a 32-bit float file, with the summary lines,
// the optional profile and transcription reports, and the file transcription job. Audio goes through
// libsndfile; the output is written to a temporary file beside the target and renamed over it only when
// complete, so a failed run never leaves a partial or half-replaced output.
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sndfile.h>
#ifdef _WIN32
#include <process.h>
#define KVR_GETPID _getpid
#else
#include <unistd.h>
#define KVR_GETPID getpid
#endif

#include "cli/cli_internal.h"
#include "common/text_forms.h"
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

}  // namespace

AudioData read_audio(const std::string& path) {
    const std::string shown = path_text(path);
    SF_INFO info{};
    SndFile file;
    file.f = sf_open(path.c_str(), SFM_READ, &info);
    if (!file.f) throw JobFailure("cli: failed to read " + shown + ": " + sf_strerror(nullptr));
    if (info.channels <= 0 || info.frames < 0) {
        throw JobFailure("cli: failed to read " + shown + ": the file declares no audio channels");
    }
    AudioData a;
    a.channels = info.channels;
    a.sr = info.samplerate;
    a.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file.f, a.samples.data(), info.frames);
    if (got < 0 || sf_error(file.f) != SF_ERR_NO_ERROR) {
        throw JobFailure("cli: failed to read " + shown + ": " + sf_strerror(file.f));
    }
    if (got != info.frames) {
        // The header promises more audio than the file holds: processing a part of it silently would give a
        // plausible but wrong result.
        throw JobFailure("cli: failed to read " + shown + ": the file is truncated (" + std::to_string(got) + " of " +
                         std::to_string(info.frames) + " frames could be read)");
    }
    // libsndfile shortens a data chunk that runs past the end of the file and notes it in its log as
    // "data : <declared> (should be <present>)".
    char log[8192] = {};
    sf_command(file.f, SFC_GET_LOG_INFO, log, sizeof log);
    for (const char* at = log; (at = std::strstr(at, "\ndata : ")) != nullptr; ++at) {
        const char* eol = std::strchr(at + 1, '\n');
        const std::string line(at + 1, eol ? eol : at + std::strlen(at));
        if (line.find("(should be") != std::string::npos) {
            throw JobFailure("cli: failed to read " + shown + ": the file is truncated (" +
                             std::to_string(info.frames) + " frames present, more declared in its header)");
        }
    }
    a.frames = got;
    return a;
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
    const fs::path folder = target.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) throw JobFailure("cli: cannot write " + shown + ": " + ec.message());
    }
    static std::atomic<int> counter{0};
    TempGuard temp;
    temp.path = (folder.empty() ? fs::path(".") : folder) /
                ("." + target.filename().string() + "." + std::to_string(KVR_GETPID()) + "." +
                 std::to_string(counter++) + ".part");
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
    fs::rename(temp.path, target, ec);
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
    const pipeline::AudioView view = pipeline::AudioView::interleaved(audio.samples, static_cast<std::size_t>(audio.channels));
    std::optional<plugin_params::ParamConfig> drive_config;
    if (config) drive_config = to_param_config(*config);
    pipeline::AudioBlock out;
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
