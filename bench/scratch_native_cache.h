// A bench run's own folder for the compiled WebAssembly tier's objects: set on construction, removed with
// everything in it on destruction, so a run never writes the user's cache. One per run, made at the top of main
// before any module loads; not thread-safe.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "plugins/wasm_native_tier_internal.h"

namespace kvr::bench {

class ScratchNativeCache {
public:
    explicit ScratchNativeCache(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        kvr::wasm_engine::native::set_cache_dir(dir_);
    }
    ~ScratchNativeCache() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchNativeCache(const ScratchNativeCache&) = delete;
    ScratchNativeCache& operator=(const ScratchNativeCache&) = delete;

private:
    std::filesystem::path dir_;
};

}  // namespace kvr::bench
