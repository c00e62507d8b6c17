#pragma once
// Internals of the console program, reachable from its tests: the option parser, the typed exits, the seam to
// the kit registry and source pipeline (KitServices), label and parameter resolution, the release channel,
// plugin loading, the reports and the jobs. Everything runs on the console program's one thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "pipeline/offline_driver.h"
#include "pipeline/source_options.h"
#include "plugins/param_config.h"
#include "plugins/plugin_api.h"

namespace kvr::cli {

using Json = nlohmann::ordered_json;
using PluginPtr = std::shared_ptr<plugin::Plugin>;

// The parser's program name, whatever the executable's file is called.
inline constexpr std::string_view PROG = "KelvarinthVantrelInterfaceCli";
// Seconds of input per chunk of the render loop: a tenth of a second keeps a chunk (230 KB of a 12-channel
// recording at 48 kHz) in the processor's cache from its reading through the kit to its writing.
inline constexpr double CHUNK_SECONDS = 0.1;
// The separator printed labels use instead of the registry's GROUP_LEVEL_SEP (the canonical one).
inline constexpr std::string_view DISPLAY_SEP = " / ";

// ---- Exits --------------------------------------------------------------------------------------------------

// A job failure: what() is the whole message ("cli: ..."), written to standard error; exit status 1.
class JobFailure : public UserError {
public:
    explicit JobFailure(const std::string& message) : UserError(message) {}
};

// A usage error: the usage synopsis, then "<prog>: error: " + what(); exit status 2.
class UsageError : public UserError {
public:
    explicit UsageError(const std::string& message) : UserError(message) {}
};

// ---- Option parser ------------------------------------------------------------------------------------------

struct ParsedOptions {
    std::optional<std::string> input;
    std::optional<std::string> output;
    std::optional<std::string> vantrel;
    std::optional<std::string> mode;
    std::optional<std::string> dump_kvp;
    bool profile = false;
    bool json = false;
    bool transcribe = false;
    std::optional<std::string> reference;
    std::optional<std::string> reference_file;
    std::optional<std::string> model;
    std::optional<std::string> language;
    std::optional<std::vector<std::string>> param;
    std::optional<std::vector<std::string>> plugin;
};

struct ParseResult {
    bool help = false;  // -h/--help was met: print format_help and exit 0
    ParsedOptions options;
};

// Parses the arguments after the program name. Throws UsageError with the parser's own messages.
ParseResult parse_args(const std::vector<std::string>& argv);
// Columns the help and usage are wrapped to: $COLUMNS (else 80) minus 2, at least 11.
int help_width();
// "usage: KelvarinthVantrelInterfaceCli [-h] ...\n", wrapped to `width` columns.
std::string format_usage(int width);
// The whole --help text, ending in a line feed.
std::string format_help(int width);

// ---- Transcription settings ---------------------------------------------------------------------------------

struct TranscribeSettings {
    std::optional<std::string> model;
    std::optional<std::string> language;  // a resolved language code
    std::optional<std::string> reference;
};

// ---- The kit registry and source pipeline, as the console program uses them ---------------------------------

// What the render job asks of the kit registry and the source pipeline. The system implementation binds the
// process-wide registry; tests hand in a small in-memory one.
class KitServices {
public:
    virtual ~KitServices() = default;
    virtual bool dev_channel() const = 0;
    virtual void set_stable_only(bool stable_only) = 0;
    virtual std::vector<std::string> hardware_families() const = 0;
    virtual std::string hardware_display_label(const std::string& family) const = 0;
    virtual bool family_show_stable(const std::string& family) const = 0;
    virtual std::vector<std::string> plugin_kit_labels() const = 0;
    virtual std::vector<processors::FamilyRow> build_options_for_family(const std::vector<std::string>& channel_labels,
                                                                        const std::optional<std::string>& family,
                                                                        int sample_rate) const = 0;
    // Registers one plugin build. Throws the registry's InvalidValueError.
    virtual void register_plugin_kit(const std::vector<PluginPtr>& interfaces) = 0;
    virtual void register_bundled_ziz() = 0;
    // Loads and binds the shipped kit module now, when it waits for first use (services over an in-memory
    // registry have nothing to bind).
    virtual void bind_shipped_kits() {}
};

// The process-wide kit registry (loaded on this call) behind KitServices.
std::unique_ptr<KitServices> make_system_kit_services();

// What a job writes to and where it finds the registry.
struct Context {
    std::ostream& out;
    std::ostream& err;
    // Makes the kit services on first use (loading the registry then, never earlier).
    std::function<std::unique_ptr<KitServices>()> make_kits = make_system_kit_services;
    std::unique_ptr<KitServices> kits_;

