#include "polar/polar_compute.h"
#include "polar/measurement_file.h"

#include "views/windows/polar_pattern_window.h"
#include "views/windows/polar_pattern_words.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QSaveFile>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "views/base/html_escape.h"
#include "views/base/views_module.h"
#include "views/selector/cascading_combo.h"

namespace kvr::views {

namespace pp = polar_pattern;

namespace {

struct PwText {
    Q_DECLARE_TR_FUNCTIONS(PolarPatternWindow)
};

// What the window says of a failed run, by the failure's kind; the failure's own words go to the log. Any thread
// (translation is thread-safe).
QString polar_fault_note(pp::PolarFault fault) {
    switch (fault) {
        case pp::PolarFault::NoMeasurement: return PwText::tr("This mode has no acoustic measurement.");
        case pp::PolarFault::ChannelCount:
            return PwText::tr("The measurement's channels do not match the inputs of this mode's kit.");
        case pp::PolarFault::MissingChannel:
            return PwText::tr("The measurement lacks a channel that this mode's kit reads.");
        case pp::PolarFault::NoAngles: return PwText::tr("The measurement holds no angles.");
        case pp::PolarFault::NoChannels: return PwText::tr("The measurement holds no channels.");
        case pp::PolarFault::RateTooLow: return PwText::tr("The measurement's sample rate is too low.");
        case pp::PolarFault::NoSpectrum:
            return PwText::tr("The measurement holds no spectrum inside the frequency range of the figures.");
        case pp::PolarFault::NoiseRows:
            return PwText::tr("The measurement's noise spectrum does not cover all of its channels.");
        case pp::PolarFault::NoInterface:
            return PwText::tr("The track has no kit to run: pick a mode of a loaded kit, then try again.");
        case pp::PolarFault::Clips:
            return PwText::tr("The output clips at every calibration gain, so the pattern cannot be measured.");
        case pp::PolarFault::NoSpeech: return PwText::tr("The speech clip holds no speech to measure.");
    }
    return PwText::tr("The pattern cannot be computed for this mode and measurement; the log says why.");
}

// The words of a failed run (worded on the GUI thread, again after a language change), by the failure's kind:
// the polar fault's sentence, else the clause of the failure; the failure itself goes to the log. Any thread; no
// words when even these cannot be made (out of memory).
PolarWords failure_words(const std::exception_ptr& error) noexcept {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const pp::PolarError& e) {
            diagnostic("[polar] the run failed: " + failure_text(e));
            return [fault = e.fault()] { return polar_fault_note(fault); };
        } catch (const std::exception& e) {
            diagnostic("[polar] the run failed: " + failure_text(e));
        } catch (...) {
            diagnostic("[polar] the run failed: unknown error");
            return [] { return PwText::tr("unknown error"); };
        }
        return [error] {
            return placeholders::fill(PwText::tr("The pattern could not be made: {error}."),
                                      {{"error", failure_reason::clause(error)}});
        };
    } catch (...) {
        return {};
    }
}

// The translated name and description of a stimulus key; unknown keys show as themselves.
QString stimulus_name(const QString& key) {
    if (key == QLatin1String("sweep")) return PwText::tr("Sweep");
    if (key == QLatin1String("speech")) return PwText::tr("Speech");
    return key;
}

QString stimulus_description(const QString& key) {
    if (key == QLatin1String("sweep")) {
        return PwText::tr(
            "A 1 s logarithmic sweep, deconvolved into\nimpulse responses (kvtools' polar_plot).\n"
            "A denoiser suppresses a sweep as noise:\njudge AI modes under Speech.");
    }
    if (key == QLatin1String("speech")) {
        return PwText::tr(
            "12 s of speech; the output's level on the\nframes where the speech is active. The track\n"
            "runs exactly as configured, AI included, so\nnonlinear and AI modes can be judged.");
    }
    return {};
}

QString tab_name(const std::string& kind) {
    if (kind == "polar") return PwText::tr("Polar Plot");
    if (kind == "heatmap") return PwText::tr("Heatmap");
    if (kind == "sensitivity") return PwText::tr("Sensitivity");
    if (kind == "noise") return PwText::tr("Noise PSD");
    if (kind == "snr") return PwText::tr("SNR");
    return qstr(kind);
}

