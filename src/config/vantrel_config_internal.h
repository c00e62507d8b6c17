#pragma once
// Internals of the kit configuration reader, reachable from the registry and from tests: reading from an
// explicit candidate list, variant expansion, entry validation, the row tables and pane normalisation, and a
// way to replace the process-wide row tables (tests only).
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "config/vantrel_config.h"

namespace kvr::vantrel_config::detail {

// Python truthiness of a JSON value: false, null, 0, 0.0, "", [] and {} are false-like.
bool truthy(const Json& value);
// Python repr of a JSON value: 'text', None, True, 3, 48000.0, [..], {'k': v}.
std::string py_repr(const Json& value);
// Python str of a JSON value: a text as it is, anything else as py_repr.
std::string py_str(const Json& value);

// (path of the first existing candidate, its parsed value); (path, absent) when it is not valid JSON (one
// line on standard error); (absent, absent) when no candidate exists.
std::pair<std::optional<std::filesystem::path>, std::optional<Json>> read_config(
    const std::vector<std::filesystem::path>& candidates);

Json load_raw_from(const std::vector<std::filesystem::path>& candidates);
std::vector<Json> load_hardware_config_from(const std::vector<std::filesystem::path>& candidates);

// One hardware object -> the object itself, or one merged kit per variant object.
std::vector<Json> expand_variants(const Json& obj);
// Returns `kit` unchanged or throws ConfigError; `idx` is its position in the expanded list.
const Json& validate_entry(const Json& kit, std::size_t idx);

// A `default_panes` value -> pane records (objects with a non-empty `source`, no null-valued key).
std::vector<Json> normalise_panes(const Json& raw);

// The tables behind the row queries, built once from the file's top-level object.
struct RowTables {
    using Key = std::pair<std::string, std::string>;  // (kit, mode)
    Json raw = Json::object();
    std::map<Key, long long> order;
    std::set<Key> disabled;
    std::set<Key> stable_hidden;
};
RowTables build_row_tables(const Json& raw);

// The process-wide row tables, built from load_raw() on first use.
std::shared_ptr<const RowTables> current_row_tables();

// Replaces the process-wide row tables (built from `raw`) and returns the previous ones; for tests.
std::shared_ptr<const RowTables> replace_row_tables(const Json& raw);
void restore_row_tables(std::shared_ptr<const RowTables> tables);

}  // namespace kvr::vantrel_config::detail
