#include "mainwindow/main_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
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
#include "common/text_forms.h"
#include "config/vantrel_config.h"
#include "config/version.h"
#include "mainwindow/base/gui_constants.h"
#include "mainwindow/base/gui_constants_internal.h"
#include "mainwindow/base/memory_log.h"
#include "mainwindow/widgets/drop_targets.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "registry/plugin_sidecars.h"
#include "shell/i18n.h"
#include "shell/logging_setup.h"
#include "shell/winsparkle.h"
#include "views/selector/cascading_combo.h"

namespace kvr::gui {

static_assert(LiveRecording::DEFAULT_MAX_SEC == MainWindow::RECORDER_MAX_SEC);

namespace {

QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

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
    if (!context_.results) context_.results = std::make_shared<ResultQueue>();
    if (!context_.report_unhandled)
        context_.report_unhandled = [](std::exception_ptr e) {
            logging_setup::report_crash("unhandled exception", e, true);
        };
    if (!context_.resident_set_bytes) context_.resident_set_bytes = [] { return resident_set_bytes(); };
    context_.show_status = [this](const QString& text) { statusBar()->showMessage(text); };
    context_.show_error_status = [this](const QString& text) { _show_error_status(text); };
    context_.show_error_status_about = [this](const std::string& subject, const QString& text) {
        _show_error_status(text, subject);
    };
    context_.withdraw_error_status = [this](const std::string& subject) {
        _take_off_error_line([&](ErrorLine& line) { return line.withdraw(subject); });
    };
    context_.error_status_mark = [this] { return error_line_.mark(); };
    context_.clear_error_status_before = [this](std::uint64_t mark) {
        _take_off_error_line([mark](ErrorLine& line) { return line.clear_before(mark); });
    };
    context_.show_status_for = [this](const QString& text, int ms) { statusBar()->showMessage(text, ms); };
    // A kit file refused on any thread reaches the window through the result queue.
    plugin_sidecars::set_refusal_listener([results = std::weak_ptr<ResultQueue>(context_.results)](
                                              const std::filesystem::path& file, const std::string& reason) {
        if (const auto queue = results.lock()) queue->put(KitFileRefusedMsg{file.string(), reason});
    });
    context_.reveal_in_os = [this](const QString& path) {
        if (context_.open_with_desktop) return context_.open_with_desktop(path);
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };

    // Geometry: 1500 x 800, or the primary screen's free area where that is smaller (a 1920 x 1080 screen at
    // 150 % has 1280 x 720 logical pixels), centred on it (the restored size), maximised.
    resize(1500, 800);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        resize(size().boundedTo(screen->availableGeometry().size()));
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    setWindowState(windowState() | Qt::WindowMaximized);

    // Registry and render state (the polar index is read once here), device-offer state, the live slot.
    loaded_files_ = make_part(parts.loaded_files, context_);
    tracks_ = make_part(parts.tracks, context_);
    live_recording_ = make_part(parts.live_recording, context_);
    device_selection_ = make_part(parts.device_selection, context_);
    audio::AudioBackend& backend = context_.audio ? *context_.audio : audio::portaudio_backend();
    player = std::make_unique<audio::AudioPlayer>(backend);
    const audio::MonotonicClock& clock = context_.clock ? *context_.clock : audio::steady_clock();
    live_monitor = std::make_unique<audio::LiveMonitor>(backend, clock);
    _input_broker = std::make_unique<audio::InputBroker>(backend, clock);
    companion_windows_ = make_part(parts.companion_windows, context_);
    companion_windows_->_prune_doa_take_scratch();

    // Release channel: fixed for the run.
    QSettings* settings = context_.settings;
    const std::string stored_channel =
        settings ? settings->value(qstr(UPDATE_CHANNEL_KEY_), QStringLiteral("stable")).toString().toStdString()
                 : std::string("stable");
    _is_dev_channel = is_development_channel_(std::getenv("KVR_UPDATE_CHANNEL"), stored_channel);
    vantrel_config::set_stable_only(!_is_dev_channel);
    _auto_normalize = settings ? settings->value(qstr(AUTO_NORMALIZE_KEY_), true).toBool() : true;

