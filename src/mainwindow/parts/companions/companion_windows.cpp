#include "mainwindow/parts/companions/companion_windows.h"

#include <QTimer>

#include <algorithm>
#include <exception>

#include "common/diagnostics.h"
#include "common/errors.h"
#include "mainwindow/rules/doa_kits.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "transcription/model_catalogue.h"

namespace kvr::gui {

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

// "<prefix><type>: <message>" of the failure being handled, as one diagnostic line.
void log_failure(const std::string& prefix) {
    try {
        throw;
    } catch (const std::exception& e) {
        diagnostic(prefix + exception_type_name(e) + ": " + e.what());
    } catch (...) {
        diagnostic(prefix + "unknown: ");
    }
}

}  // namespace

TranscriptionEntry::~TranscriptionEntry() {
    if (window_) window_->deleteLater();
}

CompanionWindows::CompanionWindows(MainWindowContext& context)
    : window_factory_(default_live_doa_window_factory()),
      ring_search_available_([] { return module_offers_ring_search(); }),
      engine_available_([] { return transcription::engine_available(); }),
      context_(context) {}

CompanionWindows::~CompanionWindows() {
    *alive_ = false;
    // The DoA windows outlive this part (the main window destroys them later): stop their audio while the
    // input broker still exists.
    for (auto& [path, win] : doa_windows_) {
        try {
            if (win && win->window()) win->close_programmatically();
        } catch (...) {}
    }
}

const kit_registry::Registry& CompanionWindows::registry() const {
    return context_.registry ? *context_.registry : kit_registry::registry();
}

LiveDoaWindow* CompanionWindows::_doa_window_for(const std::string& path) const {
    for (const auto& [key, win] : doa_windows_)
        if (key == path) return win.get();
    return nullptr;
}

bool CompanionWindows::doa_button_applies(FileWidget* card) {
    if (!card || !links_) return false;
    if (!links_->files->files().contains(utf8(card->file_path))) return false;
    if (!card->is_recorder_) return false;
    const std::string kit = utf8(card->selected_hardware());
    return kit == PELLAVINE_KIT || kit_has_doa_camera(kit, &registry());
}

bool CompanionWindows::transcription_button_applies(FileWidget* card) {
    if (!card || !links_) return false;
    if (!links_->files->files().contains(utf8(card->file_path))) return false;
    if (card->processor_panes().isEmpty()) return false;
    return engine_available_ && engine_available_();
}

void CompanionWindows::sync_live_doa_window(FileWidget* card) {
    if (!card || !links_) return;
    const std::string key = utf8(card->file_path);
    LiveDoaWindow* win = _doa_window_for(key);
    if (!win) return;
    const std::string kit = utf8(card->selected_hardware());
    const bool fits =
        card->is_recorder_ && kit_has_doa_camera(kit, &registry()) && links_->files->files().contains(key);
    if (!fits || win->kit() != std::optional<std::string>(kit)) close_doa_window(key);
}

void CompanionWindows::sync_all_live_doa_windows() {
    if (!links_) return;
    const std::vector<FileWidget*> cards = links_->files->cards();
    for (FileWidget* card : cards) {
        const std::string key = card ? utf8(card->file_path) : std::string();
        try {
            sync_live_doa_window(card);
        } catch (...) {
            log_failure("[doa-cam] sync failed for " + key + ": ");
        }
    }
}

void CompanionWindows::raise_doa_window(const std::string& path) {
    LiveDoaWindow* win = _doa_window_for(path);
    QWidget* w = win ? win->window() : nullptr;
    if (!w) return;
    try {
        if (w->isMinimized()) w->showNormal();
        w->raise();
        w->activateWindow();
    } catch (...) {
        log_failure("[doa-cam] raise failed: ");
    }
}

void CompanionWindows::_present_window(QWidget* win) {
    if (!win) return;
    win->show();
    win->raise();
    win->activateWindow();
    QTimer::singleShot(0, win, [guarded = QPointer<QWidget>(win)] {
        if (guarded) guarded->raise();
    });
}

void CompanionWindows::close_doa_window(const std::string& file_path) {
    const auto it = std::find_if(doa_windows_.begin(), doa_windows_.end(),
                                 [&](const auto& entry) { return entry.first == file_path; });
    if (it == doa_windows_.end()) return;
    std::unique_ptr<LiveDoaWindow> win = std::move(it->second);
    doa_windows_.erase(it);
    try {
        if (win && win->window()) win->close_programmatically();
    } catch (...) {
        log_failure("[doa-cam] close failed: ");
    }
}

void CompanionWindows::close_transcription_window(const std::string& file_path) {
    const auto it = transcription_windows_.find(file_path);
    if (it == transcription_windows_.end()) return;
    const std::unique_ptr<TranscriptionEntry> entry = std::move(it->second);
    transcription_windows_.erase(it);
    if (entry && entry->alive()) entry->close_programmatically();
}

void CompanionWindows::resync_transcription_window(const std::string& file_path) {
    const auto it = transcription_windows_.find(file_path);
    if (it != transcription_windows_.end() && it->second && it->second->alive()) it->second->resync();
}

void CompanionWindows::close_all() {
    std::vector<std::string> keys;
    for (const auto& [key, win] : doa_windows_) keys.push_back(key);
    for (const std::string& key : keys) close_doa_window(key);
    keys.clear();
    for (const auto& [key, entry] : transcription_windows_) keys.push_back(key);
    for (const std::string& key : keys) close_transcription_window(key);
}

void CompanionWindows::_on_doa_window_destroyed(const std::string& path) {
    std::erase_if(doa_windows_, [&](const auto& entry) { return entry.first == path; });
}

void CompanionWindows::_on_transcription_window_destroyed(const std::string& path, const QObject* destroyed) {
    const auto it = transcription_windows_.find(path);
    if (it == transcription_windows_.end()) return;
    // A widget sends its destroyed notice before its guarded pointers are cleared: compare with the sender too.
    if (!it->second || !it->second->alive() || (destroyed && it->second->window() == destroyed))
        transcription_windows_.erase(it);
}

void CompanionWindows::_register_transcription_window(const std::string& path,
                                                      std::unique_ptr<TranscriptionEntry> entry) {
    if (!entry) return;
    if (QWidget* w = entry->window()) {
        QObject::connect(w, &QObject::destroyed, [alive = std::weak_ptr<bool>(alive_), this, path, w] {
            if (const auto a = alive.lock(); a && *a) _on_transcription_window_destroyed(path, w);
        });
    }
    transcription_windows_[path] = std::move(entry);
}

}  // namespace kvr::gui
