#include "mainwindow/rules/doa_kits.h"
#include "mainwindow/widgets/file_widget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "mainwindow/base/asset_paths.h"
#include "registry/kit_registry.h"
#include "registry/kit_registry_internal.h"
#include "views/base/duplicate_icon.h"
#include "views/base/shown_labels.h"
#include "views/base/views_module.h"
#include "views/panes/echo_reference_pane.h"
#include "views/panes/track_pane.h"
#include "views/selector/cascading_combo.h"
#include "views/windows/analysis_window_factory.h"

namespace kvr::gui {

namespace {

// How long a card waits for the kits before it says so.
constexpr int KITS_PENDING_SAID_AFTER_MS = 500;

// The DoA, Ambisonics, Transcription and Export buttons, and Record when idle: no hover or pressed tint.
const QString PLAIN_BUTTON_QSS = QStringLiteral(
    "QPushButton { padding:4px 12px; }"
    "QPushButton:hover { background:palette(button); }"
    "QPushButton:pressed { background:palette(button); }");

// A flat fill with white bold text, the same when hovered or pressed; grey when disabled.
QString filled_button_qss(const char* colour) {
    const QString c = QString::fromLatin1(colour);
    return QStringLiteral(
               "QPushButton { background:%1; color:white; font-weight:bold; padding:4px 12px; "
               "border:none; border-radius:3px; }QPushButton:hover { background:%1; }"
               "QPushButton:pressed { background:%1; }"
               "QPushButton:disabled { background:#b8bcb8; color:#f2f2f2; }")
        .arg(c);
}

std::string utf8(const QString& text) { return text.toStdString(); }

const std::vector<int> DEFAULT_RATES_HZ{16000, 32000, 48000};

}  // namespace

FileWidget::FileWidget(const QString& file_path_, const QString& basename, const QStringList& hardware_labels,
                       const std::optional<std::vector<int>>& sample_rates_hz, bool is_recorder,
                       const std::optional<QString>& tooltip, FileCardKits kits, QWidget* parent)
    : QFrame(parent),
      file_path(file_path_),
      sample_rates_hz_(sample_rates_hz && !sample_rates_hz->empty() ? *sample_rates_hz : DEFAULT_RATES_HZ),
      is_recorder_(is_recorder),
      kits_(std::move(kits)) {
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 4);
    outer->setSpacing(4);
    auto* header = new QHBoxLayout();
    header->setSpacing(8);

    name_label_ = new QLabel(QStringLiteral("<b>") + basename.toHtmlEscaped() + QStringLiteral("</b>"), this);
    name_label_->setTextFormat(Qt::RichText);
    if (!is_recorder_) name_label_->setToolTip(tooltip && !tooltip->isEmpty() ? *tooltip : file_path);
    header->addWidget(name_label_);
    _build_header(header, hardware_labels);
    outer->addLayout(header);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    outer->addWidget(separator);

    procs_layout_ = new QVBoxLayout();
    procs_layout_->setSpacing(4);
    outer->addLayout(procs_layout_, 1);
    echo_ref_pane = new views::EchoReferencePane(is_recorder_);
    echo_ref_pane->hide();
    procs_layout_->addWidget(echo_ref_pane, 1);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _retranslate_ui();
}

QPushButton* FileWidget::_make_plain_button(const QString& text, void (FileWidget::*signal)(const QString&)) {
    auto* button = new QPushButton(text, this);
    button->setStyleSheet(PLAIN_BUTTON_QSS);
    // The key is read when the signal fires: a swap re-keys the card in place.
    connect(button, &QPushButton::clicked, this, [this, signal] { Q_EMIT(this->*signal)(file_path); });
    return button;
}

