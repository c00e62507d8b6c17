// The Echo Reference track of the cards: what it shows and plays, loading and clearing the live slot's AEC
// Speaker Playback, playing the track on a click, and the AEC sample clips of the sample library. GUI thread.
#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>

#include <algorithm>
#include <system_error>

#include "audio/audio_player.h"
#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "dsp/resampler.h"
#include "mainwindow/base/gui_constants.h"
#include "mainwindow/base/mw_text.h"
#include "mainwindow/parts/live/live_recording.h"
#include "mainwindow/rules/refusal_texts.h"
#include "mainwindow/widgets/file_widget.h"
#include "pipeline/loopback_routing.h"
#include "pipeline/recording_reader.h"
#include "registry/kit_registry.h"
#include "views/panes/echo_reference_pane.h"

namespace kvr::gui {

namespace fs = std::filesystem;
namespace sl = sample_library;

namespace {

constexpr int LOADED_MS = 8000;

// The last path component with its content token removed.
std::string display_name(const std::string& path) { return sl::strip_hash_token(fs::path(path).filename().string()); }

// A whole file mixed to mono (the mean of the channels of each frame), and its rate, through the recording
// reader: read in chunks to its real end, so memory follows what the file holds and never what its header
// claims, and a file holding less than its header declares is refused. Throws RecordingReadError.
std::pair<std::vector<float>, int> read_mono(const std::string& path) {
    constexpr std::int64_t CHUNK_FRAMES = 65536;
    recording_reader::RecordingStream stream(path);
    const auto channels = static_cast<std::size_t>(stream.channels());
    std::vector<float> chunk(static_cast<std::size_t>(CHUNK_FRAMES) * channels);
    std::vector<float> mono;
    for (;;) {
        const std::int64_t got = stream.read(chunk.data(), CHUNK_FRAMES);
        if (got == 0) break;
        const std::size_t first = mono.size();
        mono.resize(first + static_cast<std::size_t>(got));
        for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i) {
            float sum = 0.0f;
            for (std::size_t c = 0; c < channels; ++c) sum += chunk[i * channels + c];
            mono[first + i] = sum / static_cast<float>(channels);
        }
    }
    stream.finish();
    return {std::move(mono), stream.sr()};
}

}  // namespace

kit_registry::Registry& LiveRecording::_registry() const {
    return context_.registry ? *context_.registry : kit_registry::registry();
}

void LiveRecording::_show_status_for(const QString& text, int ms) const {
    if (links_ && context_.show_status_for)
        context_.show_status_for(text, ms);
    else
        _show_status(text);
}

// ---- What the track shows

LiveRecording::EchoTrackAudio LiveRecording::_echo_ref_track_audio(FileWidget* card, const LoadedFile& lf) const {
    if (!card) return {};
    if (card->is_recorder_) {
        const bool made_with_current = lf.frames() > 0 && lf.take_echo_ref && lf.take_echo_ref_path &&
                                       lf.echo_ref_path && *lf.take_echo_ref_path == *lf.echo_ref_path;
        if (made_with_current) {
            const std::int64_t n = lf.live.load() ? static_cast<std::int64_t>(lf.take_echo_ref->size()) : lf.frames();
            return {std::make_shared<const std::vector<float>>(lf.take_echo_ref_slice(0, n)), lf.sample_rate};
        }
        if (lf.echo_ref_source) return {lf.echo_ref_source, lf.echo_ref_source_sr};
        return {};
    }
    const std::vector<int> columns =
        processors::loopback_wav_columns(_registry(), card->selected_hardware().toStdString());
    if (columns.empty()) return {};
    const dsp::AudioView view = lf.section_audio();
    const int column = columns.front();
    if (view.one_d || column < 0 || static_cast<std::size_t>(column) >= view.channels) return {};
    auto mono = std::make_shared<std::vector<float>>(view.frames);
    for (std::size_t i = 0; i < view.frames; ++i) (*mono)[i] = view.at(i, static_cast<std::size_t>(column));
    return {std::move(mono), lf.sample_rate};
}

