#include "mainwindow/parts/files/loaded_files.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

#include "common/diagnostics.h"
#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "mainwindow/records/file_registry.h"
#include "mainwindow/rules/refusal_texts.h"
#include "mainwindow/rules/user_folders.h"
#include "mainwindow/widgets/drop_targets.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "views/panes/echo_reference_pane.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

namespace {

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The development channel's shipped generalized beamformers, registered; a failure is logged and skipped.
void register_bundled_ziz(const std::function<void()>& registration, kit_registry::Registry* registry) {
    try {
        if (registration)
            registration();
        else if (registry)
            registry->register_bundled_ziz();
    } catch (const std::exception& e) {
        diagnostic(std::string("[plugin] Generalized Beamformer skipped: ") + e.what());
    } catch (...) {
        diagnostic("[plugin] Generalized Beamformer skipped: unknown error");
    }
}

}  // namespace

LoadedFiles::LoadedFiles(MainWindowContext& context) : monotonic_seconds(steady_seconds), context_(context) {}

LoadedFiles::~LoadedFiles() { cancel_and_join_loaders(); }

double LoadedFiles::monotonic_now() const { return monotonic_seconds ? monotonic_seconds() : steady_seconds(); }

void LoadedFiles::_show_status(const QString& text) const {
    if (context_.show_status) context_.show_status(text);
}

void LoadedFiles::open_dropped(const QStringList& paths) {
    QStringList plugins, calibrations, recordings;
    for (const QString& path : paths) {
        if (is_plugin_path(path))
            plugins.append(path);
        else if (is_ziz_path(path))
            calibrations.append(path);
        else
            recordings.append(path);
    }
    const BatchScope batch(*this);
    if (links_ && !plugins.isEmpty()) links_->plugins->load_plugin_paths(plugins);
    if (links_ && !calibrations.isEmpty()) links_->plugins->load_ziz_paths(calibrations);
    if (!recordings.isEmpty()) handle_drop(recordings, false);
}

std::uint64_t LoadedFiles::_batch_mark() const {
    if (drop_mark_) return *drop_mark_;
    return context_.error_status_mark ? context_.error_status_mark() : 0;
}

LoadedFiles::BatchScope::BatchScope(LoadedFiles& files) : files_(files), outer_(files.drop_mark_) {
    files_.drop_mark_ = files_._start_batch();
}

LoadedFiles::BatchScope::~BatchScope() { files_.drop_mark_ = outer_; }

std::uint64_t LoadedFiles::_start_batch() {
    if (drop_mark_) return *drop_mark_;
    const std::uint64_t mark = _batch_mark();
    if (context_.clear_error_status_before) context_.clear_error_status_before(mark);
    return mark;
}

void LoadedFiles::on_load_clicked() {
    const QString caption = QCoreApplication::translate("MainWindow", "Load recording(s)");
    const QString filter = QCoreApplication::translate(
        "MainWindow", "Audio files (*.wav *.flac);;WAV files (*.wav);;FLAC files (*.flac);;All files (*)");
    // Where the last pick was, else the documents or the home folder; never the program's own folders (a chooser
    // given no folder lists the working folder, the installation when the program was started there).
    const QString start =
        qstr(chooser_start_folder({}, last_load_dir_, program_folders(), documents_folder()).string());
    const QStringList chosen = get_open_file_names
                                   ? get_open_file_names(window_widget(), caption, start, filter)
                                   : QFileDialog::getOpenFileNames(window_widget(), caption, start, filter);
    if (chosen.isEmpty()) return;
    last_load_dir_ = std::filesystem::path(utf8(chosen.front())).parent_path();
    open_dropped(chosen);
}

void LoadedFiles::handle_drop(const QStringList& paths, bool initial_load, const std::optional<QString>& hw_hint) {
    _reap_loaders();
    const BatchScope batch(*this);
    QStringList skipped;  // "<name> (<reason>)" of each path that is no regular file
    QString last_skip;
    for (const QString& path : paths) {
        // Not an existing regular file: skipped, and the user is told why.
        if (const std::optional<std::string> reason = skipped_path_reason(utf8(path))) {
            const std::string name = std::filesystem::path(utf8(path)).filename().string();
            last_skip = placeholders::fill(QCoreApplication::translate("MainWindow", "Skipped {filename}: {reason}"),
                                           {{"filename", qstr(name)}, {"reason", reason_text(*reason)}});
            skipped.append(qstr(name) + QStringLiteral(" (") + reason_text(*reason) + QStringLiteral(")"));
            diagnostic("[load-error] " + utf8(path) + ": " + *reason);
            continue;
        }
        _open_recording(path, initial_load, hw_hint);
    }
    // One line in the window for every path of the batch that was skipped, after the good files went on.
    if (skipped.isEmpty()) return;
    const QString status =
        skipped.size() == 1
            ? last_skip
            : placeholders::fill(
                  QCoreApplication::translate("MainWindow", "Skipped {count} paths: {details}"),
                  {{"count", QString::number(skipped.size())}, {"details", skipped.join(QStringLiteral("; "))}});
    if (context_.show_error_status)
        context_.show_error_status(status);
    else
        _show_status(status);
}

