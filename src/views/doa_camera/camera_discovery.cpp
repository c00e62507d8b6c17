// The canvas's camera discovery: which capture indices to consider, whether one delivers frames, the default
// choice, the Windows camera devices and names, and the match by USB id.
#include "views/doa_camera/camera_discovery.h"

#include <QString>

#ifdef _WIN32
#include <QProcess>
#include <windows.h>
#endif

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>

#include "common/diagnostics.h"
#include "common/text_forms.h"
#include "common/text_forms_map.h"
#include "views/doa_camera/doa_camera_widget.h"

namespace kvr::views {

using text_forms::list_repr;

namespace {

std::mutex& env_lock() {
    static std::mutex m;
    return m;
}
std::optional<CameraDiscoveryEnv>& installed_env() {
    static std::optional<CameraDiscoveryEnv> env;  // guarded by env_lock()
    return env;
}

#ifdef _WIN32
ProcessRun run_hidden(const std::vector<std::string>& argv, int timeout_ms) {
    QProcess p;
    QStringList args;
    for (std::size_t i = 1; i < argv.size(); ++i) args << QString::fromStdString(argv[i]);
    p.setProgram(QString::fromStdString(argv.at(0)));
    p.setArguments(args);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* a) {
        a->flags |= CREATE_NO_WINDOW;
        a->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        a->startupInfo->wShowWindow = 0;
    });
    p.start();
    if (!p.waitForStarted(timeout_ms)) return {p.errorString().toStdString(), 0, {}};
    if (!p.waitForFinished(timeout_ms)) {
        p.kill();
        p.waitForFinished(1000);
        return {"timed out after " + std::to_string(timeout_ms / 1000) + " seconds", 0, {}};
    }
    if (p.exitStatus() != QProcess::NormalExit) return {p.errorString().toStdString(), 0, {}};
    return {std::nullopt, p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()).toStdString()};
}
#endif

// Unicode case folding of a UTF-8 text.
std::string folded(const std::string& text) { return QString::fromStdString(text).toCaseFolded().toStdString(); }
// The name as the join compares it: case-folded, then stripped.
std::string normal_name(const std::string& text) { return text_forms::strip(folded(text)); }
bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

}  // namespace

const std::vector<std::string>& powershell_camera_query() {
    static const std::vector<std::string> argv{
        "powershell.exe",
        "-NoProfile",
        "-NonInteractive",
        "-WindowStyle",
        "Hidden",
        "-Command",
        "Get-CimInstance -ClassName Win32_PnPEntity | Where-Object { $_.PNPClass -eq 'Camera' -or $_.Service -eq "
        "'usbvideo' } | Select-Object -Property Name, DeviceID | ConvertTo-Json -Compress"};
    return argv;
}

CameraDiscoveryEnv system_camera_discovery_env() {
    CameraDiscoveryEnv env;
    env.os = platform_support::WINDOWS ? CameraOs::Windows
             : platform_support::MACOS ? CameraOs::MacOS
                                       : CameraOs::Linux;
    env.names_by_index = [] { return platform_support::camera_names_by_index(); };
    env.usb_ids_by_index = [] { return platform_support::camera_usb_ids_by_index(); };
    env.builtin_by_index = [] { return platform_support::camera_is_builtin_by_index(); };
    env.backend = platform_support::opencv_capture_backend();
#ifdef _WIN32
    env.powershell = run_hidden;
#else
    env.powershell = [](const std::vector<std::string>&, int) {
        return ProcessRun{std::string("PowerShell runs on Windows only"), 0, {}};
    };
#endif
    return env;
}

CameraDiscoveryEnv camera_discovery_env() {
    {
        std::lock_guard lock(env_lock());
        if (installed_env()) return *installed_env();
    }
    return system_camera_discovery_env();
}

std::optional<CameraDiscoveryEnv> install_camera_discovery_env(std::optional<CameraDiscoveryEnv> env) {
    std::lock_guard lock(env_lock());
    return std::exchange(installed_env(), std::move(env));
}

std::vector<int> DoaCameraWidget::list_available_cameras(int max_probe) {
    const CameraDiscoveryEnv env = camera_discovery_env();
    auto names = env.names_by_index();
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> kept;
    for (const auto& [index, name] : names) {
        const std::string lower = QString::fromStdString(name).toLower().toStdString();
        const bool is_virtual =
            std::any_of(VIRTUAL_CAM_TOKENS.begin(), VIRTUAL_CAM_TOKENS.end(),
                        [&](std::string_view token) { return contains(lower, std::string(token)); });
        if (!is_virtual) kept.push_back(index);
    }
    if (!kept.empty()) {
        if (env.os != CameraOs::Linux) return kept;
        std::vector<int> delivering;
        for (int index : kept)
            if (camera_delivers_frames(index)) delivering.push_back(index);
        return delivering;
    }
    std::vector<int> probed;
    for (int index = 0; index < max_probe; ++index)
        if (camera_delivers_frames(index)) probed.push_back(index);
    return probed;
}

bool DoaCameraWidget::camera_delivers_frames(int index) {
    const CameraDiscoveryEnv env = camera_discovery_env();
    const CameraFactory factory = env.camera_factory ? env.camera_factory : camera_factory();
    std::shared_ptr<CameraSource> cap = factory(index, env.backend);
    if (!cap) return false;
    struct Release {
        CameraSource& cap;
        ~Release() {
            try {
                cap.release();
            } catch (...) {}
        }
    } release{*cap};
    if (!cap->opened()) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        cv::Mat frame;
        if (cap->read(frame) && !frame.empty()) return true;
    }
    return false;
}