// Every character that is not a Unicode letter or number becomes "_"; then "_" is stripped from both ends.
QString file_stem(const QString& text) {
    QString out;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetterOrNumber(c)) {
            out += QString::fromUcs4(&c, 1);
        } else {
            out += QLatin1Char('_');
        }
    }
    qsizetype start = 0;
    qsizetype end = out.size();
    while (start < end && out[start] == QLatin1Char('_')) ++start;
    while (end > start && out[end - 1] == QLatin1Char('_')) --end;
    return out.mid(start, end - start);
}

}  // namespace

// ---- shared with the workers ----------------------------------------------------------------------------------

struct PolarPatternWindow::Shared {
    std::mutex mutex;
    PolarPatternWindow* receiver = nullptr;  // null once the window is being destroyed
    std::map<std::filesystem::path, std::shared_ptr<const pp::Measurement>> measurements;
    int generation = 0;  // raised when the window empties its caches: older runs store nothing more

    // Runs `emit_to` on the receiver while it is alive; never throws.
    template <class F>
    void report(F&& emit_to) {
        try {
            const std::lock_guard lock(mutex);
            if (receiver) emit_to(receiver);
        } catch (...) {}
    }

    // Reports a run's failure, worded by `words`, to the receiver while it is alive; never throws.
    void fail(int run_id, const PolarWords& words) {
        report([&](PolarPatternWindow* w) { Q_EMIT w->run_failed(run_id, words); });
    }
};

// ---- entry points and dialogs ---------------------------------------------------------------------------------

PolarEntryPoints PolarEntryPoints::defaults() {
    PolarEntryPoints e;
    e.load_measurement = [](const std::filesystem::path& path) { return pp::load_measurement(path); };
    e.compute = [](const pp::PolarRequest& req, const pp::Measurement& meas, const Progress& progress,
                   const std::function<bool()>& cancelled) {
        pp::ComputeOptions options;
        options.progress = progress;
        options.cancelled = cancelled;
        return pp::compute(req, meas, options);
    };
    e.draw_figure = [](const pp::PolarResult& result, const std::string& kind) {
        return pp::draw_figure(result, kind);
    };
    e.start_figure = [](const pp::PolarResult& result, const std::string& kind) -> FigureRecorder {
        auto recorded = std::make_shared<pp::RecordedFigure>(result, kind);
        return [recorded]() -> FigurePlayer {
            if (!recorded->record(std::chrono::milliseconds(SLICE_MS))) return {};
            return [recorded] { return recorded->play(); };
        };
    };
    e.encode_figure = [](const std::string&, const QImage& drawn) {
        QImage picture = pp::crop_figure(drawn);
        QByteArray png = pp::encode_png(picture);
        return EncodedFigure{std::move(png), std::move(picture)};
    };
    e.STIMULI.assign(pp::STIMULI.begin(), pp::STIMULI.end());
    return e;
}

PolarSaveDialogs PolarSaveDialogs::defaults() {
    PolarSaveDialogs d;
    d.save_file = [](QWidget* parent, const QString& caption, const QString& proposed, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
    };
    d.warn = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::warning(parent, title, text);
    };
    return d;
}

// ---- FigureLabel ---------------------------------------------------------------------------------------------

FigureLabel::FigureLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setMinimumSize(320, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FigureLabel::set_png(const std::optional<QByteArray>& data) {
    pixmap_ = QPixmap();
    picture_ = QImage();
    fitted_ = QImage();
    png_ = data && !data->isEmpty() ? data : std::nullopt;
    _rescale();
}

void FigureLabel::set_picture(const QImage& picture, const QImage& fitted, QSize fitted_for) {
    png_.reset();
    pixmap_ = QPixmap();
    picture_ = picture;
    fitted_ = picture.isNull() ? QImage() : fitted;
    fitted_for_ = fitted_for;
    _rescale();
}

const QPixmap& FigureLabel::pixmap_full() const {
    if (!picture_.isNull()) {
        // The picture becomes a pixmap when it is first shown: five figures arrive in one turn.
        pixmap_ = QPixmap::fromImage(picture_);
        picture_ = QImage();
    }
    if (png_) {
        // Decoding is the costly step of a figure from its file: a label on a tab not shown waits for it.
        if (!pixmap_.loadFromData(*png_, "PNG")) pixmap_ = QPixmap();
        png_.reset();
    }
    return pixmap_;
}

void FigureLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    _rescale();
}

void FigureLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    if (scale_on_show_) _rescale();
}

