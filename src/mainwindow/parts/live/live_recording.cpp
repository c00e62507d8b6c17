// The live-recording part's slot and takes: the Live Recording button, the slot it adds, Record and Stop, the
// first-ten-seconds view of a take.
#include "mainwindow/parts/live/live_recording.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <new>

#include "audio/audio_player.h"
#include "audio/live_mic_monitor.h"
#include "audio/portaudio_backend.h"
#include "common/diagnostics.h"
#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "common/text_forms.h"
#include "common/unicode.h"
#include "mainwindow/base/gui_constants_internal.h"
#include "mainwindow/base/mw_text.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

namespace {}  // namespace

std::string _slug_inline(const std::string& s) {
    std::u32string out;
    for (const char32_t c : unicode::decode_utf8(s)) out.push_back(QChar::isLetterOrNumber(c) ? c : U'_');
    const std::size_t first = out.find_first_not_of(U'_');
    if (first == std::u32string::npos) return "";
    const std::size_t last = out.find_last_not_of(U'_');
    return unicode::encode_utf8(std::u32string_view(out).substr(first, last - first + 1));
}

LiveRecording::LiveRecording(MainWindowContext& context, int max_sec) : recorder_max_sec(max_sec), context_(context) {}

LiveRecording::~LiveRecording() { cancel_and_join_capture(); }

void LiveRecording::cancel_and_join_capture() { capture_.reset(); }

void LiveRecording::_show_status(const QString& text) const {
    if (context_.show_status) context_.show_status(text);
}

void LiveRecording::_show_fault(const std::string& subject, const Wording& text) const {
    if (context_.show_error_status_about)
        context_.show_error_status_about(subject, text);
    else
        _show_status(text.text());
}

void LiveRecording::_clear_faults_for_act() const {
    if (context_.error_status_mark && context_.clear_error_status_before)
        context_.clear_error_status_before(context_.error_status_mark());
}

// ---- The slot

void LiveRecording::update_add_recorder_btn_state() {
    QPushButton* button = early_links_.add_recorder_btn ? early_links_.add_recorder_btn() : nullptr;
    if (!button) return;
    const bool busy = _has_active_recorder();
    const bool detected = early_links_.input_device_selected && early_links_.input_device_selected();
    button->setEnabled(detected && !busy);
    if (busy) {
        button->setStatusTip(
            MwText::tr("One Live Recording at a time \u2014 close the current one (its \u00d7) to add another."));
    } else if (!detected) {
        button->setStatusTip(
            MwText::tr("No input device available. Connect an input device \u2014 it appears in the Input dropdown "
                       "automatically."));
    } else {
        button->setStatusTip(MwText::tr("Add a Live Recording. Choose its Vantrel, then click Record."));
    }
}

bool LiveRecording::_has_active_recorder() const {
    if (!links_) return false;
    for (FileWidget* card : links_->files->cards())
        if (card && card->file_path.startsWith(QString::fromLatin1(LIVE_KEY_PREFIX))) return true;
    return false;
}

void LiveRecording::on_add_recorder_clicked() {
    if (!links_) return;
    if (_has_active_recorder()) {
        _show_status(
            MwText::tr("There is already a Live Recording \u2014 close it (its \u00d7) before adding another."));
        return;
    }
    if (!links_->devices->selected_capture_device().index) {
        _show_status(MwText::tr("No input device selected. Pick one from the Input dropdown."));
        update_add_recorder_btn_state();
        return;
    }
    OpenFiles& files = *links_->files;
    std::vector<std::string> keys;
    for (const auto& [key, record] : files.files()) keys.push_back(key);
    for (const std::string& key : keys) files.on_file_remove_requested(key);
    _add_recorder_slot(true);
}

void LiveRecording::_wire_recorder_card(FileWidget* card) {
    // The card's buttons come from the user: a failing handler goes to the crash report, never into Qt.
    const auto guarded = [this](auto slot) {
        return [this, slot](const QString& key) {
            try {
                slot(key.toStdString());
            } catch (...) {
                if (context_.report_unhandled) context_.report_unhandled(std::current_exception());
            }
        };
    };
    QObject::connect(card, &FileWidget::record_clicked, card,
                     guarded([this](const std::string& key) { _on_recorder_record_clicked(key); }));
    QObject::connect(card, &FileWidget::export_wav_clicked, card,
                     guarded([this](const std::string& key) { _on_recorder_export_clicked(key); }));
}

