#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "ambisonics/calibration.h"
#include "ambisonics/window/ambisonics_window.h"
#include "ambisonics/window/ambisonics_window_internal.h"
#include "common/diagnostics.h"
#include "common/qt_text/placeholders.h"
#include "dsp/resampler.h"
#include "views/base/audio_error_text.h"
#include "views/base/views_module.h"
#include "views/selector/cascading_combo.h"

namespace kvr::ambisonics_window {

using ambisonics::AmbisonicsTrack;
using ambisonics::CapsuleArray;
using ambisonics::SAMPLE_RATE;

CapsuleArray<float> _rows_of(const AmbisonicsTrack& t, long long start, long long end) {
    const long long rows = static_cast<long long>(t.capsules.rows());
    start = std::clamp(start, 0LL, rows);
    end = std::clamp(end, start, rows);
    const auto& v = t.capsules.values;
    const std::size_t c = t.capsules.columns;
    return {std::vector<float>(v.begin() + start * c, v.begin() + end * c), c};
}

std::optional<AmbisonicsTrack> _track_at_rate(std::optional<AmbisonicsTrack> track) {
    if (!track || track->sample_rate == SAMPLE_RATE) return track;
    const double ratio = static_cast<double>(SAMPLE_RATE) / track->sample_rate;
    const auto& caps = track->capsules;
    dsp::AudioBlock out = resampler::resample_oneshot(dsp::AudioView::interleaved(caps.values, caps.columns),
                                                      track->sample_rate, SAMPLE_RATE);
    AmbisonicsTrack t{track->name, {std::move(out.data), caps.columns}, SAMPLE_RATE, {}, {}};
    for (const auto& s : track->sections)
        t.sections.push_back({s.name, static_cast<long long>(s.start * ratio), static_cast<long long>(s.end * ratio)});
    for (const auto& s : track->sources)
        t.sources.push_back({s.name, static_cast<long long>(s.start * ratio), static_cast<long long>(s.end * ratio)});
    return t;
}

std::vector<PlayablePart> _playable_parts(const std::optional<AmbisonicsTrack>& track) {
    std::vector<PlayablePart> parts;
    if (!track) return parts;
    const long long rows = static_cast<long long>(track->capsules.rows());
    if (track->sections.empty()) {
        if (ambisonics::has_live_z(track->capsules)) parts.push_back({std::nullopt, 0, rows});
        return parts;
    }
    for (const auto& s : track->sections) {
        // A section reaching past the recording counts the rows the array holds.
        if (s.end > s.start && ambisonics::has_live_z(_rows_of(*track, s.start, s.end)))
            parts.push_back({s.name, s.start, s.end});
    }
    return parts;
}

QString _fmt_time(double sec) {
    const long long whole = static_cast<long long>(std::max(0.0, sec));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

std::optional<int> AmbisonicsWindow::current_output() const {
    const int i = output_combo->currentIndex();
    if (i >= 0 && i < static_cast<int>(outputs_.size())) return outputs_[i].device;
    return std::nullopt;
}

std::optional<ambisonics::InputChoice> AmbisonicsWindow::current_input() const {
    const int i = input_combo->currentIndex();
    if (i >= 0 && i < static_cast<int>(inputs_.size())) return inputs_[i];
    return std::nullopt;
}

void AmbisonicsWindow::on_source_changed() {
    const QVariant data = audio_combo->currentData();
    const bool was_playing = player_->is_playing();
    player_->close();
    source_ = data.toList();
    if (!source_.isEmpty() && source_[0].toString() == FILE_SOURCE && track_) {
        player_->load(_rows_of(*track_, source_[1].toLongLong(), source_[2].toLongLong()));
        player_->set_front_offset(front_ && *front_ != 0.0 ? *front_ : 0.0);
    } else {
        player_->set_front_offset(0.0);
    }
    update_transport();
    set_hint();
    if (was_playing) toggle_play();
}

bool AmbisonicsWindow::is_live_source() const { return !source_.isEmpty() && source_[0].toString() == LIVE; }

void AmbisonicsWindow::toggle_play() {
    if (player_->is_playing()) {
        player_->close();
    } else if (is_live_source()) {
        if (const auto input = current_input(); input && !player_->start_live(*input)) report_error();
    } else if (!source_.isEmpty()) {
        if (!player_->play()) report_error();
    }
    update_transport();
}

void AmbisonicsWindow::on_input_changed() {
    if (player_->is_live()) {
        player_->stop_live();
        toggle_play();
    }
}

void AmbisonicsWindow::on_output_changed() {
    if (player_->is_live()) {
        player_->stop_live();
        player_->set_output_device(current_output());
        toggle_play();
        return;
    }
    player_->set_output_device(current_output());
    report_error();
    update_transport();
}

void AmbisonicsWindow::fill_render_combo() {
    struct Item {
        std::string_view mode;
        QString label, description;
    };
    const Item items[] = {
        {ambisonics::RENDER_BEAM, QCoreApplication::translate("AmbisonicsWindow", "Mono Beam"),
         QCoreApplication::translate(
             "AmbisonicsWindow",
             "One beam aimed where you look, the same\nsignal in both ears, like Linear Fixed.\n"
             "Clearest, but sounds don't move left/right.")},
        {ambisonics::RENDER_STEREO, QCoreApplication::translate("AmbisonicsWindow", "Stereo Beam Pair"),
         QCoreApplication::translate(
             "AmbisonicsWindow",
             "Two beams 45° left and right of where you\nlook, one per ear, like a stereo mic pair.\n"
             "Sounds keep their left / right place.")},
        {ambisonics::RENDER_BINAURAL, QCoreApplication::translate("AmbisonicsWindow", "Binaural"),
         QCoreApplication::translate(
             "AmbisonicsWindow",
             "The whole sound field as a head hears it:\nsounds keep their direction all around.\n"
             "The most spatial, and the least clear.")},
    };
    const QString current = QString::fromStdString(player_->render_mode());
    const QSignalBlocker block(render_combo);
    render_combo->clear();
    for (const Item& it : items) {
        render_combo->addItem(it.label, QString::fromUtf8(it.mode.data(), static_cast<int>(it.mode.size())));
        render_combo->setItemData(render_combo->count() - 1, it.description, views::DescriptionRole);
    }
    render_combo->setCurrentIndex(std::max(0, render_combo->findData(current)));
    render_combo->rebuild_menu();
}

void AmbisonicsWindow::on_render_changed() {
    const QVariant data = render_combo->currentData();
    if (!data.isValid() || data.toString().isEmpty()) return;
    const std::string mode = data.toString().toStdString();
    player_->set_render_mode(mode);
    last_render_mode_ = mode;
}

void AmbisonicsWindow::on_gain_changed(int db) {
    player_->set_gain_db(db);
    update_volume_label();
}

void AmbisonicsWindow::update_volume_label() {
    const int db = volume_slider->value();
    volume_value_->setText(
        placeholders::fill(QCoreApplication::translate("AmbisonicsWindow", "{db:+d} dB"),
                           {{"db:+d", (db >= 0 ? QStringLiteral("+") : QString()) + QString::number(db)}}));
}

void AmbisonicsWindow::report_error() {
    const std::optional<std::string> error = player_->error();
    if (!error || error->empty()) return;
    diagnostic("[ambisonics] " + *error);
    // A failure in the colour the main window writes failures in; the hint below goes back to the pale one.
    status_label->setStyleSheet(QStringLiteral("color: #b00020;"));
    status_label->setText(
        placeholders::fill(QCoreApplication::translate("AmbisonicsWindow", "Audio device error: {error}"),
                           {{"error", views::audio_error_clause(*error)}}));
}

void AmbisonicsWindow::set_hint() {
    status_label->setStyleSheet(QStringLiteral("color: palette(mid);"));
    status_label->setText(
        source_.isEmpty()
            ? QCoreApplication::translate("AmbisonicsWindow", "Nothing to play: no recording and no live input.")
            : QCoreApplication::translate("AmbisonicsWindow",
                                          "Drag to look around, right-drag (or Q / E) to roll, scroll to zoom, "
                                          "double-click to face the talker. Listen on headphones: the sound turns "
                                          "with the view."));
}

void AmbisonicsWindow::update_transport() {
    const bool playing = player_->is_playing();
    play_btn->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    play_btn->setToolTip(playing ? QCoreApplication::translate("AmbisonicsWindow", "Pause")
                                 : QCoreApplication::translate("AmbisonicsWindow", "Play"));
    play_btn->setEnabled(!source_.isEmpty());
    const bool live = is_live_source();
    seek_slider->setEnabled(!source_.isEmpty() && !live);
    input_combo->setEnabled(!inputs_.empty());
    const long long n = live ? 0 : player_->length();
    {
        const QSignalBlocker block(seek_slider);
        seek_slider->setRange(0, static_cast<int>(std::max(0LL, n * 1000 / SAMPLE_RATE)));
        if (!scrubbing_) seek_slider->setValue(n > 0 ? static_cast<int>(player_->position() * 1000 / SAMPLE_RATE) : 0);
    }
    if (live) {
        time_label->setText(player_->is_live() ? QCoreApplication::translate("AmbisonicsWindow", "Live")
                                               : QCoreApplication::translate("AmbisonicsWindow", "Live (stopped)"));
        return;
    }
    const double elapsed =
        scrubbing_ ? seek_slider->value() / 1000.0 : static_cast<double>(player_->position()) / SAMPLE_RATE;
    time_label->setText(_fmt_time(elapsed) + QStringLiteral(" / ") + _fmt_time(static_cast<double>(n) / SAMPLE_RATE));
}

void AmbisonicsWindow::on_seek_pressed() { scrubbing_ = true; }

void AmbisonicsWindow::on_seek_moved() { update_transport(); }

void AmbisonicsWindow::on_seek_released() {
    scrubbing_ = false;
    player_->seek(static_cast<long long>(seek_slider->value()) * SAMPLE_RATE / 1000);
    update_transport();
}

void AmbisonicsWindow::tick() {
    if (player_->finished() && player_->is_playing() && !player_->is_live()) player_->pause();
    update_transport();
    update_sources();
}

}  // namespace kvr::ambisonics_window
