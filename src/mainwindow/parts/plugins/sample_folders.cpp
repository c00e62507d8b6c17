// The samples folder opened in the file manager, and Debug > Clear Cache: the sample cache and the speech
// models folder measured, confirmed and deleted without following a link out of them. GUI thread only.
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

#include <exception>
#include <system_error>

#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "mainwindow/base/mw_text.h"
#include "mainwindow/parts/plugins/plugin_loading_internal.h"
#include "mainwindow/parts/plugins/plugin_shared.h"
#include "mainwindow/parts/plugins/samples.h"
#include "transcription/model_catalogue.h"
#include "transcription/model_loading.h"

namespace kvr::gui {

namespace fs = std::filesystem;

namespace {

// Bytes of the regular files (not links) below `folder`; links inside are neither counted nor entered. The
// folder itself may be a link: it is walked through. Throws filesystem_error for an entry that cannot be read.
std::uint64_t folder_bytes(const fs::path& folder) {
    std::uint64_t total = 0;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
        if (it->is_symlink()) continue;
        if (it->is_regular_file()) total += static_cast<std::uint64_t>(it->file_size());
    }
    return total;
}

bool is_folder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool is_link(const fs::path& path) {
    std::error_code ec;
    return fs::is_symlink(path, ec);
}

}  // namespace

QString _whole_megabytes(std::uint64_t bytes) {
    constexpr std::uint64_t MB = 1000000;
    std::uint64_t whole = bytes / MB;
    const std::uint64_t rest = bytes % MB;
    if (rest * 2 > MB || (rest * 2 == MB && whole % 2 == 1)) ++whole;
    return QString::number(whole);
}

// ---- The samples folder

void Samples::on_open_samples_folder_clicked() {
    try {
        shared_.open_user_folder(sample_library::cache_dir(),
                                 QT_TRANSLATE_NOOP("MainWindow", "Failed to open samples folder {path}: {error}"));
    } catch (...) {
        if (shared_.context.report_unhandled) shared_.context.report_unhandled(std::current_exception());
    }
}

// ---- Clear Cache

void Samples::_remove_cache_entry(const fs::path& entry) {
    if (remove_cache_entry) {
        remove_cache_entry(entry);
        return;
    }
    fs::remove(entry);  // a link is removed as a link
}

void Samples::_delete_cache_tree(const fs::path& folder, std::vector<fs::path>& failures) {
    std::vector<fs::path> children;
    try {
        for (const fs::directory_entry& child : fs::directory_iterator(folder)) children.push_back(child.path());
    } catch (const std::exception&) {
        failures.push_back(folder);
        return;
    }
    for (const fs::path& child : children) {
        if (is_folder(child) && !is_link(child)) {
            _delete_cache_tree(child, failures);
            continue;
        }
        try {
            _remove_cache_entry(child);
        } catch (const std::exception&) {
            failures.push_back(child);
        }
    }
    try {
        _remove_cache_entry(folder);
    } catch (const std::exception&) {
        failures.push_back(folder);
    }
}

void Samples::on_clear_cache_clicked() {
    try {
        const bool transcribing = shared_.links && shared_.links->companions->has_transcription_windows();
        if (sample_dl_ || transcribing) {
            shared_.show_status(
                MwText::tr("Close the Transcription windows and wait for any sample download to finish before "
                           "clearing the cache."));
            return;
        }
        const std::vector<fs::path> folders = {sample_library::cache_dir(), transcription::models_dir()};
        std::uint64_t bytes = 0;
        try {
            for (const fs::path& folder : folders)
                if (is_folder(folder)) bytes += folder_bytes(folder);
        } catch (const std::exception& e) {
            diagnostic("[samples] sizing the caches failed: " + failure_text(e));
            shared_.show_status(
                placeholders::fill(MwText::tr("Clear Cache failed: {error}"), {{"error", failure_reason::clause(e)}}));
            return;
        }
        const QString size = _whole_megabytes(bytes);
        QStringList listed;
        for (const fs::path& folder : folders)
            listed.append(QDir::toNativeSeparators(QString::fromStdString(folder.string())));
        const QString text =
            placeholders::fill(
                MwText::tr("Delete the downloaded sample recordings and speech-to-text models ({size} MB)?"),
                {{"size", size}}) +
            QStringLiteral("\n\n") + listed.join(QLatin1Char('\n'));
        const QString title = MwText::tr("Clear Cache");
        const bool yes = shared_.question_box
                             ? shared_.question_box(shared_.window_widget(), title, text)
                             : QMessageBox::question(shared_.window_widget(), title, text) == QMessageBox::Yes;
        if (!yes) return;
        std::vector<fs::path> failures;
        transcription::with_model_cache_cleared([&] {
            for (const fs::path& folder : folders) {
                if (!is_folder(folder)) continue;
                if (is_link(folder))
                    failures.push_back(folder);  // never deleted through
                else
                    _delete_cache_tree(folder, failures);
            }
        });
        if (!failures.empty())
            shared_.show_status(placeholders::fill(
                MwText::tr("Cache partly cleared: {count} file(s) could not be deleted, e.g. {path}"),
                {{"count", QString::number(failures.size())},
                 {"path", QString::fromStdString(failures.front().string())}}));
        else
            shared_.show_status(placeholders::fill(MwText::tr("Cache cleared ({size} MB)."), {{"size", size}}));
    } catch (...) {
        if (shared_.context.report_unhandled) shared_.context.report_unhandled(std::current_exception());
    }
}

}  // namespace kvr::gui
