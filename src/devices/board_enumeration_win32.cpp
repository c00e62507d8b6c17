// The device tree of Windows: SetupAPI over the present KSCATEGORY_AUDIO interfaces and the Configuration
// Manager's ids and parents. Built on Windows only; the walk itself is in board_enumeration.cpp.
#if defined(_WIN32)
// Our header before the system's: the system headers define DIGCF_PRESENT and the other constants as macros
// of the same values, which would otherwise rewrite our declarations.
#include "devices/usb_identity_internal.h"

#include <windows.h>
// windows.h first
#include <cfgmgr32.h>
#include <setupapi.h>

#include <cstddef>
#include <cstring>
#include <cwchar>

namespace kvr::usb_identity::detail {

namespace {

// KSCATEGORY_AUDIO, {6994AD04-93EF-11D0-A3CC-00A0C9223196}.
const GUID AUDIO_CATEGORY = {0x6994AD04, 0x93EF, 0x11D0, {0xA3, 0xCC, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

std::string narrow(const wchar_t* text, std::size_t length) {
    if (length == 0) return {};
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), bytes, nullptr, nullptr);
    return out;
}

// One device-information list with the records and buffers reused by both passes.
class WindowsDeviceTree final : public DeviceTree {
public:
    bool open_audio_list() override {
        list_ = ::SetupDiGetClassDevsW(&AUDIO_CATEGORY, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        if (list_ == nullptr || list_ == INVALID_HANDLE_VALUE) {
            list_ = INVALID_HANDLE_VALUE;
            return false;
        }
        return true;
    }

    std::optional<DevInst> enum_device(std::uint32_t index) override {
        devinfo_.cbSize = sizeof(SP_DEVINFO_DATA);
        if (!::SetupDiEnumDeviceInfo(list_, index, &devinfo_)) return std::nullopt;
        return devinfo_.DevInst;
    }

    std::optional<std::string> device_property(std::uint32_t property) override {
        std::memset(name_, 0, sizeof name_);
        if (!::SetupDiGetDeviceRegistryPropertyW(list_, &devinfo_, property, nullptr, reinterpret_cast<PBYTE>(name_),
                                                 NAME_BUFFER_BYTES, nullptr))
            return std::nullopt;
        return narrow(name_, ::wcsnlen(name_, NAME_BUFFER_CHARS));
    }

    bool enum_interface(std::uint32_t index) override {
        interface_.cbSize = sizeof(SP_DEVICE_INTERFACE_DATA);
        return ::SetupDiEnumDeviceInterfaces(list_, nullptr, &AUDIO_CATEGORY, index, &interface_) != FALSE;
    }

    std::optional<DevInst> interface_devnode() override {
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(detail_);
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);  // 8 in a 64-bit process, 6 in a 32-bit one
        devinfo_.cbSize = sizeof(SP_DEVINFO_DATA);
        if (!::SetupDiGetDeviceInterfaceDetailW(list_, &interface_, detail, DETAIL_BUFFER_BYTES, nullptr, &devinfo_))
            return std::nullopt;
        return devinfo_.DevInst;
    }

    std::optional<std::string> device_id(DevInst node) override {
        wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
        if (::CM_Get_Device_IDW(node, id, MAX_DEVICE_ID_LEN, 0) != 0) return std::nullopt;
        return narrow(id, ::wcsnlen(id, MAX_DEVICE_ID_LEN + 1));
    }

    std::optional<DevInst> parent(DevInst node) override {
        DEVINST up = 0;
        if (::CM_Get_Parent(&up, node, 0) != 0) return std::nullopt;
        return up;
    }

    void destroy_list() noexcept override {
        if (list_ != INVALID_HANDLE_VALUE) ::SetupDiDestroyDeviceInfoList(list_);
        list_ = INVALID_HANDLE_VALUE;
    }

private:
    HDEVINFO list_ = INVALID_HANDLE_VALUE;
    SP_DEVINFO_DATA devinfo_{};
    SP_DEVICE_INTERFACE_DATA interface_{};
    wchar_t name_[NAME_BUFFER_CHARS] = {};
    alignas(8) unsigned char detail_[DETAIL_BUFFER_BYTES] = {};
};

}  // namespace

AudioMaps windows_audio_maps() {
    WindowsDeviceTree tree;
    return windows_audio_maps(tree);
}

}  // namespace kvr::usb_identity::detail
#endif  // _WIN32
