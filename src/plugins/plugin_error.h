#pragma once
// PluginError: the one failure type of every plugin loader (WebAssembly and native) and of the plugin
// archives: a plugin that cannot be loaded, validated or run. what() is the whole message in English, written for
// the plugin's author (the log and the console program show it); kind() says what went wrong in terms a window
// words in the user's language. Plain value type; thrown on any thread, never across a thread body, an audio
// callback or a C ABI boundary.
#include <string>

#include "common/errors.h"

namespace kvr::plugin {

// What a refused plugin did wrong, as its user is told.
enum class PluginFailure {
    Refused,          // any other check of the loaders
    NotAModule,       // not a wasm module, not a loadable library, not a plugin file
    NotOnThisSystem,  // a native plugin where native plugins do not load
    NoInterface,      // no plugin interface, or a function the interface needs not exported
    WrongAbi,         // built for another version of the plugin interface
    NoSampleRate,     // none of the program's sample rates
    BadDescription,   // an interface record the program cannot use (counts, orderings, channel maps, tables)
    TooManyLoopback,  // more loopback channels than the program plays
    ForeignImports,   // imports that the sandbox does not provide
    TimeLimit,        // ran past its time limit (or its steps) while being loaded
    MemoryLimit,      // asked for more memory than its bound, or its own memory ran out
    Crashed,          // trapped, crashed or ended its process
    Cancelled,        // stopped because the user cancelled the load
    StartFailed,      // its create() or a setting it is handed failed
    DamagedArchive,   // a plugin archive that cannot be read, or that holds no one plugin
    MemberOutside,    // a plugin archive with a member that would be written outside the plugins folder
    MembersTooLarge,  // a plugin archive whose members unpack to more than an archive may
    TooManyMembers,   // a plugin archive with more members than an archive may have
    NotUnpacked,      // a plugin archive that could not be unpacked into its folder
    TooLarge,         // a file larger than a plugin may be
    Unreadable,       // the file could not be read
};

class PluginError : public UserError {
public:
    explicit PluginError(const std::string& message, PluginFailure kind = PluginFailure::Refused)
        : UserError(message), kind_(kind) {}
    PluginFailure kind() const { return kind_; }

private:
    PluginFailure kind_;
};

}  // namespace kvr::plugin
