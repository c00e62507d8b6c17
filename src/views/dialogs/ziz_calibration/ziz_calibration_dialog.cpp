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
#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/qt_text/failure_reason.h"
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
    out_dir_ = out_dir;
    start_ = start_dir;

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setPlaceholderText(tr("e.g. My Device"));
    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("folder"));
    folder_->setReadOnly(true);
    QHBoxLayout* row = browse_row(folder_, QStringLiteral("browse"), &ZizCalibrationDialog::pick_folder);

    found_ = new QLabel(this);
    found_->setObjectName(QStringLiteral("found"));
    found_->setWordWrap(true);
    chan_box_ = new QWidget(this);
    chan_box_->setObjectName(QStringLiteral("chan_box"));
    chan_lay_ = new QHBoxLayout(chan_box_);
    chan_lay_->setContentsMargins(0, 0, 0, 0);
    // The room of what a chosen take fills in is there from the start (the summary and its hint, a row of
    // capsule boxes), so that choosing a take moves nothing below, Generate's buttons included.
    found_->setMinimumHeight(2 * found_->fontMetrics().lineSpacing());
    const QCheckBox probe;
    chan_box_->setMinimumHeight(std::max(probe.sizeHint().height(), fontMetrics().height()));

    dest_ = new QLineEdit(this);
    dest_->setObjectName(QStringLiteral("dest"));
    dest_->setReadOnly(true);
    dest_picked_ = false;
    QHBoxLayout* dest_row = browse_row(dest_, QStringLiteral("save_as"), &ZizCalibrationDialog::pick_dest);

    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), name_);
    form->addRow(tr("3QUEST take:"), row);
    form->addRow(QString(), found_);
    form->addRow(tr("Capsules:"), chan_box_);
    form->addRow(tr("Save as:"), dest_row);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->setObjectName(QStringLiteral("buttons"));
    buttons_->button(QDialogButtonBox::Ok)->setText(tr("Generate"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    auto* note = new QLabel(tr("Pick a standard 3QUEST take of the device (its folder holds the _dut, _reference and "
                               "_labels files) and tick the capsules to use. The array, the omni, the talker's "
                               "direction and the tonal curve are measured from the take. It takes a minute or two."),
                            this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    lay->addWidget(note);
    lay->addLayout(form);
    lay->addWidget(buttons_);

    connect(name_, &QLineEdit::textChanged, this, &ZizCalibrationDialog::update_state);
    resize(560, sizeHint().height());
    update_state();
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

void ZizCalibrationDialog::pick_folder() {
    const QString start = !folder_->text().isEmpty() ? folder_->text() : start_;
    const QString chosen = chooser_->existing_directory(this, tr("3QUEST take folder"), start);
    if (chosen.isEmpty()) return;
    set_folder(chosen);
}

void ZizCalibrationDialog::set_folder(const QString& d) {
    folder_->setText(d);
    for (QCheckBox* box : std::as_const(boxes_)) box->deleteLater();
    boxes_.clear();
    try {
        inspect_take(d);
    } catch (const std::exception& e) {
        // A recording whose header cannot be read: a sentence of the failure's kind stands in for the summary (the
        // reader's words go to the log), and without boxes (made only after the reads) Generate stays disabled.
        diagnostic("[ziz] the take in " + text_path(d).string() + " could not be read: " + failure_text(e));
        const auto* sound = dynamic_cast<const calibrator::SoundFileError*>(&e);
        found_text_ =
            sound && !sound->path().empty()
                ? placeholders::fill(tr("{file} could not be read: it is damaged or not a recording."),
                                     {{"file", QString::fromStdU16String(sound->path().filename().u16string())}})
                : placeholders::fill(tr("The take's recordings could not be read: {error}."),
                                     {{"error", failure_reason::clause(e)}});
    }
    update_state();
}

void ZizCalibrationDialog::inspect_take(const QString& d) {
    const calibrator::take::TakeFiles files = calibrator::take_files(text_path(d));
    QStringList missing;
    if (!files.dut) missing << tr("device (_dut.wav)");
    if (!files.reference) missing << tr("reference (_reference.wav)");
    if (!files.labels) missing << tr("labels (_labels.txt)");
    if (!missing.isEmpty()) {
        found_text_ = placeholders::fill(tr("Not a 3QUEST take: no {missing}."),
                                         {{"missing", missing.join(QStringLiteral(", "))}});
        return;
    }
    const int n = calibrator::read_sound_header(*files.dut).channels;
    found_text_ = placeholders::fill(tr("{dut}: {n} channels"),
                                     {{"dut", path_text(files.dut->filename())}, {"n", QString::number(n)}});
    for (int c = 0; c < n; ++c) {
        auto* box = new QCheckBox(QString::number(c + 1), chan_box_);
        box->setObjectName(QStringLiteral("box_%1").arg(c + 1));
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, &ZizCalibrationDialog::update_state);
        chan_lay_->addWidget(box);
        boxes_.append(box);
    }
    if (name_->text().trimmed().isEmpty()) name_->setText(folder_name(d));
}

void ZizCalibrationDialog::pick_dest() {
    const QString name = name_->text().trimmed();
    const QString proposed =
        !dest_->text().isEmpty() ? dest_->text() : default_dest(name.isEmpty() ? QStringLiteral("calibration") : name);
    QString chosen = chooser_->save_file_name(this, tr("Save calibration as"), proposed,
                                              tr("Generalized Beamformer calibrations (*.ziz)"));
    if (chosen.isEmpty()) return;
    if (!chosen.endsWith(QStringLiteral(".ziz"), Qt::CaseInsensitive)) chosen += QStringLiteral(".ziz");
    dest_->setText(chosen);
    dest_picked_ = true;
    update_state();
}

ZizCalibrationValues ZizCalibrationDialog::values() const {
    ZizCalibrationValues v;
    v.folder = folder_->text();
    for (qsizetype k = 0; k < boxes_.size(); ++k)
        if (boxes_[k]->isChecked()) v.channels.push_back(k);
    v.name = name_->text().trimmed();
    v.out_file = dest_->text();
    return v;
}

void ZizCalibrationDialog::update_state() {
    const QString name = name_->text().trimmed();
    if (!dest_picked_) dest_->setText(name.isEmpty() ? QString() : default_dest(name));
    const ZizCalibrationValues v = values();
    const bool ok = !v.folder.isEmpty() && !boxes_.isEmpty() && !v.name.isEmpty() && !v.out_file.isEmpty() &&
                    supported_count(v.channels.size());
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(ok);
    QString hint;
    if (!boxes_.isEmpty() && !supported_count(v.channels.size()))
        hint = placeholders::fill(tr("Tick {counts} capsules."), {{"counts", supported_counts_text()}});
    QStringList lines;
    if (!found_text_.isEmpty()) lines << found_text_;
    if (!hint.isEmpty()) lines << hint;
    found_->setText(lines.join(QLatin1Char('\n')));
    // A wrapped line more in the label does not raise a window's minimum height: grow to show it.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) resize(width(), needed);
}

QString ZizCalibrationDialog::default_dest(const QString& name) const {
    const std::string file = calibrator::safe_file_name(name.toStdString()) + ".ziz";
    return QDir::toNativeSeparators(path_text(out_dir_ / text_path(QString::fromStdString(file))));
}

}  // namespace kvr::views
