// The DoA camera window's camera choice (the class-wide caches, the pre-warm, the selection) and its session
// record (start outcomes, verdict, lines, the summary block).
#include <QLabel>

#include "audio/monotonic_clock.h"
#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/text_forms.h"
#include "common/text_forms_map.h"
#include "views/doa_camera/doa_camera_window.h"

namespace kvr::views {

using text_forms::list_repr;

void DoaCameraWindow::prewarm_camera_cache(const std::optional<std::string>& vid_pid) {
    const double t0 = audio::steady_clock().now_s();
    const std::string id = vid_pid.value_or("");
    try {
        if (!_cached_camera_indices) _cached_camera_indices = DoaCameraWidget::list_available_cameras();
        const std::vector<int> indices = _cached_camera_indices.value_or(std::vector<int>{});
        if (!id.empty() && !_cached_vid_pid_match.contains(id))
            _cached_vid_pid_match[id] = DoaCameraWidget::match_camera_by_vid_pid(indices, id);
        const double elapsed_ms = (audio::steady_clock().now_s() - t0) * 1000.0;
        diagnostic("[doa-cam] camera cache pre-warmed (" + text_forms::format_fixed(elapsed_ms, 0) +
                   " ms) indices=" + list_repr(indices) + " vid_pid=" + text_forms::quoted(id));
    } catch (const std::exception& e) {
        diagnostic("[doa-cam] camera cache pre-warm failed (" + failure_text(e) + ")");
    }
}

namespace {

// The indices a selection works on: a fresh enumeration, or the cache when that came back empty.
std::vector<int> fresh_indices(bool write_cache) {
    std::vector<int> fresh = DoaCameraWidget::list_available_cameras();
    auto& cache = DoaCameraWindow::_cached_camera_indices;
    if (fresh.empty() && cache && !cache->empty()) return *cache;
    if (write_cache) cache = fresh;
    return fresh;
}

}  // namespace

void DoaCameraWindow::_refresh_camera_list() {
    const std::vector<int> indices = fresh_indices(true);
    _dshow_names = DoaCameraWidget::_enumerate_dshow_names();
    int chosen = -1;
    std::string source;
    if (!_camera_vid_pid.empty()) {
        if (const auto it = _cached_vid_pid_match.find(_camera_vid_pid); it != _cached_vid_pid_match.end()) {
            chosen = it->second;
            source = "VID/PID match cached (" + text_forms::quoted(_camera_vid_pid) + ")";
        } else {
            chosen = DoaCameraWidget::match_camera_by_vid_pid(indices, _camera_vid_pid);
            if (chosen >= 0) {
                _cached_vid_pid_match[_camera_vid_pid] = chosen;
                source = "VID/PID match (" + text_forms::quoted(_camera_vid_pid) + ")";
            }
        }
    }
    if (chosen < 0) {
        chosen = DoaCameraWidget::autodetect_default_index(indices);
        source = "highest-index fallback";
    }
    std::map<int, std::string> names;
    for (std::size_t i = 0; i < _dshow_names.size(); ++i) names[static_cast<int>(i)] = _dshow_names[i];
    diagnostic("[doa-cam] camera select: indices=" + list_repr(indices) + " -> picked cv2 index " +
               std::to_string(chosen) + "  (" + source + ")\n[doa-cam]   DSHOW names (cv2 order): " +
               text_forms::map_repr(names) + "\n[doa-cam]   want vid_pid=" + text_forms::quoted(_camera_vid_pid));
    if (_diag) {
        std::optional<std::string> name;
        if (chosen >= 0 && chosen < static_cast<int>(_dshow_names.size()))
            name = _dshow_names[static_cast<std::size_t>(chosen)];
        const auto it = _cached_vid_pid_match.find(_camera_vid_pid);
        const int matched = (_camera_vid_pid.empty() || it == _cached_vid_pid_match.end()) ? -1 : it->second;
        _diag->update([&](DoaSessionRecord& d) {
            d.cam_index = chosen;
            d.cam_source = source;
            d.cam_names = names;
            d.cam_name = name;
            d.cam_is_vidpid = chosen >= 0 && chosen == matched;
        });
    }
    if (chosen >= 0) canvas->set_camera_index(chosen);
}

int DoaCameraWindow::resolve_camera_index(const std::optional<std::string>& vid_pid) {
    const std::vector<int> indices = fresh_indices(false);
    const std::string id = vid_pid.value_or("");
    if (!id.empty()) {
        if (const auto it = _cached_vid_pid_match.find(id); it != _cached_vid_pid_match.end()) return it->second;
        const int matched = DoaCameraWidget::match_camera_by_vid_pid(indices, id);
        if (matched >= 0) {
            _cached_vid_pid_match[id] = matched;
            return matched;
        }
    }
    return DoaCameraWidget::autodetect_default_index(indices);
}

bool DoaCameraWindow::_record_start(bool ok) {
    if (_diag) {
        std::optional<std::string> error;
        if (!ok) {
            try {
                error = _status_label->text().toStdString();
            } catch (...) {}
        }
        _diag->update([&](DoaSessionRecord& d) {
            d.start_ok = ok;
            if (error) d.start_error = error;
        });
    }
    return ok;
}

std::string DoaCameraWindow::_doa_verdict() const {
    return doa_verdict(_diag ? _diag->snapshot() : DoaSessionRecord{});
}

std::vector<std::string> DoaCameraWindow::_diag_lines() const {
    return diag_lines(_diag ? _diag->snapshot() : DoaSessionRecord{}, canvas->first_frame_dt_ms());
}

void DoaCameraWindow::_log_session_summary() const {
    if (!_diag) return;
    const std::string vid_pid = _camera_vid_pid;
    diagnostic(session_summary_block(_diag->snapshot(), canvas->first_frame_dt_ms(), vid_pid,
                                     [&] { return DoaCameraWidget::vid_pid_present(vid_pid); }));
}

}  // namespace kvr::views
