// System shared libraries opened on first use.
#include "common/system_library.h"

#include <dlfcn.h>

namespace kvr::system_library {

namespace {

std::string loader_reason() {
    const char* e = ::dlerror();
    return e ? e : "unknown reason";
}

}  // namespace

void* SystemLibrary::open_locked() {
    if (handle_ == nullptr) {
        // Local binding: the library's symbols serve only the lookups made here. A library the process already
        // has (linked by another part of the program) is the same copy.
        handle_ = ::dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr)
            throw SystemLibraryError("cannot load the " + kind_ + " " + soname_ + " (" + loader_reason() + ")");
    }
    return handle_;
}

void* SystemLibrary::symbol(const char* name) {
    // dlerror's text is per thread; the lock keeps open and lookup one step for this library.
    std::lock_guard lock(mutex_);
    void* handle = open_locked();
    ::dlerror();
    void* address = ::dlsym(handle, name);
    if (address == nullptr)
        throw SystemLibraryError("the " + kind_ + " " + soname_ + " has no symbol " + name + " (" + loader_reason() +
                                 ")");
    return address;
}

}  // namespace kvr::system_library