void FileWidget::_build_header(QHBoxLayout* header, const QStringList& hardware_labels) {
    if (!is_recorder_) {
        section_label_ = new QLabel(QCoreApplication::translate("FileWidget", "Section:"), this);
        section_combo_ = new views::NoWheelComboBox(this);
        // Every row is one line of text: the list lays out its rows from the first one's size, not each one's.
        if (auto* rows = qobject_cast<QListView*>(section_combo_->view())) rows->setUniformItemSizes(true);
        section_combo_->setStatusTip(QCoreApplication::translate(
            "FileWidget",
            "Restrict every track of this recording to the selected section. Detected from a matching "
            "Audacity *_labels.txt next to the .wav."));
        connect(section_combo_, &QComboBox::currentIndexChanged, this,
                [this](int index) { Q_EMIT section_changed(file_path, index); });
        section_label_->hide();
        section_combo_->hide();
    }
    hw_label_ = new QLabel(this);
    header->addWidget(hw_label_);

    hardware_combo = new views::CascadingComboBox(this);
    // The kit list is refilled as kits come and go and as the card's tracks change; its menu (a row widget per
    // kit) is made when the list opens.
    hardware_combo->set_menu_built_on_show(true);
    hardware_combo->set_display_fn([this](const QString& label) {
        const std::string key = utf8(label);
        if (key == kit_registry::EXTERNAL_LABEL) return views::shown_source_label(label);
        return QString::fromStdString(_registry().hardware_display_label(key));
    });
    hardware_combo->addItems(hardware_labels);
    apply_vantrel_variant_tags();
    connect(hardware_combo, &QComboBox::currentTextChanged, this,
            [this](const QString& label) { Q_EMIT hardware_changed(file_path, label); });
    apply_kit_icons();
    hardware_combo->rebuild_menu();
    hardware_combo->refresh_display_width();
    header->addWidget(hardware_combo);
    if (!is_recorder_) {
        kits_pending_label_ = new QLabel(this);
        kits_pending_label_->setObjectName(QStringLiteral("kitsPendingLabel"));
        kits_pending_label_->hide();
        header->addWidget(kits_pending_label_);
    }

    doa_btn = _make_plain_button(QString(), &FileWidget::doa_clicked);
    doa_btn->hide();
    header->addWidget(doa_btn);
    ambisonics_btn = _make_plain_button(QString(), &FileWidget::ambisonics_clicked);
    ambisonics_btn->hide();
    header->addWidget(ambisonics_btn);
    transcription_btn = _make_plain_button(QString(), &FileWidget::transcription_clicked);
    transcription_btn->hide();
    header->addWidget(transcription_btn);

    if (section_combo_) {
        header->addSpacing(4);
        header->addWidget(section_label_);
        header->addWidget(section_combo_);
    }
    header->addStretch();

    if (is_recorder_) {
        record_btn = new QPushButton(this);
        apply_record_btn_style(QStringLiteral("idle"));
        connect(record_btn, &QPushButton::clicked, this, [this] { Q_EMIT record_clicked(file_path); });
        header->addWidget(record_btn);
        recorder_export_btn = _make_plain_button(QString(), &FileWidget::export_wav_clicked);
        recorder_export_btn->setEnabled(false);
        header->addWidget(recorder_export_btn);
    } else {
        duplicate_btn = new QPushButton(this);
        duplicate_btn->setIcon(views::duplicate_icon(duplicate_btn));
        connect(duplicate_btn, &QPushButton::clicked, this, [this] { Q_EMIT duplicate_requested(file_path); });
        header->addWidget(duplicate_btn);
        swap_btn = new QPushButton(this);
        connect(swap_btn, &QPushButton::clicked, this, [this] { Q_EMIT swap_requested(file_path); });
    }
    add_track_btn_ = new QPushButton(this);
    connect(add_track_btn_, &QPushButton::clicked, this, [this] { Q_EMIT add_processor_clicked(file_path); });
    header->addWidget(add_track_btn_);
    if (swap_btn) header->addWidget(swap_btn);

    remove_file_btn_ = new QPushButton(this);
    remove_file_btn_->setFixedWidth(remove_file_btn_->sizeHint().height() + 10);  // measured before its text
    connect(remove_file_btn_, &QPushButton::clicked, this, [this] { Q_EMIT remove_requested(file_path); });
    header->addWidget(remove_file_btn_);
}

const kit_registry::Registry& FileWidget::_registry() const {
    return kits_.registry ? *kits_.registry : kit_registry::registry();
}