void LiveRecording::_add_recorder_slot(bool preload_defaults) {
    if (!links_) return;
    OpenFiles& files = *links_->files;
    TrackFinder& tracks = *links_->tracks;
    int n = 1;
    for (FileWidget* card : files.cards())
        if (card && card->file_path.startsWith(QString::fromLatin1(LIVE_KEY_PREFIX))) ++n;
    // The card's name in the interface language; its key stays the same in every language.
    const std::string name = placeholders::fill(MwText::tr("Recording {n}"), {{"n", QString::number(n)}}).toStdString();
    const std::string key = files.new_file_key(std::string(LIVE_KEY_PREFIX) + "Recording " + std::to_string(n));

    const SelectedCaptureDevice device = links_->devices->selected_capture_device();
    LoadedFilePtr lf = LoadedFile::make(key, name, device.rate, device.channels,
                                        std::make_shared<AudioBuffer>(0, device.channels), key);
    files.register_record(key, lf);

    const std::vector<std::string> labels = tracks.hw_labels_for();
    const std::vector<bool> enabled = tracks.gating().recorder_hw_enabled(labels, tracks.device_facts());
    std::vector<std::string> selectable;
    for (std::size_t i = 0; i < labels.size() && i < enabled.size(); ++i)
        if (enabled[i]) selectable.push_back(labels[i]);
    const auto listed = [&selectable](const std::string& label) {
        return std::find(selectable.begin(), selectable.end(), label) != selectable.end();
    };
    std::string saved_kit;
    if (context_.settings)
        saved_kit = context_.settings
                        ->value(QString::fromLatin1(LAST_RECORDER_KIT_KEY_.data(),
                                                    static_cast<qsizetype>(LAST_RECORDER_KIT_KEY_.size())),
                                QString())
                        .toString()
                        .toStdString();
    std::optional<std::string> initial;
    if (!saved_kit.empty() && listed(saved_kit))
        initial = saved_kit;
    else if (listed("Corvane"))
        initial = "Corvane";
    else if (!selectable.empty())
        initial = selectable.front();

    FileWidget* fw = files.create_file_widget(key, lf, false, true);
    _wire_recorder_card(fw);
    if (initial) fw->set_selected_hardware(qstr(*initial));
    tracks.sync_hw_for_file(key);
    if (preload_defaults && initial) tracks.apply_recorder_config_for_family(fw, *initial);
    refresh_echo_ref_pane(fw);
    links_->devices->update_input_status_widget();
    update_add_recorder_btn_state();
    _update_record_btns_enabled();
    _show_status(placeholders::fill(MwText::tr("{basename}: pick hardware then click \u25cf Record."),
                                    {{"basename", qstr(name)}}));
}

// ---- Takes

