#include "calibrator/ubf/command_line.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <span>
#include <sstream>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "calibrator/base/sound_file_internal.h"
#include "calibrator/base/stats.h"
#include "calibrator/record/calfile.h"
#include "calibrator/record/kit_channel_presets.h"
#include "calibrator/record/presets.h"
#include "common/signal_cleanup.h"
#include "common/sound_files/sound_file_open.h"
#include "common/stale_files.h"
#include "dsp/resampler.h"

namespace kvr::calibrator {
namespace fs = std::filesystem;
namespace {

constexpr long long OUT_RATE = 48000;

// A usage error: the parser's message, reported with the usage line and exit status 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

struct Options {
    std::optional<std::string> input, output, preset, session, reference, kit, save_cal, cal, show_cal, channels;
    std::optional<double> ai;
    bool list_kits = false, no_wind = false, no_agc = false, no_dereverb = false, quiet = false, help = false;
};

std::string preset_choices() {
    std::string text;
    for (const std::string& name : preset_names()) text += (text.empty() ? "" : ",") + name;
    return text;
}

std::string usage_line() {
    return "usage: ubf [-h] [--preset {" + preset_choices() +
           "}] [--session SESSION] [--reference REFERENCE] [--kit KIT] [--list-kits] [--save-cal CAL.npz] "
           "[--cal CAL.npz] [--show-cal CAL.npz] [--channels CHANNELS] [--ai AI] [--no-wind] [--no-agc] "
           "[--no-dereverb] [--quiet] [input] [output]\n";
}

void print_option(std::ostream& out, const std::string& shown, const std::string& help) {
    out << "  " << shown;
    if (help.empty()) {
        out << "\n";
    } else if (shown.size() <= 20) {
        out << std::string(22 - shown.size(), ' ') << help << "\n";
    } else {
        out << "\n" << std::string(24, ' ') << help << "\n";
    }
}

void print_help(std::ostream& out) {
    out << usage_line() << "\npositional arguments:\n";
    print_option(out, "input", "");
    print_option(out, "output", "");
    out << "\noptions:\n";
    print_option(out, "-h, --help", "show this help message and exit");
    print_option(out, "--preset {" + preset_choices() + "}",
                 "default 'full'; with --cal, the preset the calibration was made with");
    print_option(out, "--session SESSION",
                 "measurement session name; uses its labelled clean-prefix and noise-only spans. Without it the "
                 "segments are found blind.");
    print_option(out, "--reference REFERENCE", "reference stimulus wav, enables the speech-path EQ");
    print_option(out, "--kit KIT",
                 "vantrel-kit preset selecting the same channel subset the shipping engine reads "
                 "(corvane_long_boom, nimbrel_nose, pellavine, ...). Use --list-kits to see them.");
    print_option(out, "--list-kits", "");
    print_option(out, "--save-cal CAL.npz",
                 "CALIBRATE: measure this recording and write a calibration file. Everything that needs to look "
                 "at the whole take happens here.");
    print_option(out, "--cal CAL.npz",
                 "RUN: apply a stored calibration. Every remaining stage is causal, so this is what a streaming "
                 "plugin would do.");
    print_option(out, "--show-cal CAL.npz", "");
    print_option(out, "--channels CHANNELS", "explicit channel list, overrides --kit");
    print_option(out, "--ai AI", "neural stage strength 0..1");
    print_option(out, "--no-wind", "");
    print_option(out, "--no-agc",
                 "AGC is ON by default and is free on this scorer (a constant gain is what its level calibration "
                 "removes); only disable for debugging");
    print_option(out, "--no-dereverb", "");
    print_option(out, "--quiet", "");
}

double parse_real(const std::string& text) {
    std::string trimmed = text;
    trimmed.erase(0, trimmed.find_first_not_of(" \t\n"));
    trimmed.erase(trimmed.find_last_not_of(" \t\n") + 1);
    char* end = nullptr;
    const double value = trimmed.empty() ? 0.0 : std::strtod(trimmed.c_str(), &end);
    if (trimmed.empty() || end != trimmed.c_str() + trimmed.size()) {
        throw UsageError("argument --ai: invalid float value: '" + text + "'");
    }
    return value;
}

// Sets the option `name` (with its "--") from `value`; false when the command has no such option.
bool set_valued(Options& o, const std::string& name, const std::string& value) {
    if (name == "--preset") {
        if (!has_preset(value)) {
            std::string choices;
            for (const std::string& p : preset_names()) choices += (choices.empty() ? "'" : ", '") + p + "'";
            throw UsageError("argument --preset: invalid choice: '" + value + "' (choose from " + choices + ")");
        }
        o.preset = value;
    } else if (name == "--session") {
        o.session = value;
    } else if (name == "--reference") {
        o.reference = value;
    } else if (name == "--kit") {
        o.kit = value;
    } else if (name == "--save-cal") {
        o.save_cal = value;
    } else if (name == "--cal") {
        o.cal = value;
    } else if (name == "--show-cal") {
        o.show_cal = value;
    } else if (name == "--channels") {
        o.channels = value;
    } else if (name == "--ai") {
        o.ai = parse_real(value);
    } else {
        return false;
    }
    return true;
}

bool is_valued(const std::string& name) {
    static const char* const names[] = {"--preset", "--session",  "--reference", "--kit", "--save-cal",
                                        "--cal",    "--show-cal", "--channels",  "--ai"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

bool set_flag(Options& o, const std::string& name) {
    bool* flag = name == "--list-kits"              ? &o.list_kits
                 : name == "--no-wind"              ? &o.no_wind
                 : name == "--no-agc"               ? &o.no_agc
                 : name == "--no-dereverb"          ? &o.no_dereverb
                 : name == "--quiet"                ? &o.quiet
                 : name == "-h" || name == "--help" ? &o.help
                                                    : nullptr;
    if (flag != nullptr) *flag = true;
    return flag != nullptr;
}

// An argument that starts an option rather than giving a value; a negative number ("-0.5") is a value.
bool looks_like_option(const std::string& arg) {
    static const std::regex negative_number(R"(^-\d+$|^-\d*\.\d+$)");
    return arg.size() > 1 && arg[0] == '-' && !std::regex_match(arg, negative_number);
}

Options parse(const std::vector<std::string>& args) {
    Options o;
    std::vector<std::string> positional, unknown;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg[0] != '-' || arg == "--") {
            positional.push_back(arg);
            continue;
        }
        if (set_flag(o, arg)) continue;
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        if (eq != std::string::npos) {
            if (!set_valued(o, name, arg.substr(eq + 1))) unknown.push_back(arg);
            continue;
        }
        if (!is_valued(name)) {
            unknown.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size() || looks_like_option(args[i + 1])) {
            throw UsageError("argument " + name + ": expected one argument");
        }
        set_valued(o, name, args[++i]);
    }
    if (positional.size() > 0) o.input = positional[0];
    if (positional.size() > 1) o.output = positional[1];
    for (std::size_t i = 2; i < positional.size(); ++i) unknown.push_back(positional[i]);
    if (!unknown.empty() && !o.help) {
        std::string list;
        for (const std::string& u : unknown) list += (list.empty() ? "" : " ") + u;
        throw UsageError("unrecognized arguments: " + list);
    }
    return o;
}

std::string last_component(const std::string& path) { return fs::path(path).filename().string(); }

// The recording as doubles (frames, channels) at its own rate.
NdArray<double> read_recording(const std::string& path, long long& rate) {
    const SoundFileHeader header = read_sound_header(path);
    rate = header.samplerate;
    return read_sound_frames(path, header.frames);
}

NdArray<double> resampled_to_output_rate(const NdArray<double>& x, long long rate) {
    const auto frames = static_cast<std::size_t>(x.dim(0));
    const auto channels = static_cast<std::size_t>(x.dim(1));
    std::vector<float> interleaved(x.values().begin(), x.values().end());
    const dsp::AudioBlock out = resampler::resample_oneshot(dsp::AudioView{interleaved.data(), frames, channels, false},
                                                            static_cast<double>(rate), static_cast<double>(OUT_RATE));
    return NdArray<double>({static_cast<Index>(out.frames()), static_cast<Index>(channels)},
                           std::vector<double>(out.data.begin(), out.data.end()));
}

// libsndfile's major format for the name's extension (letter case ignored), as its format table maps it.
int major_format_for(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof(count));
    for (int i = 0; i < count && !ext.empty(); ++i) {
        SF_FORMAT_INFO info{};
        info.format = i;
        sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof(info));
        if (info.extension != nullptr && ext == info.extension) return info.format;
    }
    throw SoundFileError("No format specified and unable to get format from file extension: '" + path + "'");
}

