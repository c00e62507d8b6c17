// The command-line processor: checks which option combinations are complete before anything heavy loads,
// builds the transcription settings and dispatches to the one job of this invocation.
#include "cli/cli.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <sstream>

#include "cli/cli_internal.h"
#include "common/capped_read.h"
#include "common/json_writer.h"
#include "common/text_forms.h"
#include "common/unicode.h"
#include "plugins/wasm_runtime.h"
#include "registry/kit_registry.h"
#include "transcription/definitions.h"

namespace kvr::cli {
namespace {

// The first invalid UTF-8 position as a Python-style decode message, or none for valid text.
std::optional<std::string> utf8_problem(const std::string& bytes) {
    const auto error = unicode::first_invalid(bytes);
    if (!error) return std::nullopt;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned char>(bytes[error->position]));
    return "'utf-8' codec can't decode byte " + std::string(hex) + " in position " + std::to_string(error->position) +
           ": " + std::string(unicode::fault_text(error->fault));
}

std::string read_reference_file(const std::string& path) {
    auto failure = [&](int e) {
        return UsageError("cannot read --reference-file: [Errno " + std::to_string(e) + "] " + std::strerror(e) + ": " +
                          text_forms::quoted(path));
    };
    std::string bytes;
    try {
        bytes = capped_read::read_file(path, capped_read::REFERENCE_TEXT);
    } catch (const capped_read::NotAFileError& e) {
        throw UsageError("cannot read --reference-file: " + text_forms::quoted(path) + ": " + e.reason());
    } catch (const std::filesystem::filesystem_error& e) {
        throw failure(e.code().value() != 0 ? e.code().value() : EIO);
    } catch (const capped_read::FileTooLargeError& e) {
        throw UsageError(std::string("cannot read --reference-file: ") + e.what());
    }
    if (auto problem = utf8_problem(bytes)) throw UsageError("cannot read --reference-file: " + *problem);
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            text += bytes[i];
        }
    }
    return text;
}

int dispatch(const ParsedOptions& o, Context& ctx) {
    if (o.dump_kvp) return dump_kvp(*o.dump_kvp, o.json, ctx.out);
    if (o.json && !o.profile && !o.transcribe) {
        throw UsageError("--json is only valid together with --dump-kvp, --profile or --transcribe");
    }
    std::optional<TranscribeSettings> settings;
    if (!o.transcribe) {
        const std::pair<const char*, const std::optional<std::string>*> only_with[] = {
            {"--reference", &o.reference},
            {"--reference-file", &o.reference_file},
            {"--model", &o.model},
            {"--language", &o.language}};
        for (const auto& [name, value] : only_with) {
            if (value->has_value()) throw UsageError(std::string(name) + " is only valid together with --transcribe");
        }
    } else {
        std::optional<std::string> reference = o.reference;
        if (o.reference_file) reference = read_reference_file(*o.reference_file);
        std::optional<std::string> language;
        if (o.language) {
            language = transcription::resolve_language(*o.language);
            if (!language) {
                std::vector<std::string> codes;
                for (const auto& l : transcription::LANGUAGES) codes.emplace_back(l.code);
                std::sort(codes.begin(), codes.end());
                std::string joined;
                for (const auto& c : codes) joined += (joined.empty() ? "" : ", ") + c;
                throw UsageError("unknown --language " + text_forms::quoted(*o.language) +
                                 "; Whisper's codes: " + joined);
            }
        }
        settings = TranscribeSettings{o.model, language, reference};
        if (!o.vantrel && !o.mode) {
            if (!o.input) throw UsageError("the following arguments are required: --input");
            if (o.output || o.profile || o.param || o.plugin) {
                throw UsageError(
                    "--output, --profile, --param and --plugin need --vantrel and --mode: without them there is "
                    "nothing to process");
            }
            return transcribe_file(*o.input, o.json, *settings, ctx);
        }
    }
    std::vector<std::string> missing;
    if (!o.input) missing.emplace_back("--input");
    if (!o.output && !o.profile && !o.transcribe) missing.emplace_back("--output");
    if (!o.vantrel) missing.emplace_back("--vantrel");
    if (!o.mode) missing.emplace_back("--mode");
    if (!missing.empty()) {
        std::string joined;
        for (const auto& m : missing) joined += (joined.empty() ? "" : ", ") + m;
        throw UsageError("the following arguments are required: " + joined);
    }
    // Modules compiled before this cannot be metered: it runs before anything loads the kit registry.
    if (o.profile) wasm_runtime::enable_fuel_metering();
    RunArgs args;
    args.input_path = *o.input;
    args.output_path = o.output;
    args.vantrel = *o.vantrel;
    args.mode = *o.mode;
    args.plugins = o.plugin;
    args.params = o.param;
    args.profile = o.profile;
    args.as_json = o.json;
    args.transcribe = settings;
    return run(args, ctx);
}

}  // namespace

KitServices& Context::kits() {
    if (!kits_) kits_ = make_kits();
    return *kits_;
}

void print_json(const Json& doc, std::ostream& out) { out << json_writer::dump(doc, json_writer::indented(2)) << '\n'; }

int main_with(const std::vector<std::string>& argv, Context& ctx) {
    const int width = help_width();
    try {
        const ParseResult parsed = parse_args(argv);
        if (parsed.help) {
            ctx.out << format_help(width);
            ctx.out.flush();
            return 0;
        }
        const int status = dispatch(parsed.options, ctx);
        ctx.out.flush();
        return status;
    } catch (const UsageError& e) {
        ctx.out.flush();
        ctx.err << format_usage(width) << PROG << ": error: " << e.what() << '\n';
        ctx.err.flush();
        return 2;
    } catch (const JobFailure& e) {
        ctx.out.flush();
        ctx.err << e.what() << '\n';
        ctx.err.flush();
        return 1;
    } catch (const UserError& e) {
        // A failure the program knows and words for the user (a configuration file it cannot use, a calibration
        // or plugin it refuses, a value out of range): reported in its own words.
        ctx.out.flush();
        ctx.err << "cli: " << e.what() << '\n';
        ctx.err.flush();
        return 1;
    } catch (const std::exception& e) {
        // Not one of the job's own failures: a fault worth reporting whole.
        ctx.out.flush();
        ctx.err << PROG << ": unexpected failure: " << e.what() << '\n';
        ctx.err.flush();
        return 1;
    } catch (...) {
        ctx.out.flush();
        ctx.err << PROG << ": unexpected failure of unknown kind\n";
        ctx.err.flush();
        return 1;
    }
}

int main(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    // Only a job that uses a kit or a plugin loads the shipped kit module (run() binds it first for those).
    kit_registry::bind_shipped_kits_on_first_use();
    Context ctx{out, err, make_system_kit_services, nullptr};
    return main_with(argv, ctx);
}

}  // namespace kvr::cli
