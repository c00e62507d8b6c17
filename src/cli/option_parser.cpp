// The console program's option parser: long options with unambiguous prefixes, values attached with "=" or
// given as the next argument, one mutually exclusive pair, and the help and usage texts. Messages and exit
// statuses are those of the conventional Python-style parser the program's users script against.
#include <algorithm>
#include <cstdlib>
#include <sstream>

#ifndef _WIN32
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "cli/cli_internal.h"

namespace kvr::cli {
namespace {

enum class Kind { Help, Value, Flag, Append };

struct OptionDef {
    std::string_view name;        // long name
    std::string_view short_name;  // "-h" for help only
    Kind kind;
    std::string_view metavar;
    std::string_view help;
};

constexpr std::string_view DESCRIPTION =
    "Headless batch-process one .wav/.flac file through a specific vantrel + mode (+ optional --param "
    "settings). Same DSP pipeline the GUI's Export uses; output is bit-comparable for regression testing.";

const std::vector<OptionDef>& option_table() {
    static const std::vector<OptionDef> s{
        {"--help", "-h", Kind::Help, "", "show this help message and exit"},
        {"--input", "", Kind::Value, "INPUT", "path to the input .wav or .flac file (required unless --dump-kvp)"},
        {"--output", "", Kind::Value, "OUTPUT",
         "path to write the processed .wav (32-bit float) (required unless --dump-kvp or --profile; with "
         "--profile and no --output the audio is processed but not written)"},
        {"--vantrel", "", Kind::Value, "VANTREL",
         "vantrel kit label, exactly as shown in the toolbar Vantrel dropdown (e.g. 'XYZ + Omni Vantrel "
         "(Pellavine)'; a plugin's ABI group name, e.g. 'Ostrivel R4') (required unless --dump-kvp)"},
        {"--mode", "", Kind::Value, "MODE",
         "source label as shown in the GUI's per-pane Source dropdown for that vantrel kit (e.g. 'Linear "
         "Fixed', 'Long Boom \xC2\xB7 Omni', '3-Cardioid (1.0.0)'). The ' \xC2\xB7 ' separator between the "
         "variant / output levels may also be typed as ' / ', ' | ' or ' - ' (required unless --dump-kvp)"},
        {"--dump-kvp", "", Kind::Value, "PATH",
         "dump the ABI interface metadata of a plugin (.kvp2/.kvp/.dll, or a directory, .zip or .tar.bz2 "
         "holding one) and exit; reads the interface(s) without processing audio. Use to inspect what a "
         "plugin exports."},
        {"--profile", "", Kind::Flag, "",
         "cost the run: after processing, print a report on stdout with the app / plugin versions, the "
         "settings and input used, the number of wasm instructions the kit executed and that count per second "
         "of audio in millions (Minsns/s) -- a platform-independent MIPS figure, identical on any host. Slows "
         "processing by ~20-50%; the written audio is unaffected. wasm (.kvp2) kits only: a native .kvp/.dll "
         "plugin reports no count."},
        {"--json", "", Kind::Flag, "",
         "with --dump-kvp, --profile or --transcribe: print the metadata / report as one JSON document (a "
         "'schema' field versions the format) instead of the human-readable text -- the machine-readable form "
         "for other tooling."},
        {"--transcribe", "", Kind::Flag, "",
         "transcribe the processed output with the GUI Transcription window's speech engine and print the "
         "detected text on stdout (--output becomes optional). Without --vantrel / --mode the input file "
         "itself is transcribed, channels averaged. Add --reference / --reference-file for the word error rate "
         "and a word diff."},
        {"--reference", "", Kind::Value, "TEXT",
         "with --transcribe: the text actually spoken, numbers written as words (the transcript never holds "
         "digits); adds the WER and a word diff ({+heard+} [-missed-]) to the report"},
        {"--reference-file", "", Kind::Value, "PATH",
         "with --transcribe: read the reference text from a UTF-8 text file"},
        {"--model", "", Kind::Value, "NAME",
         "with --transcribe: Whisper model (tiny, base, small, medium, large-v3, ...; default small, or "
         "$VANTREL_WHISPER_MODEL). Downloaded on first use."},
        {"--language", "", Kind::Value, "LANG",
         "with --transcribe: the language spoken, as a Whisper code or name (en, fr, French, ...; default "
         "English). English-only models (.en, distil-) always transcribe English."},
        {"--param", "", Kind::Append, "NAME=VALUE",
         "set one of the kit's ABI parameters (repeatable). NAME matches the params table --dump-kvp prints "
         "(case-insensitive); VALUE is an option label or integer for ENUM params, a number otherwise. "
         "Row-defining creation params baked in by --mode (e.g. 'Mode') can't be overridden. The AI denoiser is "
         "the 'AI' param: e.g. --param AI=Small."},
        {"--plugin", "", Kind::Append, "PATH",
         "load an external vantrel-kit plugin (.kvp2, .kvp or .dll, or a directory, .zip or .tar.bz2 holding "
         "one) before processing; repeatable. Its kit then becomes selectable via --vantrel / --mode. Built-in "
         "kits load automatically."},
    };
    return s;
}

// The names an option is reported under ("-h/--help", "--input").
std::string display_names(const OptionDef& o) {
    return o.short_name.empty() ? std::string(o.name) : std::string(o.short_name) + "/" + std::string(o.name);
}

// "-" followed by digits, or by digits, a point and at least one digit ("-5", "-.5", "-2.25"). A plain scan:
// arguments of any length take time in proportion and no stack.
bool looks_like_negative_number(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-') return false;
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 1;
    while (i < arg.size() && is_digit(arg[i])) ++i;
    if (i == arg.size()) return true;
    if (arg[i] != '.') return false;
    const std::size_t fraction = ++i;
    while (i < arg.size() && is_digit(arg[i])) ++i;
    return i == arg.size() && i > fraction;
}

// Whether a word is read as an option rather than a value: begins with "-", is not a lone "-", does not look
// like a negative number and holds no blank.
bool looks_like_option(const std::string& arg) {
    if (arg.empty() || arg[0] != '-' || arg == "-") return false;
    if (looks_like_negative_number(arg)) return false;
    if (arg.find(' ') != std::string::npos) {
        // A word with a blank is an option only when its name part names one, exactly or by a prefix.
        const std::string head = arg.substr(0, arg.find('='));
        for (const auto& o : option_table()) {
            if (head == o.name || head == o.short_name) return true;
            if (head.size() > 2 && head.rfind("--", 0) == 0 && o.name.rfind(head, 0) == 0) return true;
        }
        return false;
    }
    return true;
}

// Breaks `text` into lines of at most `width` columns at blanks (a longer word stands alone).
std::vector<std::string> wrap_words(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    auto columns = [](const std::string& s) {
        std::size_t n = 0;
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;
        return static_cast<int>(n);
    };
    while (words >> word) {
        if (!line.empty() && columns(line) + 1 + columns(word) > width) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> usage_parts() {
    std::vector<std::string> parts;
    for (const auto& o : option_table()) {
        if (o.kind == Kind::Help) {
            parts.push_back("[-h]");
        } else if (o.name == "--reference") {
            parts.push_back("[--reference TEXT | --reference-file PATH]");
        } else if (o.name == "--reference-file") {
            continue;
        } else if (o.kind == Kind::Flag) {
            parts.push_back("[" + std::string(o.name) + "]");
        } else {
            parts.push_back("[" + std::string(o.name) + " " + std::string(o.metavar) + "]");
        }
    }
    return parts;
}

}  // namespace

int help_width() {
    // $COLUMNS first, then the terminal on standard output, else 80 columns.
    int columns = 0;
    if (const char* env = std::getenv("COLUMNS")) {
        try {
            columns = std::stoi(env);
        } catch (const std::exception&) {
            columns = 0;
        }
    }
#ifndef _WIN32
    if (columns <= 0) {
        winsize ws{};
        if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
            columns = ws.ws_col;
    }
#endif
    if (columns <= 0) columns = 80;
    return std::max(columns - 2, 11);
}

std::string format_usage(int width) {
    const std::string prefix = "usage: ";
    const std::string prog(PROG);
    const std::vector<std::string> parts = usage_parts();
    std::string one = prefix + prog;
    for (const auto& p : parts) one += " " + p;
    if (static_cast<int>(one.size()) <= width) return one + "\n";
    // Greedy lines of whole parts; a continuation line starts with `indent`.
    auto get_lines = [&](const std::vector<std::string>& items, const std::string& indent, bool after_prefix) {
        std::vector<std::string> lines;
        std::vector<std::string> line;
        std::size_t line_len = (after_prefix ? prefix.size() : indent.size()) - 1;
        auto flush = [&]() {
            std::string text = indent;
            for (std::size_t k = 0; k < line.size(); ++k) text += (k ? " " : "") + line[k];
            lines.push_back(text);
            line.clear();
        };
        for (const auto& item : items) {
            if (line_len + 1 + item.size() > static_cast<std::size_t>(width) && !line.empty()) {
                flush();
                line_len = indent.size() - 1;
            }
            line.push_back(item);
            line_len += item.size() + 1;
        }
        if (!line.empty()) flush();
        if (after_prefix && !lines.empty()) lines[0] = lines[0].substr(indent.size());
        return lines;
    };
    std::vector<std::string> lines;
    if (static_cast<double>(prefix.size() + prog.size()) <= 0.75 * width) {
        std::vector<std::string> items{prog};
        items.insert(items.end(), parts.begin(), parts.end());
        lines = get_lines(items, std::string(prefix.size() + prog.size() + 1, ' '), true);
    } else {
        // A long program name stands alone; the options follow under "usage: ".
        lines = get_lines(parts, std::string(prefix.size(), ' '), false);
        lines.insert(lines.begin(), prog);
    }
    std::string out = prefix;
    for (std::size_t k = 0; k < lines.size(); ++k) out += (k ? "\n" : "") + lines[k];
    return out + "\n";
}

std::string format_help(int width) {
    std::string out = format_usage(width) + "\n";
    for (const auto& l : wrap_words(std::string(DESCRIPTION), width)) out += l + "\n";
    out += "\noptions:\n";
    const int help_pos = std::min(24, std::max(width - 20, 4));
    const int help_width = std::max(width - help_pos, 11);
    for (const auto& o : option_table()) {
        std::string inv = "  ";
        if (o.kind == Kind::Help) {
            inv += "-h, --help";
        } else {
            inv += std::string(o.name);
            if (!o.metavar.empty()) inv += " " + std::string(o.metavar);
        }
        const std::vector<std::string> lines = wrap_words(std::string(o.help), help_width);
        std::size_t first = 0;
        if (static_cast<int>(inv.size()) <= help_pos - 2 && !lines.empty()) {
            out += inv + std::string(static_cast<std::size_t>(help_pos) - inv.size(), ' ') + lines[0] + "\n";
            first = 1;
        } else {
            out += inv + "\n";
        }
        for (std::size_t i = first; i < lines.size(); ++i) {
            out += std::string(static_cast<std::size_t>(help_pos), ' ') + lines[i] + "\n";
        }
    }
    return out;
}

ParseResult parse_args(const std::vector<std::string>& argv) {
    ParseResult result;
    ParsedOptions& o = result.options;
    std::vector<std::string> unrecognized;
    std::optional<std::string> reference_seen;  // which of the exclusive pair was given first

    auto find_option = [&](const std::string& name) -> const OptionDef* {
        for (const auto& s : option_table()) {
            if (name == s.name || (!s.short_name.empty() && name == s.short_name)) return &s;
        }
        if (name.size() > 2 && name.rfind("--", 0) == 0) {
            std::vector<const OptionDef*> matches;
            for (const auto& s : option_table()) {
                if (s.name.rfind(name, 0) == 0) matches.push_back(&s);
            }
            if (matches.size() == 1) return matches[0];
            if (matches.size() > 1) {
                std::string names;
                for (const auto* m : matches) {
                    if (!names.empty()) names += ", ";
                    names += std::string(m->name);
                }
                throw UsageError("ambiguous option: " + name + " could match " + names);
            }
        }
        return nullptr;
    };

    std::size_t i = 0;
    while (i < argv.size()) {
        const std::string& arg = argv[i];
        if (arg == "--") {
            for (std::size_t j = i + 1; j < argv.size(); ++j) unrecognized.push_back(argv[j]);
            break;
        }
        if (!looks_like_option(arg)) {
            unrecognized.push_back(arg);
            ++i;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> attached;
        if (const auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            name = arg.substr(0, eq);
            attached = arg.substr(eq + 1);
        }
        const OptionDef* def = find_option(name);
        if (!def) {
            unrecognized.push_back(arg);
            ++i;
            continue;
        }
        ++i;
        if (def->kind == Kind::Help || def->kind == Kind::Flag) {
            if (attached) {
                throw UsageError("argument " + display_names(*def) + ": ignored explicit argument '" + *attached + "'");
            }
            if (def->kind == Kind::Help) {
                result.help = true;
                return result;
            }
            if (def->name == "--profile") o.profile = true;
            if (def->name == "--json") o.json = true;
            if (def->name == "--transcribe") o.transcribe = true;
            continue;
        }
        std::string value;
        if (attached) {
            value = *attached;
        } else if (i < argv.size() && !looks_like_option(argv[i]) && argv[i] != "--") {
            value = argv[i++];
        } else {
            throw UsageError("argument " + display_names(*def) + ": expected one argument");
        }
        const std::string_view n = def->name;
        if (n == "--reference" || n == "--reference-file") {
            if (reference_seen && *reference_seen != n) {
                throw UsageError("argument " + std::string(n) + ": not allowed with argument " + *reference_seen);
            }
            reference_seen = std::string(n);
        }
        if (n == "--input")
            o.input = value;
        else if (n == "--output")
            o.output = value;
        else if (n == "--vantrel")
            o.vantrel = value;
        else if (n == "--mode")
            o.mode = value;
        else if (n == "--dump-kvp")
            o.dump_kvp = value;
        else if (n == "--reference")
            o.reference = value;
        else if (n == "--reference-file")
            o.reference_file = value;
        else if (n == "--model")
            o.model = value;
        else if (n == "--language")
            o.language = value;
        else if (n == "--param") {
            if (!o.param) o.param.emplace();
            o.param->push_back(value);
        } else if (n == "--plugin") {
            if (!o.plugin) o.plugin.emplace();
            o.plugin->push_back(value);
        }
    }
    if (!unrecognized.empty()) {
        std::string words;
        for (const auto& w : unrecognized) {
            if (!words.empty()) words += ' ';
            words += w;
        }
        throw UsageError("unrecognized arguments: " + words);
    }
    return result;
}

}  // namespace kvr::cli