void LiveRecording::refresh_echo_ref_pane(FileWidget* card) {
    if (!links_) return;
    links_->devices->refresh_aec_output_visible();
    if (!card) return;
    views::EchoReferencePane* pane = card->echo_ref_pane;
    const auto& files = links_->files->files();
    const auto found = files.find(card->file_path.toStdString());
    const LoadedFilePtr lf = found == files.end() ? nullptr : found->second;
    const bool show = lf && processors::family_has_loopback(_registry(), card->selected_hardware().toStdString());
    const bool was = pane->isVisibleTo(card);
    pane->setVisible(show);
    if (show) {
        if (card->is_recorder_) {
            if (lf->echo_ref_path)
                pane->set_reference_name(qstr(display_name(*lf->echo_ref_path)), qstr(*lf->echo_ref_path));
            else
                pane->set_reference_name(std::nullopt);
        } else {
            const auto columns = processors::loopback_wav_columns(_registry(), card->selected_hardware().toStdString());
            if (columns.empty())
                pane->set_reference_name(std::nullopt);
            else
                pane->set_reference_name(
                    placeholders::fill(MwText::tr("channel {n}"), {{"n", QString::number(columns.front() + 1)}}));
        }
        const EchoTrackAudio track = _echo_ref_track_audio(card, *lf);
        if (!track.mono && !card->is_recorder_ && !lf->loading.load() && lf->frames() > 0) {
            pane->show_missing();
        } else {
            pane->set_audio(
                track.mono ? std::optional<views::PlotAudio>(views::PlotAudio::mono(track.mono)) : std::nullopt,
                track.sample_rate);
        }
        if (track.mono && !track.mono->empty() && track.sample_rate > 0) {
            double d = std::max(static_cast<double>(track.mono->size()) / track.sample_rate, 0.001);
            if (lf->frames() > 0 && lf->sample_rate > 0)
                d = std::max(d, static_cast<double>(lf->frames()) / lf->sample_rate);
            pane->set_x_limits(0.0, d);
        }
        pane->set_live_follow(lf->live.load());
        pane->set_lock_line(lock_time_);
        pane->set_view_mode(links_->window.spectrogram_view() ? QStringLiteral("spectrogram")
                                                              : QStringLiteral("waveform"));
    }
    if (show != was) {
        links_->tracks->update_x_links();
        links_->files->restretch_files();
    }
}

// ---- Loading and clearing the live slot's reference

void LiveRecording::on_echo_ref_load_clicked(const std::string& path) {
    if (!links_) return;
    OpenFiles& files = *links_->files;
    const auto found = files.files().find(path);
    if (found == files.files().end() || !found->second || !files.file_widget_for(path)) return;
    if (recording_path_ == path) return;
    const LoadedFile& lf = *found->second;
    QString start;
    if (lf.echo_ref_path && QFileInfo(qstr(*lf.echo_ref_path)).isFile())
        start = QFileInfo(qstr(*lf.echo_ref_path)).absolutePath();
    const QString caption = MwText::tr("Choose the AEC Speaker Playback");
    const QString filter = MwText::tr("Audio files (*.wav *.flac);;All files (*)");
    const QString chosen = get_open_file_name ? get_open_file_name(window_widget(), caption, start, filter)
                                              : QFileDialog::getOpenFileName(window_widget(), caption, start, filter);
    if (chosen.isEmpty()) return;
    _set_echo_reference(path, chosen.toStdString());
}

bool LiveRecording::_set_echo_reference(const std::string& path, const std::string& ref_path) {
    if (!links_) return false;
    OpenFiles& files = *links_->files;
    const auto found = files.files().find(path);
    FileWidget* card = files.file_widget_for(path);
    if (found == files.files().end() || !found->second || !card) return false;
    std::vector<float> mono;
    int rate = 0;
    try {
        std::tie(mono, rate) = read_mono(ref_path);
        if (rate != 16000 && rate != 32000 && rate != 48000) {
            dsp::AudioBlock resampled = resampler::resample_oneshot(dsp::AudioView::mono(mono), rate, 48000);
            mono = std::move(resampled.data);
            rate = 48000;
        }
    } catch (const std::exception& e) {
        diagnostic("[aec-ref] " + ref_path + " not read: " + failure_text(e));
        _show_fault(path, placeholders::fill(MwText::tr("Couldn't read the AEC Speaker Playback: {error}"),
                                             {{"error", refusal_text(e, qstr(display_name(ref_path)))}}));
        return false;
    }
    LoadedFile& lf = *found->second;
    lf.echo_ref_path = ref_path;
    lf.echo_ref_source = std::make_shared<const std::vector<float>>(std::move(mono));
    lf.echo_ref_source_sr = rate;
    refresh_echo_ref_pane(card);
    _show_status_for(placeholders::fill(MwText::tr("AEC Speaker Playback {name} loaded: it plays when you record."),
                                        {{"name", qstr(display_name(ref_path))}}),
                     LOADED_MS);
    return true;
}

void LiveRecording::on_echo_ref_clear_clicked(const std::string& path) {
    if (!links_) return;
    OpenFiles& files = *links_->files;
    const auto found = files.files().find(path);
    FileWidget* card = files.file_widget_for(path);
    if (found == files.files().end() || !found->second || !card || recording_path_ == path) return;
    LoadedFile& lf = *found->second;
    lf.echo_ref_path.reset();
    lf.echo_ref_source.reset();
    lf.echo_ref_source_sr = 0;
    refresh_echo_ref_pane(card);
}

// ---- Playing the track

