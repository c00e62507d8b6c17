#include "mainwindow/parts/companions/transcription_launch.h"

#include <QCoreApplication>
#include <QPointer>

#include <unordered_map>

#include "mainwindow/parts/companions/transcription_launch_internal.h"
#include "mainwindow/records/loaded_file.h"
#include "mainwindow/records/transcript_sidecar.h"
#include "mainwindow/rules/part_links.h"
#include "mainwindow/widgets/file_widget.h"
#include "views/panes/track_pane.h"
#include "views/selector/cascading_combo.h"

namespace kvr::gui {

namespace {

namespace tx = kvr::transcription;

// Settings keys of the Transcription window's last reference text, model and language.
constexpr std::string_view TRANSCRIPTION_REF_KEY_ = "transcription_reference";
constexpr std::string_view TRANSCRIPTION_MODEL_KEY_ = "transcription_model";
constexpr std::string_view TRANSCRIPTION_LANGUAGE_KEY_ = "transcription_language";

QString settings_key(std::string_view key) {
    return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

std::string stored(QSettings* settings, std::string_view key) {
    if (!settings) return {};
    return settings->value(settings_key(key), QString()).toString().toStdString();
}

void store(QSettings* settings, std::string_view key, const std::string& value) {
    if (settings) settings->setValue(settings_key(key), QString::fromStdString(value));
}

}  // namespace

std::vector<tx::TrackAudio> _transcription_track_records(const std::vector<TranscriptionPaneFacts>& panes) {
    std::vector<tx::TrackAudio> records;
    records.reserve(panes.size());
    for (const TranscriptionPaneFacts& pane : panes) {
        tx::TrackAudio track;
        track.label = pane.label;
        if (!pane.has_mode) {
            if (track.label.empty())
                track.label = QCoreApplication::translate("MainWindow", "(no algorithm selected)").toStdString();
            track.note = QCoreApplication::translate("MainWindow", "no algorithm selected").toStdString();
            records.push_back(std::move(track));
            continue;
        }
        track.settings = pane.settings;
        if (!pane.audio.buf) {
            track.note = (pane.audio.pending
                              ? QCoreApplication::translate(
                                    "MainWindow", "still rendering \u2014 wait for the waveform, then press Update")
                              : QCoreApplication::translate("MainWindow", "nothing rendered for this track"))
                             .toStdString();
            records.push_back(std::move(track));
            continue;
        }
        track.audio = pane.audio.buf;  // shared with the render cache, read only
        track.sample_rate = pane.audio.sample_rate.value_or(track.sample_rate);
        if (pane.audio.key) track.identity = _transcription_identity(*pane.audio.key, pane.audio.buf->frames());
        records.push_back(std::move(track));
    }
    return records;
}

nlohmann::json _transcription_identity(const ProcCacheKey& key, std::size_t frames) {
    // GUI thread only. Holds each key seen (a few per edit of a track's settings) for the life of the process.
    static std::unordered_map<ProcCacheKey, long long, ProcCacheKeyHash>* const numbers =
        new std::unordered_map<ProcCacheKey, long long, ProcCacheKeyHash>();
    const auto [it, added] = numbers->try_emplace(key, static_cast<long long>(numbers->size()) + 1);
    return nlohmann::json::array({it->second, frames});
}

std::vector<tx::TrackAudio> _transcription_tracks(const PartLinks& links, const std::string& path) {
    FileWidget* card = links.files->file_widget_for(path);
    if (!card) return {};
    TrackFinder& tracks = *links.tracks;
    std::vector<TranscriptionPaneFacts> panes;
    for (views::TrackPane* pane : card->processor_panes()) {
        TranscriptionPaneFacts facts;
        facts.label = pane->option_combo->display_text(pane->option_combo->currentText()).toStdString();
        facts.has_mode = tracks.pane_has_mode(pane->proc_id);
        if (facts.has_mode) {
            facts.settings = tracks.settings_summary(pane);
            facts.audio = tracks.pane_audio_for(pane->proc_id);
        }
        panes.push_back(std::move(facts));
    }
    return _transcription_track_records(panes);
}

std::optional<std::string> _transcription_carried_reference(const PartLinks& links, const std::string& path) {
    const auto& files = links.files->files();
    const auto it = files.find(path);
    if (it == files.end() || !it->second) return std::nullopt;
    const LoadedFile& record = *it->second;
    if (record.live.load() || record.path.empty()) return std::nullopt;
    std::optional<std::pair<long long, long long>> span;
    if (const std::optional<LabelSection> section = record.active_section())
        span =
            std::make_pair(static_cast<long long>(section->start_sample), static_cast<long long>(section->end_sample));
    return transcript_text(record.path, span, record.sample_rate);
}

void _store_transcription_reference(QSettings* settings, const std::string& text) {
    store(settings, TRANSCRIPTION_REF_KEY_, text);
}

void _store_transcription_model(QSettings* settings, const std::string& name) {
    store(settings, TRANSCRIPTION_MODEL_KEY_, name);
}

void _store_transcription_language(QSettings* settings, const std::string& code) {
    store(settings, TRANSCRIPTION_LANGUAGE_KEY_, code);
}

views::TracksProvider _transcription_tracks_provider(const PartLinks& links, const std::string& path) {
    const QPointer<QWidget> guard(links.window.window);
    return [guard, links = &links, path]() -> std::vector<tx::TrackAudio> {
        return guard ? _transcription_tracks(*links, path) : std::vector<tx::TrackAudio>{};
    };
}

views::TranscriptionWindowArgs _transcription_window_args(const PartLinks& links, const std::string& path) {
    QSettings* settings = links.context->settings;
    const QPointer<QWidget> guard(links.window.window);
    const QPointer<QSettings> store_in(settings);
    views::TranscriptionWindowArgs args;
    args.reference_text = stored(settings, TRANSCRIPTION_REF_KEY_);
    args.on_reference_change = [store_in](const std::string& text) { _store_transcription_reference(store_in, text); };
    args.model_name = stored(settings, TRANSCRIPTION_MODEL_KEY_);
    args.on_model_change = [store_in](const std::string& name) { _store_transcription_model(store_in, name); };
    args.language = stored(settings, TRANSCRIPTION_LANGUAGE_KEY_);
    args.on_language_change = [store_in](const std::string& code) { _store_transcription_language(store_in, code); };
    args.reference_provider = [guard, links = &links, path]() -> std::optional<std::string> {
        return guard ? _transcription_carried_reference(*links, path) : std::nullopt;
    };
    return args;
}

}  // namespace kvr::gui
