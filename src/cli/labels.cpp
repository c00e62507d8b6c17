// Kit and mode resolution by the labels the GUI shows: the canonical and printing forms of typed labels, the
// Vantrel dropdown's families on the current release channel and the Source row a --mode names.
#include <algorithm>

#include "cli/cli_internal.h"
#include "common/text_forms.h"
#include "common/unicode.h"

namespace kvr::cli {
namespace {

// Decodes one UTF-8 code point at `i` (advancing it); an undecodable stretch decodes as U+FFFD (never a space).
char32_t next_cp(std::string_view s, std::size_t& i) {
    const unicode::Decoded d = unicode::decode_at(s, i);
    i += d.length;
    return d.code_point < 0 ? U'\uFFFD' : static_cast<char32_t>(d.code_point);
}

// Length of the white-space run at `i`.
std::size_t space_run(std::string_view s, std::size_t i) {
    std::size_t j = i;
    while (j < s.size()) {
        std::size_t k = j;
        if (!unicode::is_python_space(next_cp(s, k))) break;
        j = k;
    }
    return j - i;
}

// The length of a separator match at `i`, or 0: a middle dot, bar or slash with any white space around it,
// else a hyphen with white space on both sides.
std::size_t separator_at(std::string_view s, std::size_t i) {
    std::size_t j = i + space_run(s, i);
    if (j < s.size()) {
        std::size_t k = j;
        const char32_t cp = next_cp(s, k);
        if (cp == U'\u00B7' || cp == U'|' || cp == U'/') return k + space_run(s, k) - i;
    }
    const std::size_t lead = space_run(s, i);
    if (lead > 0 && i + lead < s.size() && s[i + lead] == '-') {
        const std::size_t trail = space_run(s, i + lead + 1);
        if (trail > 0) return lead + 1 + trail;
    }
    return 0;
}

std::string split_join(std::string_view label, std::string_view joiner) {
    std::vector<std::string> pieces;
    std::size_t start = 0, i = 0;
    while (i < label.size()) {
        if (const std::size_t m = separator_at(label, i)) {
            pieces.push_back(text_forms::strip(label.substr(start, i - start)));
            i += m;
            start = i;
        } else {
            next_cp(label, i);
        }
    }
    pieces.push_back(text_forms::strip(label.substr(start)));
    std::string out;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (k) out += joiner;
        out += pieces[k];
    }
    return out;
}

}  // namespace

std::string path_text(std::string_view path) {
    if (path.empty()) return ".";
    const bool absolute = path.front() == '/';
    // Two leading slashes (and only two) keep their meaning on POSIX systems.
    const bool double_root =
        path.size() >= 2 && path[0] == '/' && path[1] == '/' && (path.size() == 2 || path[2] != '/');
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        const std::size_t j = path.find('/', i);
        const std::string_view part = path.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
        if (!part.empty() && part != ".") parts.push_back(part);
        if (j == std::string_view::npos) break;
        i = j + 1;
    }
    std::string out = double_root ? "//" : absolute ? "/" : "";
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k) out += '/';
        out += parts[k];
    }
    return out.empty() ? "." : out;
}

std::string normalize_mode(std::string_view label) { return split_join(label, kit_registry::GROUP_LEVEL_SEP); }

std::string display_mode(std::string_view label) { return split_join(label, DISPLAY_SEP); }

std::vector<FamilyChoice> vantrel_families(const KitServices& kits) {
    const bool dev = kits.dev_channel();
    const std::vector<std::string> plugin_labels = kits.plugin_kit_labels();
    std::vector<FamilyChoice> map;
    for (const std::string& f : kits.hardware_families()) {
        const bool plugin_family = std::find(plugin_labels.begin(), plugin_labels.end(), f) != plugin_labels.end();
        if (!dev && !kits.family_show_stable(f) && !plugin_family) continue;
        const std::string key = kits.hardware_display_label(f);
        std::optional<std::string> value;
        if (f != kit_registry::EXTERNAL_LABEL) value = f;
        auto it = std::find_if(map.begin(), map.end(), [&](const auto& e) { return e.first == key; });
        if (it != map.end()) {
            it->second = value;
        } else {
            map.emplace_back(key, value);
        }
    }
    return map;
}

const FamilyChoice* find_family(const std::vector<FamilyChoice>& families, const std::string& vantrel) {
    const std::string want_kit = normalize_mode(vantrel);
    for (const auto& f : families)
        if (normalize_mode(f.first) == want_kit) return &f;
    return nullptr;
}

Resolved resolve_factory(const KitServices& kits, const std::string& vantrel, const std::string& mode, int n_channels,
                         int sr) {
    const auto families = vantrel_families(kits);
    const FamilyChoice* chosen = find_family(families, vantrel);
    if (!chosen) {
        std::vector<std::string> labels;
        for (const auto& f : families) labels.push_back(f.first);
        std::sort(labels.begin(), labels.end());  // byte order of UTF-8 = code-point order
        std::string msg = "cli: unknown --vantrel " + text_forms::quoted(vantrel) + ". Valid options:";
        for (const auto& l : labels) msg += "\n  " + display_mode(l);
        throw JobFailure(msg);
    }
    std::vector<std::string> channel_labels;
    for (int c = 0; c < n_channels; ++c) channel_labels.push_back("Channel " + std::to_string(c));
    const std::vector<processors::FamilyRow> rows = kits.build_options_for_family(channel_labels, chosen->second, sr);
    if (rows.empty()) {
        throw JobFailure("cli: vantrel " + text_forms::quoted(vantrel) + " rejected the input file (" +
                         std::to_string(n_channels) + " channels at " + std::to_string(sr) +
                         " Hz) -- the kit needs a different channel count / sample rate (higher-rate input is "
                         "downsampled; lower-rate is never upsampled).");
    }
    const std::string want_mode = normalize_mode(mode);
    for (const auto& r : rows) {
        if (normalize_mode(r.display_label) == want_mode) {
            return Resolved{r.factory, r.hw_id, r.mode, r.iface, r.output_rate};
        }
    }
    std::string msg = "cli: unknown --mode " + text_forms::quoted(mode) + " for vantrel " +
                      text_forms::quoted(vantrel) + ". Valid options:";
    for (const auto& r : rows) msg += "\n  " + display_mode(r.display_label);
    throw JobFailure(msg);
}

}  // namespace kvr::cli
