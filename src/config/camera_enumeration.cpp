// Cameras by OpenCV capture index: DirectShow names on Windows, sysfs on Linux, AVFoundation on macOS.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "common/diagnostics.h"
#include "common/text_forms.h"
#include "config/platform_internal.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <dshow.h>
#endif
#if defined(__APPLE__)
#include <dlfcn.h>
#endif

namespace kvr::platform {

using platform_support::CameraIndexMap;
using platform_support::MacCamera;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
int hex_value(char c) { return is_digit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10; }

std::string failure_text(const std::exception& error) { return exception_type_name(error) + ": " + error.what(); }

// Sets `key` to `value`, keeping the position of a key already present (an insertion-ordered map).
template <class T>
void set_entry(CameraIndexMap<T>& map, int key, T value) {
    for (auto& entry : map)
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    map.emplace_back(key, std::move(value));
}

// Digits (decimal or hex) as a non-negative int; none when the value does not fit.
std::optional<int> digits_value(std::string_view digits, int base) {
    long long value = 0;
    for (char c : digits) {
        value = value * base + (base == 16 ? hex_value(c) : c - '0');
        if (value > INT_MAX) return std::nullopt;
    }
    return static_cast<int>(value);
}

// Length of the id token "0x<hex digits>" or "<decimal digits>" at text[i]; 0 when there is none.
size_t id_token_length(std::string_view text, size_t i) {
    if (text.substr(i, 2) == "0x") {
        size_t j = i + 2;
        while (j < text.size() && is_hex_digit(text[j])) ++j;
        if (j > i + 2) return j - i;
    }
    size_t j = i;
    while (j < text.size() && is_digit(text[j])) ++j;
    return j - i;
}

// The value of an id token: hex after "0x", else decimal. A decimal token with a leading zero that is not
// all zeros is refused rather than read as octal or decimal; so is a value beyond int.
std::optional<int> id_token_value(std::string_view token) {
    if (token.substr(0, 2) == "0x" && token.size() > 2) return digits_value(token.substr(2), 16);
    if (token.size() > 1 && token.front() == '0' && token.find_first_not_of('0') != std::string_view::npos)
        return std::nullopt;
    return digits_value(token, 10);
}

// "VendorID_<id> <white space> ProductID_<id>" at its first place in model_id: both tokens, or none.
std::optional<std::pair<std::string_view, std::string_view>> find_model_id_tokens(std::string_view model_id) {
    constexpr std::string_view VENDOR = "VendorID_";
    constexpr std::string_view PRODUCT = "ProductID_";
    for (size_t at = model_id.find(VENDOR); at != std::string_view::npos; at = model_id.find(VENDOR, at + 1)) {
        size_t i = at + VENDOR.size();
        const size_t vendor_length = id_token_length(model_id, i);
        if (vendor_length == 0) continue;
        const std::string_view vendor = model_id.substr(i, vendor_length);
        i += vendor_length;
        const size_t spaces = i;
        while (i < model_id.size() && is_space(model_id[i])) ++i;
        if (i == spaces || model_id.substr(i, PRODUCT.size()) != PRODUCT) continue;
        i += PRODUCT.size();
        const size_t product_length = id_token_length(model_id, i);
        if (product_length == 0) continue;
        return std::make_pair(vendor, model_id.substr(i, product_length));
    }
    return std::nullopt;
}

}  // namespace

std::string usb_id_text(int vid, int pid) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "VID_%04X&PID_%04X", static_cast<unsigned>(vid), static_cast<unsigned>(pid));
    return buffer;
}

std::optional<UsbIds> parse_usb_ids_(std::string_view model_id, std::string_view unique_id) {
    // An external UVC camera writes its ids in decimal ("VendorID_3141 ProductID_25771"), the built-in one in
    // hex ("VendorID_0x106B ProductID_0x1570").
    if (const auto tokens = find_model_id_tokens(model_id)) {
        const auto vid = id_token_value(tokens->first);
        const auto pid = id_token_value(tokens->second);
        if (vid && pid) return UsbIds{*vid, *pid};
    }
    // A USB device's uniqueID: "0x", the eight-digit location id, then four-digit vid and pid.
    const std::string unique = text_forms::strip(unique_id);
    if (unique.size() == 18 && unique.compare(0, 2, "0x") == 0 &&
        std::all_of(unique.begin() + 2, unique.end(), is_hex_digit)) {
        const std::string_view digits(unique);
        return UsbIds{*digits_value(digits.substr(10, 4), 16), *digits_value(digits.substr(14, 4), 16)};
    }
    return std::nullopt;
}

