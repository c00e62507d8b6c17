#pragma once
// The kind of refusal a loader's call throws, for tests of what the window will tell its user.
#include <optional>

#include "plugins/plugin_error.h"

namespace kvr::plugin_test {

// The PluginFailure of the PluginError `f` throws; none when it throws nothing or something else.
template <class F>
std::optional<plugin::PluginFailure> refusal_kind(F&& f) {
    try {
        f();
    } catch (const plugin::PluginError& e) {
        return e.kind();
    } catch (...) {}
    return std::nullopt;
}

}  // namespace kvr::plugin_test
