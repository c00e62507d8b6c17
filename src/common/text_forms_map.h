#pragma once
// Python's repr of a dict whose keys and values have the element forms of text_forms::list_repr:
// "{0: 'USB Camera', 2: 'Cam'}", the empty one "{}". Entries in the range's order, separated by ", ". Pure
// function; any thread.
#include <ranges>
#include <string>

#include "common/text_forms.h"

namespace kvr::text_forms {

template <std::ranges::input_range Range>
std::string map_repr(const Range& entries) {
    using Entry = std::remove_cvref_t<std::ranges::range_value_t<Range>>;
    using Key = std::remove_cvref_t<typename Entry::first_type>;
    using Value = std::remove_cvref_t<typename Entry::second_type>;
    std::string out = "{";
    bool first = true;
    for (auto&& [key, value] : entries) {
        if (!first) out += ", ";
        first = false;
        out += detail::item_repr<Key>(key) + ": " + detail::item_repr<Value>(value);
    }
    out += '}';
    return out;
}

}  // namespace kvr::text_forms
