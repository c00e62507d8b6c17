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
#include "common/qt_text/failure_reason.h"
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
      owner_(parent),
      tracks_provider_(std::move(tracks_provider)),
      on_reference_change_(std::move(args.on_reference_change)),
      reference_provider_(std::move(args.reference_provider)),
      on_model_change_(std::move(args.on_model_change)),
      on_language_change_(std::move(args.on_language_change)),
      on_metric_change_(std::move(args.on_metric_change)),
      open_url_([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      monotonic_(&steady_seconds) {
    const bool metric_known =
        std::find(SCORE_METRIC_KEYS.begin(), SCORE_METRIC_KEYS.end(), args.metric) != SCORE_METRIC_KEYS.end();
    metric_ = metric_known ? args.metric : std::string(SCORE_METRIC_KEYS.front());
    models_ = tx::available_models();
    const auto offered = [this](const std::string& name) {
        return std::find(models_.begin(), models_.end(), name) != models_.end();
    };
    model_ = offered(args.model_name) ? args.model_name : tx::DEFAULT_MODEL;
    if (!offered(model_) && !models_.empty()) model_ = models_.front();
    const bool language_known = std::any_of(tx::LANGUAGES.begin(), tx::LANGUAGES.end(),
                                            [&](const tx::LanguageEntry& e) { return e.code == args.language; });
    language_ = language_known ? args.language : std::string(tx::LANGUAGE);

    setWindowTitle(placeholders::fill(Text::tr("Transcription \u2014 {file}"), {{"file", file_label}}));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    queue_ = std::make_shared<RunQueue>();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 14);
    outer->setSpacing(10);
    build_reference_box(outer, QString::fromStdString(args.reference_text));
    build_diff_row(outer);
    build_rows_area(outer);
    status_label_ = new QLabel();
    status_label_->setObjectName(QStringLiteral("statusLabel"));
    status_label_->setStyleSheet(QStringLiteral("color:#c0392b;"));
    status_label_->setWordWrap(true);
    status_label_->hide();
    outer->addWidget(status_label_);
    build_control_row(outer);

    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { guarded("_drain", [this] { drain(); }); });
    timer_->start(DRAIN_MS);
    rescore_timer_ = new QTimer(this);
    rescore_timer_->setSingleShot(true);
    connect(rescore_timer_, &QTimer::timeout, this,
            [this] { guarded("_apply_reference", [this] { apply_reference(); }); });
    hook_application_quit();
    resize(760, 620);
    resync();
}

TranscriptionWindow::~TranscriptionWindow() {
    // A window dropped without closing still tells its worker to stop; the worker holds its own run and queue.
    if (run_) run_->cancel.store(true);
    score_slot_->abandoned.store(true);
}