    // The parts the widgets are wired to (plugins and samples fill the menu bar; nothing is loaded yet).
    plugins_ = make_part(parts.plugins, context_);
    benchmark_data_ = make_part(parts.benchmark_data, context_);
    _build_ui();
    _fill_part_links();
    loaded_files_->attach(links_);
    tracks_->attach(links_);
    plugins_->attach(links_);
    plugins_->samples()._populate_samples_menu(menus_.samples_menu);  // needs the window: its channel and icon palette
    live_recording_->attach(links_);
    companion_windows_->attach(links_);
    tracks_->set_monitor_feed(std::make_shared<MonitorFeed>(live_monitor.get()));
    device_selection_->attach_widgets(_device_widgets());
    device_selection_->_populate_devices();
    device_selection_->_populate_input_devices();

    playhead_timer = make_timer(this, 33, false);
    connect(playhead_timer, &QTimer::timeout, this, [this] { live_recording_->_tick_playhead(); });
    playhead_timer->start();
    result_timer = make_timer(this, 30, false);
    connect(result_timer, &QTimer::timeout, this, &MainWindow::_drain_results);
    result_timer->start();
    // A worker's message into an empty queue starts a pass at once: a chunk or a finished load does not wait for
    // the next tick. The timer stays for a pass that ended on its budget with messages left.
    context_.results->set_waker(
        [this] { QMetaObject::invokeMethod(this, &MainWindow::_drain_results, Qt::QueuedConnection); });
    _device_change_timer = make_timer(this, 500, true);
    connect(_device_change_timer, &QTimer::timeout, this, [this] { device_selection_->_handle_device_change(); });
    device_selection_->attach_window(
        {this, _device_change_timer, [this] { return live_recording_->recording_path().has_value(); },
         [this] { player->close(); }, [this] { live_recording_->update_add_recorder_btn_state(); }});
    device_selection_->_install_device_change_watcher();
    live_recording_->attach_window({[this] { return toolbar_.add_recorder_btn; },
                                    [this] { return device_selection_->selected_capture_device().index.has_value(); }});
    _mem_log_timer = make_timer(this, 60000, false);
    connect(_mem_log_timer, &QTimer::timeout, this, &MainWindow::_log_memory_snapshot);
    _mem_log_timer->start();

    _remove_obsolete_keys({LEGACY_RECORDER_FAMILY_CONFIG_KEY_});
    _remove_obsolete_keys({"input_device", "input_device_rate"});
    _remove_obsolete_keys({"doa_camera_index"});

