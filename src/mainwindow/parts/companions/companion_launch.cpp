// A card's Transcription and Ambisonics buttons: opening (or presenting again) the card's Transcription window,
// and opening an Ambisonics window on the card's recording or the live Pellavine, with its refusals.
#include <QCoreApplication>
#include <QShortcut>

#include <exception>
#include <memory>

#include "ambisonics/window/ambisonics_window.h"
#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "mainwindow/parts/companions/ambisonics_launch.h"
#include "mainwindow/parts/companions/ambisonics_launch_internal.h"
#include "mainwindow/parts/companions/companion_windows.h"
#include "mainwindow/parts/companions/transcription_launch.h"
#include "mainwindow/parts/companions/transcription_launch_internal.h"
#include "mainwindow/records/file_registry.h"
#include "mainwindow/records/loaded_file.h"
#include "mainwindow/widgets/file_widget.h"
#include "transcription/model_catalogue.h"
#include "views/transcription_window/transcription_window.h"

namespace kvr::gui {

void CompanionWindows::on_transcription_clicked(const std::string& file_path) {
    if (!links_) return;
    if (!links_->files->files().contains(file_path) || !links_->files->file_widget_for(file_path)) return;
    if (const auto it = transcription_windows_.find(file_path); it != transcription_windows_.end()) {
        if (it->second && it->second->alive()) {
            it->second->resync();
            _present_window(it->second->window());
            return;
        }
        transcription_windows_.erase(it);
    }
    if (!engine_available_()) {
        if (context_.show_status)
            context_.show_status(QString::fromStdString(transcription::missing_dependency_hint()));
        return;
    }
    auto* window = new views::TranscriptionWindow(window_widget(), QString::fromStdString(display_basename(file_path)),
                                                  _transcription_tracks_provider(*links_, file_path),
                                                  _transcription_window_args(*links_, file_path));
    const QPointer<views::TranscriptionWindow> guarded(window);
    _register_transcription_window(file_path, std::make_unique<TranscriptionEntry>(
                                                  window,
                                                  [guarded] {
                                                      if (guarded) guarded->close_programmatically();
                                                  },
                                                  [guarded] {
                                                      if (guarded) guarded->resync();
                                                  }));
    _present_window(window);
}

bool CompanionWindows::ambisonics_button_applies(FileWidget* card) {
    return links_ && _ambisonics_button_rule(*links_, card);
}

void CompanionWindows::on_ambisonics_clicked(const std::string& file_path) {
    if (!links_) return;
    const auto& files = links_->files->files();
    const auto found = files.find(file_path);
    FileWidget* card = links_->files->file_widget_for(file_path);
    if (found == files.end() || !found->second || !card || found->second->loading.load()) return;
    if (!ambisonics_button_applies(card)) return;
    const auto status = [this](const QString& text) {
        if (context_.show_status) context_.show_status(text);
    };
    if (const std::optional<QString> refusal = _ambisonics_busy_refusal(*links_)) return status(*refusal);
    const std::shared_ptr<plugin::Plugin> iface = _pellavine_iface(*links_);
    if (!iface)
        return status(QCoreApplication::translate(
            "MainWindow", "The Pellavine kit isn't available \u2014 can't open the Ambisonics window."));
    QDialog* window = nullptr;
    try {
        std::optional<ambisonics::AmbisonicsTrack> track =
            _ambisonics_track(*found->second, *iface, card->is_recorder_);
        auto [inputs, input_index] = _ambisonics_inputs(*links_, *iface);
        auto [outputs, output_index] = _ambisonics_outputs(*links_);
        window = ambisonics_window_factory_
                     ? ambisonics_window_factory_(window_widget(), std::move(track), std::move(inputs),
                                                  std::move(outputs), input_index, output_index)
                     : new ambisonics_window::AmbisonicsWindow(window_widget(), std::move(track), std::move(inputs),
                                                               std::move(outputs), input_index, output_index);
    } catch (const std::exception& e) {
        diagnostic("[ambisonics] open failed: " + failure_text(e));
        return status(placeholders::fill(
            QCoreApplication::translate("MainWindow", "Couldn't open the Ambisonics window: {error}"),
            {{"error", failure_reason::clause(e)}}));
    } catch (...) {
        diagnostic("[ambisonics] open failed: unknown error");
        return status(placeholders::fill(
            QCoreApplication::translate("MainWindow", "Couldn't open the Ambisonics window: {error}"),
            {{"error", QCoreApplication::translate("MainWindow", "unknown error")}}));
    }
    const QPointer<QShortcut> shortcut(links_->window.space_shortcut);
    if (shortcut) shortcut->setEnabled(false);
    QObject::connect(window, &QDialog::finished, window, [shortcut](int) { _restore_space_shortcut(shortcut); });
    QObject::connect(window, &QObject::destroyed, [shortcut] { _restore_space_shortcut(shortcut); });
    window->show();
}

}  // namespace kvr::gui