bool LoadedFiles::_open_recording(const QString& qpath, bool initial_load, const std::optional<QString>& hw_hint) {
    // The channel names may take a parse of up to 16 MiB: the loader reads them, and the tracks take them when
    // they land.
    const std::optional<OpenedRecording> opened = _open_or_report(utf8(qpath), ChannelNamesRead::ByLoader);
    if (!opened) return false;
    const LoadedFilePtr lf = loading_record_for(*opened, new_file_key(opened->path));
    files_[lf->key] = lf;
    batch_marks_[lf->key] = _batch_mark();
    create_file_widget(lf->key, lf, initial_load, false, hw_hint);
    _start_loader(lf, true);
    return true;
}

std::optional<OpenedRecording> LoadedFiles::_open_or_report(const std::string& path, ChannelNamesRead names) {
    try {
        return open_recording_file(path, context_.available_memory_bytes, names);
    } catch (const std::exception& e) {
        _report_load_failure(
            path,
            Wording([error = std::current_exception(), name = qstr(std::filesystem::path(path).filename().string())] {
                return refusal_text(error, name);
            }),
            e.what());
        return std::nullopt;
    }
}

void LoadedFiles::_report_load_failure(const std::string& path, const Wording& status, const std::string& msg) const {
    diagnostic("[load-error] " + path + ": " + msg);
    if (context_.show_error_status)
        context_.show_error_status(status);
    else
        _show_status(status.text());
}

void LoadedFiles::adopt_loaded_buffer(const std::string& path, AudioBufferPtr buffer) {
    const auto it = files_.find(path);
    if (it == files_.end() || !it->second || !buffer) return;
    LoadedFile& lf = *it->second;
    if (lf.live.load() || buffer->channels() != lf.n_channels) return;
    lf.audio = std::move(buffer);
}

void LoadedFiles::adopt_sidecars(const std::string& path, std::shared_ptr<const RecordingSidecars> sidecars) {
    if (sidecars && files_.contains(path)) pending_sidecars_[path] = std::move(sidecars);
}

void LoadedFiles::_start_loader(const LoadedFilePtr& lf, bool read_names) {
    _reap_loaders();
    loaders_.push_back(std::make_unique<FileLoader>(lf, context_.results, context_.available_memory_bytes, read_names));
}

std::string LoadedFiles::new_file_key(const std::string& path) const {
    return gui::new_file_key(path, [this](const std::string& key) { return files_.count(key) > 0; });
}

FileWidget* LoadedFiles::create_file_widget(const std::string& path, const LoadedFilePtr& lf, bool initial_load,
                                            bool is_recorder, const std::optional<QString>& hw_hint,
                                            std::optional<int> index) {
    QStringList labels;
    TrackFinder* tracks = links_ ? links_->tracks : nullptr;
    if (tracks)
        for (const std::string& label : tracks->hw_labels_for()) labels.append(qstr(label));
    FileCardKits kits;
    kits.registry = context_.registry;
    kits.is_dev_only = [registry = context_.registry](const std::string& label) {
        return registry ? kit_is_dev_only(*registry, label) : kit_is_dev_only(label);
    };
    QVBoxLayout* column = links_ ? links_->window.card_layout : nullptr;
    auto* card = new FileWidget(qstr(path), qstr(lf->basename), labels, std::vector<int>{48000}, is_recorder,
                                qstr(lf->path), std::move(kits), column ? column->parentWidget() : nullptr);
    _wire_card(card, is_recorder);
    _place_card(card, index);
    card->set_recording_actions_enabled(!lf->loading);
    // A dropped recording's card while the shipped kits bind: its kit choice and first track (which read the bound
    // registry) wait for them.
    if (context_.shipped_kits_later && !shipped_kits_bound_ && !initial_load && !is_recorder &&
        (!hw_hint || hw_hint->isEmpty())) {
        card->set_kits_pending(true);
        kits_pending_cards_.push_back(card);
        if (links_) links_->live->refresh_echo_ref_pane(card);
        restretch_files();
        return card;
    }
    if (tracks) tracks->sync_hw_for_file(path);
    if (hw_hint && !hw_hint->isEmpty()) {
        const bool blocked = card->hardware_combo->blockSignals(true);
        card->set_selected_hardware(*hw_hint);
        card->hardware_combo->blockSignals(blocked);
    }
    if (!initial_load && tracks) {
        const std::string family = utf8(card->selected_hardware());
        if (is_recorder && !family.empty() && !tracks->default_panes_for_family(family).empty())
            tracks->apply_recorder_config_for_family(card, family);
        else if (is_recorder)
            tracks->add_processor_pane(card);
        else
            _add_first_track_later(card);
    }
    if (links_) links_->live->refresh_echo_ref_pane(card);
    restretch_files();
    return card;
}