void LiveRecording::on_echo_ref_pane_clicked(const std::string& path, double seconds) {
    if (!links_) return;
    if (recording_path_) {
        _show_status(MwText::tr("Playback is unavailable while recording \u2014 stop the recorder first."));
        return;
    }
    OpenFiles& files = *links_->files;
    const auto found = files.files().find(path);
    FileWidget* card = files.file_widget_for(path);
    if (found == files.files().end() || !found->second || !card || found->second->loading.load()) return;
    const LoadedFile& lf = *found->second;
    const EchoTrackAudio track = _echo_ref_track_audio(card, lf);
    if (!track.mono || track.mono->empty()) return;
    const double t = lock_time_.value_or(seconds);
    auto block = std::make_shared<dsp::AudioBlock>();
    block->data = *track.mono;
    block->channels = 1;
    block->one_d = true;
    audio::AudioPlayer& player = *links_->window.player;
    _clear_faults_for_act();
    player.load_mono(std::move(block), track.sample_rate);
    player.seek(std::max(0.0, t));
    if (_refuse_without_output(player, path)) return;
    views::EchoReferencePane* pane = card->echo_ref_pane;
    TrackPlayback& playback = *links_->playback;
    playback.start_playing(pane->proc_id);
    for (FileWidget* fw : files.cards())
        if (fw)
            for (views::PlotPane* p : fw->display_panes()) p->set_active(p->proc_id == pane->proc_id);
    pane->set_playhead(std::max(0.0, t));
    player.play();
    _show_status(placeholders::fill(MwText::tr("{basename}: {source}  \u25b6  from {time_seconds:.3f} s"),
                                    {{"basename", qstr(lf.basename)},
                                     {"source", MwText::tr("AEC Speaker Playback")},
                                     {"time_seconds:.3f", placeholders::number(t, 3)}}));
}

views::EchoReferencePane* LiveRecording::_find_echo_ref_pane(int proc_id) {
    if (!links_) return nullptr;
    for (FileWidget* card : links_->files->cards())
        if (card && card->echo_ref_pane && card->echo_ref_pane->proc_id == proc_id) return card->echo_ref_pane;
    return nullptr;
}

// ---- AEC sample clips

std::map<std::string, LiveRecording::AecClip> LiveRecording::_aec_sample_choices() const {
    std::map<std::string, AecClip> clips;
    const fs::path cache = sl::cache_dir();
    const sl::CacheIndex index = sl::load_index(cache);
    const std::string prefix(sl::AEC_PLAYBACK_PREFIX);
    if (!links_) return clips;
    PluginServices& samples = *links_->plugins;
    for (const auto& [key, entry] : samples.sample_manifest()) {
        if (!key.starts_with(prefix)) continue;
        const std::string rel = sl::cache_rel_path(key);
        const std::string name = fs::path(rel).filename().string();
        if (!is_recording_name(name)) continue;
        AecClip clip;
        if (sl::is_cached(entry, cache, index)) clip.local = cache / rel;
        clip.remote = entry;
        clips[stem_of(name)] = std::move(clip);
    }
    if (const auto mirror = samples.samples_dir()) {
        const fs::path folder = *mirror / prefix.substr(0, prefix.size() - 1);
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            std::error_code kind_ec;
            if (!it->is_regular_file(kind_ec)) continue;
            const std::string name = it->path().filename().string();
            const std::string clean = sl::strip_hash_token(name);
            if (clean == name || !is_recording_name(clean)) continue;
            AecClip& clip = clips[stem_of(clean)];
            clip.local = folder / it->path().filename();
        }
    }
    return clips;
}

void LiveRecording::populate_aec_sample_menu(const std::string& path) {
    if (!links_) return;
    FileWidget* card = links_->files->file_widget_for(path);
    if (!card || !card->echo_ref_pane || !card->echo_ref_pane->sample_menu) return;
    QMenu* menu = card->echo_ref_pane->sample_menu;
    menu->clear();
    const auto clips = _aec_sample_choices();
    if (clips.empty()) {
        QAction* none = menu->addAction(MwText::tr("(no sample audio available)"));
        none->setEnabled(false);
        return;
    }
    for (const auto& [label, clip] : clips) {
        QAction* action = menu->addAction(qstr(label));
        if (!clip.local) action->setIcon(links_->plugins->sample_download_icon());
        QObject::connect(action, &QAction::triggered, action, [this, path, label = label](bool) {
            try {
                _on_aec_sample_clicked(path, label);
            } catch (...) {
                if (context_.report_unhandled) context_.report_unhandled(std::current_exception());
            }
        });
    }
}

void LiveRecording::_on_aec_sample_clicked(const std::string& path, const std::string& label) {
    if (!links_ || recording_path_ == path) return;
    const auto clips = _aec_sample_choices();
    const auto found = clips.find(label);
    if (found == clips.end()) return;
    const AecClip& clip = found->second;
    if (clip.local) {
        _set_echo_reference(path, clip.local->string());
        return;
    }
    if (!clip.remote) return;
    const std::string target = (sl::cache_dir() / sl::cache_rel_path(clip.remote->path())).string();
    links_->plugins->start_sample_download({*clip.remote}, [this, path, target] { _set_echo_reference(path, target); });
}

}  // namespace kvr::gui