    KitServices& kits();
};

// The command-line processor with an explicit context; main() uses the system one.
int main_with(const std::vector<std::string>& argv, Context& ctx);

// ---- Text helpers -------------------------------------------------------------------------------------------

// A path as typed, in the platform's normal form: redundant separators and "." parts removed ("" -> ".").
std::string path_text(std::string_view path);

// ---- Kit and mode resolution --------------------------------------------------------------------------------

std::string normalize_mode(std::string_view label);
std::string display_mode(std::string_view label);
// Dropdown label -> family id (none for "External"), in dropdown order.
using FamilyChoice = std::pair<std::string, std::optional<std::string>>;
std::vector<FamilyChoice> vantrel_families(const KitServices& kits);
// The choice of `families` a typed --vantrel names (separators normalised), or null.
const FamilyChoice* find_family(const std::vector<FamilyChoice>& families, const std::string& vantrel);

// The Source row a --vantrel and --mode name, as the row carries it.
struct Resolved {
    processors::SourceFactory factory;
    std::optional<std::string> hw_id;
    std::string beam;  // the row's beam key
    PluginPtr iface;   // the interface whose parameters apply (none for raw channels)
    int algo_sr = 0;   // the rate the row runs at (the input's, unless it downsamples)
};
// Throws JobFailure with the kit-not-found, rejected-input or mode-not-found message.
Resolved resolve_factory(const KitServices& kits, const std::string& vantrel, const std::string& mode, int n_channels,
                         int sr);

// ---- Parameter values ---------------------------------------------------------------------------------------

// A parameter configuration in the order its parameters were first named.
using OrderedConfig = std::vector<std::pair<std::string, plugin_params::ParamValue>>;

// Checks --param values against the parameters of `iface` (the selected row's; none: no parameters).
std::optional<OrderedConfig> resolve_param_config(const PluginPtr& iface,
                                                  const std::optional<std::vector<std::string>>& param_args);
plugin_params::ParamValue coerce_param_value(const plugin_params::ParamDesc& param, const std::string& raw);
// "{'AI': 1, 'Gain': 3.0}"; "{}" for none.
std::string config_map_form(const std::optional<OrderedConfig>& config);
plugin_params::ParamConfig to_param_config(const OrderedConfig& config);

// ---- Release channel and plugins ----------------------------------------------------------------------------

// The value of update_channel in section General of an INI text ("stable" when the section or key is absent);
// none when the text has a syntax error or is not UTF-8.
std::optional<std::string> ini_update_channel(std::string_view bytes);
// The channel decision from the environment value (none: unset) and the settings file.
bool dev_channel_from(const std::optional<std::string>& env_value, const std::filesystem::path& settings);
bool dev_channel();
void apply_channel(KitServices& kits);
void register_cli_plugins(KitServices& kits, const std::vector<std::string>& paths, std::ostream& err);

// One interface of a loaded plugin path, with the loader-specific facts the dump and profile report show.
struct LoadedIface {
    PluginPtr iface;
    std::string abi_symbol;
    std::optional<std::filesystem::path> wasm_path;
    std::optional<std::filesystem::path> dll_path;
};
// Archive, WebAssembly or native, by the path's form. Throws PluginError or filesystem errors.
std::vector<LoadedIface> load_plugins_any(const std::filesystem::path& path);
// The module file behind an interface (template kits answer with their template's).
LoadedIface describe_iface(const PluginPtr& iface);

// ---- Plugin dump --------------------------------------------------------------------------------------------

Json iface_json(const LoadedIface& iface);
int dump_kvp(const std::string& path, bool as_json, std::ostream& out);

// ---- Profile report -----------------------------------------------------------------------------------------

// "(unknown)" in text when none.
std::optional<std::string> engine_version();
Json effective_params(const PluginPtr& iface, const std::optional<OrderedConfig>& requested,
                      const std::optional<plugin_params::ParamConfig>& creation);

struct ReportIo {
    std::string input_path;
    std::int64_t n_samples = 0;
    int n_channels = 0;
    int sr = 0;
    std::optional<std::string> output_path;
    std::optional<std::int64_t> out_frames;  // none: no output buffer
    int out_sr = 0;
    std::optional<std::string> vantrel;
    std::optional<std::string> mode;
};
Json profile_report(const processors::DriveProfile& stats, const ReportIo& io, const PluginPtr& iface,
                    const std::optional<OrderedConfig>& params);
void row(std::ostream& out, std::string_view label, std::string_view value);
void print_profile(const Json& doc, std::ostream& out);

// ---- Transcription reports ----------------------------------------------------------------------------------

// audio: frames x channels (row-major) at sr.
Json transcription_result(const std::vector<float>& audio, int channels, int sr, const TranscribeSettings& settings,
                          std::ostream& err);
Json transcription_report(const Json& tx, const ReportIo& io);
void print_transcription(const Json& tx, std::ostream& out);
int transcribe_file(const std::string& input_path, bool as_json, const TranscribeSettings& settings, Context& ctx);

// ---- Audio files and the render job -------------------------------------------------------------------------

struct AudioData {
    std::vector<float> samples;  // frames x channels, row-major
    std::int64_t frames = 0;
    int channels = 0;
    int sr = 0;
};
// The whole file as float32. Throws JobFailure "cli: failed to read <path>: <reason>", or "cli: <path>: the recording
// is empty (0 frames)" for a file without frames.
AudioData read_audio(const std::string& path);
// Writes 32-bit float samples (frames x channels) to `path`, container by extension, through a temporary
// file in the same folder that replaces `path` only when complete. Throws JobFailure "cli: cannot write ...".
void write_float_audio(const std::string& path, const std::vector<float>& samples, int channels, int sr);

struct RunArgs {
    std::string input_path;
    std::optional<std::string> output_path;
    std::string vantrel;
    std::string mode;
    std::optional<std::vector<std::string>> plugins;
    std::optional<std::vector<std::string>> params;
    bool profile = false;
    bool as_json = false;
    std::optional<TranscribeSettings> transcribe;
};
int run(const RunArgs& args, Context& ctx);

// Writes a JSON document in the console form (two-space indent, ASCII only) followed by a line feed.
void print_json(const Json& doc, std::ostream& out);

}  // namespace kvr::cli
