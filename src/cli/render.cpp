// The render job: one recording through one kit and mode into a 32-bit float file, with the summary lines,
// the optional profile and transcription reports, and the file transcription job. Audio goes through
// libsndfile; the output goes through the shared float audio writer (a temporary file beside the target,
// renamed over it only when complete), so a failed, interrupted or terminated run never leaves a partial or
// half-replaced output.
#include <filesystem>

#include "cli/cli_internal.h"
#include "common/text_forms.h"
#include "pipeline/float_audio_writer.h"
#include "pipeline/recording_reader.h"
#include "pipeline/source_stream.h"

namespace kvr::cli {
namespace fs = std::filesystem;

AudioData read_audio(const std::string& path) {
    recording_reader::Recording r;
    try {
        r = recording_reader::read_recording(path);
    } catch (const recording_reader::RecordingReadError& e) {
        throw JobFailure("cli: failed to read " + path_text(path) + ": " + e.what());
    }
    // Nothing to process: refused like any input the program cannot use, not rendered as an empty success.
    if (r.frames == 0) throw JobFailure("cli: " + path_text(path) + ": " + recording_reader::EMPTY_RECORDING);
    return AudioData{std::move(r.samples), r.frames, r.channels, r.sr};
}

void write_float_audio(const std::string& path, const std::vector<float>& samples, int channels, int sr) {
    try {
        float_audio_writer::write_float_audio(fs::path(path), samples, channels, sr);
    } catch (const float_audio_writer::FloatAudioWriteError& e) {
        const std::string reason = e.link_end() ? "the link leads to " + path_text(e.link_end()->string()) +
                                                      ", not a regular file"
                                                : std::string(e.what());
        throw JobFailure("cli: cannot write " + path_text(path) + ": " + reason);
    }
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