std::vector<MacCamera> macos_cameras_from(std::vector<AvfDevice> devices) {
    // OpenCV's AVFoundation back end indexes the devices sorted by uniqueID (plain code-point order, which is
    // the byte order of UTF-8); equal ids keep the system's order.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const AvfDevice& a, const AvfDevice& b) { return a.unique_id < b.unique_id; });
    std::vector<MacCamera> cameras;
    cameras.reserve(devices.size());
    for (size_t i = 0; i < devices.size(); ++i) {
        const AvfDevice& device = devices[i];
        MacCamera camera;
        camera.index = static_cast<int>(i);
        camera.name = device.name.empty() ? "Camera " + std::to_string(i) : device.name;
        camera.unique_id = device.unique_id;
        camera.model_id = device.model_id;
        if (const auto ids = parse_usb_ids_(device.model_id, device.unique_id)) {
            camera.vid = ids->vid;
            camera.pid = ids->pid;
        }
        const bool apple_vid = camera.vid && std::find(std::begin(APPLE_CAMERA_VIDS_), std::end(APPLE_CAMERA_VIDS_),
                                                       *camera.vid) != std::end(APPLE_CAMERA_VIDS_);
        camera.builtin = apple_vid || text_forms::ascii_lower(device.name).find("facetime") != std::string::npos;
        cameras.push_back(std::move(camera));
    }
    return cameras;
}

std::vector<MacCamera> macos_cameras_with(const std::function<std::vector<AvfDevice>()>& enumerate) {
    try {
        return macos_cameras_from(enumerate ? enumerate() : std::vector<AvfDevice>{});
    } catch (const std::exception& error) {
        diagnostic("[camera] AVFoundation enumerate failed: " + failure_text(error));
    } catch (...) {
        diagnostic("[camera] AVFoundation enumerate failed: unknown error: no message");
    }
    return {};
}

CameraIndexMap<std::string> linux_camera_names(const std::filesystem::path& video4linux_dir) {
    // Entries "video*" in text order of their paths, so video10 comes before video2. The keys are the V4L2
    // indices (/dev/videoN); a UVC camera's second, metadata-only node is listed too: only an open tells.
    std::vector<std::string> entries;
    std::error_code ec;
    std::filesystem::directory_iterator it(video4linux_dir, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (entry.compare(0, 5, "video") == 0) entries.push_back(std::move(entry));
    }
    if (ec) return {};
    std::sort(entries.begin(), entries.end());

    CameraIndexMap<std::string> names;
    for (const std::string& entry : entries) {
        const std::string_view number = std::string_view(entry).substr(5);
        if (number.empty() || !std::all_of(number.begin(), number.end(), is_digit)) continue;
        const auto index = digits_value(number, 10);
        if (!index) continue;  // beyond any capture index OpenCV can take

        std::FILE* file = std::fopen((video4linux_dir / entry / "name").string().c_str(), "rb");
        if (file == nullptr) continue;
        std::string bytes;
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
        const bool failed = std::ferror(file) != 0;  // e.g. "name" is a directory
        std::fclose(file);
        if (failed) continue;

        std::string name = text_forms::strip(text_forms::utf8_replace_invalid(bytes));
        set_entry(names, *index, name.empty() ? entry : std::move(name));
    }
    return names;
}

std::vector<MacCamera> macos_cameras_for(OsKind os, const CameraSources& sources) {
    if (os != OsKind::MacOS) return {};
    return macos_cameras_with(sources.avfoundation_devices);
}

