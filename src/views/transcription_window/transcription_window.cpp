#include "views/transcription_window/transcription_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "common/diagnostics.h"
#include "common/qt_text/placeholders.h"
#include "transcription/model_catalogue.h"
#include "views/base/html_escape.h"
#include "views/transcription_window/transcript_row_internal.h"
#include "views/transcription_window/window_support_internal.h"

namespace kvr::views {

namespace {

namespace tx = kvr::transcription;
using namespace transcription_window_support;

// The window's texts live in the "TranscriptionWindow" context of the catalogues.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(TranscriptionWindow)
};

constexpr const char* QUIT_MARKER = "_transcribe_quit_hooked";
// How long the application's quit waits for transcription workers still decoding.
constexpr double QUIT_WAIT_S = 2.0;

QLabel* mid_label(const QString& text) {
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return label;
}

double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

namespace transcription_window_support {

QString fixed(double value, int decimals) { return placeholders::number(value, decimals); }

}  // namespace transcription_window_support

TranscriptionWindow::TranscriptionWindow(QWidget* parent, const QString& file_label, TracksProvider tracks_provider,
                                         TranscriptionWindowArgs args)
    : QDialog(nullptr),
      _owner(parent),
      _tracks_provider(std::move(tracks_provider)),
      _on_reference_change(std::move(args.on_reference_change)),
      _reference_provider(std::move(args.reference_provider)),
      _on_model_change(std::move(args.on_model_change)),
      _on_language_change(std::move(args.on_language_change)),
      _on_metric_change(std::move(args.on_metric_change)),
      _open_url([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      _monotonic(&steady_seconds) {
    const bool metric_known =
        std::find(SCORE_METRIC_KEYS.begin(), SCORE_METRIC_KEYS.end(), args.metric) != SCORE_METRIC_KEYS.end();
    _metric = metric_known ? args.metric : std::string(SCORE_METRIC_KEYS.front());
    _models = tx::available_models();
    const auto offered = [this](const std::string& name) {
        return std::find(_models.begin(), _models.end(), name) != _models.end();
    };
    _model = offered(args.model_name) ? args.model_name : tx::DEFAULT_MODEL;
    if (!offered(_model) && !_models.empty()) _model = _models.front();
    const bool language_known = std::any_of(tx::LANGUAGES.begin(), tx::LANGUAGES.end(),
                                            [&](const tx::LanguageEntry& e) { return e.code == args.language; });
    _language = language_known ? args.language : std::string(tx::LANGUAGE);

    setWindowTitle(placeholders::fill(Text::tr("Transcription \u2014 {file}"), {{"file", file_label}}));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    _queue = std::make_shared<RunQueue>();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 14);
    outer->setSpacing(10);
    build_reference_box(outer, QString::fromStdString(args.reference_text));
    build_diff_row(outer);
    build_rows_area(outer);
    _status_label = new QLabel();
    _status_label->setObjectName(QStringLiteral("statusLabel"));
    _status_label->setStyleSheet(QStringLiteral("color:#c0392b;"));
    _status_label->setWordWrap(true);
    _status_label->hide();
    outer->addWidget(_status_label);
    build_control_row(outer);

    _timer = new QTimer(this);
    connect(_timer, &QTimer::timeout, this, [this] { guarded("_drain", [this] { _drain(); }); });
    _timer->start(DRAIN_MS);
    _rescore_timer = new QTimer(this);
    _rescore_timer->setSingleShot(true);
    connect(_rescore_timer, &QTimer::timeout, this,
            [this] { guarded("_apply_reference", [this] { _apply_reference(); }); });
    hook_application_quit();
    resize(760, 620);
    resync();
}

TranscriptionWindow::~TranscriptionWindow() {
    // A window dropped without closing still tells its worker to stop; the worker holds its own run and queue.
    if (_run) _run->cancel.store(true);
    _score_slot->abandoned.store(true);
}

void TranscriptionWindow::build_reference_box(QVBoxLayout* outer, const QString& reference_text) {
    auto* title = new QLabel(Text::tr("Reference text"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    outer->addWidget(title);
    _ref_edit = new QPlainTextEdit();
    _ref_edit->setObjectName(QStringLiteral("referenceEdit"));
    _ref_edit->setPlainText(reference_text);
    _ref_placeholder =
        Text::tr("Optional \u2014 paste the script that was read to score each track, with numbers written as words");
    _ref_edit->setPlaceholderText(_ref_placeholder);
    _ref_edit->setFixedHeight(3 * QFontMetrics(_ref_edit->font()).lineSpacing() + 10);
    connect(_ref_edit, &QPlainTextEdit::textChanged, this,
            [this] { guarded("_on_reference_edited", [this] { _on_reference_edited(); }); });
    outer->addWidget(_ref_edit);
    _ref_palette = _ref_edit->palette();

    _carried_row = new QWidget();
    _carried_row->setObjectName(QStringLiteral("carriedRow"));
    auto* carried = new QHBoxLayout(_carried_row);
    carried->setContentsMargins(0, 0, 0, 0);
    carried->setSpacing(8);
    _carried_note = new QLabel();
    _carried_note->setObjectName(QStringLiteral("carriedNote"));
    _carried_note->setStyleSheet(QStringLiteral("color: palette(mid); font-size: 9pt;"));
    carried->addWidget(_carried_note, 0);
    carried->addStretch(1);
    _carried_row->hide();
    outer->addWidget(_carried_row);
}

void TranscriptionWindow::build_diff_row(QVBoxLayout* outer) {
    _diff_row = new QWidget();
    auto* row = new QHBoxLayout(_diff_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    _show_diff = new QCheckBox(Text::tr("Show differences"));
    _show_diff->setObjectName(QStringLiteral("showDiff"));
    _show_diff->setChecked(true);
    connect(_show_diff, &QCheckBox::toggled, this, [this](bool) { guarded("_rescore", [this] { _rescore(); }); });
    row->addWidget(_show_diff, 0);
    row->addWidget(mid_label(Text::tr("Metric:")), 0);
    _metric_combo = new QComboBox();
    _metric_combo->setObjectName(QStringLiteral("metricCombo"));
    QString current_description;
    for (const auto& [key, texts] : _metric_texts()) {
        _metric_combo->addItem(texts.first, qs(key));
        _metric_combo->setItemData(_metric_combo->count() - 1, texts.second, Qt::ToolTipRole);
        if (key == _metric) current_description = texts.second;
    }
    _metric_combo->setCurrentIndex(std::max(0, _metric_combo->findData(qs(_metric))));
    _metric_combo->setToolTip(current_description);
    connect(_metric_combo, &QComboBox::currentIndexChanged, this,
            [this](int index) { guarded("_on_metric_picked", [this, index] { _on_metric_picked(index); }); });
    row->addWidget(_metric_combo, 0);

    const auto [heard, missing] = _diff_colours(this);
    const QString word = html_escape(Text::tr("word"));
    _legend = new QLabel();
    _legend->setObjectName(QStringLiteral("legend"));
    _legend->setTextFormat(Qt::RichText);
    _legend->setWordWrap(true);
    _legend->setStyleSheet(QStringLiteral("font-size: 9pt;"));
    _legend->setText(QStringLiteral("<span style=\"color:") + heard + QStringLiteral(";\">{+") + word +
                     QStringLiteral("+}</span> ") + html_escape(Text::tr("heard but not in the reference")) +
                     QStringLiteral(" &nbsp;\u00b7&nbsp; <span style=\"color:") + missing + QStringLiteral(";\">[-") +
                     word + QStringLiteral("-]</span> ") + html_escape(Text::tr("in the reference but not heard")));
    row->addWidget(_legend, 1);
    row->addStretch(0);
    outer->addWidget(_diff_row);
    _show_diff->setEnabled(false);
    _legend->hide();
}

void TranscriptionWindow::build_rows_area(QVBoxLayout* outer) {
    _scroll = new QScrollArea();
    _scroll->setObjectName(QStringLiteral("rowsScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::StyledPanel);
    _rows_host = new QWidget();
    _rows_host->setObjectName(QStringLiteral("rowsHost"));
    _rows_layout = new QVBoxLayout(_rows_host);
    _rows_layout->setContentsMargins(0, 0, 0, 0);
    _rows_layout->setSpacing(0);
    _rows_layout->addStretch(1);
    _scroll->setWidget(_rows_host);
    outer->addWidget(_scroll, 1);
}

void TranscriptionWindow::build_control_row(QVBoxLayout* outer) {
    auto* controls = new QHBoxLayout();
    controls->setSpacing(10);
    controls->addWidget(mid_label(Text::tr("Model:")), 0);
    _model_combo = new QComboBox();
    _model_combo->setObjectName(QStringLiteral("modelCombo"));
    for (const std::string& name : _models) _model_combo->addItem(qs(name), qs(name));
    _refresh_model_icons();
    _model_combo->setCurrentIndex(std::max(0, _model_combo->findData(qs(_model))));
    _model_combo->setToolTip(
        Text::tr("Models marked with the download icon are fetched from Hugging Face on first "
                 "use. Switching keeps the transcripts already made with each model."));
    connect(_model_combo, &QComboBox::currentIndexChanged, this,
            [this](int index) { guarded("_on_model_picked", [this, index] { _on_model_picked(index); }); });
    controls->addWidget(_model_combo, 0);

    _info_btn = new QToolButton();
    _info_btn->setObjectName(QStringLiteral("infoButton"));
    _info_btn->setText(QStringLiteral("\u24d8"));
    _info_btn->setAutoRaise(true);
    _info_btn->setCursor(Qt::PointingHandCursor);
    _info_btn->setToolTip(Text::tr("Whisper's models and languages (opens in your browser)"));
    connect(_info_btn, &QToolButton::clicked, this, [this] {
        guarded("info", [this] {
            const std::string_view url = tx::WHISPER_LANGUAGES_URL;
            if (_open_url) _open_url(QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()))));
        });
    });
    controls->addWidget(_info_btn, 0);

    controls->addWidget(mid_label(Text::tr("Language:")), 0);
    _language_combo = new QComboBox();
    _language_combo->setObjectName(QStringLiteral("languageCombo"));
    std::vector<tx::LanguageEntry> by_name(tx::LANGUAGES.begin(), tx::LANGUAGES.end());
    std::sort(by_name.begin(), by_name.end(),
              [](const tx::LanguageEntry& a, const tx::LanguageEntry& b) { return a.name < b.name; });
    for (const tx::LanguageEntry& entry : by_name) {
        _language_combo->addItem(QString::fromUtf8(entry.name.data(), static_cast<qsizetype>(entry.name.size())),
                                 QString::fromUtf8(entry.code.data(), static_cast<qsizetype>(entry.code.size())));
    }
    _language_combo->setMaxVisibleItems(20);
    connect(_language_combo, &QComboBox::currentIndexChanged, this,
            [this](int index) { guarded("_on_language_picked", [this, index] { _on_language_picked(index); }); });
    controls->addWidget(_language_combo, 0);
    _sync_language_combo();

    controls->addStretch(1);
    _progress_label = mid_label(QString());
    _progress_label->setObjectName(QStringLiteral("progressLabel"));
    controls->addWidget(_progress_label, 0);
    _update_btn = new QPushButton(Text::tr("Update"));
    _update_btn->setObjectName(QStringLiteral("updateButton"));
    _update_btn->setDefault(true);
    _update_btn->setStyleSheet(QStringLiteral("QPushButton { padding: 5px 20px; }"));
    connect(_update_btn, &QPushButton::clicked, this, [this] { guarded("_on_update", [this] { _on_update(); }); });
    controls->addWidget(_update_btn, 0);
    outer->addLayout(controls);
}

void TranscriptionWindow::hook_application_quit() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->property(QUIT_MARKER).toBool()) return;
    app->setProperty(QUIT_MARKER, true);
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        guarded("aboutToQuit", [] {
            diagnostic("[transcribe] APPLICATION aboutToQuit");
            // Workers still decoding are told to stop and given a bounded time to end.
            transcription_workers::shutdown(std::chrono::duration<double>(QUIT_WAIT_S));
        });
    });
}