void LiveRecording::_on_recorder_record_clicked(const std::string& path) {
    if (!links_) return;
    if (recording_path_ == path) {
        _stop_recording();
        return;
    }
    audio::AudioPlayer& player = *links_->window.player;
    if (player.is_playing()) {
        _show_status(MwText::tr("Stop playback before recording."));
        return;
    }
    if (recording_path_) {
        _show_status(MwText::tr("Another recorder is already capturing \u2014 stop it first."));
        return;
    }
    OpenFiles& files = *links_->files;
    const auto found = files.files().find(path);
    const LoadedFilePtr lf = found == files.files().end() ? nullptr : found->second;
    FileWidget* fw = files.file_widget_for(path);
    if (!lf || !fw) return;

    CaptureDevices& devices = *links_->devices;
    const SelectedCaptureDevice device = devices.selected_capture_device();
    const int sr = device.rate;
    const std::string hw_label = fw->selected_hardware().toStdString();
    const int n_channels = device.channels;
    const std::int64_t n_total = static_cast<std::int64_t>(recorder_max_sec) * sr;
    AudioBufferPtr buffer;
    try {
        buffer = std::make_shared<AudioBuffer>(n_total, n_channels);
    } catch (const std::bad_alloc&) {
        _show_status(placeholders::fill(
            MwText::tr("Couldn't allocate {n_total} \u00d7 {n_channels} float32 \u2014 reduce RECORDER_MAX_SEC."),
            {{"n_total", QString::number(n_total)}, {"n_channels", QString::number(n_channels)}}));
        return;
    }
    const std::optional<int> device_idx = device.index;
    const QString device_name = device.name.empty() ? MwText::tr("input device") : qstr(device.name);
    devices.update_input_status_widget();
    if (!device_idx) {
        _show_status(MwText::tr("No input device selected. Pick one from the Input dropdown, then try again."));
        return;
    }

    // A new take: what the line said about the last one (a kept take this one replaces) and earlier failures give
    // way to this take's own messages.
    _clear_faults_for_act();
    // The previous take's capture has posted its final message; its thread is joined before the record is reset.
    capture_.reset();
    lf->audio = buffer;
    lf->n_channels = n_channels;
    lf->sample_rate = sr;
    lf->publish_loaded(0);
    lf->loading = true;
    lf->live = true;
    lf->capture_is_torvu = device.is_torvu;
    lf->capture_t0 = std::nullopt;
    lf->cancel = false;
    _snapshot_take_echo_ref(*lf, fw, sr);
    refresh_echo_ref_pane(fw);

    const std::string slug = _slug_inline(hw_label);
    const QDateTime now = local_now ? local_now() : QDateTime::currentDateTime();
    const std::string take_name = (slug.empty() ? MwText::tr("Recording").toStdString() : slug) + "_" +
                                  now.toString(QStringLiteral("yyyy-MM-dd_HHmmss")).toStdString();
    lf->basename = take_name;
    fw->set_basename(qstr(take_name));

    recording_path_ = path;
    fw->set_recorder_state("recording");
    _update_record_btns_enabled();
    TrackFinder& tracks = *links_->tracks;
    RenderControl& renders = *links_->renders;
    TrackPlayback& playback = *links_->playback;
    playback.clear_resume_after_render();
    if (player.is_playing()) player.pause();

    renders.cancel_renders([&path](const ProcCacheKey& k) { return k.path == path; });
    renders.proc_cache_drop_by([&path](const ProcCacheKey& k) { return k.path == path; });
    update_monitor_btn_enabled_states();
    for (views::TrackPane* pane : fw->processor_panes()) {
        tracks.forget_proc_xlimits(pane->proc_id);
        tracks.refresh_proc(pane->proc_id);
    }
    QTimer::singleShot(0, window_widget(), [this, path] { reassert_live_initial_range(path); });

    _show_status(placeholders::fill(
        MwText::tr("Recording {basename} ({n_channels} ch @ {khz:g} kHz, max {max_sec}s) from {device_name}\u2026"),
        {{"basename", qstr(take_name)},
         {"n_channels", QString::number(n_channels)},
         {"khz:g", qstr(text_forms::format_g(sr / 1000.0))},
         {"max_sec", QString::number(recorder_max_sec)},
         {"device_name", device_name}}));

    audio::AudioBackend& backend = context_.audio ? *context_.audio : audio::portaudio_backend();
    try {
        capture_ = std::make_unique<TakeCapture>(lf, *links_->window.input_broker, &backend, context_.results,
                                                 *device_idx, n_channels, sr);
    } catch (const std::exception& e) {
        // No capture thread: the take fails the ordinary way.
        context_.results->put(LoadErrorMsg{path, e.what(), lf->load_id});
    }
    _arm_echo_ref_playback(path, lf);
    Companions& companions = *links_->companions;
    companions.arm_doa_video_capture(path, lf, sr);
    companions.raise_doa_window(path);
}

void LiveRecording::_stop_recording() {
    if (!recording_path_ || !links_) return;
    const auto& files = links_->files->files();
    const auto found = files.find(*recording_path_);
    if (found != files.end() && found->second) found->second->cancel = true;
}

void LiveRecording::report_device_lost(const std::string& path) {
    if (!links_) return;
    const auto& files = links_->files->files();
    const auto found = files.find(path);
    if (found == files.end() || !found->second) return;
    const LoadedFile& lf = *found->second;
    const double seconds = lf.sample_rate > 0 ? static_cast<double>(lf.frames()) / lf.sample_rate : 0.0;
    diagnostic("[recorder] " + lf.basename + ": the take ended after " + text_forms::format_fixed(seconds, 1) +
               " s: the input device stopped delivering audio; what was captured is kept");
    // Held on the error line until the user acts or the take is replaced or closed, said again after a language
    // change: the tracks' renders of the kept take report themselves in the message area.
    _show_fault(path, Wording([seconds] { return device_lost_text(seconds); }));
}

void LiveRecording::reassert_live_initial_range(const std::string& path) {
    if (!links_) return;
    OpenFiles& files = *links_->files;
    const auto found = files.files().find(path);
    FileWidget* fw = files.file_widget_for(path);
    if (found == files.files().end() || !found->second || !fw || !found->second->live.load()) return;
    const LoadedFile& lf = *found->second;
    const double duration =
        std::max(lf.sample_rate > 0 ? static_cast<double>(lf.frames()) / lf.sample_rate : 0.0, 0.001);
    const double initial = std::min(10.0, duration);
    for (views::TrackPane* pane : fw->processor_panes()) pane->set_initial_x_range(0.0, initial);
}

}  // namespace kvr::gui