void FigureLabel::_rescale() {
    scale_on_show_ = false;
    if (!png_ && picture_.isNull() && pixmap_.isNull()) {
        clear();
        return;
    }
    // The smooth scaling of a figure is the costly step of showing it: a label on a tab not shown waits.
    if (window()->isVisible() && !isVisible()) {
        scale_on_show_ = true;
        return;
    }
    if (!fitted_.isNull() && size() == fitted_for_) {
        setPixmap(QPixmap::fromImage(fitted_));  // scaled ahead on the worker
        return;
    }
    const QPixmap& full = pixmap_full();
    if (full.isNull()) {
        clear();
        return;
    }
    if (width() > 0 && height() > 0) {
        setPixmap(full.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

// ---- PolarPatternWindow ---------------------------------------------------------------------------------------

std::string PolarPatternWindow::session_stimulus_ = "speech";

PolarPatternWindow::PolarPatternWindow(QWidget* parent)
    : QDialog(parent),
      pp_(PolarEntryPoints::defaults()),
      dialogs_(PolarSaveDialogs::defaults()),
      shared_(std::make_shared<Shared>()) {
    shared_->receiver = this;
    setModal(false);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(1000, 780);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    title_ = new QLabel;
    title_->setTextFormat(Qt::RichText);
    title_->setWordWrap(true);
    layout->addWidget(title_);

    auto* stimulus_row = new QHBoxLayout;
    stimulus_label_ = new QLabel;
    stimulus_ = new CascadingComboBox;
    for (const std::string& key : pp_.STIMULI) stimulus_->addItem(QString(), qstr(key));
    const int session = stimulus_->findData(qstr(session_stimulus_));
    if (session >= 0) stimulus_->setCurrentIndex(session);
    connect(stimulus_, &QComboBox::currentIndexChanged, this, [this](int index) { _on_stimulus_changed(index); });
    stimulus_row->addWidget(stimulus_label_);
    stimulus_row->addWidget(stimulus_);
    stimulus_row->addStretch(1);
    layout->addLayout(stimulus_row);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("polarFigureTabs"));
    for (const char* kind : FIGURE_KINDS) {
        auto* label = new FigureLabel;
        label->setObjectName(QStringLiteral("polarFigure_") + QLatin1String(kind));
        figures_[kind] = label;
        tabs_->addTab(label, QString());
    }
    layout->addWidget(tabs_, 1);

    auto* progress_row = new QHBoxLayout;
    progress_bar_ = new QProgressBar;
    progress_bar_->setTextVisible(false);
    progress_text_ = new QLabel;
    progress_text_->setObjectName(QStringLiteral("polarProgressText"));
    progress_row->addWidget(progress_bar_, 1);
    progress_row->addWidget(progress_text_, 2);
    layout->addLayout(progress_row);

    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("polarNote"));
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("color: palette(mid); font-style: italic;"));
    layout->addWidget(note_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    save_btn_ = new QPushButton;
    save_btn_->setObjectName(QStringLiteral("polarSaveButton"));
    connect(save_btn_, &QPushButton::clicked, this, [this] { _on_save_clicked(); });
    save_btn_->setEnabled(false);
    close_btn_ = new QPushButton;
    connect(close_btn_, &QPushButton::clicked, this, [this] { close(); });
    buttons->addWidget(save_btn_);
    buttons->addWidget(close_btn_);
    layout->addLayout(buttons);

    connect(this, &PolarPatternWindow::run_progress, this, &PolarPatternWindow::_on_progress, Qt::QueuedConnection);
    connect(this, &PolarPatternWindow::run_done, this, &PolarPatternWindow::_on_done, Qt::QueuedConnection);
    connect(this, &PolarPatternWindow::run_failed, this, &PolarPatternWindow::_on_failed, Qt::QueuedConnection);
    connect(this, &PolarPatternWindow::run_encoded, this, &PolarPatternWindow::_on_encoded, Qt::QueuedConnection);

    _retranslate();
}

PolarPatternWindow::~PolarPatternWindow() {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->receiver = nullptr;  // no report reaches the window from here on
    }
    for (Worker& w : workers_) w.cancel->store(true);
    workers_.clear();  // joins: each worker ends at its next cancel check
}

QString PolarPatternWindow::stimulus() const { return stimulus_->currentData().toString(); }

void PolarPatternWindow::set_request(const pp::PolarRequest& request) {
    request_ = request;
    _refresh_title();
    const pp::PolarRequest req = request.with_stimulus(stimulus().toStdString());
    if (current_key_ && req.key() == *current_key_) return;
    _show(req);
}

