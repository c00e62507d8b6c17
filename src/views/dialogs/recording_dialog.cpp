#include "views/dialogs/recording_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/qt_text/placeholders.h"
#include "views/selector/cascading_combo.h"

namespace kvr::views {

RecordingDialog::RecordingDialog(std::vector<InputDeviceChoice> input_devices, const QStringList& hardware_labels,
                                 const std::optional<QString>& default_hardware, QWidget* parent)
    : QDialog(parent), input_devices_(std::move(input_devices)) {
    setWindowTitle(tr("Start Live Recording"));
    setModal(true);
    resize(420, 200);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);

    device_combo = new NoWheelComboBox(this);
    device_combo->setObjectName(QStringLiteral("device_combo"));
    for (const InputDeviceChoice& device : input_devices_)
        device_combo->addItem(
            placeholders::fill(tr("{name}  ({n_channels} ch)"),
                               {{"name", device.name}, {"n_channels", QString::number(device.max_input_channels)}}),
            device.index);
    form->addRow(tr("Input device:"), device_combo);

    hw_combo = new NoWheelComboBox(this);
    hw_combo->setObjectName(QStringLiteral("hw_combo"));
    hw_combo->addItems(hardware_labels);
    if (default_hardware && !default_hardware->isEmpty() && hardware_labels.contains(*default_hardware))
        hw_combo->setCurrentText(*default_hardware);
    form->addRow(tr("Hardware:"), hw_combo);

    dur_spin = new QSpinBox(this);
    dur_spin->setObjectName(QStringLiteral("dur_spin"));
    dur_spin->setRange(5, 3600);
    dur_spin->setSuffix(QStringLiteral(" s"));
    dur_spin->setValue(DEFAULT_MAX_SEC);
    dur_spin->setToolTip(
        tr("Pre-allocates the recording buffer. Stop is always available before this — the "
           "buffer caps the maximum duration."));
    form->addRow(tr("Max duration:"), dur_spin);

    auto* note = new QLabel(tr("Audio captured at 48 kHz. The hardware kit determines the channel count — make "
                               "sure your input device exposes at least that many input channels."),
                            this);
    note->setObjectName(QStringLiteral("note"));
    note->setStyleSheet(QStringLiteral("color: #666; font-size: 9pt;"));
    note->setWordWrap(true);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    start_btn_ = box->button(QDialogButtonBox::Ok);
    start_btn_->setText(tr("Start"));
    // Nothing to record from: the take cannot start.
    start_btn_->setEnabled(!input_devices_.empty());
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addStretch(1);
    layout->addWidget(box);
}

int RecordingDialog::selected_device_index() const {
    const QVariant data = device_combo->currentData();
    return data.isValid() ? data.toInt() : -1;
}

QString RecordingDialog::selected_device_name() const { return device_combo->currentText(); }

QString RecordingDialog::selected_hardware_label() const { return hw_combo->currentText(); }

int RecordingDialog::max_duration_sec() const { return dur_spin->value(); }

}  // namespace kvr::views