void LoadedFiles::_add_first_track_later(FileWidget* card) {
    first_tracks_due_.push_back(card);
    QTimer::singleShot(1, card, [this, card] {
        try {
            _add_due_first_tracks(card);
        } catch (...) {
            if (context_.report_unhandled) context_.report_unhandled(std::current_exception());
        }
    });
}

void LoadedFiles::_add_due_first_tracks(FileWidget* card) {
    const auto due = std::find(first_tracks_due_.begin(), first_tracks_due_.end(), card);
    if (due == first_tracks_due_.end()) return;
    // The cards dropped before this one get theirs first.
    const std::vector<FileWidget*> now(first_tracks_due_.begin(), due + 1);
    first_tracks_due_.erase(first_tracks_due_.begin(), due + 1);
    for (FileWidget* next : now)
        // A card that has a track already (a kit's default track) gets none.
        if (links_ && std::find(file_widgets_.begin(), file_widgets_.end(), next) != file_widgets_.end() &&
            next->processor_panes().isEmpty())
            links_->tracks->add_processor_pane(next);
}

void LoadedFiles::_wire_card(FileWidget* card, bool is_recorder) {
    if (!links_) return;
    TrackFinder* tracks = links_->tracks;
    Companions* companions = links_->companions;
    LiveSlot* live = links_->live;
    // The card's signals come from the user: a failing handler goes to the crash report, never into Qt.
    const auto on = [this, card](auto* sender, auto signal, auto slot) {
        QObject::connect(sender, signal, card, [context = &context_, slot](auto&&... args) {
            try {
                slot(args...);
            } catch (...) {
                if (context->report_unhandled) context->report_unhandled(std::current_exception());
            }
        });
    };
    const auto key_of = [card] { return utf8(card->file_path); };
    on(card, &FileWidget::hardware_changed,
       [tracks](const QString& key, const QString&) { tracks->on_file_hw_changed(utf8(key)); });
    on(card, &FileWidget::remove_requested, [this](const QString& key) { on_file_remove_requested(utf8(key)); });
    on(card, &FileWidget::add_processor_clicked,
       [tracks](const QString& key) { tracks->on_add_processor_clicked(utf8(key)); });
    on(card, &FileWidget::section_changed,
       [this](const QString& key, int idx) { _on_file_section_changed(utf8(key), idx); });
    if (is_recorder)
        on(card, &FileWidget::doa_clicked, [companions](const QString& key) { companions->on_doa_clicked(utf8(key)); });
    on(card, &FileWidget::ambisonics_clicked,
       [companions](const QString& key) { companions->on_ambisonics_clicked(utf8(key)); });
    on(card, &FileWidget::transcription_clicked,
       [companions](const QString& key) { companions->on_transcription_clicked(utf8(key)); });
    if (!is_recorder) {
        on(card, &FileWidget::duplicate_requested, [this](const QString& key) { _on_duplicate_recording(utf8(key)); });
        on(card, &FileWidget::swap_requested, [this](const QString& key) { _on_swap_recording(utf8(key)); });
    }
    views::EchoReferencePane* echo = card->echo_ref_pane;
    on(echo, &views::EchoReferencePane::load_requested, [live, key_of] { live->on_echo_ref_load_clicked(key_of()); });
    on(echo->sample_menu, &QMenu::aboutToShow, [live, key_of] { live->populate_aec_sample_menu(key_of()); });
    on(echo, &views::EchoReferencePane::clear_requested, [live, key_of] { live->on_echo_ref_clear_clicked(key_of()); });
    on(echo, &views::PlotPane::clicked_at_time,
       [live, key_of](int, double t) { live->on_echo_ref_pane_clicked(key_of(), t); });
    on(echo, &views::PlotPane::double_clicked_at_time,
       [live](int proc_id, double t) { live->on_proc_double_clicked(proc_id, t); });
    on(echo, &views::PlotPane::right_clicked, [live] { live->toggle_play_pause(); });
}

