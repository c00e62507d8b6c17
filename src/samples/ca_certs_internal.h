#pragma once
// Internals of the shared TLS context, reachable from tests: the build with replaceable steps, the log
// channel, and resetting the stored context.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "samples/ca_certs.h"
#include "samples/log_channel.h"

namespace kvr::ca_certs {

// The "ca_certs" log channel.
log_channel::LogChannel& log_();

// Where the build takes its roots from.
struct BuildSteps {
    // Adds the platform's default roots to a store (OpenSSL's default file and folder; on Windows the system
    // certificate store as well). Throws when it cannot.
    std::function<void(x509_store_st*)> platform_roots;
    // The CA-bundle provider: the bundle's path. An empty function is a build without the provider; a
    // provider that throws is a path that cannot be had.
    std::function<std::filesystem::path()> bundle_path;
};

// The steps of this build: the platform's defaults and, when the build ships the bundle, `cacert.pem` beside
// the program.
BuildSteps default_build_steps_();

// Builds a new context with `steps`, logging as the shared build does.
std::shared_ptr<const TlsContext> build_(const BuildSteps& steps);

// Replaces the steps later builds use and forgets the stored context (tests only; not while requests run).
void set_build_steps_(BuildSteps steps);
void reset_context_();

}  // namespace kvr::ca_certs
