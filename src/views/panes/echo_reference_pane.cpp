#include "views/panes/echo_reference_pane.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kvr::views {

namespace {

// The pane's texts, looked up (and found by lupdate) under its context.
struct EchoText {
    Q_DECLARE_TR_FUNCTIONS(EchoReferencePane)
};

}  // namespace

EchoReferencePane::EchoReferencePane(bool editable) : editable_(editable) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 2);
    outer->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    title_ = new QLabel;
    row->addWidget(title_);
    name_label_ = new QLabel;
    name_label_->setStyleSheet(QStringLiteral("color: palette(mid);"));
    row->addWidget(name_label_, 1);
    load_btn = new QPushButton(this);
    row->addWidget(load_btn);
    sample_btn = new QToolButton(this);
    sample_btn->setPopupMode(QToolButton::InstantPopup);
    sample_btn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    sample_menu = new QMenu(sample_btn);
    sample_btn->setMenu(sample_menu);
    row->addWidget(sample_btn);
    clear_btn = new QPushButton(QStringLiteral("\u2715"), this);
    clear_btn->setFixedWidth(28);
    row->addWidget(clear_btn);
    connect(load_btn, &QPushButton::clicked, this, &EchoReferencePane::load_requested);
    connect(clear_btn, &QPushButton::clicked, this, &EchoReferencePane::clear_requested);
    load_btn->setVisible(editable);
    sample_btn->setVisible(editable);
    clear_btn->setVisible(false);
    outer->addLayout(row);
    build_plot_area(outer, COLOR, 90, QStringLiteral("color: #666; font-style: italic; font-size: 12pt;"), true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _retranslate_ui();
}

void EchoReferencePane::set_reference_name(const std::optional<QString>& name, const std::optional<QString>& tooltip) {
    name_ = name;
    name_label_->setText(name.value_or(QString()));
    name_label_->setToolTip(tooltip.value_or(QString()));
    clear_btn->setVisible(editable_ && name.has_value());
}

void EchoReferencePane::set_audio(const std::optional<PlotAudio>& mono, int sample_rate) {
    if (!mono || mono->frames == 0) {
        placeholder_kind_ = QStringLiteral("empty");
        _apply_placeholder();
        show_placeholder(placeholder->text());
        return;
    }
    show_plot(*mono, sample_rate, std::nullopt);
}

void EchoReferencePane::show_missing() {
    placeholder_kind_ = QStringLiteral("missing");
    _apply_placeholder();
    show_placeholder(placeholder->text());
}

void EchoReferencePane::set_controls_enabled(bool enabled) {
    load_btn->setEnabled(enabled);
    sample_btn->setEnabled(enabled);
    clear_btn->setEnabled(enabled);
}

void EchoReferencePane::_retranslate_ui() {
    title_->setText(EchoText::tr("AEC Speaker Playback (Echo Reference):"));
    load_btn->setText(EchoText::tr("Load Audio File\u2026"));
    sample_btn->setText(EchoText::tr("Load Sample Audio"));
    sample_btn->setStatusTip(EchoText::tr("Pick a ready-made AEC Speaker Playback: speech or pink noise."));
    if (editable_) {
        load_btn->setStatusTip(
            EchoText::tr("Pick the audio the AEC Speaker plays while you record. The echo-cancelling "
                         "track removes it from the mics."));
    }
    clear_btn->setStatusTip(EchoText::tr("Remove the AEC Speaker Playback."));
    _apply_placeholder();
}

void EchoReferencePane::_apply_placeholder() {
    if (placeholder_kind_ == QStringLiteral("missing")) {
        placeholder->setText(EchoText::tr("(this file has no AEC Speaker Playback channel)"));
    } else if (editable_) {
        placeholder->setText(EchoText::tr("(load the audio the AEC Speaker will play while you record)"));
    } else {
        placeholder->setText(EchoText::tr("(no AEC Speaker Playback)"));
    }
}

void EchoReferencePane::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) _retranslate_ui();
    QWidget::changeEvent(event);
}

}  // namespace kvr::views
