#include "mainwindow/rules/track_export.h"

#include <QChar>
#include <QCoreApplication>
#include <QSettings>

#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <system_error>

#include "common/diagnostics.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "common/unicode.h"
#include "mainwindow/records/file_registry.h"
#include "mainwindow/rules/refusal_texts.h"
#include "mainwindow/rules/track_export_internal.h"
#include "mainwindow/rules/user_folders.h"
#include "pipeline/float_audio_writer.h"

namespace kvr::gui {
namespace fs = std::filesystem;
namespace {

constexpr char kLastExportDirKey[] = "last_export_dir";

QString qtext(const std::string& s) { return QString::fromStdString(s); }

// `pane_audio_for`, also telling whether the buffer is the track's display buffer rather than the cache's.
struct TrackAudio {
    PaneAudio audio;
    bool from_display = false;
};

TrackAudio track_audio(TrackAudioSource& tracks, int proc_id, const TrackAudioInfo& info) {
    TrackAudio out;
    PaneAudio& a = out.audio;
    std::optional<int> rate;
    if (info.record && info.key) {
        rate = info.output_rate;
        a.key = info.key;
        a.pending = tracks.in_flight(*info.key);
        // The lookup runs also while pending: a hit becomes the most recently used either way.
        a.buf = tracks.cache_get(*info.key);
        if (a.pending) {
            a.buf = nullptr;
            return out;
        }
    }
    if (!a.buf) {
        a.buf = tracks.display_buffer(proc_id);
        out.from_display = a.buf != nullptr;
    }
    if (!a.buf || a.buf->frames() == 0) {
        a.buf = nullptr;
        out.from_display = false;
        return out;
    }
    a.sample_rate = rate.value_or(48000);
    return out;
}

std::string dirname_of(const std::string& path) { return fs::path(path).parent_path().string(); }

bool is_existing_dir(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(fs::path(path), ec);
}

std::string default_export_name(const TrackAudioInfo& info) {
    // The file name without its last extension, by std::filesystem's rule (a leading dot starts none: ".wav"
    // keeps its name), not gui::stem_of's cut at the last dot, which the sample keys follow.
    std::string name;
    if (info.record) {
        const bool live = info.record->path.starts_with("<live>/");
        name = live ? info.record->basename : display_basename(info.record->path);
    } else {
        name = fs::path(info.card_path).filename().string();
    }
    const std::string stem = fs::path(name).stem().string();
    // The mode as the card names it, so that the proposed name reads as the card does in every language.
    const std::string suffix = _slug(info.shown_source.empty() ? info.selected_source : info.shown_source);
    return suffix.empty() ? stem + "_output.wav" : stem + "_" + suffix + ".wav";
}

}  // namespace

PaneAudio pane_audio_for(TrackAudioSource& tracks, int proc_id, const TrackAudioInfo& info) {
    return track_audio(tracks, proc_id, info).audio;
}

std::string _slug(const std::string& s) {
    std::string text = s;
    const std::string none = "(None)";
    for (std::size_t at = text.find(none); at != std::string::npos; at = text.find(none, at + 3)) {
        text.replace(at, none.size(), "raw");
    }
    std::u32string out;
    bool in_run = false;
    for (const char32_t c : unicode::decode_utf8(text)) {
        // A combining mark stays with the letter it follows (a Devanagari vowel sign, a decomposed accent).
        const bool mark_of_kept = !out.empty() && !in_run && QChar::isMark(c);
        if (QChar::isLetterOrNumber(c) || mark_of_kept) {
            out.push_back(c);
            in_run = false;
        } else if (!in_run) {
            out.push_back(U'_');
            in_run = true;
        }
    }
    const std::size_t first = out.find_first_not_of(U'_');
    if (first == std::u32string::npos) return "";
    const std::size_t last = out.find_last_not_of(U'_');
    return unicode::encode_utf8(std::u32string_view(out).substr(first, last - first + 1));
}

std::string _suggested_export_path(QSettings& settings, const std::string& filename, const std::string& fallback_dir) {
    const std::string last = settings.value(kLastExportDirKey, QString()).toString().toStdString();
    const std::string base = is_existing_dir(last) ? last : fallback_dir;
    if (base.empty()) return filename;
    return (fs::path(base) / filename).string();
}

void remember_export_dir(QSettings& settings, const std::string& out_path) {
    const std::string folder = dirname_of(out_path);
    if (!folder.empty()) settings.setValue(kLastExportDirKey, qtext(folder));
}

QString export_failure_text(const std::exception& error, const fs::path& out_path) {
    const fs::path folder = out_path.parent_path();
    std::error_code code;
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        code = system->code();
    } else if (!folder.empty()) {
        // The writer's own words do not say whether the folder was at fault: the folder itself does.
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            code = ec ? ec : std::make_error_code(std::errc::not_a_directory);
        else if (::access(folder.c_str(), W_OK) != 0)
            code = std::error_code(errno, std::generic_category());
    }
    QString detail = code ? write_failure_text(code, qtext(folder.string())) : failure_reason::clause(error);
    if (const auto* e = dynamic_cast<const float_audio_writer::FloatAudioWriteError*>(&error); e && !code) {
        using Kind = float_audio_writer::FloatAudioWriteError::Kind;
        if (e->kind() == Kind::UnknownContainer)
            detail = placeholders::fill(
                QCoreApplication::translate("MainWindow", "no audio container is known for the extension {ext}"),
                {{"ext", qtext(out_path.extension().string())}});
        else if (e->kind() == Kind::NotARegularFile)
            detail = QCoreApplication::translate("MainWindow", "the file to replace is not a regular file");
    }
    return placeholders::fill(QCoreApplication::translate("MainWindow", "Export failed: {error}"), {{"error", detail}});
}