void PolarPatternWindow::_on_stimulus_changed(int) {
    session_stimulus_ = stimulus().toStdString();
    _refresh_title();
    if (!request_) return;
    const pp::PolarRequest req = request_->with_stimulus(stimulus().toStdString());
    if (!current_key_ || req.key() != *current_key_) _show(req);
}

void PolarPatternWindow::_show(const pp::PolarRequest& req) {
    const Key key = req.key();
    const auto hit = std::find_if(cache_.begin(), cache_.end(), [&](const auto& e) { return e.first == key; });
    if (hit == cache_.end()) {
        _start(req);
        return;
    }
    cancel();
    ++run_id_;
    current_key_ = key;
    const auto entry = hit->second;  // a copy: _display does not touch the cache, but stay independent of it
    _display(entry.first, entry.second);
}

void PolarPatternWindow::_start(const pp::PolarRequest& req) {
    cancel();
    current_key_ = req.key();
    const int run_id = ++run_id_;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    progress_bar_->setRange(0, 0);
    _say_progress([] { return PwText::tr("Loading the measurement\u2026"); });
    _say_note({});
    _join_finished_workers();

    int generation = 0;
    {
        const std::lock_guard lock(shared_->mutex);
        generation = shared_->generation;
    }
    Worker worker{cancel_, std::make_shared<std::atomic<bool>>(false), {}};
    worker.thread = std::jthread([shared = shared_, entry_points = pp_, req, run_id, cancel_flag = cancel_,
                                  finished = worker.finished, generation] {
        pthread_setname_np(pthread_self(), "polar-pattern");
        try {
            std::shared_ptr<const pp::Measurement> meas;
            if (req.entry.file) {
                const std::filesystem::path file = *req.entry.file;
                {
                    const std::lock_guard lock(shared->mutex);
                    const auto it = shared->measurements.find(file);
                    if (it != shared->measurements.end()) meas = it->second;
                }
                if (!meas) {
                    try {
                        meas = std::make_shared<const pp::Measurement>(entry_points.load_measurement(file));
                    } catch (const std::exception& e) {
                        diagnostic("[polar] " + file.string() + " not read: " + failure_text(e));
                        shared->fail(run_id, [name = qstr(file.filename().string()), error = std::current_exception()] {
                            return placeholders::fill(PwText::tr("The measurement {file} could not be read: {error}."),
                                                      {{"file", name}, {"error", failure_reason::clause(error)}});
                        });
                        finished->store(true);
                        return;
                    }
                    const std::lock_guard lock(shared->mutex);
                    if (shared->generation == generation) shared->measurements[file] = meas;  // closed: stays empty
                }
            } else {
                meas = std::make_shared<const pp::Measurement>();  // compute names the entry's reason
            }
            const auto progress = [&](const pp::PolarProgress& step) {
                shared->report([&](PolarPatternWindow* w) { Q_EMIT w->run_progress(run_id, step); });
            };
            const auto cancelled = [&] { return cancel_flag->load(); };
            auto result =
                std::make_shared<const pp::PolarResult>(entry_points.compute(req, *meas, progress, cancelled));
            for (const pp::PolarWarning& warning : result->warnings) diagnostic("[polar] " + pp::english_text(warning));
            shared->report([&](PolarPatternWindow* w) { Q_EMIT w->run_done(run_id, result); });
        } catch (const pp::PolarCancelled&) {
        } catch (...) {
            shared->fail(run_id, failure_words(std::current_exception()));
        }
        finished->store(true);
    });
    workers_.push_back(std::move(worker));
}

void PolarPatternWindow::_join_finished_workers() {
    std::erase_if(workers_, [](const Worker& w) { return w.finished->load(); });  // joins at once
}

std::size_t PolarPatternWindow::_measurements_cached() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->measurements.size();
}

void PolarPatternWindow::cancel() {
    if (cancel_) {
        cancel_->store(true);
        cancel_.reset();
    }
}

void PolarPatternWindow::_on_progress(int run_id, const pp::PolarProgress& progress) {
    if (run_id != run_id_) return;
    progress_bar_->setRange(0, std::max(progress.total, 1));
    progress_bar_->setValue(std::min(progress.done, progress.total));
    _say_progress([progress] { return polar_progress_text(progress); });
}

void PolarPatternWindow::_say_progress(PolarWords words) {
    progress_words_ = std::move(words);
    progress_text_->setText(progress_words_ ? progress_words_() : QString());
}