    if (!context_.shipped_kits_later) _change_kits_for_start();
    device_selection_->refresh_aec_output_visible();
    _remove_obsolete_keys({SESSION_KEY_});
    _remove_obsolete_keys({TRANSCRIPTION_METRIC_KEY_});
    device_selection_->update_input_status_widget();
    live_recording_->update_add_recorder_btn_state();
}

MainWindow::~MainWindow() {
    context_.results->set_waker({});
    plugin_sidecars::set_refusal_listener({});
    // The sample worker reports to this window: it is stopped before anything of the window goes.
    if (plugins_) plugins_->samples().cancel_and_join_sample_download();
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
    w.player = player.get();
    w.live_monitor = live_monitor.get();
    w.input_broker = _input_broker.get();
    w.card_layout = card_area_.files_layout;
    w.card_stack = card_area_.files_stack_host;
    w.input_picker = toolbar_.input_device_combo;
    w.output_picker = toolbar_.device_combo;
    w.aec_picker = toolbar_.aec_device_combo;
    w.chipset_picker = toolbar_.chipset_combo;
    w.auto_normalize_action = menus_.auto_normalize_action;
    w.samples_menu = menus_.samples_menu;
    w.space_shortcut = status_bar_.space_shortcut;
    w.dev_channel = [this] { return _is_dev_channel; };
    w.auto_normalize = [this] { return _auto_normalize; };
    w.spectrogram_view = [this] { return toolbar_.spec_btn && toolbar_.spec_btn->isChecked(); };
    // From the sample worker's thread: each report is emitted on this window's thread by the next drain pass.
    w.sample_dl_total = [this](int total) { _post_sample_report([this, total] { Q_EMIT _sample_dl_total(total); }); };
    w.sample_dl_progress = [this](qint64 received) {
        _post_sample_report([this, received] { Q_EMIT _sample_dl_progress(received); });
    };
    w.sample_dl_finished = [this](QVariant outcome) {
        _post_sample_report([this, outcome = std::move(outcome)] { Q_EMIT _sample_dl_finished(outcome); });
    };
}

DeviceWidgets MainWindow::_device_widgets() {
    DeviceWidgets w;
    w.window = this;
    w.input_combo = toolbar_.input_device_combo;
    w.input_status = toolbar_.input_status_label;
    w.input_fallback = toolbar_.input_fallback_label;
    w.output_combo = toolbar_.device_combo;
    w.output_warn = toolbar_.device_warn;
    w.aec_label = toolbar_.aec_output_label;
    w.aec_combo = toolbar_.aec_device_combo;
    w.capture_open = [this] { return _input_broker->is_open(); };
    w.recording_path = [this] { return live_recording_->recording_path(); };
    w.set_output_device = [this](std::optional<int> device) {
        player->set_device(device);
        live_monitor->set_device(device);
    };
    w.player_device = [this] { return player->device(); };
    auto cards = [this] {
        std::vector<FileWidget*> out;
        for (QWidget* widget : loaded_files_->cards())
            if (auto* card = qobject_cast<FileWidget*>(widget)) out.push_back(card);
        return out;
    };
    w.card_keys = [cards] {
        std::vector<std::string> keys;
        for (FileWidget* card : cards()) keys.push_back(card->file_path.toStdString());
        return std::optional<std::vector<std::string>>(std::move(keys));
    };
    w.selected_kits = [cards] {
        std::vector<std::string> kits;
        for (FileWidget* card : cards()) kits.push_back(card->selected_hardware().toStdString());
        return kits;
    };
    w.follow_device_if_empty = [this](const std::string& key, int channels, int rate) {
        const auto found = loaded_files_->files().find(key);
        if (found == loaded_files_->files().end() || !found->second) return;
        LoadedFile& record = *found->second;
        if (record.live.load() || (record.audio && record.audio->frames() > 0)) return;  // capturing, or a take
        record.n_channels = channels;
        record.audio = std::make_shared<AudioBuffer>(0, channels);
        record.sample_rate = rate;
    };
    w.sync_hw_for_file = [this](const std::string& key) { tracks_->sync_hw_for_file(key); };
    return w;
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (device_selection_)  // native events may arrive while the window is still being built
        device_selection_->_on_native_event(std::string_view(eventType.constData(), eventType.size()), message);
    return QMainWindow::nativeEvent(eventType, message, result);
}

void MainWindow::_build_ui() {
    Samples* samples = &plugins_->samples();
    connect(this, &MainWindow::_sample_dl_total, this, [samples](int total) { samples->_on_sample_dl_total(total); });
    connect(this, &MainWindow::_sample_dl_progress, this,
            [samples](qint64 received) { samples->_on_sample_dl_progress(received); });
    connect(this, &MainWindow::_sample_dl_finished, this,
            [samples](const QVariant& outcome) { samples->_on_sample_dl_finished(outcome); });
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
    _build_status_bar_and_shortcuts();
    _retranslate_ui();
}

void MainWindow::_build_card_area() {
    // A drop comes from the user: a failure that ends its handling goes to the crash report, never into Qt.
    const auto on_drop = [this](const QStringList& paths) {
        try {
            _on_drop(paths);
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

void MainWindow::_show_error_status(const QString& text, std::string subject) {
    statusBar()->showMessage(text);
    error_line_.add(text, std::move(subject));
    _refresh_error_line();
}

void MainWindow::_take_off_error_line(const std::function<bool(ErrorLine&)>& drop) {
    const QStringList before = error_line_.texts();
    if (!drop(error_line_)) return;
    const QStringList after = error_line_.texts();
    const QString shown = statusBar()->currentMessage();
    if (!shown.isEmpty() && before.contains(shown) && !after.contains(shown)) statusBar()->clearMessage();
    _refresh_error_line();
}

void MainWindow::_refresh_error_line() {
    if (!status_bar_.error_status) return;
    status_bar_.error_status->setText(error_line_.summary());
    status_bar_.error_status->setToolTip(error_line_.texts().join(QLatin1Char('\n')));
    status_bar_.error_status->setVisible(!error_line_.empty());
    status_bar_.error_details->setVisible(error_line_.count() > 1);
}

void MainWindow::_show_error_details() {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("error_details_dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QCoreApplication::translate("MainWindow", "Problems"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(
        placeholders::fill(QCoreApplication::translate("MainWindow", "{count} problems were reported, oldest first:"),
                           {{"count", QString::number(error_line_.count())}})));
    auto* list = new QPlainTextEdit(error_line_.texts().join(QLatin1Char('\n')));
    list->setObjectName(QStringLiteral("error_details_list"));
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    dialog->resize(720, 320);
    dialog->show();
}

void MainWindow::_build_status_bar_and_shortcuts() {
    status_bar_.status = statusBar();
    status_bar_.right_status =
        new QLabel(QCoreApplication::translate("MainWindow", "Drag .wav or .flac onto the window to load"));
    status_bar_.right_status->setStyleSheet(QStringLiteral("color: #555; padding: 0 8px;"));
    status_bar_.error_status = new QLabel;
    status_bar_.error_status->setObjectName(QStringLiteral("error_status"));
    status_bar_.error_status->setStyleSheet(QStringLiteral("color: #b00020; padding: 0 8px;"));
    status_bar_.error_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_bar_.error_status->hide();
    status_bar_.error_details = new QPushButton(QCoreApplication::translate("MainWindow", "Details…"));
    status_bar_.error_details->setObjectName(QStringLiteral("error_details"));
    status_bar_.error_details->setFlat(true);
    status_bar_.error_details->hide();
    connect(status_bar_.error_details, &QPushButton::clicked, this, [this] { _show_error_details(); });
    status_bar_.status->addPermanentWidget(status_bar_.error_status, 1);
    status_bar_.status->addPermanentWidget(status_bar_.error_details);
    status_bar_.status->addPermanentWidget(status_bar_.right_status);
    // A message longer than the bar is cut off there: its tooltip holds it whole, wrapped (rich text wraps).
    connect(status_bar_.status, &QStatusBar::messageChanged, this, [this](const QString& text) {
        status_bar_.status->setToolTip(
            text.isEmpty() ? QString() : QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>"));
    });

    status_bar_.space_shortcut = new QShortcut(QKeySequence(Qt::Key_Space), this);
    status_bar_.space_shortcut->setContext(Qt::ApplicationShortcut);
    connect(status_bar_.space_shortcut, &QShortcut::activated, this, [this] { toggle_play_pause(); });
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    undo->setContext(Qt::ApplicationShortcut);
    connect(undo, &QShortcut::activated, this, [this] { _undo(); });
    auto* view_settings = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")), this);
    connect(view_settings, &QShortcut::activated, this, [this] { _on_view_settings_clicked(); });
}

void MainWindow::_retranslate_ui() {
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
    device_selection_->_update_input_fallback_indicator();
    if (card_area_.empty_hint && card_area_.empty_hint->_empty_label)
        card_area_.empty_hint->_empty_label->setText(
            QCoreApplication::translate("MainWindow", "Drag a .wav or .flac file here\nor click Load Recording"));
    if (status_bar_.right_status)
        status_bar_.right_status->setText(
            QCoreApplication::translate("MainWindow", "Drag .wav or .flac onto the window to load"));
    if (status_bar_.error_details) {
        status_bar_.error_details->setText(QCoreApplication::translate("MainWindow", "Details…"));
        _refresh_error_line();
    }
}

void MainWindow::_on_language_changed(const std::string& lang_code) {
    if (QCoreApplication* app = QCoreApplication::instance()) i18n::set_language(*app, lang_code, context_.settings);
    if (context_.update_set_lang)
        context_.update_set_lang(lang_code);
    else
        winsparkle::set_lang(lang_code);
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (status_bar_.right_status)
            status_bar_.right_status->setText(
                tip.isEmpty() ? QCoreApplication::translate("MainWindow", "Drag .wav or .flac onto the window to load")
                              : tip);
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
    device_selection_->_remove_coreaudio_listener();
    companion_windows_->close_all();
    plugins_->loading().cancel_and_join_folder_load();
    plugins_->samples().cancel_and_join_sample_download();
    tracks_->cancel_and_join_jobs();
    live_recording_->cancel_and_join_capture();
    player->close();
    live_monitor->close();
    try {
        _input_broker->close();
    } catch (...) {}
    loaded_files_->cancel_and_join_loaders();
    QMainWindow::closeEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        _retranslate_menubar();
        _retranslate_ui();
        if (tracks_) tracks_->_refresh_all_metrics();  // the settings lines, written in the interface language
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::_remove_obsolete_keys(std::initializer_list<std::string_view> keys) {
    if (!context_.settings) return;
    try {
        for (const std::string_view key : keys) context_.settings->remove(qstr(key));
    } catch (...) {}
}

void MainWindow::_change_kits_for_start() {
    plugins_->loading()._schedule_autoload(this);
    if (_is_dev_channel) _register_bundled_ziz();
}

void MainWindow::_register_bundled_ziz() {
    try {
        if (context_.register_bundled_ziz)
            context_.register_bundled_ziz();
        else if (context_.registry)
            context_.registry->register_bundled_ziz();
    } catch (const std::exception& e) {
        diagnostic(std::string("[plugin] Generalized Beamformer skipped: ") + e.what());
    } catch (...) {
        diagnostic("[plugin] Generalized Beamformer skipped: unknown error");
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (_first_show_done.value_or(false)) return;
    _first_show_done = true;
    QTimer::singleShot(0, this, [this] { device_selection_->update_input_status_widget(); });
    QTimer::singleShot(0, this, [this] { companion_windows_->_sync_all_live_doa_windows(); });
}

void MainWindow::_dispatch(ResultMessage message) {
    std::visit(
        [this](auto&& m) {
            using M = std::decay_t<decltype(m)>;
            // A render message of any job but its key's current one is late (an abandoned job): dropped.
            if constexpr (std::is_same_v<M, ChunkMsg>) {
                if (tracks_->_accepts_job_message(m.cache_key, m.job_id)) {
                    tracks_->_adopt_job_output(m.cache_key, std::move(m.output), m.written_into, std::move(m.prepared),
                                               m.written_frames, std::move(m.summary_blocks));
                    tracks_->_on_chunk_done(m.cache_key, m.start, m.idx, m.n_chunks, std::move(m.chunk_data),
                                            m.is_last);
                }
            } else if constexpr (std::is_same_v<M, DisplayReadyMsg>) {
                tracks_->_on_display_ready(m.cache_key, m.job_id, m.token, m.prepared);
                // What the tracks did not keep of the preparation is freed on a worker.
                tracks_->release_buffer(std::move(m.prepared));
            } else if constexpr (std::is_same_v<M, InputErrorMsg>) {
                if (tracks_->_accepts_job_message(m.cache_key, m.job_id)) tracks_->_on_input_error(m.cache_key, m.msg);
            } else if constexpr (std::is_same_v<M, ProcessingErrorMsg>) {
                if (tracks_->_accepts_job_message(m.cache_key, m.job_id))
                    tracks_->_on_processing_error(m.cache_key, m.msg);
            } else if constexpr (std::is_same_v<M, KitFileRefusedMsg>) {
                _show_error_status(placeholders::fill(
                    QCoreApplication::translate("MainWindow", "The kit file {file} was not used: {reason}"),
                    {{"file", QString::fromStdString(m.file)}, {"reason", QString::fromStdString(m.reason)}}));
            } else if (!loaded_files_->_from_current_load(m.key, m.load_id)) {
                return;  // posted for a closed entry whose key a new entry holds now
            } else if constexpr (std::is_same_v<M, LoadProgressMsg>) {
                loaded_files_->on_load_progress(m.key, m.samples_so_far);
            } else if constexpr (std::is_same_v<M, LoadDoneMsg>) {
                if (m.buffer) loaded_files_->_adopt_loaded_buffer(m.key, std::move(m.buffer));
                if (m.sidecars) loaded_files_->_adopt_sidecars(m.key, std::move(m.sidecars));
                loaded_files_->_on_load_done(m.key, m.total_samples);
                if (m.device_lost) live_recording_->_report_device_lost(m.key);
            } else {
                if (m.error)
                    loaded_files_->_on_load_refused(m.key, m.msg, m.error);
                else
                    loaded_files_->_on_load_error(m.key, m.msg);
            }
        },
        std::move(message));
}

void MainWindow::_post_sample_report(std::function<void()> report) {
    const std::lock_guard lock(sample_reports_mutex_);
    sample_reports_.push_back(std::move(report));
}

void MainWindow::_emit_sample_reports() {
    std::vector<std::function<void()>> reports;
    {
        const std::lock_guard lock(sample_reports_mutex_);
        reports.swap(sample_reports_);
    }
    for (const auto& report : reports) report();
}

void MainWindow::_drain_results() {
    // A failing handler ends the pass: its message is lost, the rest waits for the next tick. A pass also ends
    // once it has run for DRAIN_BUDGET (messages stay in order for the next tick), so a burst of messages never
    // holds the GUI thread for long.
    constexpr auto DRAIN_BUDGET = std::chrono::milliseconds(20);
    const auto start = std::chrono::steady_clock::now();
    try {
        _emit_sample_reports();
        tracks_->_sweep_render_jobs();
        while (std::optional<ResultMessage> message = context_.results->take()) {
            _dispatch(std::move(*message));
            if (std::chrono::steady_clock::now() - start >= DRAIN_BUDGET) break;
        }
    } catch (...) {
        context_.report_unhandled(std::current_exception());
    }
}

void MainWindow::_log_memory_snapshot() {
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