void FileWidget::_retranslate_ui() {
    hw_label_->setText(QCoreApplication::translate("FileWidget", "Vantrel:"));
    if (kits_pending_label_)
        kits_pending_label_->setText(QCoreApplication::translate("FileWidget", "Preparing the kits…"));
    add_track_btn_->setText(QCoreApplication::translate("FileWidget", "+ Add Track"));
    remove_file_btn_->setText(QStringLiteral("×"));
    remove_file_btn_->setToolTip(QCoreApplication::translate("FileWidget", "Close this recording"));
    remove_file_btn_->setAccessibleName(QCoreApplication::translate("FileWidget", "Close this recording"));
    if (swap_btn) {
        swap_btn->setText(QCoreApplication::translate("FileWidget", "Swap Recording…"));
        swap_btn->setStatusTip(QCoreApplication::translate(
            "FileWidget",
            "Swap this recording for another file, keeping the Vantrel and every track's settings. The file "
            "must suit them: same channel count, and a sample rate every track can still run at."));
    }
    if (duplicate_btn) {
        duplicate_btn->setAccessibleName(QCoreApplication::translate("FileWidget", "Duplicate"));
        duplicate_btn->setToolTip(QCoreApplication::translate("FileWidget", "Duplicate this recording"));
        duplicate_btn->setStatusTip(
            QCoreApplication::translate("FileWidget",
                                        "Duplicate this recording: a copy with its Vantrel, section and every "
                                        "track's settings, added right below it."));
    }
    doa_btn->setText(QCoreApplication::translate("FileWidget", "DoA"));
    doa_btn->setStatusTip(
        QCoreApplication::translate("FileWidget",
                                    "Open the DoA window for this recording — live while recording, or offline replay "
                                    "for a loaded recording that was saved with its DoA video."));
    ambisonics_btn->setText(QCoreApplication::translate("FileWidget", "Ambisonics"));
    ambisonics_btn->setStatusTip(
        QCoreApplication::translate("FileWidget",
                                    "Listen to this Pellavine recording from inside a 3D view of the room, on "
                                    "headphones: the sound turns as you look around."));
    transcription_btn->setText(QCoreApplication::translate("FileWidget", "Transcription"));
    transcription_btn->setStatusTip(
        QCoreApplication::translate("FileWidget",
                                    "Transcribe every track of this recording, and score each one's word "
                                    "error rate against a reference text."));
    if (record_btn)
        record_btn->setStatusTip(QCoreApplication::translate(
            "FileWidget",
            "Start capturing raw audio from the selected input device at its native rate. Records every "
            "device channel; Save trims to the chosen hardware's channel count."));
    apply_record_btn_style(record_state_);
    refresh_export_btn_text();
}

void FileWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) _retranslate_ui();
    QFrame::changeEvent(event);
}

// ---- Live-slot controls and setters

void FileWidget::apply_record_btn_style(const QString& state) {
    record_state_ = state;
    if (!record_btn) return;
    if (state == QLatin1String("recording")) {
        record_btn->setText(QCoreApplication::translate("FileWidget", "■ Stop"));
        record_btn->setStyleSheet(filled_button_qss("#cc4444"));
    } else if (state == QLatin1String("recorded")) {
        record_btn->setText(QCoreApplication::translate("FileWidget", "● Record"));
        record_btn->setStyleSheet(filled_button_qss("#2e7d32"));
    } else {
        record_btn->setText(QCoreApplication::translate("FileWidget", "● Record"));
        record_btn->setStyleSheet(PLAIN_BUTTON_QSS);
    }
}

void FileWidget::set_recorder_state(const QString& state) {
    if (!record_btn) return;
    apply_record_btn_style(state);
    const bool recording = state == QLatin1String("recording");
    hw_recording_lock_ = recording;
    refresh_hw_combo_enabled();
    echo_ref_pane->set_controls_enabled(!recording);
    if (recording && recorder_export_btn) recorder_export_btn->setEnabled(false);
    recording_lock_ = recording;
    add_track_enabled_ = !recording;
    refresh_kit_actions_enabled();
    remove_file_btn_->setEnabled(!recording);
    for (views::TrackPane* pane : processor_panes()) {
        pane->set_gain_enabled(!recording);
        pane->set_source_enabled(!recording);
    }
    refresh_remove_btn_states();
}