void TranscriptionWindow::build_reference_box(QVBoxLayout* outer, const QString& reference_text) {
    auto* title = new QLabel(Text::tr("Reference text"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    outer->addWidget(title);
    ref_edit_ = new QPlainTextEdit();
    ref_edit_->setObjectName(QStringLiteral("referenceEdit"));
    ref_edit_->setPlainText(reference_text);
    ref_placeholder_ =
        Text::tr("Optional \u2014 paste the script that was read to score each track, with numbers written as words");
    ref_edit_->setPlaceholderText(ref_placeholder_);
    ref_edit_->setFixedHeight(3 * QFontMetrics(ref_edit_->font()).lineSpacing() + 10);
    connect(ref_edit_, &QPlainTextEdit::textChanged, this,
            [this] { guarded("_on_reference_edited", [this] { on_reference_edited(); }); });
    outer->addWidget(ref_edit_);
    ref_palette_ = ref_edit_->palette();

    carried_row_ = new QWidget();
    carried_row_->setObjectName(QStringLiteral("carriedRow"));
    auto* carried = new QHBoxLayout(carried_row_);
    carried->setContentsMargins(0, 0, 0, 0);
    carried->setSpacing(8);
    carried_note_ = new QLabel();
    carried_note_->setObjectName(QStringLiteral("carriedNote"));
    carried_note_->setStyleSheet(QStringLiteral("color: palette(mid); font-size: 9pt;"));
    carried->addWidget(carried_note_, 0);
    carried->addStretch(1);
    carried_row_->hide();
    outer->addWidget(carried_row_);
}

void TranscriptionWindow::build_diff_row(QVBoxLayout* outer) {
    diff_row_ = new QWidget();
    auto* row = new QHBoxLayout(diff_row_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    show_diff_ = new QCheckBox(Text::tr("Show differences"));
    show_diff_->setObjectName(QStringLiteral("showDiff"));
    show_diff_->setChecked(true);
    connect(show_diff_, &QCheckBox::toggled, this, [this](bool) { guarded("_rescore", [this] { rescore(); }); });
    row->addWidget(show_diff_, 0);
    row->addWidget(mid_label(Text::tr("Metric:")), 0);
    metric_combo_ = new QComboBox();
    metric_combo_->setObjectName(QStringLiteral("metricCombo"));
    QString current_description;
    for (const auto& [key, texts] : metric_texts()) {
        metric_combo_->addItem(texts.first, qstr(key));
        metric_combo_->setItemData(metric_combo_->count() - 1, texts.second, Qt::ToolTipRole);
        if (key == metric_) current_description = texts.second;
    }
    metric_combo_->setCurrentIndex(std::max(0, metric_combo_->findData(qstr(metric_))));
    metric_combo_->setToolTip(current_description);
    connect(metric_combo_, &QComboBox::currentIndexChanged, this,
            [this](int index) { guarded("_on_metric_picked", [this, index] { on_metric_picked(index); }); });
    row->addWidget(metric_combo_, 0);

    const auto [heard, missing] = _diff_colours(this);
    const QString word = html_escape(Text::tr("word"));
    legend_ = new QLabel();
    legend_->setObjectName(QStringLiteral("legend"));
    legend_->setTextFormat(Qt::RichText);
    legend_->setWordWrap(true);
    legend_->setStyleSheet(QStringLiteral("font-size: 9pt;"));
    legend_->setText(QStringLiteral("<span style=\"color:") + heard + QStringLiteral(";\">{+") + word +
                     QStringLiteral("+}</span> ") + html_escape(Text::tr("heard but not in the reference")) +
                     QStringLiteral(" &nbsp;\u00b7&nbsp; <span style=\"color:") + missing + QStringLiteral(";\">[-") +
                     word + QStringLiteral("-]</span> ") + html_escape(Text::tr("in the reference but not heard")));
    row->addWidget(legend_, 1);
    row->addStretch(0);
    outer->addWidget(diff_row_);
    show_diff_->setEnabled(false);
    legend_->hide();
}

void TranscriptionWindow::build_rows_area(QVBoxLayout* outer) {
    scroll_ = new QScrollArea();
    scroll_->setObjectName(QStringLiteral("rowsScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::StyledPanel);
    rows_host_ = new QWidget();
    rows_host_->setObjectName(QStringLiteral("rowsHost"));
    rows_layout_ = new QVBoxLayout(rows_host_);
    rows_layout_->setContentsMargins(0, 0, 0, 0);
    rows_layout_->setSpacing(0);
    rows_layout_->addStretch(1);
    scroll_->setWidget(rows_host_);
    outer->addWidget(scroll_, 1);
}

void TranscriptionWindow::build_control_row(QVBoxLayout* outer) {
    auto* controls = new QHBoxLayout();
    controls->setSpacing(10);
    controls->addWidget(mid_label(Text::tr("Model:")), 0);
    model_combo_ = new QComboBox();
    model_combo_->setObjectName(QStringLiteral("modelCombo"));
    for (const std::string& name : models_) model_combo_->addItem(qstr(name), qstr(name));
    refresh_model_icons();
    model_combo_->setCurrentIndex(std::max(0, model_combo_->findData(qstr(model_))));
    model_combo_->setToolTip(
        Text::tr("Models marked with the download icon are fetched from Hugging Face on first "
                 "use. Switching keeps the transcripts already made with each model."));
    connect(model_combo_, &QComboBox::currentIndexChanged, this,
            [this](int index) { guarded("_on_model_picked", [this, index] { on_model_picked(index); }); });
    controls->addWidget(model_combo_, 0);

    info_btn_ = new QToolButton();
    info_btn_->setObjectName(QStringLiteral("infoButton"));
    info_btn_->setText(QStringLiteral("\u24d8"));
    info_btn_->setAutoRaise(true);
    info_btn_->setCursor(Qt::PointingHandCursor);
    info_btn_->setToolTip(Text::tr("Whisper's models and languages (opens in your browser)"));
    connect(info_btn_, &QToolButton::clicked, this, [this] {
        guarded("info", [this] {
            const std::string_view url = tx::WHISPER_LANGUAGES_URL;
            if (open_url_) open_url_(QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()))));
        });
    });
    controls->addWidget(info_btn_, 0);

    controls->addWidget(mid_label(Text::tr("Language:")), 0);
    language_combo_ = new QComboBox();
    language_combo_->setObjectName(QStringLiteral("languageCombo"));
    std::vector<tx::LanguageEntry> by_name(tx::LANGUAGES.begin(), tx::LANGUAGES.end());
    std::sort(by_name.begin(), by_name.end(),
              [](const tx::LanguageEntry& a, const tx::LanguageEntry& b) { return a.name < b.name; });
    for (const tx::LanguageEntry& entry : by_name) {
        language_combo_->addItem(QString::fromUtf8(entry.name.data(), static_cast<qsizetype>(entry.name.size())),
                                 QString::fromUtf8(entry.code.data(), static_cast<qsizetype>(entry.code.size())));
    }
    language_combo_->setMaxVisibleItems(20);
    connect(language_combo_, &QComboBox::currentIndexChanged, this,
            [this](int index) { guarded("_on_language_picked", [this, index] { on_language_picked(index); }); });
    controls->addWidget(language_combo_, 0);
    sync_language_combo();

    controls->addStretch(1);
    progress_label_ = mid_label(QString());
    progress_label_->setObjectName(QStringLiteral("progressLabel"));
    controls->addWidget(progress_label_, 0);
    update_btn_ = new QPushButton(Text::tr("Update"));
    update_btn_->setObjectName(QStringLiteral("updateButton"));
    update_btn_->setDefault(true);
    update_btn_->setStyleSheet(QStringLiteral("QPushButton { padding: 5px 20px; }"));
    connect(update_btn_, &QPushButton::clicked, this, [this] { guarded("_on_update", [this] { on_update(); }); });
    controls->addWidget(update_btn_, 0);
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

QString TranscriptionWindow::reference_text() const { return ref_edit_->toPlainText().trimmed(); }

void TranscriptionWindow::resync() {
    if (run_) return;
    refresh_carried_reference();
    sync_rows(safe_tracks());
}

void TranscriptionWindow::fail(const QString& message, const std::string& detail) {
    status_label_->setText(message);
    status_label_->show();
    diagnostic("[transcribe] " + (detail.empty() ? message.toStdString() : detail));
}

void TranscriptionWindow::clear_failure() {
    status_label_->hide();
    status_label_->setText(QString());
}

std::vector<tx::TrackAudio> TranscriptionWindow::safe_tracks() {
    try {
        if (!tracks_provider_) return {};
        std::vector<tx::TrackAudio> tracks = tracks_provider_();
        return tracks;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        try {
            throw;
        } catch (const std::exception& e) {
            diagnostic(std::string("[transcribe] the tracks could not be read: ") + e.what());
        } catch (...) {}
        fail(placeholders::fill(Text::tr("Could not read the tracks: {error}"),
                                {{"error", failure_reason::clause(error)}}));
        return {};
    }
}

void TranscriptionWindow::showEvent(QShowEvent* event) {
    guarded("showEvent", [this] {
        if (!timer_->isActive()) timer_->start(DRAIN_MS);
    });
    QDialog::showEvent(event);
}

}  // namespace kvr::views
