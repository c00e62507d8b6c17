#include "views/dialogs/ziz_calibration/ziz_calibration_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <utility>

#include "calibrator/base/sound_file_internal.h"
#include "common/qt_text/placeholders.h"
#include "calibrator/product/ziz_calibrate.h"

namespace kvr::views {

namespace {

QString path_text(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }
std::filesystem::path text_path(const QString& text) { return std::filesystem::path(text.toStdU16String()); }

bool supported_count(std::size_t count) {
    const auto& counts = calibrator::SUPPORTED_COUNTS;
    return std::find(counts.begin(), counts.end(), static_cast<long long>(count)) != counts.end();
}

QString supported_counts_text() {
    QStringList counts;
    for (int count : calibrator::SUPPORTED_COUNTS) counts << QString::number(count);
    return counts.join(QStringLiteral(", "));
}

// The folder's own name: the last component of its path, empty for a root.
QString folder_name(const QString& d) { return QFileInfo(QDir::cleanPath(d)).fileName(); }

}  // namespace

ZizCalibrationDialog::ZizCalibrationDialog(QWidget* parent, const std::filesystem::path& out_dir,
                                           const QString& start_dir, std::shared_ptr<FileChooser> chooser)
    : QDialog(parent), chooser_(chooser ? std::move(chooser) : qt_file_chooser()) {
    setWindowTitle(tr("Generate Generalized Beamformer Calibration"));
    _out_dir = out_dir;
    _start = start_dir;

    _name = new QLineEdit(this);
    _name->setObjectName(QStringLiteral("name"));
    _name->setPlaceholderText(tr("e.g. My Device"));
    _folder = new QLineEdit(this);
    _folder->setObjectName(QStringLiteral("folder"));
    _folder->setReadOnly(true);
    QHBoxLayout* row = browse_row(_folder, QStringLiteral("browse"), &ZizCalibrationDialog::_pick_folder);

    _found = new QLabel(this);
    _found->setObjectName(QStringLiteral("found"));
    _found->setWordWrap(true);
    _chan_box = new QWidget(this);
    _chan_box->setObjectName(QStringLiteral("chan_box"));
    _chan_lay = new QHBoxLayout(_chan_box);
    _chan_lay->setContentsMargins(0, 0, 0, 0);

    _dest = new QLineEdit(this);
    _dest->setObjectName(QStringLiteral("dest"));
    _dest->setReadOnly(true);
    _dest_picked = false;
    QHBoxLayout* dest_row = browse_row(_dest, QStringLiteral("save_as"), &ZizCalibrationDialog::_pick_dest);

    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), _name);
    form->addRow(tr("3QUEST take:"), row);
    form->addRow(QString(), _found);
    form->addRow(tr("Capsules:"), _chan_box);
    form->addRow(tr("Save as:"), dest_row);

    _buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    _buttons->setObjectName(QStringLiteral("buttons"));
    _buttons->button(QDialogButtonBox::Ok)->setText(tr("Generate"));
    connect(_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    auto* note = new QLabel(tr("Pick a standard 3QUEST take of the device (its folder holds the _dut, _reference and "
                               "_labels files) and tick the capsules to use. The array, the omni, the talker's "
                               "direction and the tonal curve are measured from the take. It takes a minute or two."),
                            this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    lay->addWidget(note);
    lay->addLayout(form);
    lay->addWidget(_buttons);

    connect(_name, &QLineEdit::textChanged, this, &ZizCalibrationDialog::_update);
    resize(560, sizeHint().height());
    _update();
}

QHBoxLayout* ZizCalibrationDialog::browse_row(QLineEdit* field, const QString& button_name,
                                              void (ZizCalibrationDialog::*pick)()) {
    auto* browse = new QPushButton(tr("Browse\u2026"), this);
    browse->setObjectName(button_name);
    connect(browse, &QPushButton::clicked, this, pick);
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(browse, 0);
    return row;
}

void ZizCalibrationDialog::_pick_folder() {
    const QString start = !_folder->text().isEmpty() ? _folder->text() : _start;
    const QString chosen = chooser_->existing_directory(this, tr("3QUEST take folder"), start);
    if (chosen.isEmpty()) return;
    _set_folder(chosen);
}

void ZizCalibrationDialog::_set_folder(const QString& d) {
    _folder->setText(d);
    for (QCheckBox* box : std::as_const(_boxes)) box->deleteLater();
    _boxes.clear();
    try {
        inspect_take(d);
    } catch (const std::exception& e) {
        // A recording whose header cannot be read: the reader's message stands in for the summary, and without
        // boxes (made only after the reads) Generate stays disabled.
        _found_text = QString::fromUtf8(e.what());
    }
    _update();
}

void ZizCalibrationDialog::inspect_take(const QString& d) {
    const calibrator::take::TakeFiles files = calibrator::take_files(text_path(d));
    QStringList missing;
    if (!files.dut) missing << tr("device (_dut.wav)");
    if (!files.reference) missing << tr("reference (_reference.wav)");
    if (!files.labels) missing << tr("labels (_labels.txt)");
    if (!missing.isEmpty()) {
        _found_text = placeholders::fill(tr("Not a 3QUEST take: no {missing}."),
                                         {{"missing", missing.join(QStringLiteral(", "))}});
        return;
    }
    const int n = calibrator::read_sound_header(*files.dut).channels;
    _found_text = placeholders::fill(tr("{dut}: {n} channels"),
                                     {{"dut", path_text(files.dut->filename())}, {"n", QString::number(n)}});
    for (int c = 0; c < n; ++c) {
        auto* box = new QCheckBox(QString::number(c + 1), _chan_box);
        box->setObjectName(QStringLiteral("box_%1").arg(c + 1));
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, &ZizCalibrationDialog::_update);
        _chan_lay->addWidget(box);
        _boxes.append(box);
    }
    if (_name->text().trimmed().isEmpty()) _name->setText(folder_name(d));
}

