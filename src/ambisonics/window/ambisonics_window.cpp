#include "ambisonics/window/ambisonics_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ambisonics/front_estimate.h"
#include "ambisonics/window/ambisonics_window_internal.h"
#include "ambisonics/window/look_view_internal.h"
#include "ambisonics/window/room_model.h"
#include "audio/portaudio_backend.h"
#include "common/diagnostics.h"
#include "views/selector/cascading_combo.h"

namespace kvr::ambisonics_window {

using ambisonics::AmbisonicsTrack;
using ambisonics::CapsuleArray;

namespace {

// The capsule rows of every part, end to end, in the parts' order.
CapsuleArray<float> joined_parts(const AmbisonicsTrack& track, const std::vector<PlayablePart>& parts) {
    CapsuleArray<float> out{{}, 4};
    for (const PlayablePart& p : parts) {
        const CapsuleArray<float> rows = _rows_of(track, p.start, p.end);
        out.values.insert(out.values.end(), rows.values.begin(), rows.values.end());
    }
    return out;
}

// A combo of rows from labels, current row clamped; no signal is connected yet.
template <class Choice>
void fill_choices(QComboBox* combo, const std::vector<Choice>& choices, int index) {
    for (const Choice& c : choices) combo->addItem(QString::fromStdString(c.label));
    if (!choices.empty()) combo->setCurrentIndex(std::clamp(index, 0, static_cast<int>(choices.size()) - 1));
}

}  // namespace

AmbisonicsWindow::AmbisonicsWindow(QWidget* parent, std::optional<AmbisonicsTrack> track,
                                   std::vector<ambisonics::InputChoice> inputs,
                                   std::vector<ambisonics::OutputChoice> outputs, int input_index, int output_index,
                                   std::unique_ptr<WindowPlayer> player)
    : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1100, 720);
    track_ = _track_at_rate(std::move(track));
    inputs_ = std::move(inputs);
    outputs_ = std::move(outputs);
    player_ = player ? std::move(player) : make_window_player(audio::portaudio_backend());
    player_->set_render_mode(last_render_mode_);
    parts_ = _playable_parts(track_);
    if (!parts_.empty()) {
        front_ = ambisonics::estimate_front(joined_parts(*track_, parts_));
        if (front_) {
            char text[32];
            std::snprintf(text, sizeof text, "%+.1f", *front_ * 180.0 / M_PI);
            diagnostic(std::string("[ambisonics] talker found at ") + text + " deg; aligned to the front");
        }
    }
    source_.clear();
    scrubbing_ = false;
    spans_ = _build_spans(track_);
    lit_.reset();
    build_ui(input_index, output_index);
    retranslate_ui();
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, guarded(this, "_tick", [this] { tick(); }));
    timer_->start(TICK_MS);
    space_ = new QShortcut(QKeySequence(Qt::Key_Space), this);
    connect(space_, &QShortcut::activated, this, guarded(this, "toggle_play", [this] { toggle_play(); }));
    on_source_changed();
    on_gain_changed(volume_slider->value());
    apply_camera();
    update_sources();
}

// The player closes its streams when it goes, with the window's members.
AmbisonicsWindow::~AmbisonicsWindow() {
    if (timer_) timer_->stop();
    if (root_ && !root_->parent()) delete root_.data();  // never shown: the view did not adopt it
}

void AmbisonicsWindow::build_ui(int input_index, int output_index) {
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->setSpacing(6);
    auto* row = new QHBoxLayout();
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        return l;
    };
    auto combo = [this](const char* name, int max_width) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        if (max_width > 0) c->setMaximumWidth(max_width);
        return c;
    };
    audio_label_ = label("_audio_label");
    audio_combo = combo("audio_combo", 0);
    input_label_ = label("_input_label");
    input_combo = combo("input_combo", 320);
    fill_choices(input_combo, inputs_, input_index);
    output_label_ = label("_output_label");
    output_combo = combo("output_combo", 320);
    fill_choices(output_combo, outputs_, output_index);
    render_label_ = label("_render_label");
    render_combo = new views::CascadingComboBox();
    render_combo->setObjectName("render_combo");
    volume_label_ = label("_volume_label");
    volume_slider = new QSlider(Qt::Horizontal, this);
    volume_slider->setObjectName("volume_slider");
    volume_slider->setRange(GAIN_DB_RANGE[0], GAIN_DB_RANGE[1]);
    volume_slider->setValue(GAIN_DB_DEFAULT);
    volume_slider->setFixedWidth(110);
    volume_value_ = label("_volume_value");
    volume_value_->setMinimumWidth(48);
    reset_btn = new QPushButton(this);
    reset_btn->setObjectName("reset_btn");
    for (QWidget* w : std::initializer_list<QWidget*>{audio_label_, audio_combo, input_label_, input_combo,
                                                      output_label_, output_combo, render_label_, render_combo})
        row->addWidget(w);
    row->addSpacing(8);
    row->addWidget(volume_label_);
    row->addWidget(volume_slider);
    row->addWidget(volume_value_);
    row->addStretch();
    row->addWidget(reset_btn);
    main->addLayout(row);

    build_view(main);

    auto* transport = new QHBoxLayout();
    play_btn = new QToolButton(this);
    play_btn->setObjectName("play_btn");
    play_btn->setIconSize(QSize(22, 22));
    play_btn->setAutoRaise(false);
    time_label = label("time_label");
    time_label->setMinimumWidth(110);
    seek_slider = new QSlider(Qt::Horizontal, this);
    seek_slider->setObjectName("seek_slider");
    sources_label = label("sources_label");
    sources_label->setTextFormat(Qt::RichText);
    heading_label = label("heading_label");
    heading_label->setMinimumWidth(240);
    heading_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    transport->addWidget(play_btn);
    transport->addWidget(time_label);
    transport->addWidget(seek_slider, 1);
    transport->addWidget(sources_label);
    transport->addWidget(heading_label);
    main->addLayout(transport);
    status_label = label("status_label");
    status_label->setStyleSheet("color: palette(mid);");
    status_label->setWordWrap(true);
    main->addWidget(status_label);

    auto idx = [this](const char* name, void (AmbisonicsWindow::*handler)()) {
        return guarded(this, name, [this, handler](int) { (this->*handler)(); });
    };
    connect(audio_combo, &QComboBox::currentIndexChanged, this,
            idx("_on_source_changed", &AmbisonicsWindow::on_source_changed));
    connect(input_combo, &QComboBox::currentIndexChanged, this,
            idx("_on_input_changed", &AmbisonicsWindow::on_input_changed));
    connect(output_combo, &QComboBox::currentIndexChanged, this,
            idx("_on_output_changed", &AmbisonicsWindow::on_output_changed));
    connect(render_combo, &QComboBox::currentIndexChanged, this,
            idx("_on_render_changed", &AmbisonicsWindow::on_render_changed));
    connect(volume_slider, &QSlider::valueChanged, this,
            guarded(this, "_on_gain_changed", [this](int db) { on_gain_changed(db); }));
    connect(reset_btn, &QPushButton::clicked, this, guarded(this, "reset", [this] { view->reset(); }));
    connect(play_btn, &QToolButton::clicked, this, guarded(this, "toggle_play", [this] { toggle_play(); }));
    connect(seek_slider, &QSlider::sliderPressed, this,
            guarded(this, "_on_seek_pressed", [this] { on_seek_pressed(); }));
    connect(seek_slider, &QSlider::sliderReleased, this,
            guarded(this, "_on_seek_released", [this] { on_seek_released(); }));
    connect(seek_slider, &QSlider::sliderMoved, this, idx("_on_seek_moved", &AmbisonicsWindow::on_seek_moved));
    player_->set_output_device(current_output());
}