void PolarPatternWindow::_say_note(PolarWords words) {
    note_words_ = std::move(words);
    note_->setText(note_words_ ? note_words_() : QString());
}

void PolarPatternWindow::_on_done(int run_id, const PolarResultPtr& result) {
    if (run_id != run_id_ || !result || !current_key_) return;
    drawing_ = Drawing{run_id, result, *current_key_, {}, {}, {}};
    _draw_next(run_id);
}

// One figure drawn, or one slice of a figure recorded, per call, the next on the next turn of the event loop,
// so the window stays responsive. A turn carries the run it draws for: a turn left over from a dropped drawing
// never draws for the next one.
void PolarPatternWindow::_draw_next(int run_id) {
    if (!drawing_ || drawing_->run_id != run_id) return;
    if (run_id != run_id_ || !current_key_ || *current_key_ != drawing_->key) {
        drawing_.reset();
        return;
    }
    try {
        const std::string kind = FIGURE_KINDS[drawing_->made()];
        if (!pp_.start_figure) {
            drawing_->images.push_back(pp_.draw_figure(*drawing_->result, kind));  // GUI thread: QCustomPlot
        } else {
            if (!drawing_->recorder) {
                drawing_->recorder = pp_.start_figure(*drawing_->result, kind);  // a turn of its own: the build
            } else if (PolarEntryPoints::FigurePlayer player = drawing_->recorder()) {
                drawing_->recorder = nullptr;  // the player alone holds the recorded figure
                drawing_->players.push_back(std::move(player));
            }
        }
    } catch (...) {
        drawing_.reset();
        _on_failed(run_id, failure_words(std::current_exception()));
        return;
    }
    if (drawing_->made() < FIGURE_KINDS.size()) {
        QTimer::singleShot(0, this, [this, run_id] { _draw_next(run_id); });
    } else {
        _start_encoding();
    }
}

void PolarPatternWindow::_start_encoding() {
    _join_finished_workers();
    Worker worker{std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false), {}};
    // The recorded figures go to the worker whole: nothing of them stays on this thread. Every label has the
    // size of the tabs' page.
    const QSize fit = isVisible() ? tabs_->currentWidget()->size() : QSize();
    worker.thread = std::jthread([shared = shared_, encode = pp_.encode_figure, images = std::move(drawing_->images),
                                  players = std::move(drawing_->players), run_id = drawing_->run_id,
                                  finished = worker.finished, fit] {
        pthread_setname_np(pthread_self(), "polar-figures");
        try {
            auto figures = std::make_shared<Figures>();
            auto pictures = std::make_shared<std::vector<PolarPicture>>();
            for (std::size_t i = 0; i < images.size() + players.size(); ++i) {
                const QImage drawn = i < images.size() ? images[i] : players[i - images.size()]();
                PolarEntryPoints::EncodedFigure encoded = encode(FIGURE_KINDS[i], drawn);
                figures->emplace_back(FIGURE_KINDS[i], std::move(encoded.png));
                PolarPicture picture{std::move(encoded.picture), {}, fit};
                if (!picture.whole.isNull() && !fit.isEmpty())
                    picture.fitted = picture.whole.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                pictures->push_back(std::move(picture));
            }
            const PolarFiguresPtr done = figures;
            const PolarPicturesPtr shown = pictures;
            shared->report([&](PolarPatternWindow* w) { Q_EMIT w->run_encoded(run_id, done, shown); });
        } catch (...) {
            shared->fail(run_id, failure_words(std::current_exception()));
        }
        finished->store(true);
    });
    workers_.push_back(std::move(worker));
}

void PolarPatternWindow::_on_encoded(int run_id, const PolarFiguresPtr& figures, const PolarPicturesPtr& pictures) {
    if (!drawing_ || drawing_->run_id != run_id || run_id != run_id_ || !figures || !current_key_ ||
        *current_key_ != drawing_->key) {
        return;
    }
    const PolarResultPtr result = drawing_->result;
    drawing_.reset();
    cache_.emplace_back(*current_key_, std::make_pair(*figures, result));
    while (cache_.size() > CACHE_MAX) cache_.erase(cache_.begin());
    _display(*figures, result, pictures ? *pictures : std::vector<PolarPicture>{});
}

