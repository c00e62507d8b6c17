#pragma once
// The update library's wrapper: feed, key, language and callbacks, start and stop of its thread.
// GUI thread only.
// Not built yet: the operations are declared here with their final signatures and do nothing until the update
// layer lands.
#include <functional>
#include <string>

namespace kvr::winsparkle {

struct ConfigureArgs {
    std::string appcast_url;
    std::string eddsa_public_key_b64;
    std::function<bool()> can_shutdown;
    std::function<void()> shutdown_request;
    std::string lang;
};

// Keeps the settings and pushes them into the update library (loaded on first use).
void configure(const ConfigureArgs& args);
// Starts the update library (its own thread from then on).
void init();
// Shuts the update library down; idempotent, nothing when it never started.
void cleanup();

}  // namespace kvr::winsparkle