void ZizCalibrationDialog::_pick_dest() {
    const QString name = _name->text().trimmed();
    const QString proposed =
        !_dest->text().isEmpty() ? _dest->text() : default_dest(name.isEmpty() ? QStringLiteral("calibration") : name);
    QString chosen = chooser_->save_file_name(this, tr("Save calibration as"), proposed,
                                              tr("Generalized Beamformer calibrations (*.ziz)"));
    if (chosen.isEmpty()) return;
    if (!chosen.endsWith(QStringLiteral(".ziz"), Qt::CaseInsensitive)) chosen += QStringLiteral(".ziz");
    _dest->setText(chosen);
    _dest_picked = true;
    _update();
}

ZizCalibrationValues ZizCalibrationDialog::values() const {
    ZizCalibrationValues v;
    v.folder = _folder->text();
    for (qsizetype k = 0; k < _boxes.size(); ++k)
        if (_boxes[k]->isChecked()) v.channels.push_back(k);
    v.name = _name->text().trimmed();
    v.out_file = _dest->text();
    return v;
}

void ZizCalibrationDialog::_update() {
    const QString name = _name->text().trimmed();
    if (!_dest_picked) _dest->setText(name.isEmpty() ? QString() : default_dest(name));
    const ZizCalibrationValues v = values();
    const bool ok = !v.folder.isEmpty() && !_boxes.isEmpty() && !v.name.isEmpty() && !v.out_file.isEmpty() &&
                    supported_count(v.channels.size());
    _buttons->button(QDialogButtonBox::Ok)->setEnabled(ok);
    QString hint;
    if (!_boxes.isEmpty() && !supported_count(v.channels.size()))
        hint = placeholders::fill(tr("Tick {counts} capsules."), {{"counts", supported_counts_text()}});
    QStringList lines;
    if (!_found_text.isEmpty()) lines << _found_text;
    if (!hint.isEmpty()) lines << hint;
    _found->setText(lines.join(QLatin1Char('\n')));
    // A wrapped line more in the label does not raise a window's minimum height: grow to show it.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) resize(width(), needed);
}

QString ZizCalibrationDialog::default_dest(const QString& name) const {
    const std::string file = calibrator::safe_file_name(name.toStdString()) + ".ziz";
    return QDir::toNativeSeparators(path_text(_out_dir / text_path(QString::fromStdString(file))));
}

}  // namespace kvr::views