QString TranscriptionWindow::reference_text() const { return _ref_edit->toPlainText().trimmed(); }

void TranscriptionWindow::resync() {
    if (_run) return;
    _refresh_carried_reference();
    _sync_rows(_safe_tracks());
}

void TranscriptionWindow::_fail(const QString& message) {
    _status_label->setText(message);
    _status_label->show();
    diagnostic("[transcribe] " + message.toStdString());
}

void TranscriptionWindow::_clear_failure() {
    _status_label->hide();
    _status_label->setText(QString());
}

std::vector<tx::TrackAudio> TranscriptionWindow::_safe_tracks() {
    try {
        if (!_tracks_provider) return {};
        std::vector<tx::TrackAudio> tracks = _tracks_provider();
        return tracks;
    } catch (...) {
        QString reason;
        try {
            throw;
        } catch (const std::exception& e) {
            reason = QString::fromStdString(e.what());
        } catch (...) {
            reason = Text::tr("unknown error");
        }
        _fail(placeholders::fill(Text::tr("Could not read the tracks: {error}"), {{"error", reason}}));
        return {};
    }
}

void TranscriptionWindow::showEvent(QShowEvent* event) {
    guarded("showEvent", [this] {
        if (!_timer->isActive()) _timer->start(DRAIN_MS);
    });
    QDialog::showEvent(event);
}

}  // namespace kvr::views
