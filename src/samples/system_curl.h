#pragma once
// The libcurl functions the sample transfers use, from the system's libcurl opened on first use (see
// common/system_library.h): a program that transfers nothing never loads it, nor the TLS, Kerberos, LDAP and
// compression libraries it pulls in. Each member has the type the libcurl header gives the function of that
// name (easy_setopt and easy_getinfo take their third argument as the header's functions do).
// Thread rules: libcurl() may be called from any thread at once: the first call opens the library and runs its
// process-wide set-up (curl_global_init) once, under a lock, before any caller can use a handle.
#include <curl/curl.h>

namespace kvr::system_curl {

struct LibCurl {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_strerror) easy_strerror;
};

// The functions once the library is open and set up; nullptr when it cannot be opened, lacks a function or
// its set-up failed (asked again on the next call only if the library could not be opened).
const LibCurl* libcurl();

}  // namespace kvr::system_curl