void PolarPatternWindow::_display(const Figures& pngs, const PolarResultPtr& result,
                                  const std::vector<PolarPicture>& pictures) {
    pngs_ = pngs;
    result_ = result;
    for (const char* kind : FIGURE_KINDS) {
        std::optional<QByteArray> data;
        const PolarPicture* picture = nullptr;
        for (std::size_t i = 0; i < pngs.size(); ++i) {
            if (pngs[i].first != kind) continue;
            data = pngs[i].second;
            picture = i < pictures.size() && !pictures[i].whole.isNull() ? &pictures[i] : nullptr;
        }
        if (picture)
            figures_[kind]->set_picture(picture->whole, picture->fitted, picture->fitted_for);
        else
            figures_[kind]->set_png(data);
    }
    progress_bar_->setRange(0, 1);
    progress_bar_->setValue(1);
    _say_progress([] { return PwText::tr("Done."); });
    _say_note([result] { return result ? polar_warnings_text(result->warnings) : QString(); });
    save_btn_->setEnabled(true);
}

void PolarPatternWindow::_on_failed(int run_id, const PolarWords& words) {
    if (run_id != run_id_) return;
    current_key_.reset();
    progress_bar_->setRange(0, 1);
    progress_bar_->setValue(0);
    _say_progress([] { return PwText::tr("Failed."); });
    _say_note(words);
}

void PolarPatternWindow::_on_save_clicked() {
    const int tab = tabs_->currentIndex();
    if (tab < 0 || tab >= static_cast<int>(FIGURE_KINDS.size())) return;
    const std::string kind = FIGURE_KINDS[static_cast<std::size_t>(tab)];
    QByteArray data;
    for (const auto& [k, bytes] : pngs_) {
        if (k == kind) data = bytes;
    }
    if (data.isEmpty() || !result_) return;
    const QString stem =
        file_stem(qstr(result_->title) + QLatin1Char('_') + qstr(result_->stimulus) + QLatin1Char('_') + qstr(kind));
    const QString caption = PwText::tr("Save Figure");
    const QString path =
        dialogs_.save_file(this, caption, stem + QStringLiteral(".png"), PwText::tr("PNG image (*.png)"));
    if (path.isEmpty()) return;
    // Written beside the target and renamed over it: a failed write leaves an earlier file whole.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    if (!written) dialogs_.warn(this, caption, file.errorString());
}

void PolarPatternWindow::_forget_runs() {
    cancel();
    cache_.clear();
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->measurements.clear();
        ++shared_->generation;
    }
    current_key_.reset();
}

void PolarPatternWindow::closeEvent(QCloseEvent* event) {
    _forget_runs();
    QDialog::closeEvent(event);
}

void PolarPatternWindow::done(int r) {
    _forget_runs();  // Escape ends the dialog without a close event
    QDialog::done(r);
}

void PolarPatternWindow::_refresh_title() {
    if (!request_) {
        title_->clear();
        return;
    }
    QString text = QStringLiteral("<b>") + html_escape(qstr(request_->vantrel)) + QStringLiteral("</b> \u00B7 ") +
                   html_escape(qstr(request_->mode)) + QStringLiteral(" \u00B7 ") + QString::number(request_->out_sr) +
                   QStringLiteral(" Hz \u00B7 ") + html_escape(stimulus_->currentText());
    if (request_->entry.measurement_id) {
        text += QStringLiteral(" \u00B7 ID ") + QString::number(*request_->entry.measurement_id);
    }
    title_->setText(text);
}

void PolarPatternWindow::_retranslate() {
    setWindowTitle(PwText::tr("Acoustic Measurements"));
    stimulus_label_->setText(PwText::tr("Stimulus:"));
    for (int i = 0; i < stimulus_->count(); ++i) {
        const QString key = stimulus_->itemData(i).toString();
        stimulus_->setItemText(i, stimulus_name(key));
        stimulus_->setItemData(i, stimulus_description(key), DescriptionRole);
    }
    for (int i = 0; i < static_cast<int>(FIGURE_KINDS.size()); ++i)
        tabs_->setTabText(i, tab_name(FIGURE_KINDS[static_cast<std::size_t>(i)]));
    save_btn_->setText(PwText::tr("Save PNG\u2026"));
    close_btn_->setText(PwText::tr("Close"));
    if (progress_words_) progress_text_->setText(progress_words_());
    if (note_words_) note_->setText(note_words_());
    _refresh_title();
}

void PolarPatternWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) _retranslate();
    QDialog::changeEvent(event);
}

}  // namespace kvr::views