// Writes y as one channel at 48 kHz, 16-bit PCM, under a temporary name beside `path`, then renames it over
// `path`: a failure never leaves a partial output, nor does a signal ending the program meanwhile.
void write_output(const std::string& path, const NdArray<double>& y) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(OUT_RATE);
    info.channels = 1;
    info.format = major_format_for(path) | SF_FORMAT_PCM_16;
    if (sf_format_check(&info) == 0) {
        throw SoundFileError("Error opening '" + path + "': 16-bit PCM is not supported by this file format");
    }
    const fs::path target(path);
    // What a killed run left for the same output can never be finished.
    const std::string name = target.filename().string();
    stale_files::remove_left_by_ended_writers(
        target.parent_path().empty() ? fs::path(".") : target.parent_path(),
        [&](const std::string& entry) -> std::optional<long long> {  // ".<name>.<pid>.part"
            const std::string head = "." + name + ".";
            constexpr std::string_view tail = ".part";
            if (entry.size() <= head.size() + tail.size() || !entry.starts_with(head) || !entry.ends_with(tail))
                return std::nullopt;
            return stale_files::pid_from_text(
                std::string_view(entry).substr(head.size(), entry.size() - head.size() - tail.size()));
        },
        stale_files::Kind::files);
    const fs::path temporary =
        target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".part");
    const signal_cleanup::RemoveOnSignal interrupted(temporary);
    const sound_file_open::Opened opened = sound_file_open::open(temporary.c_str(), SFM_WRITE, info);
    SNDFILE* file = opened.file;
    if (file == nullptr) throw SoundFileError("Error opening '" + path + "': " + opened.text);
    const std::vector<float> samples(y.values().begin(), y.values().end());
    const auto written = sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    const int closed = sf_close(file);
    std::error_code ignored;
    if (written != static_cast<sf_count_t>(samples.size()) || closed != 0) {
        fs::remove(temporary, ignored);
        throw SoundFileError("Error writing '" + path + "'");
    }
    fs::rename(temporary, target, ignored);
    if (ignored) {
        std::error_code also_ignored;
        fs::remove(temporary, also_ignored);
        throw fs::filesystem_error("cannot write the output", target, ignored);
    }
}