void FileWidget::enable_recorder_export(bool enabled) {
    if (recorder_export_btn) recorder_export_btn->setEnabled(enabled);
}

void FileWidget::set_record_enabled(bool enabled, const QString& why) {
    if (!record_btn) return;
    record_btn->setEnabled(enabled);
    const QString tip = enabled ? QString() : why;
    if (record_btn->toolTip() != tip) record_btn->setToolTip(tip);
}

void FileWidget::set_add_track_enabled(bool enabled) {
    add_track_enabled_ = enabled;
    refresh_kit_actions_enabled();
}

void FileWidget::set_kits_pending(bool pending) {
    if (!kits_pending_label_) return;  // the live slot's kit is never waited for
    kits_pending_ = pending;
    // Said once the wait is long enough to notice (at every start the binding takes a moment).
    if (!pending)
        kits_pending_label_->hide();
    else
        QTimer::singleShot(KITS_PENDING_SAID_AFTER_MS, this,
                           [this] { kits_pending_label_->setVisible(kits_pending_); });
    refresh_hw_combo_enabled();
    refresh_kit_actions_enabled();
}

void FileWidget::refresh_kit_actions_enabled() {
    add_track_btn_->setEnabled(add_track_enabled_ && !kits_pending_);
    if (swap_btn) swap_btn->setEnabled(recording_actions_enabled_ && !kits_pending_);
    if (duplicate_btn) duplicate_btn->setEnabled(recording_actions_enabled_ && !kits_pending_);
}

void FileWidget::set_basename(const QString& basename) {
    name_label_->setText(QStringLiteral("<b>") + basename.toHtmlEscaped() + QStringLiteral("</b>"));
}

void FileWidget::set_source_path(const QString& path) {
    if (!is_recorder_) name_label_->setToolTip(path);
}

void FileWidget::set_recording_actions_enabled(bool enabled) {
    recording_actions_enabled_ = enabled;
    refresh_kit_actions_enabled();
}

void FileWidget::refresh_export_btn_text() {
    if (!recorder_export_btn) return;
    const std::string kit = utf8(selected_hardware());
    const bool video =
        is_recorder_ && (kits_.has_doa_camera ? kits_.has_doa_camera(kit) : kit_has_doa_camera(kit, &_registry()));
    const char* text = video ? QT_TRANSLATE_NOOP("FileWidget", "Export Raw Audio and Video…")
                             : QT_TRANSLATE_NOOP("FileWidget", "Export Raw Audio…");
    const char* tip =
        video ? QT_TRANSLATE_NOOP("FileWidget",
                                  "Save the raw multichannel recording to disk, together with the DoA camera video "
                                  "and its sync file. The tracks' processed outputs are not saved here -- use each "
                                  "track's own Export Track for those.")
              : QT_TRANSLATE_NOOP("FileWidget",
                                  "Save the raw multichannel recording to disk. The file holds the chosen hardware's "
                                  "channel count (6 for Corvane, 2 for QM410, 12 for External). The tracks' processed "
                                  "outputs are not saved here -- use each track's own Export Track for those.");
    recorder_export_btn->setText(QCoreApplication::translate("FileWidget", text));
    recorder_export_btn->setStatusTip(QCoreApplication::translate("FileWidget", tip));
}

void FileWidget::set_doa_button_visible(bool visible) { doa_btn->setVisible(visible); }
void FileWidget::set_ambisonics_button_visible(bool visible) { ambisonics_btn->setVisible(visible); }
void FileWidget::set_ambisonics_enabled(bool enabled) { ambisonics_btn->setEnabled(enabled); }
void FileWidget::set_transcription_button_visible(bool visible) { transcription_btn->setVisible(visible); }

// ---- Track list and sections

