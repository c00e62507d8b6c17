#include "views/doa_camera/doa_session_diag.h"

#include <algorithm>

#include "common/text_forms.h"

namespace kvr::views {

using text_forms::float_repr;
using text_forms::format_fixed;
using text_forms::NONE_TEXT;

namespace {

std::string shown(const std::optional<int>& v) { return v ? std::to_string(*v) : std::string(NONE_TEXT); }
std::string shown(const std::optional<double>& v) { return v ? float_repr(*v) : std::string(NONE_TEXT); }
std::string shown(const std::optional<std::string>& v) { return v ? *v : std::string(NONE_TEXT); }
std::string shown_quoted(const std::optional<std::string>& v) {
    return v ? text_forms::quoted(*v) : std::string(NONE_TEXT);
}
std::string shown(const std::optional<std::vector<double>>& v) {
    return v ? text_forms::list_repr(*v) : std::string(NONE_TEXT);
}

}  // namespace

std::string doa_verdict(const DoaSessionRecord& d) {
    if (d.start_ok == false) {
        const std::string reason = (d.start_error && !d.start_error->empty()) ? *d.start_error : "unknown error";
        return "mic/engine failed to start: " + reason;
    }
    if (d.worker_error) return "DoA worker ended early: " + *d.worker_error;
    if (d.first_track_ms) return "OK: dot shown at " + format_fixed(*d.first_track_ms, 0) + " ms";
    if (!d.mic_first_chunk_ms) return "NO DOT: mic never delivered audio (broker/device fired no chunk)";
    if (d.max_e_ever > 0.0)
        return "NO DOT (yet): mic + engine energy present but no track locked in the session window";
    const std::vector<double> card = d.mic_cardioid_rms.value_or(std::vector<double>{});
    if (!card.empty()) {
        const double loudest = *std::max_element(card.begin(), card.end());
        if (loudest < DOA_SILENCE_RMS)
            return "NO DOT: near-silence on cardioid ch{1,3,5,7} (max rms " + format_fixed(loudest, 6) +
                   ") -- wrong input device or dead mic";
    }
    return "NO DOT: engine produced no energy despite live mic audio";
}

std::vector<std::string> diag_lines(const DoaSessionRecord& d, std::optional<double> first_frame_dt_ms) {
    const std::string first_frame =
        first_frame_dt_ms ? format_fixed(*first_frame_dt_ms, 0) + " ms" : std::string("NONE (never streamed)");
    const std::string first_chunk =
        d.mic_first_chunk_ms ? format_fixed(*d.mic_first_chunk_ms, 0) + " ms" : std::string("NONE");
    const std::string first_track =
        d.first_track_ms ? format_fixed(*d.first_track_ms, 0) + " ms (energy=" + shown(d.first_track_energy) + ")"
                         : std::string("NONE");
    return {
        "  camera: idx=" + shown(d.cam_index) + " name=" + shown_quoted(d.cam_name) + " via " + shown(d.cam_source) +
            "; first_frame=" + first_frame + (d.camera_problem ? "; failed: " + *d.camera_problem : std::string()),
        "  mic:    first_chunk=" + first_chunk + " overall_rms=" + shown(d.mic_rms_overall) +
            " cardioid_rms=" + shown(d.mic_cardioid_rms),
        "  engine: hops=" + std::to_string(d.hops) + " qget=" + std::to_string(d.qget) + " silence_gated=" +
            std::to_string(d.silence_gated) + " max_e_ever=" + float_repr(d.max_e_ever) + " first_track=" + first_track,
    };
}

std::string session_summary_block(const DoaSessionRecord& d, std::optional<double> first_frame_dt_ms,
                                  const std::string& vid_pid, const std::function<bool()>& camera_present) {
    std::vector<std::string> lines{"[doa-cam] === DOA SESSION SUMMARY ==="};
    for (std::string& l : diag_lines(d, first_frame_dt_ms)) lines.push_back(std::move(l));
    if (!vid_pid.empty()) {
        bool present = false;
        try {
            present = camera_present && camera_present();
        } catch (...) {
            present = false;
        }
        const std::string src = d.cam_source.value_or("");
        if (present && d.cam_is_vidpid != true) {
            lines.push_back("  ATTENTION: vantrel camera (" + vid_pid +
                            ") is PRESENT but was NOT auto-selected (using " + shown_quoted(d.cam_name) + " via " +
                            src + ") -- name cross-reference likely failed on this machine");
        } else if (!present) {
            lines.push_back("  note: vantrel camera (" + vid_pid + ") not detected on this machine");
        }
    }
    lines.push_back("  VERDICT: " + doa_verdict(d));
    lines.push_back("[doa-cam] === END SUMMARY ===");
    std::string block;
    for (std::size_t i = 0; i < lines.size(); ++i) block += (i ? "\n" : "") + lines[i];
    return block;
}

}  // namespace kvr::views
