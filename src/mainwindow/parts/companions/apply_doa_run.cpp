// Tools > Apply DoA to Recording: the pass on a worker behind the progress dialog, and the summary.
#include "mainwindow/parts/companions/apply_doa_action.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/failure_hooks.h"
#include "common/failure_name.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "common/text_forms.h"
#include "mainwindow/base/mw_text.h"
#include "mainwindow/rules/refusal_texts.h"
#include "mainwindow/rules/track_export.h"
#include "pipeline/recording_reader.h"

namespace kvr::gui {

namespace fs = std::filesystem;
using text_forms::format_fixed;

namespace {

QString fixed(double v, int decimals) { return placeholders::number(v, decimals); }
// A direction's angle in whole degrees; one that rounds to 0 from below reads 0, not "-0".
QString degrees(double v) { return fixed(std::fabs(v) <= 0.5 ? 0.0 : v, 0); }
QString name_of(const fs::path& p) { return shown_file_name(p); }

// The progress shared by the job's threads (writers) and the GUI thread (reader).
struct Progress {
    std::atomic<int> pct{0};
    mutable std::mutex stage_lock;
    std::string stage;  // guarded by stage_lock
    std::string get_stage() const {
        std::lock_guard l(stage_lock);
        return stage;
    }
};

}  // namespace

std::optional<ApplyDoaAction::Summary> ApplyDoaAction::run_apply_doa(const fs::path& audio_path, const Job& job,
                                                                     bool renders) {
    const QString name = name_of(audio_path);
    QProgressDialog dialog(placeholders::fill(MwText::tr("Analyzing {name}\u2026"), {{"name", name}}),
                           MwText::tr("Cancel"), 0, 100, window_);
    dialog.setWindowTitle(MwText::tr("Apply DoA"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(0);

    auto progress = std::make_shared<Progress>();
    auto cancel_requested = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(&dialog, &QProgressDialog::canceled, [cancel_requested] { cancel_requested->store(true); });
    const double sweep_share = renders ? 70.0 : 100.0;
    const doa_postprocess::PassProgress on_progress = [progress, sweep_share](std::string_view stage, std::int64_t done,
                                                                              std::int64_t total) {
        const double fraction = total ? static_cast<double>(done) / static_cast<double>(total) : 0.0;
        const int pct =
            stage == "analyze" ? static_cast<int>(sweep_share * fraction) : 70 + static_cast<int>(30 * fraction);
        progress->pct.store(pct);
        std::lock_guard l(progress->stage_lock);
        progress->stage = std::string(stage);
    };
    const doa_postprocess::PassCancel cancel = [cancel_requested] { return cancel_requested->load(); };

    std::optional<Summary> result;
    std::exception_ptr error;
    std::atomic<bool> done{false};
    running_ = true;
    {
        std::jthread worker([&] {
            try {
                result = job(on_progress, cancel);
            } catch (...) {
                error = std::current_exception();
            }
            done.store(true);
        });
        std::string seen;
        while (!done.load()) {
            const std::string stage = progress->get_stage();
            if (stage != seen) {
                seen = stage;
                dialog.setLabelText(placeholders::fill(
                    stage == "analyze" ? MwText::tr("Analyzing {name}\u2026") : MwText::tr("Rendering {name}\u2026"),
                    {{"name", name}}));
            }
            dialog.setValue(std::min(99, progress->pct.load()));
            if (dialogs_.observe_progress) dialogs_.observe_progress(dialog);
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }  // joined
    running_ = false;
    dialog.setValue(100);
    if (dialogs_.observe_progress) dialogs_.observe_progress(dialog);
    dialog.close();

    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const doa_postprocess::MissingPairError& e) {
            diagnostic(std::string("[doa-post] ") + e.what());
            message(MessageKind::Warning, MwText::tr("Can't apply DoA"), pair_refusal_text(e.refusal()));
        } catch (const std::filesystem::filesystem_error& e) {
            // A results file: named by its folder.
            report_write_failure(e, e.path1().parent_path());
        } catch (const recording_reader::RecordingReadError& e) {
            diagnostic("[doa-post] " + audio_path.string() + ": " + failure_text(e));
            message(MessageKind::Warning, MwText::tr("Can't apply DoA"), refusal_text(e, name));
        } catch (const std::exception& e) {
            diagnostic("[doa-post] Apply DoA failed on " + audio_path.string() + ": " + failure_text(e));
            message(MessageKind::Critical, MwText::tr("Apply DoA failed"),
                    placeholders::fill(MwText::tr("The analysis of {name} stopped: {error}."),
                                       {{"name", name}, {"error", failure_reason::clause(e)}}));
        } catch (...) {
            diagnostic("[doa-post] Apply DoA failed on " + audio_path.string() + " (not a std::exception)");
            message(MessageKind::Critical, MwText::tr("Apply DoA failed"),
                    placeholders::fill(MwText::tr("The analysis of {name} stopped: {error}."),
                                       {{"name", name}, {"error", failure_reason::clause(std::current_exception())}}));
        }
        return std::nullopt;
    }
    if (!result) {
        if (context_.show_status) context_.show_status(MwText::tr("Apply DoA cancelled."));
        return std::nullopt;
    }
    return result;
}

void ApplyDoaAction::show_apply_doa_result(const Summary& r, const QString& note_in) {
    const QString name = name_of(r.audio);
    QStringList written{name_of(r.values_out)};
    for (const auto& p : {r.az_values_out, r.video_out, r.az_video_out})
        if (p && !p->empty()) written << name_of(*p);
    QStringList paragraphs{
        placeholders::fill(MwText::tr("{name} \u2014 {locked} tracked updates over {dur}s."),
                           {{"name", name}, {"locked", QString::number(r.locked)}, {"dur", fixed(r.duration_s, 1)}})};
    // What was searched and what was found: the directions the tracker dwelt on.
    const bool azimuth_only = r.search == std::optional<std::string>("1D");
    QString found = !r.search      ? MwText::tr("Search: azimuth and elevation (2D), then azimuth only (1D).")
                    : azimuth_only ? MwText::tr("Search: azimuth only (1D).")
                                   : MwText::tr("Search: azimuth and elevation (2D).");
    if (!r.dominant.empty()) {
        found +=
            "\n" + (r.dominant.size() == 1
                        ? MwText::tr("Dominant direction (azimuth 0\u00b0 straight ahead, positive to the right):")
                        : MwText::tr("Dominant directions (azimuth 0\u00b0 straight ahead, positive to the right):"));
        for (const doa_postprocess::DominantDirection& d : r.dominant) {
            const QString share = fixed(100.0 * d.share, 0);
            found +=
                "\n" +
                (azimuth_only
                     ? placeholders::fill(MwText::tr("azimuth {az}\u00b0 \u2014 {share}% of tracked updates"),
                                          {{"az", degrees(d.azimuth_deg)}, {"share", share}})
                     : placeholders::fill(
                           MwText::tr("azimuth {az}\u00b0, elevation {el}\u00b0 \u2014 {share}% of tracked updates"),
                           {{"az", degrees(d.azimuth_deg)}, {"el", degrees(d.elevation_deg)}, {"share", share}}));
        }
    }
    paragraphs << found;
    auto score_line = [](bool azimuth_only, const doa_score::ScoreResult& s) {
        const QString text =
            azimuth_only
                ? MwText::tr("Azimuth: azimuth error {err}\u00b0 \u00b7 Detection {det}% \u00b7 False alarm {fa}%")
                : MwText::tr(
                      "Azimuth+Elevation: angular error {err}\u00b0 \u00b7 Detection {det}% \u00b7 False "
                      "alarm {fa}%");
        return placeholders::fill(text, {{"err", fixed(s.mean_error_deg, 1)},
                                         {"det", fixed(s.detection_pct, 0)},
                                         {"fa", fixed(s.false_alarm_pct, 0)}});
    };
    if (r.score) {
        if (r.score_out && !r.score_out->empty()) written << name_of(*r.score_out);
        const QString labels = r.score->labels_path ? name_of(*r.score->labels_path) : QString();
        paragraphs << placeholders::fill(MwText::tr("Scored against {labels} ({n} labels):"),
                                         {{"labels", labels}, {"n", QString::number(r.score->n_labels)}}) +
                          "\n" + score_line(r.score->azimuth_only, *r.score);
        if (r.az_score) paragraphs << score_line(true, *r.az_score);
    }
    paragraphs << MwText::tr("Wrote:") + "\n" + written.join("\n");
    const fs::path out_folder = r.values_out.parent_path();
    if (!out_folder.empty() && out_folder != r.audio.parent_path())
        paragraphs << placeholders::fill(MwText::tr("This recording's folder belongs to the program or can't be "
                                                    "written, so the results went to {folder}"),
                                         {{"folder", qstr(out_folder.string())}});
    QString note = note_in;
    if (r.unreadable_labels && !r.unreadable_labels->empty())
        note +=
            "\n\n" +
            placeholders::fill(
                MwText::tr(
                    "{labels} is beside this recording but holds no readable labels, so the result wasn't scored. Each "
                    "line needs a start time, an end time and a direction, tab-separated \u2014 for example:"),
                {{"labels", name_of(*r.unreadable_labels)}}) +
            "\n8.201596\t10.296267\t(-0.0273, 0.2234, 0.9743)";
    message(MessageKind::Information, MwText::tr("DoA applied"), paragraphs.join("\n\n") + note);
    if (context_.settings) remember_export_dir(*context_.settings, r.values_out.string());
    QString status;
    if (r.score)
        status = placeholders::fill(
            MwText::tr("DoA applied to {name} \u2014 angular error {err}\u00b0, detection {det}%, false alarm {fa}%."),
            {{"name", name},
             {"err", fixed(r.score->mean_error_deg, 1)},
             {"det", fixed(r.score->detection_pct, 0)},
             {"fa", fixed(r.score->false_alarm_pct, 0)}});
    else if (r.video_out && !r.video_out->empty())
        status =
            placeholders::fill(MwText::tr("DoA applied to {name} \u2014 wrote {values} and {video}."),
                               {{"name", name}, {"values", name_of(r.values_out)}, {"video", name_of(*r.video_out)}});
    else
        status = placeholders::fill(MwText::tr("DoA applied to {name} \u2014 wrote {values}."),
                                    {{"name", name}, {"values", name_of(r.values_out)}});
    if (context_.show_status) context_.show_status(status);
}

}  // namespace kvr::gui
