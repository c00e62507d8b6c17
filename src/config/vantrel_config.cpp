#include "config/vantrel_config.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "common/capped_read.h"
#include "common/diagnostics.h"
#include "common/json_reader.h"
#include "common/json_writer.h"
#include "common/text_forms.h"
#include "config/runtime_paths.h"
#include "config/vantrel_config_internal.h"

namespace kvr::vantrel_config {

namespace {

using text_forms::list_repr;
using text_forms::quoted;

std::string file_name() { return std::string(CONFIG_FILENAME); }

std::string sorted_list(std::vector<std::string> items) {
    std::sort(items.begin(), items.end());  // UTF-8 byte order is code-point order
    return list_repr(items);
}

// Reads the whole file; absent when it cannot be opened or is over the cap, with `error` saying which.
std::optional<std::string> slurp(const std::filesystem::path& path, std::string& error) {
    try {
        return capped_read::read_file(path, capped_read::KIT_CONFIGURATION);
    } catch (const capped_read::FileTooLargeError& e) {
        error = e.what();
    } catch (const std::filesystem::filesystem_error&) {
        error = "cannot read the file";
    }
    return std::nullopt;
}

// The configuration error for a value of the wrong JSON type in a kit.
[[noreturn]] void bad_type(std::size_t idx, const Json& kit, const std::string& key, const std::string& wanted) {
    std::string label = kit.contains("label") ? " " + detail::py_repr(kit["label"]) : "";
    throw ConfigError(file_name() + " entry [" + std::to_string(idx) + "]" + label + ": " + key + " must be " + wanted +
                      ", got " + detail::py_repr(kit[key]));
}

bool is_int_like(const Json& v) { return v.is_number_integer(); }

}  // namespace

namespace detail {

bool truthy(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return false;
        case Json::value_t::boolean: return value.get<bool>();
        case Json::value_t::number_integer: return value.get<long long>() != 0;
        case Json::value_t::number_unsigned: return value.get<unsigned long long>() != 0;
        case Json::value_t::number_float: return value.get<double>() != 0.0;
        case Json::value_t::string: return !value.get_ref<const std::string&>().empty();
        case Json::value_t::array:
        case Json::value_t::object: return !value.empty();
        default: return true;
    }
}

std::string py_repr(const Json& value) { return json_writer::py_repr(value); }

std::string py_str(const Json& value) { return json_writer::py_str(value); }

std::pair<std::optional<std::filesystem::path>, std::optional<Json>> read_config(
    const std::vector<std::filesystem::path>& candidates) {
    for (const auto& path : candidates) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        // The first existing candidate wins even when it is malformed.
        std::string error;
        const std::optional<std::string> text = slurp(path, error);
        if (text && text->size() >= 3 && text->compare(0, 3, "\xEF\xBB\xBF") == 0) {
            error = "Unexpected UTF-8 BOM (decode using utf-8-sig): line 1 column 1 (char 0)";
        } else if (text) {
            try {
                return {path, json_reader::parse(*text)};
            } catch (const json_reader::JsonParseError& e) {
                error = e.reason();
            }
        }
        diagnostic("[vantrel_config] " + path.string() + " has a JSON error and will be ignored: " + error);
        return {path, std::nullopt};
    }
    return {std::nullopt, std::nullopt};
}

Json load_raw_from(const std::vector<std::filesystem::path>& candidates) {
    auto [path, value] = read_config(candidates);
    if (!value || !value->is_object() || value->empty()) return Json::object();
    return *value;
}

std::vector<Json> expand_variants(const Json& obj) {
    const auto it = obj.find("variants");
    if (it == obj.end() || !truthy(*it)) return {obj};
    Json shared = obj;
    shared.erase("variants");
    shared.erase("_doc");
    std::vector<Json> kits;
    for (const auto& variant : *it) {
        if (!variant.is_object()) continue;
        Json kit = shared;
        for (const auto& [key, value] : variant.items()) kit[key] = value;
        kits.push_back(std::move(kit));
    }
    return kits;
}