void set_override(ConfigMap& overrides, const std::string& key, ConfigValue value) {
    merge_overrides(overrides, {{key, std::move(value)}});
}

// The working values of one run, in the order the steps make them.
struct Run {
    NdArray<double> x;
    std::optional<CalFile> loaded;
    std::string preset_name;
    std::optional<Spans> spans;
    std::optional<NdArray<double>> ref_sig;
    UBFConfig cfg;
    KitSelection selection;
};

// Steps 7-13: the loaded calibration, the preset, the overrides, spans and reference, the tuning record.
void prepare_tuning(const Options& o, Run& run, UbfHarness* harness) {
    if (o.cal) run.loaded = CalFile::load(*o.cal);
    run.preset_name = "full";
    if (o.preset) {
        run.preset_name = *o.preset;
    } else if (run.loaded && run.loaded->meta.contains("preset") && run.loaded->meta["preset"].is_string() &&
               !run.loaded->meta["preset"].get<std::string>().empty()) {
        run.preset_name = run.loaded->meta["preset"].get<std::string>();
    }
    ConfigMap overrides = preset(run.preset_name);
    if (o.ai) set_override(overrides, "ai", *o.ai);
    if (o.no_wind) set_override(overrides, "wind_fallback", false);
    if (o.no_agc) set_override(overrides, "agc", false);
    if (o.no_dereverb) set_override(overrides, "dereverb", false);
    if (o.session) {
        if (harness == nullptr) {
            throw HarnessMissingError(
                "--session needs the measurement harness 'harness', which this build "
                "does not include");
        }
        HarnessSession session = harness->cached_session(*o.session, false);
        run.spans = harness->spans_for_calib(session);
        run.ref_sig = std::move(session.ref);
    }
    if (o.reference) {
        long long ignored_rate = 0;
        const NdArray<double> ref = read_recording(*o.reference, ignored_rate);
        std::vector<double> first(static_cast<std::size_t>(ref.dim(0)));
        for (Index i = 0; i < ref.dim(0); ++i) first[static_cast<std::size_t>(i)] = ref(i, Index{0});
        run.ref_sig = NdArray<double>({ref.dim(0)}, std::move(first));
    }
    if (!run.spans) set_override(overrides, "calib_blind", true);
    set_override(overrides, "ref_eq", run.ref_sig.has_value() && run.spans.has_value());
    run.cfg = UBFConfig::from_map(overrides);
}

