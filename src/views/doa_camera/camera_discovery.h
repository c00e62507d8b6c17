#pragma once
// Where the DoA camera canvas's discovery operations get their facts: the operating system whose rules apply,
// the camera names, USB ids and built-in flags by capture index, the camera factory for probes, and the runner
// of the Windows PowerShell camera query. The program's environment comes from src/config and the real probe;
// tests install one that plays any system's answers.
//
// Threads: any thread may read the installed environment (a copy, taken under a lock) and call its functions.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/platform_support.h"
#include "views/doa_camera/camera_source.h"

namespace kvr::views {

enum class CameraOs { Windows, MacOS, Linux };

// The outcome of one run of a child process: `failure` says why it did not run to its end (could not start,
// timed out and was killed, ...); otherwise its exit status and standard output.
struct ProcessRun {
    std::optional<std::string> failure;
    int exit_status = 0;
    std::string output;
};
// Runs argv (argv[0] the program) hidden, without a shell, discarding standard error, for at most
// `timeout_ms`; may throw.
using ProcessRunner = std::function<ProcessRun(const std::vector<std::string>& argv, int timeout_ms)>;

struct CameraDiscoveryEnv {
    CameraOs os = CameraOs::Linux;
    std::function<platform_support::CameraIndexMap<std::string>()> names_by_index;
    std::function<platform_support::CameraIndexMap<std::string>()> usb_ids_by_index;
    std::function<platform_support::CameraIndexMap<bool>()> builtin_by_index;
    CameraFactory camera_factory;  // empty: the process-wide camera factory
    int backend = 0;               // the capture back end probes open with
    ProcessRunner powershell;
};

// The fixed seven-argument command line of the WMI camera query (nothing from the kit ever enters it).
const std::vector<std::string>& powershell_camera_query();
inline constexpr int POWERSHELL_TIMEOUT_MS = 5000;

// The environment of the running system.
CameraDiscoveryEnv system_camera_discovery_env();
// The installed environment (the system's until replaced); install returns the previous one (empty when it was
// the system's); an empty argument restores the system's.
CameraDiscoveryEnv camera_discovery_env();
std::optional<CameraDiscoveryEnv> install_camera_discovery_env(std::optional<CameraDiscoveryEnv> env);

}  // namespace kvr::views
