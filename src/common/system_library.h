#pragma once
// A system shared library opened on first use (dlopen by its soname) instead of at program start, so that a
// program pays for loading it only when a job needs it. The library is opened once and stays loaded for the
// rest of the process (never closed: libraries such as libcrypto keep exit handlers).
// Thread rules: symbol() may be called from any number of threads at once; the first call opens the library
// under the object's lock, later calls find it open. A failed open is not remembered: the next call tries again.
#include <mutex>
#include <string>
#include <utility>

#include "common/errors.h"

// KVR_OPENED_ON_FIRST_USE(name, soname) declares `static constexpr char name[] = soname`, the soname a
// SystemLibrary opens, and keeps it (on ELF platforms) in the program's section .kvr_opened_libraries, where the
// licence check (scripts/check_licence_list.py) reads what a program opens on first use:
//     KVR_OPENED_ON_FIRST_USE(curl_soname, KVR_LIBCURL_SONAME);
//     static system_library::SystemLibrary library(curl_soname);
#if defined(__ELF__)
#define KVR_OPENED_ON_FIRST_USE(name, soname) \
    [[gnu::used, gnu::section(".kvr_opened_libraries")]] static constexpr char name[] = soname
#else
#define KVR_OPENED_ON_FIRST_USE(name, soname) static constexpr char name[] = soname
#endif

namespace kvr::system_library {

// The library cannot be opened, or lacks a symbol. what(): "cannot load the {kind} {soname} ({loader's
// reason})" or "the {kind} {soname} has no symbol {name} ({loader's reason})"; the kind is "system library"
// unless the owner names another.
class SystemLibraryError : public UserError {
public:
    explicit SystemLibraryError(const std::string& message) : UserError(message) {}
};

class SystemLibrary {
public:
    // `soname` may also be a path (a module of the program's own, opened from where it lies); `kind` names
    // what it is in the error texts.
    explicit SystemLibrary(std::string soname, std::string kind = "system library")
        : soname_(std::move(soname)), kind_(std::move(kind)) {}
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    // The address of the symbol `name`, opening the library first if needed; throws SystemLibraryError.
    void* symbol(const char* name);

    // Sets `function` to symbol(name) as a pointer of its type F (the caller states the symbol's true type).
    template <class F>
    void bind(F& function, const char* name) {
        function = reinterpret_cast<F>(symbol(name));
    }

private:
    void* open_locked();  // the handle, opening the library first if needed; called under mutex_

    const std::string soname_;
    const std::string kind_;
    std::mutex mutex_;
    void* handle_ = nullptr;
};

}  // namespace kvr::system_library