void TrackExport::show(const QString& text) const {
    if (services_.show_status) services_.show_status(text);
}

void TrackExport::on_proc_export(int proc_id) {
    const std::optional<TrackAudioInfo> info = tracks_.track_info(proc_id);
    if (!info) return;
    TrackAudio found = track_audio(tracks_, proc_id, *info);
    TrackBuffer buf = found.audio.buf;
    // A display buffer that carries a gain or normalization is not the raw output: take the unscaled buffer
    // the track can give without a render, else render again and let the user export when it lands.
    if (buf && found.from_display && tracks_.display_scale(proc_id) != 1.0) {
        buf = tracks_.unscaled_buffer(proc_id);
        if (!buf || buf->frames() == 0) {
            buf = nullptr;
            tracks_.refresh_proc(proc_id);
        }
    }
    if (!buf) {
        show(QCoreApplication::translate("MainWindow", "Nothing to export — render hasn't completed."));
        return;
    }
    const int channels = buf->one_d ? 1 : static_cast<int>(buf->channels);
    const int rate = found.audio.sample_rate.value_or(48000);

    const std::string source_path = info->record ? info->record->path : info->card_path;
    const std::string source_dir = dirname_of(source_path);
    QSettings* settings = services_.settings;
    const std::string default_name = default_export_name(*info);
    // The recording's folder when it is the user's, else the last one used, else the documents: never a folder
    // of the program's own (a shipped recording's lies in the installation, which may be read-only).
    const std::string last_dir = settings ? settings->value(kLastExportDirKey, QString()).toString().toStdString() : "";
    const fs::path start =
        chooser_start_folder(source_dir, last_dir, services_.own_folders ? *services_.own_folders : program_folders(),
                             services_.documents.empty() ? documents_folder() : services_.documents);
    const std::string suggested = (start / default_name).string();
    if (!services_.save_file_dialog) return;
    const QString chosen = services_.save_file_dialog(
        services_.dialog_parent, QCoreApplication::translate("MainWindow", "Export processed .wav"), qtext(suggested),
        QCoreApplication::translate("MainWindow", "WAV files (*.wav)"));
    if (chosen.isEmpty()) return;
    const std::string out_path = chosen.toStdString();
    try {
        float_audio_writer::write_float_audio(fs::path(out_path), buf->data, channels, rate);
    } catch (const std::exception& e) {
        diagnostic("[export] " + out_path + ": " + e.what());
        const QString failure = export_failure_text(e, fs::path(out_path));
        if (services_.show_failure)
            services_.show_failure(failure);
        else
            show(failure);
        return;
    }
    if (settings) remember_export_dir(*settings, out_path);
    show(placeholders::fill(QCoreApplication::translate("MainWindow", "Exported {filename}"),
                            {{"filename", qtext(fs::path(out_path).filename().string())}}));
}

}  // namespace kvr::gui