std::string summary_line(const Options& o, const Run& run, const DebugRecord& debug) {
    std::vector<std::string> parts;
    parts.push_back(std::to_string(run.x.dim(1)) + " ch -> mono");
    parts.push_back(run.selection.note);
    parts.push_back("preset=" + run.preset_name);
    if (o.cal) {
        parts.push_back("calibration=" + last_component(*o.cal));
    } else {
        parts.push_back(std::string("segments=") + (run.spans && !run.spans->empty() ? "labelled" : "blind"));
    }
    const DebugValue* ref = debug_value(debug, "ref");
    parts.push_back("reference channel " + std::to_string(ref ? std::get<long long>(*ref) : 0));
    const DebugValue* dropped = debug_value(debug, "dropped");
    if (dropped != nullptr) {
        const auto& list = std::get<std::vector<long long>>(*dropped);
        if (!list.empty()) parts.push_back("dropped " + printed_list(list) + " (incoherent with the array)");
    }
    const DebugValue* wind = debug_value(debug, "wind");
    const auto* wind_values = wind ? std::get_if<std::vector<double>>(wind) : nullptr;
    if (wind_values != nullptr && !wind_values->empty()) {
        const double p90 = percentile(std::span<const double>(*wind_values), 90.0);
        if (p90 > run.cfg.wind_onset) {
            char text[64];
            std::snprintf(text, sizeof text, "wind fallback engaged (p90 evidence %.2f)", p90);
            parts.push_back(text);
        }
    }
    if (run.cfg.ai > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "neural stage %.2f", run.cfg.ai);
        parts.push_back(text);
    }
    std::string line = last_component(*o.input) + ": ";
    for (std::size_t i = 0; i < parts.size(); ++i) line += (i ? ", " : "") + parts[i];
    return line + " -> " + *o.output;
}

// Steps 5-21 of a run over a recording.
void enhance(const Options& o, std::ostream& out, UbfHarness* harness) {
    Run run;
    long long rate = 0;
    run.x = read_recording(*o.input, rate);
    if (rate != OUT_RATE) run.x = resampled_to_output_rate(run.x, rate);
    prepare_tuning(o, run, harness);
    run.selection = resolve(o.kit, o.channels, run.x.dim(1));
    std::optional<std::vector<long long>> channels = run.selection.channels;
    if (run.loaded && !channels) {
        channels.emplace();
        for (long long c = 0; c < run.x.dim(1); ++c) channels->push_back(c);
    }
    ProcessResult result;
    if (o.save_cal) {
        result = process(run.x, OUT_RATE, run.cfg, channels, true, run.spans, run.ref_sig, std::nullopt, true);
        CalFile& made = *result.cal;
        made.meta["source"] = last_component(*o.input);
        made.meta["preset"] = run.preset_name;
        if (o.kit && !o.kit->empty()) made.meta["device"] = *o.kit;
        made.save(*o.save_cal);
        if (!o.quiet) out << "  calibration written: " << *o.save_cal << " (" << made.describe() << ")\n";
    } else {
        result = process(run.x, OUT_RATE, run.cfg, channels, true, run.spans, run.ref_sig, run.loaded);
    }
    write_output(*o.output, result.y);
    if (!o.quiet) out << summary_line(o, run, *result.debug) << "\n";
}

int run_parsed(const Options& o, std::ostream& out, std::ostream& err, UbfHarness* harness) {
    if (o.list_kits) {
        std::vector<const KitRow*> rows;
        for (const KitRow& row : KITS()) rows.push_back(&row);
        std::sort(rows.begin(), rows.end(), [](const KitRow* a, const KitRow* b) { return a->key < b->key; });
        for (const KitRow* row : rows) {
            std::string name(row->key);
            if (name.size() < 20) name.resize(20, ' ');
            out << "  " << name << " " << row->note << "\n";
        }
        return 0;
    }
    if (o.show_cal) {
        out << CalFile::load(*o.show_cal).describe() << "\n";
        return 0;
    }
    if (!o.input || o.input->empty() || !o.output || o.output->empty()) {
        err << usage_line() << "ubf: error: input and output are required\n";
        return 2;
    }
    enhance(o, out, harness);
    return 0;
}

}  // namespace

int ubf_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, UbfHarness* harness) {
    Options options;
    try {
        options = parse(args);
    } catch (const UsageError& e) {
        err << usage_line() << "ubf: error: " << e.what() << "\n";
        return 2;
    }
    if (options.help) {
        print_help(out);
        return 0;
    }
    try {
        return run_parsed(options, out, err, harness);
    } catch (const std::exception& e) {
        err << "ubf: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace kvr::calibrator
