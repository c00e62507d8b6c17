// libcurl's functions looked up once in the library opened on first use, and its process-wide set-up.
#include "samples/system_curl.h"

#include <mutex>
#include <optional>

#include "common/system_library.h"

namespace kvr::system_curl {

namespace {

std::mutex g_lock;
std::optional<LibCurl> g_table;  // set once the library is open; then only read
bool g_ready = false;            // its set-up succeeded

}  // namespace

const LibCurl* libcurl() {
    KVR_OPENED_ON_FIRST_USE(soname, KVR_LIBCURL_SONAME);
    static system_library::SystemLibrary library(soname);
    const std::lock_guard<std::mutex> guard(g_lock);
    if (!g_table) {
        try {
            LibCurl f{};
            library.bind(f.global_init, "curl_global_init");
            library.bind(f.easy_init, "curl_easy_init");
            library.bind(f.easy_cleanup, "curl_easy_cleanup");
            library.bind(f.easy_setopt, "curl_easy_setopt");
            library.bind(f.easy_getinfo, "curl_easy_getinfo");
            library.bind(f.easy_perform, "curl_easy_perform");
            library.bind(f.easy_strerror, "curl_easy_strerror");
            g_ready = f.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
            g_table = f;
        } catch (const system_library::SystemLibraryError&) {
            return nullptr;
        }
    }
    return g_ready ? &*g_table : nullptr;
}

}  // namespace kvr::system_curl
