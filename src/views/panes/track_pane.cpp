#include "views/panes/track_pane.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "common/qt_text/placeholders.h"
#include "views/base/monitor_button.h"
#include "views/base/shown_labels.h"
#include "views/panes/track_metrics.h"

namespace kvr::views {

namespace {

// The pane's texts live in the "ProcessorPane" context of the catalogues.
struct PaneText {
    Q_DECLARE_TR_FUNCTIONS(ProcessorPane)
};

QString tr_pane(const char* text) { return PaneText::tr(text); }
QString tr_pane(const QString& text) { return QCoreApplication::translate("ProcessorPane", text.toUtf8().constData()); }

const QString kGroupSep = QString::fromUtf8(GROUP_LEVEL_SEP.data(), static_cast<qsizetype>(GROUP_LEVEL_SEP.size()));

QString row_text(const QString& label, const QVariant& variant) {
    const QString shown = shown_source_label(label);
    const QString v = variant.toString();
    return v.isEmpty() ? shown : v + kGroupSep + shown;
}

// Item data as an int, 0 for a row without data.
int rate_of(const QComboBox& combo, int row) {
    const QVariant data = combo.itemData(row);
    return data.isValid() ? data.toInt() : 0;
}

// Shows, raises and activates a window.
void present(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

// Asks for a new window's activation on the turn after its first paint: the whole repaint an activation brings
// then falls in a turn of its own, not in the turn of the first paint.
class ActivateAfterFirstPaint final : public QObject {
public:
    explicit ActivateAfterFirstPaint(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint) {
            window_->removeEventFilter(this);
            QTimer::singleShot(0, window_, [window = window_] { window->activateWindow(); });
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
};

// Shows and raises a new window, activated after its first paint.
void present_new(QWidget* window) {
    new ActivateAfterFirstPaint(window);
    window->show();
    window->raise();
}

// Forgets a finished window first, then deletes it once control is back in the event loop.
template <class Window>
void forget(QPointer<Window>& slot) {
    QPointer<Window> window = slot;
    slot = nullptr;
    if (window) window->deleteLater();
}

}  // namespace

// ---- ElidedLabel --------------------------------------------------------------------------------------------

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {}

void ElidedLabel::set_full_text(const QString& text) {
    full_ = text;
    setToolTip(plain_tooltip_(full_));
    updateGeometry();
    _refresh_elide();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(full_), metrics.height()};
}

// A readable minimum: the whole text when it is short, else about a dozen characters and the ellipsis (the tooltip
// holds the rest), so that a narrow window still shows the line's start and a place to hover.
QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    const int readable = metrics.averageCharWidth() * READABLE_CHARS + metrics.horizontalAdvance(QChar(0x2026));
    return {std::min(metrics.horizontalAdvance(full_), readable), metrics.height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    _refresh_elide();
}

void ElidedLabel::_refresh_elide() {
    setText(QFontMetrics(font()).elidedText(full_, Qt::ElideRight, std::max(0, width())));
}

// ---- construction ------------------------------------------------------------------------------------------

TrackPane::TrackPane(const QString& color, const std::vector<int>& sample_rates_hz,
                     std::shared_ptr<const TrackWindowFactory> windows, QWidget* parent)
    : PlotPane(parent), color_(color), windows_(std::move(windows)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 2);
    outer->setSpacing(2);
    build_controls_row(sample_rates_hz);
    build_plot_area(outer, color_, 150, QStringLiteral("color: #666; font-style: italic; font-size: 18pt;"), false);
    placeholder->setText(PaneText::tr("(no algorithm selected)"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TrackPane::build_controls_row(const std::vector<int>& sample_rates_hz) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    algo_label_ = new QLabel;
    row->addWidget(algo_label_);
    option_combo = new CascadingComboBox;
    option_combo->setObjectName(QStringLiteral("option_combo"));
    option_combo->set_size_to_widest(true);
    connect(option_combo, &QComboBox::currentIndexChanged, this,
            [this] { Q_EMIT source_changed(proc_id, selected_source()); });
    row->addWidget(option_combo);
    config_btn = new QPushButton;
    connect(config_btn, &QPushButton::clicked, this, [this] { Q_EMIT config_requested(proc_id); });
    config_btn->hide();
    row->addWidget(config_btn);
    settings_label_ = new ElidedLabel;
    settings_label_->setObjectName(QStringLiteral("settings_label"));
    settings_label_->setTextFormat(Qt::PlainText);  // parameter names come from plugins
    row->addWidget(settings_label_, 1);

    sr_combo = new NoWheelComboBox(this);
    sr_combo->hide();
    const std::vector<int> rates = sample_rates_hz.empty() ? std::vector<int>{16000, 32000, 48000} : sample_rates_hz;
    for (int rate : rates) sr_combo->addItem(QString::number(rate / 1000) + QStringLiteral(" kHz"), rate);
    sr_combo->setCurrentIndex(sr_combo->count() - 1);
    connect(sr_combo, &QComboBox::currentIndexChanged, this,
            [this](int index) { Q_EMIT sr_changed(proc_id, rate_of(*sr_combo, index)); });
    row->addStretch();

    for (auto [cell, name] : {std::pair{&latency_label_, "latency_label"}, std::pair{&cpu_label_, "cpu_label"},
                              std::pair{&ram_label_, "ram_label"}}) {
        *cell = _make_metric_label();
        (*cell)->setObjectName(QString::fromLatin1(name));
        row->addWidget(*cell);
        row->addSpacing(2);  // with the row's spacing: the cells apart, and the row fits a 1024-pixel window
    }
    benchmarks_btn = new QPushButton;
    connect(benchmarks_btn, &QPushButton::clicked, this, [this] { open_benchmarks_window(); });
    row->addWidget(benchmarks_btn);
    polar_btn = new QPushButton;
    connect(polar_btn, &QPushButton::clicked, this, [this] { open_polar_window(); });
    polar_btn->hide();
    row->addWidget(polar_btn);
    row->addSpacing(4);

    monitor_btn = new QPushButton(monitor_button_text());
    monitor_btn->setCheckable(true);
    monitor_btn->setFixedSize(22, 22);
    monitor_btn->setStyleSheet(
        QStringLiteral("QPushButton { padding:0; font-weight:bold; }"
                       "QPushButton:checked { background:#2e7d32; color:white; border:1px solid #1b5e20; }"));
    connect(monitor_btn, &QPushButton::toggled, this, [this](bool on) { Q_EMIT monitor_toggled(proc_id, on); });
    row->addWidget(monitor_btn);
    export_btn = new QPushButton;
    export_btn->setEnabled(false);
    connect(export_btn, &QPushButton::clicked, this, [this] { Q_EMIT export_requested(proc_id); });
    row->addWidget(export_btn);
    row->addSpacing(2);
    gain_label_ = new QLabel;
    row->addWidget(gain_label_);
    gain_spin = new QSpinBox;
    gain_spin->setObjectName(QStringLiteral("gain_spin"));
    gain_spin->setRange(-999, 999);
    gain_spin->setSingleStep(1);
    gain_spin->setValue(0);
    gain_spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    gain_spin->setFixedWidth(64);
    gain_spin->setAlignment(Qt::AlignRight);
    connect(gain_spin, &QSpinBox::valueChanged, this, [this](int value) { Q_EMIT gain_changed(proc_id, value); });
    row->addWidget(gain_spin);
    remove_btn = new QPushButton(QStringLiteral("\u00d7"));
    remove_btn->setFixedSize(22, 22);
    connect(remove_btn, &QPushButton::clicked, this, [this] { Q_EMIT remove_requested(proc_id); });
    row->addWidget(remove_btn);
    _retranslate_ui();
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

QLabel* TrackPane::_make_metric_label() {
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setStyleSheet(QStringLiteral("color: #444; font-size: 9pt;"));
    return label;
}

void TrackPane::_retranslate_ui() {
    algo_label_->setText(PaneText::tr("Mode:"));
    config_btn->setText(PaneText::tr("Settings\u2026"));
    benchmarks_btn->setText(PaneText::tr("CPU Benchmarks\u2026"));
    benchmarks_btn->setToolTip(PaneText::tr("Compare this track's CPU and memory use on every benchmarked platform."));
    polar_btn->setText(PaneText::tr("Acoustic Measurements\u2026"));
    _apply_polar_tooltip();
    gain_label_->setText(PaneText::tr("Gain dB"));
    gain_spin->setStatusTip(PaneText::tr(
        "Boost or cut the processed track in integer dB. Applies to the displayed waveform and playback only -- "
        "the exported .wav stays at the unity-normalised level. Default 0 dB = no change."));
    export_btn->setText(PaneText::tr("Export Track\u2026"));
    export_btn->setToolTip(PaneText::tr("Save this track's output as a .wav next to the source file."));
    config_btn->setToolTip(PaneText::tr("Track settings \u2014 sample rate and plugin parameters."));
    config_btn->setStatusTip(PaneText::tr(
        "Open the track-settings dialog: the pipeline sample rate, plus the plugin's parameters when this track "
        "runs a plugin. Saving re-creates the plugin instance with the new settings."));
    monitor_btn->setToolTip(QString());
    monitor_btn->setStatusTip(
        PaneText::tr("Live monitor: route this track's processed mic audio to the output device in real time. Only "
                     "one track at a time; it goes on while a take records."));
    _apply_metric_labels();
    for (int i = 0; i < option_combo->count(); ++i) {
        const QVariant key = option_combo->itemData(i, SourceKeyRole);
        if (key.isValid() && !key.isNull()) {
            option_combo->setItemText(i, row_text(key.toString(), option_combo->itemData(i, VariantKeyRole)));
        }
        const QString description = option_combo->itemData(i, DescriptionKeyRole).toString();
        if (!description.isEmpty()) option_combo->setItemData(i, tr_pane(description), DescriptionRole);
    }
    option_combo->rebuild_menu();
}

void TrackPane::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) _retranslate_ui();
    QWidget::changeEvent(event);
}

// ---- Mode list ---------------------------------------------------------------------------------------------

void TrackPane::set_options(const QStringList& option_labels, const std::optional<QStringList>& descriptions,
                            bool keep_selection, const std::optional<std::vector<QVariant>>& hw_ids,
                            const std::optional<std::vector<QVariant>>& variants,
                            const std::optional<std::vector<bool>>& dev_only) {
    const QString prev_key = selected_source();
    const QVariant prev_variant = selected_variant();
    option_combo->blockSignals(true);
    option_combo->clear();
    auto entry = [](const auto& list, qsizetype i) {
        return list && i < static_cast<qsizetype>(list->size()) ? QVariant((*list)[static_cast<std::size_t>(i)])
                                                                : QVariant();
    };
    std::vector<QVariant> row_variants;
    for (qsizetype i = 0; i < option_labels.size(); ++i) {
        const QString& label = option_labels[i];
        const QVariant variant = entry(variants, i);
        row_variants.push_back(variant);
        option_combo->addItem(row_text(label, variant));
        const int row = static_cast<int>(i);
        option_combo->setItemData(row, label, SourceKeyRole);
        option_combo->setItemData(row, entry(hw_ids, i), HwIdRole);
        option_combo->setItemData(row, variant, VariantKeyRole);
        const bool grouped = variant.isNull() && label.contains(kGroupSep);
        option_combo->setItemData(row, grouped ? QVariant(label.section(kGroupSep, 0, 0)) : QVariant(), MenuGroupRole);
        option_combo->setItemData(
            row, dev_only && i < static_cast<qsizetype>(dev_only->size()) && (*dev_only)[static_cast<std::size_t>(i)],
            DevOnlyRole);
        if (descriptions && i < descriptions->size()) {
            const QString& text = (*descriptions)[i];
            option_combo->setItemData(row, text, DescriptionKeyRole);
            option_combo->setItemData(row, text.isEmpty() ? QString() : tr_pane(text), DescriptionRole);
        }
    }
    auto find_row = [&](bool with_variant) {
        for (int i = 0; i < option_combo->count(); ++i) {
            if (option_labels[i] != prev_key) continue;
            if (with_variant && row_variants[static_cast<std::size_t>(i)] != prev_variant) continue;
            return i;
        }
        return -1;
    };
    int chosen = find_row(true);
    if (chosen < 0 && keep_selection) chosen = find_row(false);
    if (chosen < 0 && option_combo->count() > 0) chosen = 0;
    if (chosen >= 0) option_combo->setCurrentIndex(chosen);
    option_combo->blockSignals(false);
    option_combo->rebuild_menu();
}

QString TrackPane::selected_source() const {
    const int row = option_combo->currentIndex();
    if (row < 0) return option_combo->currentText();
    const QVariant key = option_combo->itemData(row, SourceKeyRole);
    return key.isValid() && !key.isNull() ? key.toString() : option_combo->currentText();
}

QVariant TrackPane::selected_hw_id() const {
    const int row = option_combo->currentIndex();
    return row < 0 ? QVariant() : option_combo->itemData(row, HwIdRole);
}

QVariant TrackPane::selected_variant() const {
    const int row = option_combo->currentIndex();
    return row < 0 ? QVariant() : option_combo->itemData(row, VariantKeyRole);
}

bool TrackPane::set_selected_source(const QString& label, const QVariant& variant) {
    auto select_first = [&](auto matches) {
        for (int i = 0; i < option_combo->count(); ++i) {
            if (matches(i)) {
                option_combo->setCurrentIndex(i);
                return true;
            }
        }
        return false;
    };
    auto key_is = [&](int i) {
        const QVariant key = option_combo->itemData(i, SourceKeyRole);
        return key.isValid() && !key.isNull() && key.toString() == label;
    };
    if (variant.isValid() && !variant.isNull() &&
        select_first([&](int i) { return key_is(i) && option_combo->itemData(i, VariantKeyRole) == variant; })) {
        return true;
    }
    return select_first(key_is) || select_first([&](int i) { return option_combo->itemText(i) == label; });
}

void TrackPane::set_source_enabled(bool enabled) { option_combo->setEnabled(enabled); }

// ---- rate, gain, settings ----------------------------------------------------------------------------------

void TrackPane::set_sample_rate_options(const std::vector<int>& rates_hz, int selected_hz) {
    std::vector<int> current;
    for (int i = 0; i < sr_combo->count(); ++i) current.push_back(rate_of(*sr_combo, i));
    const int current_rate = sr_combo->currentIndex() < 0 ? 0 : rate_of(*sr_combo, sr_combo->currentIndex());
    if (current == rates_hz && current_rate == selected_hz) return;
    const QSignalBlocker blocker(sr_combo);
    sr_combo->clear();
    for (int rate : rates_hz) sr_combo->addItem(QString::number(rate / 1000.0, 'g', 6) + QStringLiteral(" kHz"), rate);
    if (!rates_hz.empty()) {
        const auto found = std::find(rates_hz.begin(), rates_hz.end(), selected_hz);
        sr_combo->setCurrentIndex(found == rates_hz.end() ? 0 : static_cast<int>(found - rates_hz.begin()));
    }
    sr_combo->setEnabled(rates_hz.size() >= 2);
}

int TrackPane::selected_sample_rate() const {
    const int row = sr_combo->currentIndex();
    const int rate = row < 0 ? 0 : rate_of(*sr_combo, row);
    return rate == 0 ? 48000 : rate;
}

int TrackPane::selected_gain_db() const { return gain_spin->value(); }

void TrackPane::set_gain_db(int gain_db) {
    const QSignalBlocker blocker(gain_spin);
    gain_spin->setValue(gain_db);
}

void TrackPane::set_gain_enabled(bool enabled) { gain_spin->setEnabled(enabled); }

void TrackPane::set_config_visible(bool visible) {
    config_btn->setVisible(visible);
    settings_label_->setVisible(visible);
}

void TrackPane::set_settings_summary(const QString& text) { settings_label_->set_full_text(text); }

void TrackPane::set_config_enabled(bool enabled) { config_btn->setEnabled(enabled); }

// ---- display -----------------------------------------------------------------------------------------------

void TrackPane::set_audio(const std::optional<PlotAudio>& mono, int sample_rate,
                          std::optional<std::int64_t> valid_end) {
    if (!mono) {
        const QString source = selected_source();
        const bool none = source == QStringLiteral("(None)") || source.isEmpty();
        show_placeholder(none ? PaneText::tr("(no algorithm selected)") : PaneText::tr("(processing\u2026)"));
        export_btn->setEnabled(false);
        return;
    }
    // Export only what is whole and holds audio: a track of an empty take (a failed one replaced the kept take)
    // has nothing to write.
    export_btn->setEnabled(!valid_end.has_value() && mono->frames > 0);
    show_plot(*mono, sample_rate, valid_end);
}

void TrackPane::show_processing() { show_placeholder(PaneText::tr("(processing\u2026)")); }

void TrackPane::show_waiting_for_recording() {
    // No audio yet (a slot before its first take, or after a failed take replaced the kept one): nothing to export.
    show_placeholder(PaneText::tr("(waiting for recording\u2026)"));
    export_btn->setEnabled(false);
}

void TrackPane::show_render_error(const QString& message) {
    placeholder->setWordWrap(true);  // a failure's text can be long
    show_placeholder(PaneText::tr("Processing failed: %1").arg(message));
    export_btn->setEnabled(false);
}

// ---- metrics, benchmarks, polar ------------------------------------------------------------------------------

void TrackPane::_apply_metric_labels() {
    // The caption with its colon as the language writes it ("Latence :"), the figure in its number form.
    auto cell_text = [](const char* caption, const QString& value) {
        return QStringLiteral("<b>") + tr_pane(caption) + QStringLiteral("</b> ") + value.toHtmlEscaped();
    };
    const std::optional<double> latency = latency_cell_ ? latency_cell_->latency_ms : std::nullopt;
    latency_label_->setText(cell_text(QT_TRANSLATE_NOOP("ProcessorPane", "Latency:"), shown_latency(latency)));
    latency_label_->setToolTip(latency_cell_
                                   ? latency_tooltip(*latency_cell_)
                                   : PaneText::tr("No data available for this (algorithm, sample rate) combination."));
    const std::optional<MetricsCell>& cell_shown = platform_metrics_cell_;
    cpu_label_->setText(cell_text(QT_TRANSLATE_NOOP("ProcessorPane", "CPU:"),
                                  shown_mcps(cell_shown ? cell_shown->mcps : std::nullopt)));
    ram_label_->setText(cell_text(QT_TRANSLATE_NOOP("ProcessorPane", "RAM:"),
                                  shown_kib(cell_shown ? cell_shown->ram_kb : std::nullopt)));
    QString cpu_tip;
    QString ram_tip;
    const std::optional<std::int64_t> retval = platform_metrics_cell_ ? platform_metrics_cell_->retval : std::nullopt;
    if (!platform_metrics_cell_) {
        cpu_tip = ram_tip = PaneText::tr("No data available for this (algorithm, platform, sample rate) combination.");
    } else if (retval && *retval != 1) {
        const bool out_of_memory = *retval == -3 || *retval == -4 || *retval == -5;
        cpu_tip = ram_tip =
            out_of_memory ? PaneText::tr("This configuration does not fit in the memory of the selected platform.")
                          : PaneText::tr("This configuration did not pass the benchmark on the selected platform.");
    } else {
        cpu_tip = PaneText::tr(
            "Million Cycles Per Second consumed by this algorithm at the selected sample rate "
            "on the selected platform. Lower is better.");
        ram_tip = QStringLiteral("<b>") + PaneText::tr("Total memory footprint") + QStringLiteral("</b><br>");
        const MetricsCell& cell = *platform_metrics_cell_;
        const std::pair<const char*, std::optional<std::int64_t>> segments[] = {
            {QT_TRANSLATE_NOOP("ProcessorPane", "Heap:"), cell.heap_kb},
            {QT_TRANSLATE_NOOP("ProcessorPane", "Stack:"), cell.stack_kb},
            {QT_TRANSLATE_NOOP("ProcessorPane", "Text (code):"), cell.text_kb},
            {QT_TRANSLATE_NOOP("ProcessorPane", "Data:"), cell.data_kb},
            {QT_TRANSLATE_NOOP("ProcessorPane", "BSS:"), cell.bss_kb}};
        bool first = true;
        for (const auto& [label, size] : segments) {
            ram_tip +=
                (first ? QString() : QStringLiteral("<br>")) + tr_pane(label) + QLatin1Char(' ') + shown_kib(size);
            first = false;
        }
    }
    cpu_label_->setToolTip(cpu_tip);
    ram_label_->setToolTip(ram_tip);
}

void TrackPane::set_metrics_shown(bool benchmarks) {
    benchmarks_btn->setVisible(benchmarks);
    cpu_label_->setVisible(benchmarks);
    ram_label_->setVisible(benchmarks);
    if (!benchmarks && benchmarks_window_) benchmarks_window_->close();
}

void TrackPane::set_benchmarks(const std::vector<ComparisonRow>& rows, const QVariantMap& header,
                               const std::optional<QString>& platform) {
    bench_rows_ = rows;
    bench_header_ = header;
    latency_cell_ = vantrel_metrics::latency_of(bench_rows_);
    platform_metrics_cell_ = platform_cell_(bench_rows_, platform);
    _apply_metric_labels();
    benchmarks_btn->setEnabled(benchmarked_(bench_rows_));
    if (benchmarks_window_) windows_->set_benchmarks(*benchmarks_window_, bench_rows_, bench_header_);
}

void TrackPane::open_benchmarks_window() {
    if (!windows_) return;
    if (!benchmarks_window_) {
        benchmarks_window_ = windows_->make_benchmarks_window(this);
        windows_->set_benchmarks(*benchmarks_window_, bench_rows_, bench_header_);
        connect(benchmarks_window_, &QDialog::finished, this, [this](int r) { _on_benchmarks_window_closed(r); });
    }
    present(benchmarks_window_);
}

void TrackPane::_on_benchmarks_window_closed(int) { forget(benchmarks_window_); }

void TrackPane::set_polar(const std::optional<PolarOffer>& offer, bool shown) {
    polar_ = offer;
    polar_btn->setVisible(shown && offer.has_value());
    polar_btn->setEnabled(offer && offer->runs);
    _apply_polar_tooltip();
    if (!polar_window_) return;
    if (!offer || !offer->runs) {
        polar_window_->close();
        if (polar_window_) forget(polar_window_);  // one not shown yet sends no finished
    } else {
        windows_->set_polar_request(*polar_window_, *offer);
    }
}

void TrackPane::_apply_polar_tooltip() {
    if (polar_ && !polar_->runs) {
        const QString reason = polar_->skipped_text ? polar_->skipped_text() : QString();
        const QString text =
            reason.isEmpty()
                ? PaneText::tr("No polar pattern for this mode.")
                : placeholders::fill(PaneText::tr("No polar pattern for this mode: {reason}"), {{"reason", reason}});
        polar_btn->setToolTip(plain_tooltip_(text));
    } else {
        polar_btn->setToolTip(PaneText::tr(
            "Plot this track's directivity from the kit's measured impulse responses, under a sweep or speech."));
    }
}

void TrackPane::open_polar_window() {
    if (!windows_ || !polar_ || !polar_->runs) return;
    if (polar_window_) {
        present(polar_window_);
        windows_->set_polar_request(*polar_window_, *polar_);
        return;
    }
    polar_window_ = windows_->make_polar_window(this);
    connect(polar_window_, &QDialog::finished, this, [this](int r) { _on_polar_window_closed(r); });
    // A new window is built in this turn and shown in the next, its run asked for once its frame is shown: the
    // click, the building and the first show and paint do not hold one turn together. An offer withdrawn
    // meanwhile drops it unshown.
    QTimer::singleShot(0, polar_window_, [this, window = polar_window_] {
        if (polar_window_ != window || !polar_ || !polar_->runs) return;
        present_new(window);
        windows_->set_polar_request(*window, *polar_);
    });
}

void TrackPane::_on_polar_window_closed(int) { forget(polar_window_); }

}  // namespace kvr::views
