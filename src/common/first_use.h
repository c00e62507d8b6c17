#pragma once
// The resolver behind the trampolines through which a program calls system libraries it opens on first use
// (kvr_link_on_first_use in cmake/KvrFirstUse.cmake). The build writes, per library, one hidden function symbol
// for each function the library exports, an indirect jump through a slot; until its first call a slot leads to
// kvr_first_use_resolve, which opens the library (RTLD_NOW | RTLD_GLOBAL: it joins the program's global scope as
// a linked library would), looks the symbol up, fills the slot and hands the address back to the trampoline,
// which jumps on with the caller's arguments. From then on a call is one indirect jump.
// A library that cannot be opened, or lacks a symbol: one line on standard error naming the library and the
// loader's reason, then abort() (as a library missing at start ends a program before main).
// Thread rules: first calls may come from any number of threads at once. The loader serialises the opening and
// maps a library once; each thread that finds no handle yet stores the same one. A slot is one aligned pointer,
// stored atomically; a thread that reads the old value resolves it again and stores the same address.
#include <cstddef>
#include <cstdint>

namespace kvr::first_use {

// One library's descriptor, written by the build (cmake/kvr_first_use_stubs.cmake lays it out field by field).
struct Library {
    const char* soname;
    const char* names;             // per symbol: its name, NUL, its version (empty for none), NUL
    const std::uint32_t* offsets;  // where each symbol's name starts in `names`
    void** slots;                  // what each trampoline jumps through
    std::uint32_t count;           // symbols
    std::uint32_t reserved;
    void* handle;  // the opened library; null until its first call
};
static_assert(offsetof(Library, count) == 32 && offsetof(Library, handle) == 40 && sizeof(Library) == 48);

}  // namespace kvr::first_use

// Opens `library` if needed and resolves its symbol `index`: fills the slot, returns the address. Called by the
// trampolines only (with the caller's argument registers saved); never returns on failure.
extern "C" void* kvr_first_use_resolve(kvr::first_use::Library* library, std::uint32_t index) noexcept;