void AmbisonicsWindow::retranslate_ui() {
    QString title = QCoreApplication::translate("AmbisonicsWindow", "Ambisonics");
    if (track_ && !track_->name.empty()) title += QStringLiteral(" — ") + QString::fromStdString(track_->name);
    setWindowTitle(title);
    audio_label_->setText(QCoreApplication::translate("AmbisonicsWindow", "Audio:"));
    input_label_->setText(QCoreApplication::translate("AmbisonicsWindow", "Input:"));
    output_label_->setText(QCoreApplication::translate("AmbisonicsWindow", "Output:"));
    render_label_->setText(QCoreApplication::translate("AmbisonicsWindow", "Rendering:"));
    fill_render_combo();
    volume_label_->setText(QCoreApplication::translate("AmbisonicsWindow", "Volume:"));
    reset_btn->setText(QCoreApplication::translate("AmbisonicsWindow", "Reset View"));
    reset_btn->setToolTip(
        QCoreApplication::translate("AmbisonicsWindow", "Face the talker again (or double-click the room)."));
    output_combo->setToolTip(QCoreApplication::translate(
        "AmbisonicsWindow",
        "Where the sound plays. Use headphones: the sound turns with the view, as if you stood where the microphone stood."));
    input_combo->setToolTip(QCoreApplication::translate(
        "AmbisonicsWindow", "The live Pellavine capture used when Audio is set to Live Input."));
    fill_audio_combo();
    update_volume_label();
    update_heading();
    update_transport();
    set_hint();
}

void AmbisonicsWindow::fill_audio_combo() {
    const QVariantList remembered = source_;
    const QSignalBlocker block(audio_combo);
    audio_combo->clear();
    for (const PlayablePart& p : parts_) {
        const QString text = p.name ? QString::fromStdString(*p.name)
                                    : QCoreApplication::translate("AmbisonicsWindow", "Whole Recording");
        audio_combo->addItem(text, QVariantList{FILE_SOURCE, qlonglong(p.start), qlonglong(p.end)});
    }
    if (!inputs_.empty())
        audio_combo->addItem(QCoreApplication::translate("AmbisonicsWindow", "Live Input"), QVariantList{LIVE});
    int pick = 0;
    for (int i = 0; i < audio_combo->count(); ++i) {
        const bool match = remembered.isEmpty() ? audio_combo->itemText(i).startsWith(DEFAULT_SECTION)
                                                : audio_combo->itemData(i).toList() == remembered;
        if (match) {
            pick = i;
            break;
        }
    }
    if (audio_combo->count() > 0) audio_combo->setCurrentIndex(pick);
}

void AmbisonicsWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        try {
            retranslate_ui();
        } catch (...) {
            failure_hooks::report_unraisable("Exception in Ambisonics window handler", "_retranslate_ui");
        }
    }
    QDialog::changeEvent(event);
}

void AmbisonicsWindow::closeEvent(QCloseEvent* event) {
    timer_->stop();
    try {
        player_->close();
    } catch (...) {
        failure_hooks::report_unraisable("Exception closing the Ambisonics player", "closeEvent");
    }
    QDialog::closeEvent(event);
}

void AmbisonicsWindow::done(int result) {
    timer_->stop();
    try {
        player_->close();
    } catch (...) {
        failure_hooks::report_unraisable("Exception closing the Ambisonics player", "done");
    }
    QDialog::done(result);
}

}  // namespace kvr::ambisonics_window