CameraIndexMap<std::string> camera_names_by_index_for(OsKind os, const CameraSources& sources) {
    CameraIndexMap<std::string> names;
    switch (os) {
        case OsKind::Windows: {
            // DirectShow's enumeration order is OpenCV's probe order: the keys are positional.
            try {
                std::vector<std::string> list =
                    sources.directshow_names ? sources.directshow_names() : std::vector<std::string>{};
                for (size_t i = 0; i < list.size(); ++i) names.emplace_back(static_cast<int>(i), std::move(list[i]));
            } catch (const std::exception& error) {
                diagnostic("[camera] DirectShow enumerate failed: " + failure_text(error));
                names.clear();
            } catch (...) {
                diagnostic("[camera] DirectShow enumerate failed: unknown error: no message");
                names.clear();
            }
            break;
        }
        case OsKind::Linux: names = linux_camera_names(sources.video4linux_dir); break;
        case OsKind::MacOS:
            for (MacCamera& camera : macos_cameras_for(os, sources))
                names.emplace_back(camera.index, std::move(camera.name));
            break;
    }
    return names;
}

CameraIndexMap<std::string> camera_usb_ids_by_index_for(OsKind os, const CameraSources& sources) {
    // Only AVFoundation tells the ids here; on Windows the DoA camera window matches them itself.
    CameraIndexMap<std::string> ids;
    if (os != OsKind::MacOS) return ids;
    for (const MacCamera& camera : macos_cameras_for(os, sources))
        if (camera.vid && camera.pid) ids.emplace_back(camera.index, usb_id_text(*camera.vid, *camera.pid));
    return ids;
}

CameraIndexMap<bool> camera_is_builtin_by_index_for(OsKind os, const CameraSources& sources) {
    CameraIndexMap<bool> builtin;
    if (os != OsKind::MacOS) return builtin;
    for (const MacCamera& camera : macos_cameras_for(os, sources)) builtin.emplace_back(camera.index, camera.builtin);
    return builtin;
}

#if defined(_WIN32)

namespace {

// Owns one COM interface pointer.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (ptr_) ptr_->Release();
    }
    T** out() { return &ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

private:
    T* ptr_ = nullptr;
};

void check(HRESULT hr, const char* what) {
    if (FAILED(hr)) {
        char text[96];
        std::snprintf(text, sizeof text, "%s failed (HRESULT 0x%08lX)", what, static_cast<unsigned long>(hr));
        throw CameraEnumerationError(text);
    }
}

std::string utf8_from_bstr(BSTR text) {
    const int length = static_cast<int>(SysStringLen(text));
    if (length == 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

std::vector<std::string> directshow_camera_names() {
    // COM for this thread for the length of the call; a thread already in another apartment keeps it.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(init) && init != RPC_E_CHANGED_MODE) check(init, "CoInitializeEx");
    struct Uninit {
        bool active;
        ~Uninit() {
            if (active) CoUninitialize();
        }
    } uninit{SUCCEEDED(init)};

    std::vector<std::string> names;
    ComRef<ICreateDevEnum> devices;
    check(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                           reinterpret_cast<void**>(devices.out())),
          "CoCreateInstance(SystemDeviceEnum)");
    ComRef<IEnumMoniker> monikers;
    const HRESULT listed = devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.out(), 0);
    check(listed, "CreateClassEnumerator");
    if (listed == S_FALSE || !monikers) return names;  // no video-input device at all
    for (;;) {
        ComRef<IMoniker> moniker;
        if (monikers->Next(1, moniker.out(), nullptr) != S_OK) break;
        ComRef<IPropertyBag> bag;
        check(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(bag.out())),
              "BindToStorage");
        VARIANT value;
        VariantInit(&value);
        const HRESULT read = bag->Read(L"FriendlyName", &value, nullptr);
        std::string name = SUCCEEDED(read) && value.vt == VT_BSTR ? utf8_from_bstr(value.bstrVal) : std::string();
        VariantClear(&value);
        check(read, "IPropertyBag::Read(FriendlyName)");
        names.push_back(std::move(name));
    }
    return names;
}

#else

std::vector<std::string> directshow_camera_names() { return {}; }

#endif

#if defined(__APPLE__)

