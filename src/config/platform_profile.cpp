// The platform profile of the running process and the path helpers shared by runtime_paths and
// platform_support.
#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

#include "config/platform_internal.h"

#include "common/errors.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#endif
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif
#if defined(__GNUC__)
#endif

namespace kvr::platform {
namespace {

#if defined(_WIN32)

std::string utf8_from_wide(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::optional<std::string> process_getenv(const std::string& name) {
    const std::wstring wide_name(name.begin(), name.end());  // variable names are ASCII
    const DWORD needed = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (needed == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();
    }
    std::wstring value(needed, L'\0');
    const DWORD written = GetEnvironmentVariableW(wide_name.c_str(), value.data(), needed);
    value.resize(written < needed ? written : 0);
    return utf8_from_wide(value);
}

std::filesystem::path process_home_dir() {
    // As the user's profile names it: USERPROFILE, else HOMEDRIVE + HOMEPATH.
    if (auto profile = process_getenv("USERPROFILE"); profile && !profile->empty()) return path_from_utf8(*profile);
    const auto drive = process_getenv("HOMEDRIVE");
    const auto home = process_getenv("HOMEPATH");
    return path_from_utf8(drive.value_or("") + home.value_or(""));
}

std::optional<std::filesystem::path> process_executable_path() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::nullopt;
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer);
        }
        if (buffer.size() >= 32768) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

std::string process_machine() {
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    switch (info.wProcessorArchitecture) {
        case PROCESSOR_ARCHITECTURE_AMD64: return "AMD64";
        case PROCESSOR_ARCHITECTURE_ARM64: return "ARM64";
        case PROCESSOR_ARCHITECTURE_INTEL: return "x86";
        case PROCESSOR_ARCHITECTURE_ARM: return "ARM";
        default: break;
    }
    if (auto wow = process_getenv("PROCESSOR_ARCHITEW6432"); wow && !wow->empty()) return *wow;
    return process_getenv("PROCESSOR_ARCHITECTURE").value_or("");
}

#else  // POSIX

std::optional<std::string> process_getenv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::filesystem::path process_home_dir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    // No HOME: the account database.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(static_cast<size_t>(size > 0 ? size : 16384), '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return {};
}

std::optional<std::filesystem::path> process_executable_path() {
#if defined(__APPLE__)
    uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string buffer(size, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) return std::nullopt;
    buffer.resize(buffer.find('\0') == std::string::npos ? buffer.size() : buffer.find('\0'));
    return std::filesystem::path(buffer);
#else
    std::error_code ec;
    auto target = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    return target;
#endif
}

std::string process_machine() {
    utsname names{};
    if (uname(&names) != 0) return {};
    return names.machine;
}

#endif

}  // namespace

const PlatformProfile& current_profile() {
    static const PlatformProfile profile{
        BUILD_OS, process_machine(), process_getenv, process_home_dir, process_executable_path,
    };
    return profile;
}

std::filesystem::path path_from_utf8(std::string_view text) {
#if defined(_WIN32)
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(std::string(text));
#endif
}

bool is_absolute_path_text(OsKind os, std::string_view text) {
    if (os != OsKind::Windows) return !text.empty() && text.front() == '/';
    const auto is_sep = [](char c) { return c == '\\' || c == '/'; };
    // UNC names (\\server\share\...) and device paths (\\?\C:\...).
    if (text.size() >= 2 && is_sep(text[0]) && is_sep(text[1])) return true;
    // A drive and a root: C:\ or C:/.
    const bool letter = text.size() >= 3 && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
    return letter && text[1] == ':' && is_sep(text[2]);
}

std::string exception_type_name(const std::exception& error) { return kvr::exception_type_name(error); }

}  // namespace kvr::platform
