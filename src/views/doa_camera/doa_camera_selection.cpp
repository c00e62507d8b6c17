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
        if (!cached_camera_indices_) cached_camera_indices_ = DoaCameraWidget::list_available_cameras();
        const std::vector<int> indices = cached_camera_indices_.value_or(std::vector<int>{});
        if (!id.empty() && !cached_vid_pid_match_.contains(id))
            cached_vid_pid_match_[id] = DoaCameraWidget::match_camera_by_vid_pid(indices, id);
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
    auto& cache = DoaCameraWindow::cached_camera_indices_;
    if (fresh.empty() && cache && !cache->empty()) return *cache;
    if (write_cache) cache = fresh;
    return fresh;
}

}  // namespace

void DoaCameraWindow::_refresh_camera_list() {
    const std::vector<int> indices = fresh_indices(true);
    dshow_names_ = DoaCameraWidget::enumerate_dshow_names();
    int chosen = -1;
    std::string source;
    if (!camera_vid_pid_.empty()) {
        if (const auto it = cached_vid_pid_match_.find(camera_vid_pid_); it != cached_vid_pid_match_.end()) {
            chosen = it->second;
            source = "VID/PID match cached (" + text_forms::quoted(camera_vid_pid_) + ")";
        } else {
            chosen = DoaCameraWidget::match_camera_by_vid_pid(indices, camera_vid_pid_);
            if (chosen >= 0) {
                cached_vid_pid_match_[camera_vid_pid_] = chosen;
                source = "VID/PID match (" + text_forms::quoted(camera_vid_pid_) + ")";
            }
        }
    }
    if (chosen < 0) {
        chosen = DoaCameraWidget::autodetect_default_index(indices);
        source = "highest-index fallback";
    }
    std::map<int, std::string> names;
    for (std::size_t i = 0; i < dshow_names_.size(); ++i) names[static_cast<int>(i)] = dshow_names_[i];
    diagnostic("[doa-cam] camera select: indices=" + list_repr(indices) + " -> picked cv2 index " +
               std::to_string(chosen) + "  (" + source + ")\n[doa-cam]   DSHOW names (cv2 order): " +
               text_forms::map_repr(names) + "\n[doa-cam]   want vid_pid=" + text_forms::quoted(camera_vid_pid_));
    if (diag_) {
        std::optional<std::string> name;
        if (chosen >= 0 && chosen < static_cast<int>(dshow_names_.size()))
            name = dshow_names_[static_cast<std::size_t>(chosen)];
        const auto it = cached_vid_pid_match_.find(camera_vid_pid_);
        const int matched = (camera_vid_pid_.empty() || it == cached_vid_pid_match_.end()) ? -1 : it->second;
        diag_->update([&](DoaSessionRecord& d) {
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
        if (const auto it = cached_vid_pid_match_.find(id); it != cached_vid_pid_match_.end()) return it->second;
        const int matched = DoaCameraWidget::match_camera_by_vid_pid(indices, id);
        if (matched >= 0) {
            cached_vid_pid_match_[id] = matched;
            return matched;
        }
    }
    return DoaCameraWidget::autodetect_default_index(indices);
}

bool DoaCameraWindow::_record_start(bool ok) {
    if (diag_) {
        std::optional<std::string> error;
        if (!ok) {
            try {
                error = status_label_->text().toStdString();
            } catch (...) {}
        }
        diag_->update([&](DoaSessionRecord& d) {
            d.start_ok = ok;
            if (error) d.start_error = error;
        });
    }
    return ok;
}

std::string DoaCameraWindow::_doa_verdict() const {
    return doa_verdict(diag_ ? diag_->snapshot() : DoaSessionRecord{});
}

std::vector<std::string> DoaCameraWindow::_diag_lines() const {
    return diag_lines(diag_ ? diag_->snapshot() : DoaSessionRecord{}, canvas->first_frame_dt_ms());
}

void DoaCameraWindow::_log_session_summary() const {
    if (!diag_) return;
    const std::string vid_pid = camera_vid_pid_;
    diagnostic(session_summary_block(diag_->snapshot(), canvas->first_frame_dt_ms(), vid_pid,
                                     [&] { return DoaCameraWidget::vid_pid_present(vid_pid); }));
}

}  // namespace kvr::views