void LoadedFiles::_place_card(FileWidget* card, std::optional<int> index) {
    QVBoxLayout* layout = links_ ? links_->window.card_layout : nullptr;
    if (!index || *index < 0 || *index >= static_cast<int>(file_widgets_.size())) {
        file_widgets_.push_back(card);
        if (layout) layout->addWidget(card, 1);
        return;
    }
    file_widgets_.insert(file_widgets_.begin() + *index, card);
    if (!layout) return;
    const FileWidget* next = file_widgets_[static_cast<std::size_t>(*index) + 1];
    const int at = layout->indexOf(next);
    layout->insertWidget(at >= 0 ? at : layout->count(), card, 1);
}

void LoadedFiles::restretch_files() {
    if (!links_) return;
    QVBoxLayout* layout = links_->window.card_layout;
    for (FileWidget* card : file_widgets_) {
        const int at = layout ? layout->indexOf(card) : -1;
        if (at >= 0) layout->setStretch(at, static_cast<int>(card->display_panes().size()));
    }
    if (links_->window.card_stack) links_->window.card_stack->setCurrentIndex(file_widgets_.empty() ? 0 : 1);
}

FileWidget* LoadedFiles::file_widget_for(const std::string& file_path) const {
    const QString key = qstr(file_path);
    for (FileWidget* card : file_widgets_)
        if (card->file_path == key) return card;
    return nullptr;
}

bool LoadedFiles::from_current_load(const std::string& key, std::uint64_t load_id) const {
    const auto it = files_.find(key);
    return load_id == 0 || it == files_.end() || !it->second || it->second->load_id == load_id;
}

void LoadedFiles::cancel_all() {
    for (auto& [key, record] : files_)
        if (record) record->cancel.store(true);
    for (const auto& loader : loaders_)
        if (const LoadedFilePtr record = loader->record()) record->cancel.store(true);
}

void LoadedFiles::cancel_and_join_loaders() {
    cancel_all();
    for (const auto& loader : loaders_) loader->join();
    loaders_.clear();
}

bool LoadedFiles::loaders_running() const {
    return std::any_of(loaders_.begin(), loaders_.end(),
                       [](const std::unique_ptr<FileLoader>& loader) { return !loader->finished(); });
}

void LoadedFiles::_reap_loaders() {
    std::erase_if(loaders_, [](const std::unique_ptr<FileLoader>& loader) { return loader->finished(); });
}

void LoadedFiles::open_or_hold(const QStringList& paths) {
    if (context_.shipped_kits_later && !shipped_kits_bound_) {
        QStringList recordings;
        for (const QString& path : paths)
            (is_plugin_path(path) || is_ziz_path(path) ? held_drops_ : recordings).append(path);
        if (!recordings.isEmpty()) open_dropped(recordings);
        return;
    }
    open_dropped(paths);
}

bool LoadedFiles::on_shipped_kits_bound() {
    if (std::exchange(shipped_kits_bound_, true)) return false;
    for (FileWidget* card : std::exchange(kits_pending_cards_, {})) {
        if (std::find(file_widgets_.begin(), file_widgets_.end(), card) == file_widgets_.end()) continue;
        card->set_kits_pending(false);
        if (!links_) continue;
        links_->tracks->sync_hw_for_file(utf8(card->file_path));
        _add_first_track_later(card);
    }
    if (!held_drops_.isEmpty()) {
        QWidget* const window = window_widget();
        if (!window) {
            open_dropped(std::exchange(held_drops_, {}));
            return true;
        }
        QTimer::singleShot(0, window, [this] {
            try {
                open_dropped(std::exchange(held_drops_, {}));
            } catch (...) {
                if (context_.report_unhandled) context_.report_unhandled(std::current_exception());
            }
        });
    }
    return true;
}

std::function<void()> LoadedFiles::take_bundled_ziz_registration() {
    const bool dev_channel = links_ && links_->window.dev_channel && links_->window.dev_channel();
    if (!dev_channel || !context_.shipped_kits_later || shipped_kits_bound_ || bundled_ziz_taken_) return {};
    bundled_ziz_taken_ = true;
    return [registration = context_.register_bundled_ziz, registry = context_.registry] {
        register_bundled_ziz(registration, registry);
    };
}

void LoadedFiles::register_bundled_ziz_unless_taken() {
    if (!bundled_ziz_taken_) register_bundled_ziz(context_.register_bundled_ziz, context_.registry);
}

}  // namespace kvr::gui