std::vector<AvfDevice> macos_avfoundation_cameras_() {
    const auto load = [](const char* path) {
        void* handle = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            throw CameraEnumerationError(std::string("cannot load ") + path + (why ? std::string(": ") + why : ""));
        }
        return handle;
    };
    void* objc = load("/usr/lib/libobjc.dylib");
    load("/System/Library/Frameworks/Foundation.framework/Foundation");
    void* avfoundation = load("/System/Library/Frameworks/AVFoundation.framework/AVFoundation");
    const auto symbol = [](void* library, const char* name) {
        void* found = dlsym(library, name);
        if (found == nullptr) throw CameraEnumerationError(std::string("missing symbol ") + name);
        return found;
    };

    using Id = void*;
    using Sel = void*;
    // objc_msgSend forwards its registers to the method as they are, so every call shape gets its own prototype.
    const auto get_class = reinterpret_cast<Id (*)(const char*)>(symbol(objc, "objc_getClass"));
    const auto selector = reinterpret_cast<Sel (*)(const char*)>(symbol(objc, "sel_registerName"));
    void* msg_send = symbol(objc, "objc_msgSend");
    const auto send = reinterpret_cast<Id (*)(Id, Sel)>(msg_send);
    const auto send_id = reinterpret_cast<Id (*)(Id, Sel, Id)>(msg_send);
    const auto send_count = reinterpret_cast<size_t (*)(Id, Sel)>(msg_send);
    const auto send_at = reinterpret_cast<Id (*)(Id, Sel, size_t)>(msg_send);
    const auto send_utf8 = reinterpret_cast<const char* (*)(Id, Sel)>(msg_send);

    const auto text = [&](Id object, const char* name) -> std::string {
        if (object == nullptr) return {};
        Id value = send(object, selector(name));
        if (value == nullptr) return {};
        const char* utf8 = send_utf8(value, selector("UTF8String"));
        return utf8 == nullptr ? std::string() : text_forms::utf8_replace_invalid(utf8);
    };

    Id pool_class = get_class("NSAutoreleasePool");
    Id pool = pool_class ? send(pool_class, selector("new")) : nullptr;
    // The pool is drained on every way out: normal end, empty result and failure alike.
    struct PoolDrain {
        Id pool;
        Id (*send)(Id, Sel);
        Sel drain;
        ~PoolDrain() {
            if (pool) send(pool, drain);
        }
    } pool_drain{pool, send, selector("drain")};

    Id video_type = *static_cast<Id*>(symbol(avfoundation, "AVMediaTypeVideo"));
    Id muxed_type = *static_cast<Id*>(symbol(avfoundation, "AVMediaTypeMuxed"));
    Id device_class = get_class("AVCaptureDevice");
    Sel with_media_type = selector("devicesWithMediaType:");
    Id video = device_class ? send_id(device_class, with_media_type, video_type) : nullptr;
    Id muxed = device_class ? send_id(device_class, with_media_type, muxed_type) : nullptr;
    Id all = video && muxed ? send_id(video, selector("arrayByAddingObjectsFromArray:"), muxed) : video ? video : muxed;

    std::vector<AvfDevice> devices;
    if (all == nullptr) return devices;
    const size_t count = send_count(all, selector("count"));
    for (size_t i = 0; i < count; ++i) {
        Id device = send_at(all, selector("objectAtIndex:"), i);
        if (device == nullptr) continue;
        devices.push_back(AvfDevice{text(device, "localizedName"), text(device, "uniqueID"), text(device, "modelID")});
    }
    return devices;
}

#else

std::vector<AvfDevice> macos_avfoundation_cameras_() { return {}; }

#endif

}  // namespace kvr::platform

namespace kvr::platform_support {

namespace {
const platform::CameraSources& real_sources() {
    static const platform::CameraSources sources;
    return sources;
}
}  // namespace

CameraIndexMap<std::string> camera_names_by_index() {
    return platform::camera_names_by_index_for(platform::BUILD_OS, real_sources());
}

CameraIndexMap<std::string> camera_usb_ids_by_index() {
    return platform::camera_usb_ids_by_index_for(platform::BUILD_OS, real_sources());
}

CameraIndexMap<bool> camera_is_builtin_by_index() {
    return platform::camera_is_builtin_by_index_for(platform::BUILD_OS, real_sources());
}

std::vector<MacCamera> macos_cameras() { return platform::macos_cameras_for(platform::BUILD_OS, real_sources()); }

}  // namespace kvr::platform_support
