#pragma once
// The diagnostic record of one showing of the DoA camera window (a session), and the lines built from it: the
// one-line verdict, the camera / mic / engine lines, and the summary block written when the session ends.
//
// Threads: a DoaSessionDiag is shared (by shared ownership) by the GUI thread, the audio callback, the DoA
// worker and the summary thread; its one mutex is held for a single read, write or grouped update. The line
// builders are pure functions of a snapshot.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kvr::views {

struct DoaSessionRecord {
    std::optional<bool> start_ok;
    std::optional<std::string> start_error;
    std::optional<int> cam_index;
    std::optional<std::string> cam_source;
    std::optional<std::string> cam_name;
    std::optional<std::map<int, std::string>> cam_names;
    std::optional<double> mic_first_chunk_ms;
    std::optional<double> mic_rms_overall;
    std::optional<std::vector<double>> mic_cardioid_rms;
    std::optional<double> first_track_ms;
    std::optional<double> first_track_energy;
    long long hops = 0;
    long long qget = 0;
    long long silence_gated = 0;
    double max_e_ever = 0.0;
    std::optional<bool> cam_is_vidpid;          // absent until the camera selection writes it
    std::optional<std::string> camera_problem;  // the camera's failure (could not open, stopped sending pictures)
    std::optional<std::string> worker_error;    // why the DoA worker ended early (type: message)
};

class DoaSessionDiag {
public:
    // A copy of the whole record (one lock).
    DoaSessionRecord snapshot() const {
        std::lock_guard lock(mutex_);
        return record_;
    }
    // Runs `f` on the record under the lock: one write or one grouped update.
    template <class F>
    void update(F&& f) {
        std::lock_guard lock(mutex_);
        f(record_);
    }

private:
    mutable std::mutex mutex_;
    DoaSessionRecord record_;
};

// Near-silence threshold of the loudest cardioid channel's RMS.
inline constexpr double DOA_SILENCE_RMS = 0.0001;

// The session's classification, most specific first ("OK: dot shown at 850 ms", "NO DOT: ...").
std::string doa_verdict(const DoaSessionRecord& d);
// "  camera: ...", "  mic:    ...", "  engine: ..." with the canvas's first-frame time.
std::vector<std::string> diag_lines(const DoaSessionRecord& d, std::optional<double> first_frame_dt_ms);
// The summary block: header, the three lines, an ATTENTION or note line when the kit names a camera, the
// verdict, the end line (joined by line breaks, no final one). `camera_present` is asked only when `vid_pid` is
// not empty; a throwing check counts as absent.
std::string session_summary_block(const DoaSessionRecord& d, std::optional<double> first_frame_dt_ms,
                                  const std::string& vid_pid, const std::function<bool()>& camera_present);

}  // namespace kvr::views
