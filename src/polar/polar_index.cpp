#include "polar/polar_index.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "common/json_reader.h"
#include "common/text_forms.h"
#include "common/unicode.h"
#include "config/runtime_paths.h"
#include "polar/polar_index_internal.h"

namespace kvr::polar_pattern {

namespace {

using nlohmann::ordered_json;

constexpr std::string_view BOOM_SEP = " \xC2\xB7 ";  // " · "

const ordered_json* member(const ordered_json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// A member that is a string, else absent (wrong types read as absent).
std::optional<std::string> text_member(const ordered_json& object, const char* name) {
    const ordered_json* v = member(object, name);
    if (v && v->is_string()) return v->get<std::string>();
    return std::nullopt;
}

// The objects of an array member; absent, non-array members and non-object items give nothing.
std::vector<const ordered_json*> object_items(const ordered_json& object, const char* name) {
    std::vector<const ordered_json*> out;
    const ordered_json* v = member(object, name);
    if (!v || !v->is_array()) return out;
    for (const ordered_json& item : *v)
        if (item.is_object()) out.push_back(&item);
    return out;
}

// The truth of a JSON value as the index's writer means it: false, null, zero and empty texts, arrays and
// objects are false.
bool truthy(const ordered_json* v) {
    if (!v || v->is_null()) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0.0;
    if (v->is_string()) return !v->get_ref<const std::string&>().empty();
    if (v->is_array() || v->is_object()) return !v->empty();
    return true;
}

// A numeric measurement id truncated toward zero; absent for anything else.
std::optional<std::int64_t> measurement_id_of(const ordered_json& kit) {
    const ordered_json* v = member(kit, "measurement_id");
    if (!v || !v->is_number()) return std::nullopt;
    if (v->is_number_integer()) return v->get<std::int64_t>();
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    const double d = v->get<double>();
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(d));
}

std::vector<std::optional<std::string>> input_order_of(const ordered_json& kit) {
    std::vector<std::optional<std::string>> out;
    const ordered_json* v = member(kit, "binary_input_order");
    if (!v || !v->is_array()) return out;
    for (const ordered_json& item : *v)
        out.push_back(item.is_string() ? std::optional(item.get<std::string>()) : std::nullopt);
    return out;
}

// A mode entry's "params" as (name, label) pairs; non-object params and non-text labels are left out.
std::vector<std::pair<std::string, std::string>> params_of(const ordered_json& mode_entry) {
    std::vector<std::pair<std::string, std::string>> out;
    const ordered_json* v = member(mode_entry, "params");
    if (!v || !v->is_object()) return out;
    for (const auto& [name, label] : v->items())
        if (label.is_string()) out.emplace_back(name, label.get<std::string>());
    return out;
}

std::optional<PolarEntry> measured_entry(const ordered_json& kit, const std::string& vantrel,
                                         const std::filesystem::path& directory,
                                         std::vector<std::pair<std::string, std::string>> reference,
                                         std::optional<std::string> reason) {
    const auto id = measurement_id_of(kit);
    if (!id) return std::nullopt;
    return PolarEntry{
        vantrel,          id, directory / (std::to_string(*id) + ".npz"), input_order_of(kit), std::move(reference),
        std::move(reason)};
}

}  // namespace

std::filesystem::path polar_dir() {
    const auto dirs = runtime_paths::data_dirs();
    for (const auto& d : dirs) {
        std::error_code ec;
        if (std::filesystem::is_directory(d / "assets" / "polar", ec)) return d / "assets" / "polar";
    }
    return (dirs.empty() ? std::filesystem::path() : dirs.front()) / "assets" / "polar";
}

std::optional<ordered_json> load_index(const std::optional<std::filesystem::path>& path) {
    const std::filesystem::path file = path ? *path : polar_dir() / INDEX_NAME;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || !unicode::is_valid_utf8(text) || text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
    ordered_json doc;
    try {
        doc = json_reader::parse(text);
    } catch (const json_reader::JsonParseError&) {
        return std::nullopt;
    }
    const ordered_json* schema = member(doc, "schema");
    if (!schema || !schema->is_number() || schema->get<double>() != INDEX_SCHEMA) return std::nullopt;
    return doc;
}

bool ai_skipped_reason(const std::optional<std::string>& reason) {
    const std::u32string text = unicode::decode_utf8(text_forms::strip(reason.value_or("")));
    if (text.size() < 2) return false;
    // U+0131 (dotless i) upper-cases to I.
    return (text[0] == U'A' || text[0] == U'a') && (text[1] == U'I' || text[1] == U'i' || text[1] == U'\u0131');
}

SkipKind skip_kind(const std::optional<std::string>& reason) {
    if (ai_skipped_reason(reason)) return SkipKind::AiCannotBeTurnedOff;
    const std::string text = text_forms::strip(reason.value_or(""));
    if (text == WEARER_NULL_REASON) return SkipKind::AdaptiveWearerNull;
    if (text == CONTROL_SIGNAL_REASON) return SkipKind::ControlSignal;
    if (text == STEERING_REASON) return SkipKind::SteersTowardTalker;
    if (text == NO_TURNTABLE_REASON) return SkipKind::NoTurntable;
    return SkipKind::Unnamed;
}

bool _skip_matches(const ordered_json& skipped, const std::string& vantrel, const std::string& mode) {
    const auto kit = text_member(skipped, "vantrel");
    if (!kit) return false;
    const bool kit_ok = truthy(member(skipped, "prefix")) ? vantrel.starts_with(*kit) : vantrel == *kit;
    if (!kit_ok) return false;
    const ordered_json* m = member(skipped, "mode");
    if (!m || m->is_null()) return true;
    return m->is_string() && m->get<std::string>() == mode;
}

const ordered_json* _kit_entry_for_unlisted_mode(const std::vector<const ordered_json*>& kits,
                                                 const std::string& mode) {
    if (kits.size() == 1) return kits.front();
    const std::size_t cut = mode.find(BOOM_SEP);
    const std::string prefix = (cut == std::string::npos ? mode : mode.substr(0, cut)) + std::string(BOOM_SEP);
    for (const ordered_json* kit : kits) {
        const auto modes = object_items(*kit, "modes");
        if (modes.empty()) continue;
        bool all = true;
        for (const ordered_json* m : modes) all = all && text_member(*m, "mode").value_or("").starts_with(prefix);
        if (all) return kit;
    }
    return nullptr;
}

std::optional<PolarEntry> entry_for(const std::optional<ordered_json>& index, const std::optional<std::string>& vantrel,
                                    const std::optional<std::string>& mode,
                                    const std::optional<std::filesystem::path>& directory) {
    if (!index || !index->is_object() || index->empty() || !vantrel || vantrel->empty() || !mode || mode->empty())
        return std::nullopt;
    const std::filesystem::path folder = directory ? *directory : polar_dir();

    std::vector<const ordered_json*> kits;
    for (const ordered_json* kit : object_items(*index, "kits"))
        if (text_member(*kit, "vantrel") == *vantrel) kits.push_back(kit);

    // The first kit entry listing the mode; the reference parameters on which all its entries for it agree.
    for (const ordered_json* kit : kits) {
        std::optional<std::vector<std::pair<std::string, std::string>>> reference;
        for (const ordered_json* m : object_items(*kit, "modes")) {
            if (text_member(*m, "mode") != *mode) continue;
            const auto params = params_of(*m);
            if (!reference) {
                reference = params;
                continue;
            }
            std::erase_if(*reference, [&](const auto& kept) {
                for (const auto& p : params)
                    if (p.first == kept.first) return p.second != kept.second;
                return true;
            });
        }
        if (reference) return measured_entry(*kit, *vantrel, folder, std::move(*reference), std::nullopt);
    }

    const ordered_json* skipped = nullptr;
    for (const ordered_json* s : object_items(*index, "skipped"))
        if (_skip_matches(*s, *vantrel, *mode)) {
            skipped = s;
            break;
        }
    if (!skipped) return std::nullopt;
    std::string reason = text_member(*skipped, "reason").value_or("");
    if (ai_skipped_reason(reason) && !kits.empty())
        if (const ordered_json* kit = _kit_entry_for_unlisted_mode(kits, *mode))
            return measured_entry(*kit, *vantrel, folder, {}, reason);
    return PolarEntry{*vantrel, std::nullopt, std::nullopt, {}, {}, reason};
}

}  // namespace kvr::polar_pattern
