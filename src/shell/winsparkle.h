#pragma once
// The update library's layer: loads WinSparkle.dll by absolute path (beside the executable in a shipped build;
// else the first vendor/winsparkle-* folder of a run from the build tree that holds one; never through the
// system's library search), pushes feed, key, language and the two shutdown callbacks into it, starts and
// stops it, restarts it on a language change and starts a user-requested check.
// Every operation is called on the GUI thread. From init to cleanup the library runs its own thread, which
// reaches the program only through the configured can_shutdown and shutdown_request: these must be safe to
// call from that thread. The library stays loaded for the life of the process once loaded.
#include <functional>
#include <optional>
#include <string>

#include "common/errors.h"

namespace kvr::winsparkle {

// A library that cannot be loaded, an entry point it lacks, or a value that is not ASCII text.
class UpdateLibraryError : public UserError {
public:
    using UserError::UserError;
};

struct ConfigureArgs {
    std::string appcast_url;
    std::string eddsa_public_key_b64;
    std::function<bool()> can_shutdown;
    std::function<void()> shutdown_request;
    std::string lang;  // empty: no language call, the library keeps the language it had
};

// Loads the library when needed. No value when it is loaded; else why it cannot be (every Linux build: the
// library exists for Windows only). The GUI start asks this before it configures anything.
std::optional<std::string> load_failure();

// Stores the configuration (first, so it stays even when applying fails) and applies it. Does not start the
// library. Throws UpdateLibraryError when the library cannot be loaded or a text is not ASCII.
void configure(const ConfigureArgs& args);
// Loads the library when needed and starts it (its own thread from then on). Called once, after configure.
void init();
// Stops the library; nothing when it is not loaded or not started. Idempotent.
void cleanup();
// The library has no live language switch: stores `lang`, stops the library when it runs, applies the
// configuration and starts it again when it ran. Nothing at all (no load) before configure.
void set_lang(const std::string& lang);
// Loads the library when needed and starts a check with the library's own dialogs; returns at once.
void check_update_with_ui();

}  // namespace kvr::winsparkle