views::TrackPane* FileWidget::add_proc_pane(const std::optional<QString>& color) {
    QString chosen;
    if (color) {
        chosen = *color;
    } else {
        const auto& palette = views::PANE_COLORS;
        chosen = QString::fromLatin1(palette[static_cast<std::size_t>(color_idx_) % palette.size()].data());
        ++color_idx_;
    }
    // Made inside the card: a pane made alone would have every widget styled again, under the window's style
    // sheet, when the layout takes it (several times what making it costs).
    auto* pane = new views::TrackPane(chosen, sample_rates_hz_, views::analysis_window_factory(), this);
    procs_layout_->addWidget(pane, 1);
    proc_panes_.push_back(pane);
    refresh_remove_btn_states();
    return pane;
}

bool FileWidget::remove_proc_pane(int proc_id) {
    const auto it = std::find_if(proc_panes_.begin(), proc_panes_.end(),
                                 [proc_id](const views::TrackPane* p) { return p->proc_id == proc_id; });
    if (it == proc_panes_.end()) return false;
    views::TrackPane* pane = *it;
    procs_layout_->removeWidget(pane);
    pane->deleteLater();
    proc_panes_.erase(it);
    refresh_remove_btn_states();
    return true;
}

void FileWidget::refresh_remove_btn_states() {
    const bool only_one = proc_panes_.size() == 1;
    const QString tip = only_one ? QCoreApplication::translate("FileWidget", "Each recording keeps at least one track")
                                 : QCoreApplication::translate("FileWidget", "Remove this track");
    for (views::TrackPane* pane : proc_panes_) {
        pane->remove_btn->setEnabled(!only_one && !recording_lock_);
        // Set only when it changes: each setting is an event the button handles, for every track at each add.
        if (pane->remove_btn->toolTip() != tip) pane->remove_btn->setToolTip(tip);
    }
}

QList<views::TrackPane*> FileWidget::processor_panes() const {
    return QList<views::TrackPane*>(proc_panes_.begin(), proc_panes_.end());
}

QList<views::PlotPane*> FileWidget::display_panes() const {
    QList<views::PlotPane*> panes;
    if (echo_ref_pane->isVisibleTo(this)) panes.append(echo_ref_pane);
    for (views::TrackPane* pane : proc_panes_) panes.append(pane);
    return panes;
}

void FileWidget::set_sections(const QStringList& names, int default_idx) {
    if (!section_combo_) return;
    if (names.isEmpty()) {
        {
            const QSignalBlocker block(section_combo_);
            section_combo_->clear();
        }
        section_label_->hide();
        section_combo_->hide();
        return;
    }
    {
        const QSignalBlocker block(section_combo_);
        section_combo_->clear();
        // As wide as its longest name (by characters), measured once, up to the room of 48 capitals (a longer
        // name shows cut in the picker, whole in its list): a label file may hold thousands of sections, and
        // measuring every row would hold the window that long.
        const QString* longest = &names.front();
        for (const QString& name : names)
            if (name.size() > longest->size()) longest = &name;
        const QFontMetrics metrics = section_combo_->fontMetrics();
        const int x_width = std::max(1, metrics.horizontalAdvance(QLatin1Char('X')));
        section_combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        section_combo_->setMinimumContentsLength(
            std::min(48, (metrics.horizontalAdvance(*longest) + x_width - 1) / x_width));
        section_combo_->addItems(names);
        section_combo_->setCurrentIndex(std::clamp(default_idx, 0, static_cast<int>(names.size()) - 1));
    }
    section_label_->show();
    section_combo_->show();
}

// ---- Kit picker

void FileWidget::apply_kit_dev_flags() {
    for (int i = 0; i < hardware_combo->count(); ++i) {
        const bool dev = kits_.is_dev_only && kits_.is_dev_only(utf8(hardware_combo->itemText(i)));
        hardware_combo->setItemData(i, dev, views::DevOnlyRole);
    }
}

void FileWidget::apply_kit_icons() {
    for (int i = 0; i < hardware_combo->count(); ++i) {
        const std::string label = utf8(hardware_combo->itemText(i));
        const std::optional<std::filesystem::path> photo =
            kits_.image_path ? kits_.image_path(label)
                             : image_path_for_keys_(kit_asset_keys(label, std::nullopt, _registry()));
        // Every row carries the role, an empty text when there is no photo, so all rows draw as kit rows.
        hardware_combo->setItemData(i, photo ? QString::fromStdString(photo->string()) : QString(),
                                    views::KitImagePathRole);
    }
}