const Json& validate_entry(const Json& kit, std::size_t idx) {
    std::vector<std::string> missing;
    for (const char* key : {"label", "algorithm", "required_channels"})
        if (!kit.contains(key)) missing.emplace_back(key);
    if (!missing.empty())
        throw ConfigError(file_name() + " entry [" + std::to_string(idx) + "] missing fields: " + sorted_list(missing));
    const auto& algo = kit["algorithm"];
    const auto& valid = VALID_ALGORITHMS;
    if (!algo.is_string() || std::find(valid.begin(), valid.end(), algo.get_ref<const std::string&>()) == valid.end())
        throw ConfigError(file_name() + " entry [" + std::to_string(idx) + "] " + py_repr(kit["label"]) +
                          ": algorithm must be one of " + list_repr(valid) + ", got " + py_repr(algo));
    // Shapes every reader relies on; the file format leaves their faults open, so they are refused here.
    if (!kit["label"].is_string()) bad_type(idx, kit, "label", "a text");
    if (!is_int_like(kit["required_channels"])) bad_type(idx, kit, "required_channels", "an integer");
    if (kit.contains("required_sample_rate") && !kit["required_sample_rate"].is_null() &&
        !is_int_like(kit["required_sample_rate"]))
        bad_type(idx, kit, "required_sample_rate", "an integer");
    if (kit.contains("record_channels") && !kit["record_channels"].is_null()) {
        const auto& rc = kit["record_channels"];
        if (!rc.is_array() || !std::all_of(rc.begin(), rc.end(), is_int_like))
            bad_type(idx, kit, "record_channels", "a list of integers");
    }
    for (const char* key : {"abi_group_name", "abi_name", "display_label"})
        if (kit.contains(key) && !kit[key].is_null() && !kit[key].is_string()) bad_type(idx, kit, key, "a text");
    return kit;
}

std::vector<Json> load_hardware_config_from(const std::vector<std::filesystem::path>& candidates) {
    auto [path_opt, value] = read_config(candidates);
    if (!value) return {};
    const std::string path = path_opt->string();
    if (!value->is_object()) throw ConfigError(path + ": top level must be a JSON object");
    const Json& top = *value;
    Json hardware = top.contains("hardware") ? top["hardware"] : Json::array();
    if (!hardware.is_array()) throw ConfigError(path + ": top-level 'hardware' must be a list");

    std::vector<Json> expanded;
    for (std::size_t i = 0; i < hardware.size(); ++i) {
        const Json& element = hardware[i];
        if (!element.is_object()) continue;
        if (element.contains("variants") && truthy(element["variants"]) && !element["variants"].is_array())
            throw ConfigError(path + ": 'variants' of hardware element [" + std::to_string(i) + "] must be a list");
        auto kits = expand_variants(element);
        std::move(kits.begin(), kits.end(), std::back_inserter(expanded));
    }

    Json defaults = top.contains("defaults") ? top["defaults"] : Json::object();
    if (defaults.is_null()) defaults = Json::object();
    if (!defaults.is_object()) throw ConfigError(path + ": top-level 'defaults' must be an object");
    if (defaults.contains("sample_rate") && !defaults["sample_rate"].is_null()) {
        const Json& sr = defaults["sample_rate"];
        if (!sr.is_number()) throw ConfigError(path + ": 'sample_rate' of 'defaults' must be a number");
        long long rate = 0;
        if (sr.is_number_float()) {
            const double d = std::trunc(sr.get<double>());
            if (!std::isfinite(d) || std::fabs(d) > 9.0e18)
                throw ConfigError(path + ": 'sample_rate' of 'defaults' must be a number");
            rate = static_cast<long long>(d);
        } else {
            rate = sr.get<long long>();
        }
        for (auto& kit : expanded)
            if (!kit.contains("required_sample_rate")) kit["required_sample_rate"] = rate;
    }

    for (std::size_t i = 0; i < expanded.size(); ++i) validate_entry(expanded[i], i);

    std::vector<Json> enabled;
    for (auto& kit : expanded) {
        const bool on = kit.contains("enabled") ? truthy(kit["enabled"]) : true;
        if (on) enabled.push_back(std::move(kit));
    }

    std::map<std::string, int> counts;
    for (const auto& kit : enabled) ++counts[kit["label"].get<std::string>()];
    std::vector<std::string> dupes;
    for (const auto& [label, n] : counts)
        if (n > 1) dupes.push_back(label);
    if (!dupes.empty()) throw ConfigError(path + ": duplicate hardware labels: " + sorted_list(dupes));
    return enabled;
}

std::vector<Json> normalise_panes(const Json& raw) {
    std::vector<Json> panes;
    if (!raw.is_array()) return panes;
    for (const auto& element : raw) {
        if (element.is_string()) {
            if (!element.get_ref<const std::string&>().empty()) panes.push_back(Json{{"source", element}});
        } else if (element.is_object() && element.contains("source") && truthy(element["source"])) {
            Json pane = Json::object();
            for (const auto& [key, value] : element.items())
                if (!value.is_null()) pane[key] = value;
            panes.push_back(std::move(pane));
        }
    }
    return panes;
}

