#include "mainwindow/main_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <chrono>
#include <cstdlib>
#include <type_traits>

#include "audio/audio_broker.h"
#include "audio/audio_player.h"
#include "audio/live_monitor.h"
#include "audio/monotonic_clock.h"
#include "audio/portaudio_backend.h"
#include "common/diagnostics.h"
#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "common/text_forms.h"
#include "config/vantrel_config.h"
#include "config/version.h"
#include "mainwindow/base/gui_constants.h"
#include "mainwindow/base/gui_constants_internal.h"
#include "mainwindow/base/memory_log.h"
#include "mainwindow/rules/refusal_texts.h"
#include "mainwindow/widgets/drop_targets.h"
#include "registry/kit_registry.h"
#include "registry/plugin_sidecars.h"
#include "shell/i18n.h"
#include "shell/logging_setup.h"
#include "shell/winsparkle.h"
#include "views/selector/cascading_combo.h"

namespace kvr::gui {

static_assert(LiveRecording::DEFAULT_MAX_SEC == MainWindow::RECORDER_MAX_SEC);

namespace {

template <class Part>
std::unique_ptr<Part> make_part(const MainWindowParts::Factory<Part>& factory, MainWindowContext& context) {
    return factory ? factory(context) : std::make_unique<Part>(context);
}

QTimer* make_timer(QObject* owner, int interval_ms, bool single_shot) {
    auto* timer = new QTimer(owner);
    timer->setInterval(interval_ms);
    timer->setSingleShot(single_shot);
    return timer;
}

// Removes settings a former version wrote; a store that fails is left as it is.
void remove_obsolete_keys(QSettings* settings, std::initializer_list<std::string_view> keys) {
    if (!settings) return;
    try {
        for (const std::string_view key : keys) settings->remove(qstr(key));
    } catch (...) {}
}

}  // namespace

bool is_development_channel_(const char* env_channel, const std::string& stored_channel) {
    if (env_channel) {
        const std::string trimmed = text_forms::strip(env_channel);
        if (!trimmed.empty()) return trimmed == "development";
    }
    return stored_channel == "development";
}

MainWindow::MainWindow(MainWindowContext context, MainWindowParts parts)
    : QMainWindow(nullptr), context_(std::move(context)) {
    _provide_services();
    _place_on_screen();
    _make_parts(parts);
    _build_and_attach();
    _start_timers();
    _settle_start();
}

MainWindow::~MainWindow() {
    context_.results->set_waker({});
    plugin_sidecars::set_refusal_listener({});
}

void MainWindow::_provide_services() {
    if (!context_.results) context_.results = std::make_shared<ResultQueue>();
    if (!context_.report_unhandled)
        context_.report_unhandled = [](std::exception_ptr e) {
            logging_setup::report_crash("unhandled exception", e, true);
        };
    if (!context_.resident_set_bytes) context_.resident_set_bytes = [] { return resident_set_bytes(); };
    context_.show_status = [this](const QString& text) { status_line_.show_message(text); };
    context_.show_status_about = [this](std::vector<std::string> subjects, const Wording& text) {
        status_line_.show_message(text, std::move(subjects));
    };
    context_.show_error_status = [this](const Wording& text) { status_line_.show_error(text); };
    context_.show_error_status_about = [this](const std::string& subject, const Wording& text) {
        status_line_.show_error(text, subject);
    };
    context_.withdraw_error_status = [this](const std::string& subject) { status_line_.withdraw(subject); };
    context_.error_status_mark = [this] { return status_line_.mark(); };
    context_.clear_error_status_before = [this](std::uint64_t mark) {
        status_line_.take_off([mark](ErrorLine& line) { return line.clear_before(mark); });
    };
    context_.show_status_for = [this](const QString& text, int ms) { statusBar()->showMessage(text, ms); };
    // A kit file refused on any thread reaches the window through the result queue.
    plugin_sidecars::set_refusal_listener(
        [results = std::weak_ptr<ResultQueue>(context_.results)](const std::filesystem::path& file,
                                                                 const plugin_sidecars::MicArrayError& refusal) {
            if (const auto queue = results.lock())
                queue->put(KitFileRefusedMsg{file.string(), refusal.fault(), refusal.code()});
        });
    context_.reveal_in_os = [this](const QString& path) {
        if (context_.open_with_desktop) return context_.open_with_desktop(path);
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
}

void MainWindow::_place_on_screen() {
    // 1500 x 800, or the primary screen's free area where that is smaller (a 1920 x 1080 screen at 150 % has
    // 1280 x 720 logical pixels), centred on it (the restored size), maximised.
    resize(1500, 800);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        resize(size().boundedTo(screen->availableGeometry().size()));
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::_make_parts(const MainWindowParts& parts) {
    // Registry and render state (the polar index is read once here), device-offer state, the live slot.
    loaded_files_ = make_part(parts.loaded_files, context_);
    tracks_ = make_part(parts.tracks, context_);
    live_recording_ = make_part(parts.live_recording, context_);
    device_selection_ = make_part(parts.device_selection, context_);
    audio::AudioBackend& backend = context_.audio ? *context_.audio : audio::portaudio_backend();
    audio_.player = std::make_unique<audio::AudioPlayer>(backend);
    const audio::MonotonicClock& clock = context_.clock ? *context_.clock : audio::steady_clock();
    audio_.live_monitor = std::make_unique<audio::LiveMonitor>(backend, clock);
    audio_.input_broker = std::make_unique<audio::InputBroker>(backend, clock);
    companion_windows_ = make_part(parts.companion_windows, context_);
    companion_windows_->prune_doa_take_scratch();

    // Release channel: fixed for the run.
    QSettings* settings = context_.settings;
    const std::string stored_channel =
        settings ? settings->value(qstr(UPDATE_CHANNEL_KEY_), QStringLiteral("stable")).toString().toStdString()
                 : std::string("stable");
    dev_channel_ = is_development_channel_(std::getenv("KVR_UPDATE_CHANNEL"), stored_channel);
    vantrel_config::set_stable_only(!dev_channel_);
    auto_normalize_ = settings ? settings->value(qstr(AUTO_NORMALIZE_KEY_), true).toBool() : true;

    // The parts the widgets are wired to (plugins and samples fill the menu bar; nothing is loaded yet).
    plugins_ = make_part(parts.plugins, context_);
    benchmark_data_ = make_part(parts.benchmark_data, context_);
}

void MainWindow::_build_and_attach() {
    _build_ui();
    _fill_part_links();
    loaded_files_->attach(links_);
    tracks_->attach(links_);
    plugins_->attach(links_);
    plugins_->samples().populate_samples_menu(menus_.samples_menu);  // needs the window: its channel and icon palette
    live_recording_->attach(links_);
    companion_windows_->attach(links_);
    tracks_->set_monitor_feed(std::make_shared<MonitorFeed>(audio_.live_monitor.get()));
    device_selection_->attach_widgets(_device_widgets());
    device_selection_->populate_devices();
    device_selection_->populate_input_devices();
}

void MainWindow::_start_timers() {
    timers_.playhead = make_timer(this, 33, false);
    connect(timers_.playhead, &QTimer::timeout, this, [this] { live_recording_->tick_playhead(); });
    timers_.playhead->start();
    timers_.results = make_timer(this, 30, false);
    connect(timers_.results, &QTimer::timeout, this, &MainWindow::drain_results);
    timers_.results->start();
    // A worker's message into an empty queue starts a pass at once: a chunk or a finished load does not wait for
    // the next tick. The timer stays for a pass that ended on its budget with messages left.
    context_.results->set_waker(
        [this] { QMetaObject::invokeMethod(this, &MainWindow::drain_results, Qt::QueuedConnection); });
    timers_.device_change = make_timer(this, 500, true);
    connect(timers_.device_change, &QTimer::timeout, this, [this] { device_selection_->handle_device_change(); });
    device_selection_->attach_window(
        {this, timers_.device_change, [this] { return live_recording_->recording_path().has_value(); },
         [this] { audio_.player->close(); }, [this] { live_recording_->update_add_recorder_btn_state(); }});
    device_selection_->install_device_change_watcher();
    live_recording_->attach_window({[this] { return toolbar_.add_recorder_btn; },
                                    [this] { return device_selection_->selected_capture_device().index.has_value(); }});
    timers_.mem_log = make_timer(this, 60000, false);
    connect(timers_.mem_log, &QTimer::timeout, this, &MainWindow::log_memory_now);
    timers_.mem_log->start();
}

void MainWindow::_settle_start() {
    remove_obsolete_keys(context_.settings, {LEGACY_RECORDER_FAMILY_CONFIG_KEY_});
    remove_obsolete_keys(context_.settings, {"input_device", "input_device_rate"});
    remove_obsolete_keys(context_.settings, {"doa_camera_index"});

    if (!context_.shipped_kits_later) _change_kits_for_start();
    device_selection_->refresh_aec_output_visible();
    remove_obsolete_keys(context_.settings, {SESSION_KEY_});
    remove_obsolete_keys(context_.settings, {TRANSCRIPTION_METRIC_KEY_});
    device_selection_->update_input_status_widget();
    live_recording_->update_add_recorder_btn_state();
}

void MainWindow::_fill_part_links() {
    links_.context = &context_;
    links_.files = loaded_files_.get();
    links_.tracks = tracks_.get();
    links_.renders = tracks_.get();
    links_.playback = tracks_.get();
    links_.live = live_recording_.get();
    links_.devices = device_selection_.get();
    links_.companions = companion_windows_.get();
    links_.plugins = plugins_.get();
    WindowLinks& w = links_.window;
    w.window = this;
    w.player = audio_.player.get();
    w.live_monitor = audio_.live_monitor.get();
    w.input_broker = audio_.input_broker.get();
    w.card_layout = card_area_.files_layout;
    w.card_stack = card_area_.files_stack_host;
    w.input_picker = toolbar_.input_device_combo;
    w.output_picker = toolbar_.device_combo;
    w.aec_picker = toolbar_.aec_device_combo;
    w.chipset_picker = toolbar_.chipset_combo;
    w.auto_normalize_action = menus_.auto_normalize_action;
    w.samples_menu = menus_.samples_menu;
    w.space_shortcut = status_line_.items().space_shortcut;
    w.dev_channel = [this] { return dev_channel_; };
    w.auto_normalize = [this] { return auto_normalize_; };
    w.spectrogram_view = [this] { return toolbar_.spec_btn && toolbar_.spec_btn->isChecked(); };
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (device_selection_)  // native events may arrive while the window is still being built
        device_selection_->on_native_event(std::string_view(eventType.constData(), eventType.size()), message);
    return QMainWindow::nativeEvent(eventType, message, result);
}

void MainWindow::_build_ui() {
    _build_menubar();
    _build_card_area();

    auto* central = new QWidget(this);
    setCentralWidget(central);
    setStyleSheet(qstr(TOOLBAR_QSS));
    auto* central_layout = new QVBoxLayout(central);
    central_layout->setContentsMargins(6, 6, 0, 6);

    _fill_toolbar_host();
    live_recording_->apply_monitor_visibility();
    _attach_toolbar_row();
    central_layout->addWidget(card_area_.files_stack_host, 1);
    status_line_.build(this);
    _connect_shortcuts();
    retranslate_ui();
}

void MainWindow::_build_card_area() {
    // A drop comes from the user: a failure that ends its handling goes to the crash report, never into Qt.
    const auto on_drop = [this](const QStringList& paths) {
        try {
            open_dropped(paths);
        } catch (...) {
            context_.report_unhandled(std::current_exception());
        }
    };
    card_area_.files_host = new ScrollContent();
    connect(card_area_.files_host, &ScrollContent::files_dropped, this, on_drop);
    card_area_.files_layout = new QVBoxLayout(card_area_.files_host);
    card_area_.files_layout->setContentsMargins(6, 6, 6, 6);
    card_area_.files_layout->setSpacing(8);
    card_area_.files_layout->setAlignment(Qt::AlignTop);
    card_area_.files_scroll = new QScrollArea();
    card_area_.files_scroll->setWidget(card_area_.files_host);
    card_area_.files_scroll->setWidgetResizable(true);
    // A card keeps its controls' room (its layout's minimum width): where the window is narrower, as at its
    // minimum width on a scaled screen, the card area scrolls sideways rather than cut the card off.
    card_area_.files_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    card_area_.files_scroll->setFrameShape(QFrame::NoFrame);

    card_area_.empty_hint = new EmptyHintWidget(on_drop);
    card_area_.files_stack_host = new QStackedWidget();
    card_area_.files_stack_host->addWidget(card_area_.empty_hint);
    card_area_.files_stack_host->addWidget(card_area_.files_scroll);
    card_area_.files_stack_host->setCurrentIndex(0);
}

void MainWindow::_connect_shortcuts() {
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    space->setContext(Qt::ApplicationShortcut);
    connect(space, &QShortcut::activated, this, [this] { toggle_play_pause(); });
    status_line_.set_space_shortcut(space);
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    undo->setContext(Qt::ApplicationShortcut);
    connect(undo, &QShortcut::activated, this, [this] { undo_last(); });
    auto* view_settings = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")), this);
    connect(view_settings, &QShortcut::activated, this, [this] { on_view_settings_clicked(); });
}

void MainWindow::retranslate_ui() {
    setWindowTitle(
        placeholders::fill(QCoreApplication::translate("MainWindow", "Kelvarinth Vantrel Interface v{version}"),
                           {{"version", QString::fromLatin1(version::VERSION)}}));
    toolbar_.add_recorder_btn->setText(QCoreApplication::translate("MainWindow", "Live Recording"));
    live_recording_->update_add_recorder_btn_state();
    toolbar_.spec_btn->setText(QCoreApplication::translate("MainWindow", "Spectrogram"));
    toolbar_.spec_btn->setStatusTip(
        QCoreApplication::translate("MainWindow", "Toggle spectrogram view (log frequency, 40 Hz – Nyquist)"));
    if (toolbar_.chipset_label)
        toolbar_.chipset_label->setText(QCoreApplication::translate("MainWindow", "Benchmark Platform:"));
    toolbar_.input_label->setText(QCoreApplication::translate("MainWindow", "Input:"));
    toolbar_.output_label->setText(QCoreApplication::translate("MainWindow", "Output:"));
    if (toolbar_.device_combo)
        toolbar_.device_combo->setPlaceholderText(QCoreApplication::translate("MainWindow", "No output device"));
    toolbar_.aec_output_label->setText(QCoreApplication::translate("MainWindow", "AEC Speaker:"));
    if (toolbar_.aec_device_combo->count() > 0)
        toolbar_.aec_device_combo->setItemText(0, QCoreApplication::translate("MainWindow", "Same as Output"));
    device_selection_->update_input_status_widget();
    device_selection_->update_input_fallback_indicator();
    if (card_area_.empty_hint && card_area_.empty_hint->empty_label_)
        card_area_.empty_hint->empty_label_->setText(
            QCoreApplication::translate("MainWindow", "Drag a .wav or .flac file here\nor click Load Recording"));
    status_line_.retranslate();
}

void MainWindow::on_language_changed(const std::string& lang_code) {
    if (QCoreApplication* app = QCoreApplication::instance()) i18n::set_language(*app, lang_code, context_.settings);
    if (context_.update_set_lang)
        context_.update_set_lang(lang_code);
    else
        winsparkle::set_lang(lang_code);
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        status_line_.show_tip(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (plugins_ && plugins_->worker_run_active()) {
        // A calibration worker runs under a handler further up this stack: the close follows its return.
        plugins_->close_after_worker_run();
        event->ignore();
        return;
    }
    if (context_.closing) context_.closing();
    device_selection_->remove_coreaudio_listener();
    companion_windows_->close_all();
    plugins_->loading().cancel_and_join_folder_load();
    plugins_->samples().cancel_and_join_sample_download();
    tracks_->cancel_and_join_jobs();
    live_recording_->cancel_and_join_capture();
    audio_.player->close();
    audio_.live_monitor->close();
    try {
        audio_.input_broker->close();
    } catch (...) {}
    loaded_files_->cancel_and_join_loaders();
    QMainWindow::closeEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate_menubar();
        retranslate_ui();
        if (tracks_) tracks_->refresh_all_metrics();  // the settings lines, written in the interface language
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::_change_kits_for_start() {
    plugins_->loading().schedule_autoload(this);
    if (dev_channel_) loaded_files_->register_bundled_ziz_unless_taken();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (first_show_done_.value_or(false)) return;
    first_show_done_ = true;
    QTimer::singleShot(0, this, [this] { device_selection_->update_input_status_widget(); });
    QTimer::singleShot(0, this, [this] { companion_windows_->sync_all_live_doa_windows(); });
}

void MainWindow::_dispatch(ResultMessage message) {
    std::visit(
        [this](auto&& m) {
            using M = std::decay_t<decltype(m)>;
            // A render message of any job but its key's current one is late (an abandoned job): dropped.
            if constexpr (std::is_same_v<M, ChunkMsg>) {
                if (tracks_->accepts_job_message(m.cache_key, m.job_id)) {
                    tracks_->adopt_job_output(m.cache_key, std::move(m.output), m.written_into, std::move(m.prepared),
                                              m.written_frames, std::move(m.summary_blocks));
                    tracks_->on_chunk_done(m.cache_key, m.start, m.idx, m.n_chunks, std::move(m.chunk_data), m.is_last);
                }
            } else if constexpr (std::is_same_v<M, DisplayReadyMsg>) {
                tracks_->on_display_ready(m.cache_key, m.job_id, m.token, m.prepared);
                // What the tracks did not keep of the preparation is freed on a worker.
                tracks_->release_buffer(std::move(m.prepared));
            } else if constexpr (std::is_same_v<M, InputErrorMsg>) {
                if (tracks_->accepts_job_message(m.cache_key, m.job_id)) tracks_->on_input_error(m.cache_key, m.msg);
            } else if constexpr (std::is_same_v<M, ProcessingErrorMsg>) {
                if (tracks_->accepts_job_message(m.cache_key, m.job_id))
                    tracks_->on_processing_error(m.cache_key, m.msg, m.error);
            } else if constexpr (std::is_same_v<M, KitFileRefusedMsg>) {
                status_line_.show_error(
                    Wording([file = QString::fromStdString(m.file), fault = m.fault, code = m.code] {
                        return placeholders::fill(
                            QCoreApplication::translate("MainWindow", "The kit file {file} was not used: {reason}"),
                            {{"file", file}, {"reason", mic_array_fault_text(fault, code)}});
                    }));
            } else if constexpr (std::is_same_v<M, SampleTotalMsg> || std::is_same_v<M, SampleProgressMsg> ||
                                 std::is_same_v<M, SampleFinishedMsg>) {
                plugins_->samples().take_report(m);
            } else if (!loaded_files_->from_current_load(m.key, m.load_id)) {
                return;  // posted for a closed entry whose key a new entry holds now
            } else if constexpr (std::is_same_v<M, LoadProgressMsg>) {
                loaded_files_->on_load_progress(m.key, m.samples_so_far);
            } else if constexpr (std::is_same_v<M, ChannelNamesMsg>) {
                loaded_files_->adopt_channel_names(m.key, std::move(m.names));
            } else if constexpr (std::is_same_v<M, LoadDoneMsg>) {
                if (m.buffer) loaded_files_->adopt_loaded_buffer(m.key, std::move(m.buffer));
                if (m.sidecars) loaded_files_->adopt_sidecars(m.key, std::move(m.sidecars));
                loaded_files_->on_load_done(m.key, m.total_samples);
                if (m.device_lost) live_recording_->report_device_lost(m.key);
            } else {
                if (m.error)
                    loaded_files_->on_load_refused(m.key, m.msg, m.error);
                else
                    loaded_files_->on_load_error(m.key, m.msg);
            }
        },
        std::move(message));
}

void MainWindow::drain_results() {
    // A failing handler ends the pass: its message is lost, the rest waits for the next tick. A pass also ends
    // once it has run for DRAIN_BUDGET, so a burst of messages never holds the GUI thread for long: the messages
    // it left stay in order and the next pass is queued for the event loop's next turn (a pass queued from here
    // runs after the events that came meanwhile, not within this turn).
    const auto start = std::chrono::steady_clock::now();
    try {
        tracks_->sweep_render_jobs();
        while (std::optional<ResultMessage> message = context_.results->take()) {
            _dispatch(std::move(*message));
            if (std::chrono::steady_clock::now() - start < DRAIN_BUDGET) continue;
            if (!context_.results->empty())
                QMetaObject::invokeMethod(this, &MainWindow::drain_results, Qt::QueuedConnection);
            break;
        }
    } catch (...) {
        context_.report_unhandled(std::current_exception());
    }
}

void MainWindow::log_memory_now() {
    log_memory_snapshot(
        [this] {
            MemoryCounts counts;
            for (const auto& [key, record] : loaded_files_->files()) {
                if (!record || !record->audio) continue;
                ++counts.files;
                counts.audio_bytes += record->audio->byte_size();
            }
            tracks_->count_render_memory(counts);
            return counts;
        },
        context_.resident_set_bytes);
}

}  // namespace kvr::gui
