#pragma once
// Export discovery for native plugin files: the export names of a PE DLL or a 64-bit ELF shared object, read
// straight from the file's bytes (nothing is mapped or executed). Every offset and size the file supplies is
// bounds-checked against the buffer; a malformed file fails the whole listing with PluginError.
// Pure functions of their input: no state, any thread.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kvr::plugin_native {

// The export names of the plugin file at `path`, in file order (duplicates kept): the file is read whole and
// dispatched on its first bytes ("MZ": PE, 0x7F "ELF": ELF), never on its suffix. Throws PluginError
// "couldn't read {name}: {reason}", "{name}: not a native plugin (expected a PE DLL or an ELF shared object)"
// or the parsers' "couldn't read exports of {name}: {reason}".
std::vector<std::string> list_plugin_exports(const std::filesystem::path& path);

// The named exports of a PE image (PE32 or PE32+), in the order of its export name pointer table; an image
// without an export table has none. `path` only names the file in messages.
std::vector<std::string> list_pe_exports(const std::filesystem::path& path, std::span<const std::uint8_t> data);

// The defined global and weak symbols of a 64-bit little-endian ELF object's dynamic symbol table, in table
// order; an object without one has none. `path` only names the file in messages.
std::vector<std::string> list_elf_exports(const std::filesystem::path& path, std::span<const std::uint8_t> data);

}  // namespace kvr::plugin_native
