#pragma once
// PluginError: the one failure type of every plugin loader (WebAssembly and native) and of the plugin
// archives: a plugin that cannot be loaded, validated or run. what() is the whole message, written for the
// plugin's author and shown to the user unchanged. Plain value type; thrown on any thread, never across a
// thread body, an audio callback or a C ABI boundary.
#include <string>

#include "common/errors.h"

namespace kvr::plugin {

// The kinds of refusal a window words in the user's language: a file that is no plugin module (not a wasm
// module, not a loadable library); any other refusal keeps the author's text.
enum class PluginFailure { Refused, NotAModule };

class PluginError : public UserError {
public:
    explicit PluginError(const std::string& message, PluginFailure kind = PluginFailure::Refused)
        : UserError(message), kind_(kind) {}
    PluginFailure kind() const { return kind_; }

private:
    PluginFailure kind_;
};

}  // namespace kvr::plugin
