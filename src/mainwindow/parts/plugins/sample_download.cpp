// Sample download batches: one at a time, behind a window-modal progress dialog, on one worker thread that
// sizes, adopts or downloads each entry and reports only through the result queue.
#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <utility>

#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "mainwindow/base/mw_text.h"
#include "mainwindow/parts/plugins/plugin_shared.h"
#include "mainwindow/parts/plugins/samples.h"
#include "mainwindow/parts/plugins/samples_internal.h"

namespace kvr::gui {

namespace fs = std::filesystem;
namespace sl = sample_library;

namespace {

// Every entry's size: its local copy's size on disk when `sources` names one, else the store's answer. None
// when any size is unknown. A local copy that cannot be sized throws (filesystem_error). A cancel only cuts a
// size query short (so a closing window is not held up by a silent store); the batch then ends at the first
// transfer's check.
std::optional<std::int64_t> batch_size(const std::vector<sl::RemoteSample>& entries,
                                       const std::map<std::string, fs::path>& sources, const sl::CancelFlag& cancel) {
    std::int64_t total = 0;
    bool known = true;
    for (const sl::RemoteSample& entry : entries) {
        std::optional<std::int64_t> size;
        if (const auto source = sources.find(entry.path()); source != sources.end())
            size = static_cast<std::int64_t>(fs::file_size(source->second));
        else
            size = sl::content_length(entry, std::nullopt, std::nullopt, &cancel);
        if (size)
            total += *size;
        else
            known = false;
    }
    return known ? std::optional<std::int64_t>(total) : std::nullopt;
}

// The batch's transfers in order: adopt from a named local copy (a copy that does not verify is downloaded
// instead, with one "[samples] ..." line), else download. Throws what the transfers throw.
void transfer_all(ResultQueue& results, std::uint64_t batch, const std::vector<sl::RemoteSample>& entries,
                  const std::map<std::string, fs::path>& sources, const sl::CancelFlag& cancel) {
    std::int64_t received = 0;
    const sl::ProgressCallback on_chunk = [&results, batch, &received](std::int64_t n) {
        received += n;
        results.put(SampleProgressMsg{batch, received});
    };
    const fs::path cache = sl::cache_dir();
    for (const sl::RemoteSample& entry : entries) {
        if (const auto source = sources.find(entry.path()); source != sources.end()) {
            try {
                sl::adopt(source->second, entry, cache, on_chunk, &cancel);
                continue;
            } catch (const sl::SampleDownloadError& error) {
                diagnostic(std::string("[samples] ") + error.what() + "; downloading it");
            }
        }
        sl::download(entry, cache, std::nullopt, on_chunk, &cancel);
    }
}

// The worker's whole body, guarded: sizing as well as the transfers end in exactly one finished report.
void run_batch(ResultQueue& results, std::uint64_t batch, const std::vector<sl::RemoteSample>& entries,
               const std::map<std::string, fs::path>& sources, const sl::CancelFlag& cancel) noexcept {
    std::optional<SampleDlOutcome> outcome;
    try {
        if (const auto total = batch_size(entries, sources, cancel)) {
            const std::int64_t kib = std::max<std::int64_t>(1, *total / 1024);
            results.put(SampleTotalMsg{batch, static_cast<int>(std::min<std::int64_t>(kib, INT_MAX))});
        }
        transfer_all(results, batch, entries, sources, cancel);
    } catch (const sl::SampleDownloadCancelled&) {
        outcome = SampleDlOutcome{true, false, {}};
    } catch (const sl::SampleDownloadError& error) {
        outcome = SampleDlOutcome{false, error.not_found(), error.what(), error.reason(), std::current_exception()};
    } catch (const std::exception& error) {
        outcome = SampleDlOutcome{false, false, failure_text(error), sl::SampleDownloadError::Reason::Other,
                                  std::current_exception()};
    } catch (...) {
        outcome = SampleDlOutcome{false, false, "unknown error", sl::SampleDownloadError::Reason::Other,
                                  std::current_exception()};
    }
    try {
        results.put(SampleFinishedMsg{batch, outcome ? QVariant::fromValue(*outcome) : QVariant()});
    } catch (...) {
        diagnostic("[samples] the end of a sample download could not be reported");
    }
}

}  // namespace

QString _sample_failure_text(const SampleDlOutcome& outcome) {
    using Reason = sl::SampleDownloadError::Reason;
    if (outcome.cancelled) return MwText::tr("Sample download cancelled.");
    switch (outcome.reason) {
        case Reason::Unreachable:
            return MwText::tr(
                "The sample could not be downloaded: its server could not be reached. Check the internet "
                "connection, then try again.");
        case Reason::Interrupted:
            return MwText::tr(
                "The sample could not be downloaded: the transfer broke off before it ended. Check the internet "
                "connection, then try again.");
        case Reason::Refused:
            return MwText::tr(
                "The sample could not be downloaded: its server refused the request. Try again later; if it keeps "
                "failing, check for an application update.");
        case Reason::Damaged:
            return MwText::tr(
                "The sample was downloaded damaged (it did not match its checksum) and was not kept. Try again; if "
                "it keeps failing, check for an application update.");
        case Reason::NotFound:
        case Reason::Other: break;
    }
    if (outcome.not_found)
        return MwText::tr("This sample is no longer available online — check for an application update.");
    return placeholders::fill(MwText::tr("Sample download failed: {error}"),
                              {{"error", failure_reason::clause(outcome.error)}});
}

Samples::Samples(PluginShared& shared) : shared_(shared) {}

Samples::~Samples() { _stop_sample_worker(); }

void Samples::start_sample_download(std::vector<sl::RemoteSample> entries, std::function<void()> on_done,
                                    std::function<void()> on_fail, std::map<std::string, fs::path> sources) {
    if (sample_dl_ || !shared_.links || !shared_.context.results) return;
    auto* dlg =
        new QProgressDialog(MwText::tr("Downloading samples…"), MwText::tr("Cancel"), 0, 0, shared_.window_widget());
    dlg->setObjectName(QStringLiteral("sample_download_dialog"));
    dlg->setWindowTitle(MwText::tr("Samples"));
    dlg->setWindowModality(Qt::WindowModal);
    dlg->setMinimumDuration(0);
    auto cancel = std::make_shared<sl::CancelFlag>(false);
    QObject::connect(dlg, &QProgressDialog::canceled, dlg, [cancel] { cancel->store(true); });
    sample_dl_ = SampleBatch{dlg, std::move(on_done), std::move(on_fail)};
    // A previous batch's worker has emitted its finished report already; it is at its very end.
    if (sample_worker_.joinable()) sample_worker_.join();
    sample_cancel_ = cancel;
    // The worker holds the queue by shared ownership and names its batch in every report.
    sample_worker_ =
        std::jthread([results = shared_.context.results, batch = ++sample_batch_, entries = std::move(entries),
                      sources = std::move(sources), cancel] { run_batch(*results, batch, entries, sources, *cancel); });
}

void Samples::take_report(const SampleTotalMsg& report) {
    if (report.batch == sample_batch_) on_sample_dl_total(report.total_kib);
}

void Samples::take_report(const SampleProgressMsg& report) {
    if (report.batch == sample_batch_) on_sample_dl_progress(report.received);
}

void Samples::take_report(const SampleFinishedMsg& report) {
    if (report.batch == sample_batch_) on_sample_dl_finished(report.outcome);
}

void Samples::on_sample_dl_total(int total_kib) {
    if (!sample_dl_ || !sample_dl_->dlg) return;
    sample_dl_->dlg->setMaximum(total_kib);
}

void Samples::on_sample_dl_progress(qint64 received) {
    if (!sample_dl_ || !sample_dl_->dlg) return;
    QProgressDialog* dlg = sample_dl_->dlg;
    if (dlg->maximum() <= 0) return;
    dlg->setValue(static_cast<int>(std::min<qint64>(received / 1024, dlg->maximum())));
}

void Samples::on_sample_dl_finished(const QVariant& result) {
    try {
        std::optional<SampleBatch> batch = std::move(sample_dl_);
        sample_dl_.reset();
        if (!batch) return;
        if (batch->dlg) {
            batch->dlg->close();
            batch->dlg->deleteLater();
        }
        if (shared_.links) populate_samples_menu(shared_.links->window.samples_menu);
        if (!result.isValid()) {
            if (batch->on_done) batch->on_done();
            return;
        }
        const auto outcome = result.value<SampleDlOutcome>();
        if (!outcome.cancelled) diagnostic("[samples] download failed: " + outcome.msg);
        // A failure on the error line, in the failures' colour; a cancel is no failure.
        if (!outcome.cancelled && shared_.context.show_error_status)
            shared_.context.show_error_status(_sample_failure_text(outcome));
        else
            shared_.show_status(_sample_failure_text(outcome));
        if (batch->on_fail) batch->on_fail();
    } catch (...) {
        if (shared_.context.report_unhandled) shared_.context.report_unhandled(std::current_exception());
    }
}

void Samples::_stop_sample_worker() noexcept {
    if (sample_cancel_) sample_cancel_->store(true);
    if (sample_worker_.joinable()) sample_worker_.join();
}

void Samples::cancel_and_join_sample_download() {
    _stop_sample_worker();
    if (!sample_dl_) return;
    const SampleBatch batch = std::move(*sample_dl_);
    sample_dl_.reset();
    if (batch.dlg) {
        batch.dlg->close();
        batch.dlg->deleteLater();
    }
}

}  // namespace kvr::gui
