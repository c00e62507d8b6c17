#pragma once
// The tests build records and scripts with designated initializers naming only the fields that matter.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// Test access to the DoA camera window's private state, and a scripted camera-discovery environment installed
// for one test.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "views/selector/cascading_combo.h"
#include "views/doa_camera/camera_discovery.h"
#include "views/doa_camera/doa_camera_window.h"

namespace kvr::views {

struct DoaCameraWindowAccess {
    using W = DoaCameraWindow;
    static void reset_caches() {
        W::cached_camera_indices_.reset();
        W::cached_vid_pid_match_.clear();
    }
    static void fresh_diag(W& w) { w.diag_ = std::make_shared<DoaSessionDiag>(); }
    static void drop_diag(W& w) { w.diag_.reset(); }
    static std::shared_ptr<DoaSessionDiag> diag(W& w) { return w.diag_; }
    static void refresh(W& w) { w._refresh_camera_list(); }
    static bool record_start(W& w, bool ok) { return w._record_start(ok); }
    static std::string verdict(const W& w) { return w._doa_verdict(); }
    static std::vector<std::string> lines(const W& w) { return w._diag_lines(); }
    static void log_summary(const W& w) { w._log_session_summary(); }
    static QLabel* status(W& w) { return w.status_label_; }
    static const std::vector<int>& cardioid_cols(const W& w) { return w.cardioid_cols_; }
    static bool vad(const W& w) { return w.vad_; }
    static int n_speakers(const W& w) { return w.n_speakers_; }
    static bool three_d(const W& w) { return w.three_d_; }
    static double hold(const W& w) { return w.hold_s_; }
    static bool ring_available(const W& w) { return w.ring_available_; }
    static const std::vector<std::string>& dshow_names(const W& w) { return w.dshow_names_; }
    // The live half.
    static void selfheal_check(W& w) { w._doa_selfheal_check(); }
    static void watchdog(W& w) { w._doa_watchdog(); }
    static void check_faults(W& w) { w._check_faults(); }
    static const QTimer* fault_timer(const W& w) { return w.fault_timer_; }
    static bool reinit(W& w) {
        w._reinit_doa_audio();
        return w.diag_ && w.diag_->snapshot().start_ok == true;
    }
    static int reheal_count(const W& w) { return w.reheal_count_; }
    static bool showing(const W& w) { return w.showing_; }
    static std::shared_ptr<DoaTracker> engine(const W& w) { return w.engine_; }
    static audio::SubscriberCallback broker_handle(const W& w) { return w.broker_handle_; }
    static const void* worker(const W& w) { return w.worker_thread_.get(); }
    static void three_d_toggled(W& w, bool checked) { w._on_three_d_toggled(checked); }
    static doa_engine::EngineSpec effective(const W& w) { return w.effective_spec(); }
    static void set_hold_s(W& w, double s) { w.hold_s_ = s; }
    static void set_three_d(W& w, bool v) { w.three_d_ = v; }
};

}  // namespace kvr::views

namespace kvr::views::window_test {

// Installs `env` while it lives, restoring the previous environment after.
class ScopedDiscovery {
public:
    explicit ScopedDiscovery(CameraDiscoveryEnv env) : previous_(install_camera_discovery_env(std::move(env))) {}
    ~ScopedDiscovery() { install_camera_discovery_env(std::move(previous_)); }
    ScopedDiscovery(const ScopedDiscovery&) = delete;
    ScopedDiscovery& operator=(const ScopedDiscovery&) = delete;

private:
    std::optional<CameraDiscoveryEnv> previous_;
};

// A discovery environment of system `os` with these names, USB ids and built-in flags, probing through
// `factory`; PowerShell answers through `powershell` (counted in *runs).
inline CameraDiscoveryEnv discovery(CameraOs os, platform_support::CameraIndexMap<std::string> names,
                                    CameraFactory factory = {}, ProcessRunner powershell = {},
                                    platform_support::CameraIndexMap<std::string> usb_ids = {},
                                    platform_support::CameraIndexMap<bool> builtin = {}) {
    CameraDiscoveryEnv env;
    env.os = os;
    env.names_by_index = [names] { return names; };
    env.usb_ids_by_index = [usb_ids] { return usb_ids; };
    env.builtin_by_index = [builtin] { return builtin; };
    env.camera_factory = std::move(factory);
    env.backend = 700;
    env.powershell = powershell ? std::move(powershell) : ProcessRunner([](const std::vector<std::string>&, int) {
        return ProcessRun{std::nullopt, 0, ""};
    });
    return env;
}

// A PowerShell stand-in printing `output` with `status`, recording each argument vector.
inline ProcessRunner printing(std::string output, std::shared_ptr<std::vector<std::vector<std::string>>> calls,
                              int status = 0) {
    return [output, calls, status](const std::vector<std::string>& argv, int timeout_ms) {
        calls->push_back(argv);
        calls->back().push_back(std::to_string(timeout_ms));
        return ProcessRun{std::nullopt, status, output};
    };
}

}  // namespace kvr::views::window_test