void FileWidget::apply_vantrel_variant_tags() {
    const kit_registry::Registry& reg = _registry();
    // Families and labels only: read from the snapshot as it is, which never waits for the shipped kits' binding.
    const auto tables = reg.configured_tables();
    const std::string sep(kit_registry::GROUP_LEVEL_SEP);
    const std::string ziz_prefix = std::string(kit_registry::ZIZ_FAMILY) + sep;
    for (int i = 0; i < hardware_combo->count(); ++i) {
        const std::string label = utf8(hardware_combo->itemText(i));
        const std::string family = kit_registry::detail::split_family_variant(*tables, label).first;
        QVariant key;
        if (const auto version = reg.plugin_family_version(family)) {
            const std::string group = reg.plugin_family_group(family).value_or("");
            const auto cut = group.find(sep);
            key = QString::fromStdString(cut == std::string::npos ? *version : *version + sep + group.substr(0, cut));
        } else if (label.starts_with(ziz_prefix)) {
            key = QString::fromStdString(std::string(kit_registry::ZIZ_FAMILY));
        } else if (reg.family_variants_in_vantrel(family)) {
            key = QString::fromStdString(reg.hardware_display_label(family));
        }
        hardware_combo->setItemData(i, key, views::VariantKeyRole);
    }
}

QString FileWidget::selected_hardware() const {
    return hardware_combo->count() == 0 ? QString() : hardware_combo->currentText();
}

bool FileWidget::set_selected_hardware(const QString& label) {
    const int row = hardware_combo->findText(label, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0) return false;
    hardware_combo->setCurrentIndex(row);
    return true;
}

void FileWidget::set_hardware_options(const QStringList& labels, const std::optional<std::vector<bool>>& enabled) {
    const QString previous = hardware_combo->currentText();
    const QSignalBlocker block(hardware_combo);
    hardware_combo->clear();
    hardware_combo->addItems(labels);
    apply_vantrel_variant_tags();
    apply_kit_icons();
    apply_kit_dev_flags();
    auto* model = qobject_cast<QStandardItemModel*>(hardware_combo->model());
    if (enabled && model) {
        for (std::size_t i = 0; i < enabled->size() && static_cast<int>(i) < hardware_combo->count(); ++i)
            if (QStandardItem* item = model->item(static_cast<int>(i))) item->setEnabled((*enabled)[i]);
    }
    hardware_combo->rebuild_menu();
    hardware_combo->refresh_display_width();

    const auto allowed = [&](int row) {
        return !enabled ||
               (static_cast<std::size_t>(row) < enabled->size() && (*enabled)[static_cast<std::size_t>(row)]);
    };
    int chosen = -1;
    const int previous_row = static_cast<int>(labels.indexOf(previous));
    if (previous_row >= 0 && allowed(previous_row)) {
        chosen = previous_row;
    } else {
        for (int row = 0; row < static_cast<int>(labels.size()); ++row)
            if (allowed(row)) {
                chosen = row;
                break;
            }
    }
    // CascadingComboBox::setCurrentIndex would enable the chosen row; a chosen row is enabled already.
    if (chosen >= 0) hardware_combo->setCurrentIndex(chosen);
}

void FileWidget::set_hardware_locked(const std::optional<QString>& locked_label) {
    hw_force_lock_ = locked_label.has_value();
    if (locked_label) {
        const int row = hardware_combo->findText(*locked_label, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (row >= 0) {
            const QSignalBlocker block(hardware_combo);
            hardware_combo->setCurrentIndex(row);
        }
    }
    refresh_hw_combo_enabled();
}

void FileWidget::refresh_hw_combo_enabled() {
    hardware_combo->setEnabled(!hw_recording_lock_ && !hw_force_lock_ && !kits_pending_);
}

void FileWidget::reconcile_hw_recording_lock(bool is_recording) {
    hw_recording_lock_ = is_recording;
    refresh_hw_combo_enabled();
}

}  // namespace kvr::gui