RowTables build_row_tables(const Json& raw) {
    RowTables tables;
    tables.raw = raw.is_object() ? raw : Json::object();
    const auto it = tables.raw.find("algorithms");
    if (it == tables.raw.end() || !it->is_array()) return tables;
    auto trimmed = [](const Json& row, const char* key) -> std::string {
        if (!row.contains(key) || !truthy(row[key])) return "";
        return text_forms::strip(py_str(row[key]));
    };
    long long position = 0;
    for (const auto& row : *it) {
        const long long p = position++;
        if (!row.is_object()) continue;  // counts for the positions after it, like a row without a key
        const std::string kit = trimmed(row, "vantrel");
        const std::string mode = trimmed(row, "mode");
        if (kit.empty() || mode.empty()) continue;
        const RowTables::Key key{kit, mode};
        if (row.contains("enabled") && !truthy(row["enabled"])) tables.disabled.insert(key);
        if (row.contains("show_stable") && !truthy(row["show_stable"])) tables.stable_hidden.insert(key);
        tables.order.emplace(key, p);  // keeps the first position
    }
    return tables;
}

namespace {

std::mutex g_tables_mutex;
std::shared_ptr<const RowTables> g_tables;  // guarded by g_tables_mutex; built on first use

}  // namespace

std::shared_ptr<const RowTables> current_row_tables() {
    std::lock_guard lock(g_tables_mutex);
    if (!g_tables) g_tables = std::make_shared<const RowTables>(build_row_tables(load_raw()));
    return g_tables;
}

std::shared_ptr<const RowTables> replace_row_tables(const Json& raw) {
    auto fresh = std::make_shared<const RowTables>(build_row_tables(raw));
    std::lock_guard lock(g_tables_mutex);
    auto old = g_tables;
    g_tables = std::move(fresh);
    return old;
}

void restore_row_tables(std::shared_ptr<const RowTables> tables) {
    std::lock_guard lock(g_tables_mutex);
    g_tables = std::move(tables);
}

}  // namespace detail

namespace {

std::atomic<bool> g_stable_only{false};

detail::RowTables::Key row_key(std::string_view mode, std::optional<std::string_view> vantrel) {
    return {std::string(vantrel.value_or(std::string_view())), std::string(mode)};
}

}  // namespace

std::vector<std::filesystem::path> search_paths() {
    std::vector<std::filesystem::path> paths;
    for (const auto& dir : runtime_paths::data_dirs()) paths.push_back(dir / CONFIG_FILENAME);
    return paths;
}

Json load_raw() { return detail::load_raw_from(search_paths()); }

std::vector<Json> load_hardware_config() { return detail::load_hardware_config_from(search_paths()); }

void set_stable_only(bool stable_only) { g_stable_only.store(stable_only); }

bool dev_channel() { return !g_stable_only.load(); }

bool is_visible(std::string_view mode, std::optional<std::string_view> vantrel) {
    const auto tables = detail::current_row_tables();
    const auto key = row_key(mode, vantrel);
    if (tables->disabled.contains(key)) return false;
    if (!dev_channel() && tables->stable_hidden.contains(key)) return false;
    return true;
}

bool is_dev_only(std::string_view mode, std::optional<std::string_view> vantrel) {
    if (!dev_channel()) return false;
    return detail::current_row_tables()->stable_hidden.contains(row_key(mode, vantrel));
}

long long order_index(std::string_view mode, std::optional<std::string_view> vantrel) {
    const auto tables = detail::current_row_tables();
    const auto it = tables->order.find(row_key(mode, vantrel));
    return it == tables->order.end() ? ORDER_SENTINEL : it->second;
}

std::vector<Json> all_algorithms() {
    const auto tables = detail::current_row_tables();
    const auto it = tables->raw.find("algorithms");
    if (it == tables->raw.end() || !it->is_array()) return {};
    return std::vector<Json>(it->begin(), it->end());
}

std::vector<std::string> default_recording_sources() {
    const auto tables = detail::current_row_tables();
    const Json& raw = tables->raw;
    Json defaults = raw.contains("defaults") && raw["defaults"].is_object() ? raw["defaults"] : Json::object();
    Json list = defaults.contains("panes") ? defaults["panes"] : Json();
    if (list.is_null()) list = raw.contains("default_recording_sources") ? raw["default_recording_sources"] : Json();
    std::vector<std::string> out;
    if (!list.is_array()) return out;
    for (const auto& item : list)
        if (detail::truthy(item)) out.push_back(detail::py_str(item));
    return out;
}

}  // namespace kvr::vantrel_config