int DoaCameraWidget::autodetect_default_index(const std::vector<int>& cam_indices) {
    if (cam_indices.empty()) return -1;
    const auto builtin = camera_discovery_env().builtin_by_index();
    std::vector<int> external;
    for (int index : cam_indices) {
        const auto it = std::find_if(builtin.begin(), builtin.end(), [&](const auto& e) { return e.first == index; });
        if (it == builtin.end() || !it->second) external.push_back(index);
    }
    return external.empty() ? cam_indices.back() : external.back();
}

std::vector<WindowsCamera> DoaCameraWidget::enumerate_windows_cameras() {
    const CameraDiscoveryEnv env = camera_discovery_env();
    if (env.os != CameraOs::Windows) return {};
    ProcessRun run;
    try {
        run = env.powershell(powershell_camera_query(), POWERSHELL_TIMEOUT_MS);
    } catch (const std::exception& e) {
        run.failure = e.what();
    } catch (...) {
        run.failure = "unknown error";
    }
    if (run.failure) {
        diagnostic("[doa-cam] PowerShell enumerate failed: " + *run.failure);
        return {};
    }
    if (run.exit_status != 0 || text_forms::strip(run.output).empty()) return {};
    const nlohmann::json doc = nlohmann::json::parse(run.output, nullptr, false);
    if (doc.is_discarded()) return {};
    const nlohmann::json items = doc.is_array() ? doc : nlohmann::json::array({doc});
    auto text_of = [](const nlohmann::json& item, const char* key) -> std::string {
        const auto it = item.find(key);
        if (it == item.end() || it->is_null()) return {};
        if (it->is_string()) return it->get<std::string>();
        if (it->is_boolean()) return text_forms::bool_text(it->get<bool>());
        return it->dump();
    };
    std::vector<WindowsCamera> out;
    for (const auto& item : items)
        if (item.is_object()) out.push_back({text_of(item, "Name"), text_of(item, "DeviceID")});
    return out;
}

std::vector<std::string> DoaCameraWidget::enumerate_dshow_names() {
    const CameraDiscoveryEnv env = camera_discovery_env();
    if (env.os == CameraOs::Linux) return {};
    auto names = env.names_by_index();
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (auto& [index, name] : names) out.push_back(std::move(name));
    return out;
}

int DoaCameraWidget::match_camera_by_vid_pid(const std::vector<int>& cam_indices, const std::string& vid_pid) {
    if (vid_pid.empty()) return -1;
    const std::string want = folded(vid_pid);
    const CameraDiscoveryEnv env = camera_discovery_env();
    if (env.os == CameraOs::MacOS) {
        const auto ids = env.usb_ids_by_index();
        for (int index : cam_indices) {
            const auto it = std::find_if(ids.begin(), ids.end(), [&](const auto& e) { return e.first == index; });
            const std::string id = it == ids.end() ? std::string() : it->second;
            if (contains(folded(id), want)) {
                diagnostic("[doa-cam] VID/PID match: cv2 idx " + std::to_string(index) + " [" + id +
                           "] (AVFoundation)");
                return index;
            }
        }
        diagnostic("[doa-cam] VID/PID " + text_forms::quoted(vid_pid) + " not among the AVFoundation cameras " +
                   text_forms::map_repr(ids) + " (candidates " + list_repr(cam_indices) + ")");
        return -1;
    }
    const std::vector<std::string> names = enumerate_dshow_names();
    const std::vector<WindowsCamera> wmi = enumerate_windows_cameras();
    if (names.empty() || wmi.empty()) {
        diagnostic(std::string("[doa-cam] VID/PID match: no ") + (names.empty() ? "DSHOW names" : "WMI cameras") +
                   " to cross-reference");
        return -1;
    }
    std::vector<WindowsCamera> wanted;
    for (const WindowsCamera& c : wmi)
        if (contains(folded(c.device_id), want)) wanted.push_back(c);
    for (int index : cam_indices) {
        if (index < 0 || index >= static_cast<int>(names.size())) continue;
        const std::string dshow = normal_name(names[static_cast<std::size_t>(index)]);
        for (const WindowsCamera& c : wanted) {
            const std::string wmi_name = normal_name(c.name);
            if (wmi_name.empty() || dshow.empty()) continue;
            if (wmi_name == dshow || contains(wmi_name, dshow) || contains(dshow, wmi_name)) {
                diagnostic("[doa-cam] VID/PID match: cv2 idx " + std::to_string(index) + " (" +
                           text_forms::quoted(names[static_cast<std::size_t>(index)]) + ") <-> WMI " +
                           text_forms::quoted(c.name) + " [" + c.device_id + "]");
                return index;
            }
        }
    }
    if (!wanted.empty()) {
        std::vector<std::string> wanted_names;
        for (const WindowsCamera& c : wanted) wanted_names.push_back(c.name);
        diagnostic("[doa-cam] VID/PID " + text_forms::quoted(vid_pid) + " PRESENT in WMI (" + list_repr(wanted_names) +
                   ") but no DSHOW name cross-referenced -- name mismatch. DSHOW=" + list_repr(names));
        return -1;
    }
    diagnostic("[doa-cam] VID/PID " + text_forms::quoted(vid_pid) + " not present in WMI camera list");
    return -1;
}

bool DoaCameraWidget::vid_pid_present(const std::string& vid_pid) {
    if (vid_pid.empty()) return false;
    try {
        const std::string want = folded(vid_pid);
        const CameraDiscoveryEnv env = camera_discovery_env();
        if (env.os == CameraOs::MacOS) {
            for (const auto& [index, id] : env.usb_ids_by_index())
                if (contains(folded(id), want)) return true;
            return false;
        }
        for (const WindowsCamera& c : enumerate_windows_cameras())
            if (contains(folded(c.device_id), want)) return true;
    } catch (...) {}
    return false;
}

}  // namespace kvr::views
