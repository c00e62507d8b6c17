// The release channel as the GUI decides it (environment, else the settings INI read with a tolerant reader of
// our own), what it gates in the registry, and --plugin files: any accepted plugin path to its interfaces,
// registered as kits.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "cli/cli_internal.h"
#include "common/capped_read.h"
#include "common/text_forms.h"
#include "common/unicode.h"
#include "common/file_opening.h"
#include "config/runtime_paths.h"
#include "registry/template_kits.h"
#include "plugins/plugin_archive.h"
#include "plugins/plugin_native.h"
#include "plugins/plugin_wasm.h"

namespace kvr::cli {
namespace fs = std::filesystem;
namespace {

// The export and module file of a WebAssembly interface.
const std::string& wasm_symbol(const plugin_wasm::Plugin& p) { return p.abi_symbol(); }
const fs::path& wasm_file(const plugin_wasm::Plugin& p) { return p.module_path(); }

// Leading white space of a line, in characters (the indentation that decides continuation lines).
std::size_t indent_of(std::string_view line) {
    const std::string stripped_left = text_forms::strip(std::string(line) + "x");
    return line.size() + 1 - stripped_left.size();
}

}  // namespace

std::optional<std::string> ini_update_channel(std::string_view bytes) {
    if (!unicode::is_valid_utf8(bytes)) return std::nullopt;
    // Lines, with \r\n and \r read as line ends.
    std::vector<std::string> lines;
    std::string cur;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(cur);
            cur.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) lines.push_back(cur);

    std::optional<std::string> section;
    std::optional<std::string> key;  // the key whose value a deeper-indented line continues
    std::size_t key_indent = 0;
    std::map<std::string, std::map<std::string, std::string>> values;
    for (const std::string& line : lines) {
        const std::string stripped = text_forms::strip(line);
        if (stripped.empty()) continue;
        if (stripped[0] == '#' || stripped[0] == ';') continue;
        const std::size_t indent = indent_of(line);
        if (key && section && indent > key_indent) {
            values[*section][*key] += "\n" + stripped;
            continue;
        }
        key.reset();
        if (stripped[0] == '[') {
            const auto close = stripped.rfind(']');
            if (close != std::string::npos && close > 1) {
                section = stripped.substr(1, close - 1);
                values[*section];
                continue;
            }
        }
        if (!section) return std::nullopt;  // a key line before any section
        const auto sep = stripped.find_first_of("=:");
        if (sep == std::string::npos) return std::nullopt;
        const std::string k = text_forms::ascii_lower(text_forms::strip(stripped.substr(0, sep)));
        if (k.empty()) return std::nullopt;
        values[*section][k] = text_forms::strip(stripped.substr(sep + 1));
        key = k;
        key_indent = indent;
    }
    const auto general = values.find("General");
    if (general == values.end()) return std::string("stable");
    const auto v = general->second.find("update_channel");
    if (v == general->second.end()) return std::string("stable");
    return v->second;
}

bool dev_channel_from(const std::optional<std::string>& env_value, const fs::path& settings) {
    const std::string env = text_forms::strip(env_value.value_or(""));
    if (!env.empty()) return env == "development";
    std::string bytes;
    try {
        bytes = capped_read::read_file(settings, capped_read::SETTINGS_FILE);
    } catch (const std::exception&) {
        return false;  // unreadable or over the cap: the stable channel
    }
    const auto value = ini_update_channel(bytes);
    return value && text_forms::strip(*value) == "development";
}

bool dev_channel() {
    const char* env = std::getenv("KVR_UPDATE_CHANNEL");
    fs::path settings;
    try {
        settings = runtime_paths::settings_file();
    } catch (const std::exception&) {
        settings.clear();
    }
    return dev_channel_from(env ? std::optional<std::string>(env) : std::nullopt, settings);
}

void apply_channel(KitServices& kits) {
    const bool dev = dev_channel();
    kits.set_stable_only(!dev);
    if (dev) kits.register_bundled_ziz();
}

std::vector<LoadedIface> load_plugins_any(const fs::path& given) {
    // Refused unopened: opening a FIFO waits for a writer, and a device can be read without end.
    if (const std::optional<std::string> special = file_opening::special_file_reason(given))
        throw plugin::PluginError(*special);
    fs::path path = given;
    if (plugin_archive::is_plugin_archive(path)) path = plugin_archive::extract_plugin_archive(path);
    bool wasm = text_forms::ascii_lower(path.extension().string()) == ".kvp2";
    std::error_code ec;
    if (!wasm && fs::is_directory(path, ec)) {
        for (const auto& entry : fs::directory_iterator(path, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".kvp2") == 0) {
                wasm = true;
                break;
            }
        }
    }
    std::vector<LoadedIface> out;
    if (wasm) {
        for (auto& p : plugin_wasm::load_plugins(path)) {
            out.push_back(LoadedIface{p, wasm_symbol(*p), wasm_file(*p), std::nullopt});
        }
    } else {
        for (auto& p : plugin_native::load_plugins(path)) {
            out.push_back(LoadedIface{p, p->abi_symbol(), std::nullopt, p->dll_path()});
        }
    }
    return out;
}

LoadedIface describe_iface(const PluginPtr& iface) {
    LoadedIface d{iface, "", std::nullopt, std::nullopt};
    const plugin::Plugin* p = iface.get();
    // Template kits run their template's code: the module file is the template's.
    for (int depth = 0; p && depth < 4; ++depth) {
        if (const auto* t = dynamic_cast<const kit_registry::TemplateKit*>(p)) {
            p = t->template_iface().get();
            continue;
        }
        break;
    }
    if (const auto* w = dynamic_cast<const plugin_wasm::Plugin*>(p)) {
        d.abi_symbol = wasm_symbol(*w);
        d.wasm_path = wasm_file(*w);
    } else if (const auto* n = dynamic_cast<const plugin_native::Plugin*>(p)) {
        d.abi_symbol = n->abi_symbol();
        d.dll_path = n->dll_path();
    }
    return d;
}

void register_cli_plugins(KitServices& kits, const std::vector<std::string>& paths, std::ostream& err) {
    for (const std::string& path : paths) {
        try {
            std::vector<PluginPtr> ifaces;
            for (auto& l : load_plugins_any(fs::path(path))) ifaces.push_back(l.iface);
            kits.register_plugin_kit(ifaces);
        } catch (const UserError& e) {
            // A refusal, a bad value, or the engine's own failure (a trap in the module's code): all name the file.
            throw JobFailure("cli: --plugin " + path_text(path) + ": " + e.what());
        } catch (const fs::filesystem_error& e) {
            throw JobFailure("cli: --plugin " + path_text(path) + ": " + e.what());
        }
        err << "cli: loaded plugin " << path_text(path) << '\n';
    }
}

}  // namespace kvr::cli
