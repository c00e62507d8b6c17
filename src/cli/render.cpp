// The render job: one recording through one kit and mode into a 32-bit float file, with the summary lines,
// the optional profile and transcription reports, and the file transcription job. Audio goes through
// libsndfile; the output goes through the shared float audio writer (a temporary file beside the target,
// renamed over it only when complete), so a failed, interrupted or terminated run never leaves a partial or
// half-replaced output. A recording whose length is declared and checked is streamed: read, processed and
// written chunk by chunk, so memory does not grow with its length. One of unknown length (a pipe) is read whole
// first, up to UNKNOWN_LENGTH_MAX_SAMPLES; so is the output when it is to be transcribed.
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "cli/cli_internal.h"
#include "common/text_forms.h"
#include "pipeline/float_audio_writer.h"
#include "pipeline/offline_driver.h"
#include "pipeline/recording_reader.h"
#include "pipeline/source_stream.h"
#include "plugins/plugin_error.h"
#include "plugins/wasm_engine.h"

namespace kvr::cli {
namespace fs = std::filesystem;

namespace {

// Whether both paths name one file (by any path, symbolic or hard link): the same device and inode.
bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The most samples held of a recording of unknown length, which is read whole before it is processed (its
// frame count leads the summary lines): 2 GiB of float32, 15 minutes of 12 channels at 48 kHz.
constexpr std::int64_t UNKNOWN_LENGTH_MAX_SAMPLES = std::int64_t{1} << 29;

// A failure of the kit's plugin while it runs (its stream refused, a trap in its code), naming the plugin's file
// first unless the message already does.
JobFailure plugin_failure(const Resolved& resolved, const std::string& message) {
    const LoadedIface d = describe_iface(resolved.iface);
    const std::optional<fs::path>& file = d.wasm_path ? d.wasm_path : d.dll_path;
    if (!file) return JobFailure("cli: " + message);
    const std::string name = file->filename().string();
    if (message.rfind(name + ":", 0) == 0) return JobFailure("cli: " + message);
    return JobFailure("cli: " + name + ": " + message);
}

JobFailure read_failure(const std::string& path, const recording_reader::RecordingReadError& e) {
    return JobFailure("cli: failed to read " + path_text(path) + ": " + e.what());
}

AudioData checked_audio(recording_reader::Recording r, const std::string& path) {
    // Nothing to process: refused like any input the program cannot use, not rendered as an empty success.
    if (r.frames == 0) throw JobFailure("cli: " + path_text(path) + ": " + recording_reader::EMPTY_RECORDING);
    return AudioData{std::move(r.samples), r.frames, r.channels, r.sr};
}

JobFailure write_failure(const std::string& path, const float_audio_writer::FloatAudioWriteError& e) {
    const std::string reason = e.link_end()
                                   ? "the link leads to " + path_text(e.link_end()->string()) + ", not a regular file"
                                   : std::string(e.what());
    return JobFailure("cli: cannot write " + path_text(path) + ": " + reason);
}

// The recording of a render: a stream checked for its declared length, or the whole recording in memory.
struct Input {
    std::unique_ptr<recording_reader::RecordingStream> stream;
    AudioData whole;
    std::int64_t frames = 0;
    int channels = 0;
    int sr = 0;
};

Input open_input(const std::string& path) {
    Input in;
    try {
        auto stream = std::make_unique<recording_reader::RecordingStream>(path);
        if (stream->check_declared_length()) {
            in.frames = *stream->declared_frames();
            in.channels = stream->channels();
            in.sr = stream->sr();
            in.stream = std::move(stream);
            return in;
        }
        // A declared length that does not hold: read afresh, for the precise refusal. An unknown length (a pipe
        // cannot be opened twice): read on, within the cap.
        in.whole = stream->declared_frames()
                       ? checked_audio(recording_reader::read_recording(path), path)
                       : checked_audio(recording_reader::read_to_end(*stream, path, UNKNOWN_LENGTH_MAX_SAMPLES), path);
    } catch (const recording_reader::RecordingReadError& e) {
        throw read_failure(path, e);
    }
    in.frames = in.whole.frames;
    in.channels = in.whole.channels;
    in.sr = in.whole.sr;
    return in;
}

// The output file written as the render makes it. A write that fails does not stop the render: the failure is
// kept and reported when the render is over, as when the output was written after it.
class OutputFile {
public:
    OutputFile(std::optional<std::string> path, int channels, int sr)
        : path_(std::move(path)), channels_(channels), sr_(sr) {}

    void write(const dsp::AudioView& frames) {
        if (!path_ || failure_) return;
        try {
            if (!file_) file_.emplace(fs::path(*path_), channels_, sr_);
            file_->write(std::span<const float>(frames.data, frames.size()));
        } catch (const float_audio_writer::FloatAudioWriteError& e) {
            failure_ = write_failure(*path_, e);
            file_.reset();
        }
    }

    // Completes the file (an empty one when nothing was written). Throws JobFailure "cli: cannot write ...".
    void commit() {
        if (!path_) return;
        if (!failure_) {
            try {
                if (!file_) file_.emplace(fs::path(*path_), channels_, sr_);
                file_->commit();
            } catch (const float_audio_writer::FloatAudioWriteError& e) {
                failure_ = write_failure(*path_, e);
            }
        }
        file_.reset();
        if (failure_) throw *failure_;
    }

private:
    std::optional<std::string> path_;
    int channels_, sr_;
    std::optional<float_audio_writer::FloatAudioFile> file_;
    std::optional<JobFailure> failure_;
};

}  // namespace

AudioData read_audio(const std::string& path) {
    try {
        return checked_audio(recording_reader::read_recording(path), path);
    } catch (const recording_reader::RecordingReadError& e) {
        throw read_failure(path, e);
    }
}

void write_float_audio(const std::string& path, const std::vector<float>& samples, int channels, int sr) {
    try {
        float_audio_writer::write_float_audio(fs::path(path), samples, channels, sr);
    } catch (const float_audio_writer::FloatAudioWriteError& e) {
        throw write_failure(path, e);
    }
}

namespace {

// Runs the input through the source into `output` (and `kept`, when given); returns the output frames.
std::int64_t render_audio(Input& in, const std::string& input_path, const Resolved& resolved,
                          const std::optional<plugin_params::ParamConfig>& config, processors::DriveProfile* stats,
                          OutputFile& output, std::vector<float>* kept) {
    // One chunk of a streamed input, allocated once for the largest chunk and left uninitialised: every sample
    // of a chunk is read into it before it is viewed.
    std::unique_ptr<float[]> buffer;
    std::size_t buffer_size = 0;
    const auto channels = static_cast<std::size_t>(in.channels);
    const dsp::AudioView whole = dsp::AudioView::interleaved(in.whole.samples, channels);
    const auto input = [&](std::int64_t begin, std::int64_t end) {
        if (!in.stream) return whole.rows(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
        const std::size_t size = static_cast<std::size_t>(end - begin) * channels;
        if (size > buffer_size) {
            buffer.reset();  // the old chunk is not needed: never both at once
            buffer.reset(new float[size]);
            buffer_size = size;
        }
        if (in.stream->read(buffer.get(), end - begin) != end - begin) {
            in.stream->finish();  // refuses the file: it held less than it declared
            throw recording_reader::RecordingReadError("the file is truncated");
        }
        return dsp::AudioView::interleaved(std::span<const float>(buffer.get(), size), channels);
    };
    const auto sink = [&](const dsp::AudioView& frames) {
        output.write(frames);
        if (kept) kept->insert(kept->end(), frames.data, frames.data + frames.size());
    };
    try {
        const std::int64_t frames =
            processors::drive_chunks(in.frames, in.sr, input, resolved.factory, sink, config, stats, CHUNK_SECONDS);
        if (in.stream) in.stream->finish();
        return frames;
    } catch (const processors::NoConfigSource&) {
        throw JobFailure("cli: this source takes no parameter config (--param is not applicable to it).");
    } catch (const processors::AlgoInputError& e) {
        throw JobFailure(std::string("cli: algorithm input error: ") + e.what());
    } catch (const recording_reader::RecordingReadError& e) {
        throw read_failure(input_path, e);
    } catch (const plugin::PluginError& e) {
        throw plugin_failure(resolved, e.what());
    } catch (const wasm_engine::EngineError& e) {
        throw plugin_failure(resolved, e.what());
    }
}

// Whether the job needs no shipped kit: raw channels ("External") and no plugin to register (registering one
// binds the shipped templates).
bool raw_channels_only(const RunArgs& args, const KitServices& kits) {
    if (args.plugins && !args.plugins->empty()) return false;
    const std::vector<FamilyChoice> families = vantrel_families(kits);
    const FamilyChoice* chosen = find_family(families, args.vantrel);
    return chosen && !chosen->second;
}

}  // namespace

int run(const RunArgs& args, Context& ctx) {
    KitServices& kits = ctx.kits();
    // The shipped kit module is loaded only for a job that uses it, and then here, first, as when the registry
    // loaded it: its messages, if any, come before the job's own.
    if (!raw_channels_only(args, kits)) kits.bind_shipped_kits();
    register_cli_plugins(kits, args.plugins.value_or(std::vector<std::string>{}), ctx.err);
    apply_channel(kits);
    std::error_code ec;
    if (!fs::exists(fs::path(args.input_path), ec)) {
        throw JobFailure("cli: --input not found: " + path_text(args.input_path));
    }
    if (args.output_path && same_file(args.input_path, *args.output_path)) {
        throw JobFailure("cli: --output " + path_text(*args.output_path) + " is the --input file " +
                         path_text(args.input_path) + "; the recording is left as it is (name another --output)");
    }
    Input audio = open_input(args.input_path);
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
    std::optional<plugin_params::ParamConfig> drive_config;
    if (config) drive_config = to_param_config(*config);
    const int out_sr = processors::output_rate_for(resolved.factory, audio.sr);
    const int out_channels = processors::output_width_for(resolved.factory);
    OutputFile output(args.output_path, out_channels, out_sr);
    std::vector<float> kept;  // the whole output, for the transcription
    const std::int64_t out_frames = render_audio(audio, args.input_path, resolved, drive_config,
                                                 stats ? &*stats : nullptr, output, args.transcribe ? &kept : nullptr);
    audio.stream.reset();  // the input's memory is not needed for the reports
    std::vector<float>().swap(audio.whole.samples);
    if (args.output_path) {
        output.commit();
        ctx.err << "cli: wrote " << path_text(*args.output_path) << " (" << out_frames << " samples, " << out_sr
                << " Hz)\n";
    }
    std::optional<Json> tx;
    if (args.transcribe) tx = transcription_result(kept, out_channels, out_sr, *args.transcribe, ctx.err);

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
            if (args.as_json)
                print_json(transcription_report(*tx, io), ctx.out);
            else
                print_transcription(*tx, ctx.out);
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
