// The first-use resolver of the trampolines (first_use.h).
#include "common/first_use.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kvr::first_use {
namespace {

[[noreturn]] void fail(const std::string& what) noexcept {
    const char* reason = ::dlerror();
    const std::string line =
        std::string(program_invocation_short_name) + ": " + what + " (" + (reason ? reason : "unknown reason") + ")\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}

void* opened_library(Library& library) noexcept {
    std::atomic_ref<void*> handle(library.handle);
    void* opened = handle.load(std::memory_order_acquire);
    if (opened != nullptr) return opened;
    opened = ::dlopen(library.soname, RTLD_NOW | RTLD_GLOBAL);
    if (opened == nullptr) fail(std::string("cannot load the system library ") + library.soname);
    handle.store(opened, std::memory_order_release);
    return opened;
}

}  // namespace
}  // namespace kvr::first_use

extern "C" void* kvr_first_use_resolve(kvr::first_use::Library* library, std::uint32_t index) noexcept {
    using namespace kvr::first_use;
    void* handle = opened_library(*library);
    const char* name = library->names + library->offsets[index];
    const char* version = name + std::strlen(name) + 1;
    ::dlerror();
    void* address = *version ? ::dlvsym(handle, name, version) : ::dlsym(handle, name);
    if (address == nullptr)
        fail(std::string("the system library ") + library->soname + " has no symbol " + name +
             (*version ? std::string("@") + version : std::string()));
    std::atomic_ref<void*>(library->slots[index]).store(address, std::memory_order_release);
    return address;
}
