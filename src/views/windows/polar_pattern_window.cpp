#include "polar/polar_compute.h"
#include "polar/measurement_file.h"

#include "views/windows/polar_pattern_window.h"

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

#include "views/selector/cascading_combo.h"
#include "views/base/html_escape.h"
#include "views/base/views_module.h"

namespace kvr::views {

namespace pp = polar_pattern;

namespace {

struct PwText {
    Q_DECLARE_TR_FUNCTIONS(PolarPatternWindow)
};

QString q(const std::string& s) { return QString::fromStdString(s); }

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
    return q(kind);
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

    // Reports a run's failure with `message` to the receiver while it is alive; never throws.
    void fail(int run_id, const QString& message) {
        report([&](PolarPatternWindow* w) { Q_EMIT w->_failed(run_id, message); });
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
    _pixmap = QPixmap();
    _picture = QImage();
    _fitted = QImage();
    _png = data && !data->isEmpty() ? data : std::nullopt;
    _rescale();
}

void FigureLabel::set_picture(const QImage& picture, const QImage& fitted, QSize fitted_for) {
    _png.reset();
    _pixmap = QPixmap();
    _picture = picture;
    _fitted = picture.isNull() ? QImage() : fitted;
    _fitted_for = fitted_for;
    _rescale();
}

const QPixmap& FigureLabel::pixmap_full() const {
    if (!_picture.isNull()) {
        // The picture becomes a pixmap when it is first shown: five figures arrive in one turn.
        _pixmap = QPixmap::fromImage(_picture);
        _picture = QImage();
    }
    if (_png) {
        // Decoding is the costly step of a figure from its file: a label on a tab not shown waits for it.
        if (!_pixmap.loadFromData(*_png, "PNG")) _pixmap = QPixmap();
        _png.reset();
    }
    return _pixmap;
}

void FigureLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    _rescale();
}

void FigureLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    if (_scale_on_show) _rescale();
}

void FigureLabel::_rescale() {
    _scale_on_show = false;
    if (!_png && _picture.isNull() && _pixmap.isNull()) {
        clear();
        return;
    }
    // The smooth scaling of a figure is the costly step of showing it: a label on a tab not shown waits.
    if (window()->isVisible() && !isVisible()) {
        _scale_on_show = true;
        return;
    }
    if (!_fitted.isNull() && size() == _fitted_for) {
        setPixmap(QPixmap::fromImage(_fitted));  // scaled ahead on the worker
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

std::string PolarPatternWindow::_session_stimulus = "speech";

PolarPatternWindow::PolarPatternWindow(QWidget* parent)
    : QDialog(parent),
      _pp(PolarEntryPoints::defaults()),
      _dialogs(PolarSaveDialogs::defaults()),
      _shared(std::make_shared<Shared>()) {
    _shared->receiver = this;
    setModal(false);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(1000, 780);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    _title = new QLabel;
    _title->setTextFormat(Qt::RichText);
    _title->setWordWrap(true);
    layout->addWidget(_title);

    auto* stimulus_row = new QHBoxLayout;
    _stimulus_label = new QLabel;
    _stimulus = new CascadingComboBox;
    for (const std::string& key : _pp.STIMULI) _stimulus->addItem(QString(), q(key));
    const int session = _stimulus->findData(q(_session_stimulus));
    if (session >= 0) _stimulus->setCurrentIndex(session);
    connect(_stimulus, &QComboBox::currentIndexChanged, this, [this](int index) { _on_stimulus_changed(index); });
    stimulus_row->addWidget(_stimulus_label);
    stimulus_row->addWidget(_stimulus);
    stimulus_row->addStretch(1);
    layout->addLayout(stimulus_row);

    _tabs = new QTabWidget;
    _tabs->setObjectName(QStringLiteral("polarFigureTabs"));
    for (const char* kind : FIGURE_KINDS) {
        auto* label = new FigureLabel;
        label->setObjectName(QStringLiteral("polarFigure_") + QLatin1String(kind));
        _figures[kind] = label;
        _tabs->addTab(label, QString());
    }
    layout->addWidget(_tabs, 1);

    auto* progress_row = new QHBoxLayout;
    _progress_bar = new QProgressBar;
    _progress_bar->setTextVisible(false);
    _progress_text = new QLabel;
    _progress_text->setObjectName(QStringLiteral("polarProgressText"));
    progress_row->addWidget(_progress_bar, 1);
    progress_row->addWidget(_progress_text, 2);
    layout->addLayout(progress_row);

    _note = new QLabel;
    _note->setObjectName(QStringLiteral("polarNote"));
    _note->setWordWrap(true);
    _note->setStyleSheet(QStringLiteral("color: palette(mid); font-style: italic;"));
    layout->addWidget(_note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    _save_btn = new QPushButton;
    _save_btn->setObjectName(QStringLiteral("polarSaveButton"));
    connect(_save_btn, &QPushButton::clicked, this, [this] { _on_save_clicked(); });
    _save_btn->setEnabled(false);
    _close_btn = new QPushButton;
    connect(_close_btn, &QPushButton::clicked, this, [this] { close(); });
    buttons->addWidget(_save_btn);
    buttons->addWidget(_close_btn);
    layout->addLayout(buttons);

    connect(this, &PolarPatternWindow::_progress, this, &PolarPatternWindow::_on_progress, Qt::QueuedConnection);
    connect(this, &PolarPatternWindow::_done, this, &PolarPatternWindow::_on_done, Qt::QueuedConnection);
    connect(this, &PolarPatternWindow::_failed, this, &PolarPatternWindow::_on_failed, Qt::QueuedConnection);
    connect(this, &PolarPatternWindow::_encoded, this, &PolarPatternWindow::_on_encoded, Qt::QueuedConnection);

    _retranslate();
}

PolarPatternWindow::~PolarPatternWindow() {
    {
        const std::lock_guard lock(_shared->mutex);
        _shared->receiver = nullptr;  // no report reaches the window from here on
    }
    for (Worker& w : _workers) w.cancel->store(true);
    _workers.clear();  // joins: each worker ends at its next cancel check
}

QString PolarPatternWindow::stimulus() const { return _stimulus->currentData().toString(); }

void PolarPatternWindow::set_request(const pp::PolarRequest& request) {
    _request = request;
    _refresh_title();
    const pp::PolarRequest req = request.with_stimulus(stimulus().toStdString());
    if (_current_key && req.key() == *_current_key) return;
    _show(req);
}

void PolarPatternWindow::_on_stimulus_changed(int) {
    _session_stimulus = stimulus().toStdString();
    _refresh_title();
    if (!_request) return;
    const pp::PolarRequest req = _request->with_stimulus(stimulus().toStdString());
    if (!_current_key || req.key() != *_current_key) _show(req);
}

void PolarPatternWindow::_show(const pp::PolarRequest& req) {
    const Key key = req.key();
    const auto hit = std::find_if(_cache.begin(), _cache.end(), [&](const auto& e) { return e.first == key; });
    if (hit == _cache.end()) {
        _start(req);
        return;
    }
    cancel();
    ++_run_id;
    _current_key = key;
    const auto entry = hit->second;  // a copy: _display does not touch the cache, but stay independent of it
    _display(entry.first, entry.second);
}

void PolarPatternWindow::_start(const pp::PolarRequest& req) {
    cancel();
    _current_key = req.key();
    const int run_id = ++_run_id;
    _cancel = std::make_shared<std::atomic<bool>>(false);
    _progress_bar->setRange(0, 0);
    _progress_text->setText(PwText::tr("Loading the measurement\u2026"));
    _note->clear();
    _join_finished_workers();

    int generation = 0;
    {
        const std::lock_guard lock(_shared->mutex);
        generation = _shared->generation;
    }
    Worker worker{_cancel, std::make_shared<std::atomic<bool>>(false), {}};
    worker.thread = std::jthread([shared = _shared, entry_points = _pp, req, run_id, cancel_flag = _cancel,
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
                    meas = std::make_shared<const pp::Measurement>(entry_points.load_measurement(file));
                    const std::lock_guard lock(shared->mutex);
                    if (shared->generation == generation) shared->measurements[file] = meas;  // closed: stays empty
                }
            } else {
                meas = std::make_shared<const pp::Measurement>();  // compute names the entry's reason
            }
            const auto progress = [&](int done, int total, const std::string& text) {
                shared->report([&](PolarPatternWindow* w) { Q_EMIT w->_progress(run_id, done, total, q(text)); });
            };
            const auto cancelled = [&] { return cancel_flag->load(); };
            auto result =
                std::make_shared<const pp::PolarResult>(entry_points.compute(req, *meas, progress, cancelled));
            shared->report([&](PolarPatternWindow* w) { Q_EMIT w->_done(run_id, result); });
        } catch (const pp::PolarCancelled&) {
        } catch (const std::exception& e) {
            shared->fail(run_id, QString::fromUtf8(e.what()));
        } catch (...) {
            shared->fail(run_id, PwText::tr("unknown error"));
        }
        finished->store(true);
    });
    _workers.push_back(std::move(worker));
}

void PolarPatternWindow::_join_finished_workers() {
    std::erase_if(_workers, [](const Worker& w) { return w.finished->load(); });  // joins at once
}

std::size_t PolarPatternWindow::_measurements_cached() const {
    const std::lock_guard lock(_shared->mutex);
    return _shared->measurements.size();
}

void PolarPatternWindow::cancel() {
    if (_cancel) {
        _cancel->store(true);
        _cancel.reset();
    }
}

void PolarPatternWindow::_on_progress(int run_id, int done, int total, const QString& text) {
    if (run_id != _run_id) return;
    _progress_bar->setRange(0, std::max(total, 1));
    _progress_bar->setValue(std::min(done, total));
    _progress_text->setText(text);
}

void PolarPatternWindow::_on_done(int run_id, const PolarResultPtr& result) {
    if (run_id != _run_id || !result || !_current_key) return;
    _drawing = Drawing{run_id, result, *_current_key, {}, {}, {}};
    _draw_next(run_id);
}

// One figure drawn, or one slice of a figure recorded, per call, the next on the next turn of the event loop,
// so the window stays responsive. A turn carries the run it draws for: a turn left over from a dropped drawing
// never draws for the next one.
void PolarPatternWindow::_draw_next(int run_id) {
    if (!_drawing || _drawing->run_id != run_id) return;
    if (run_id != _run_id || !_current_key || *_current_key != _drawing->key) {
        _drawing.reset();
        return;
    }
    try {
        const std::string kind = FIGURE_KINDS[_drawing->made()];
        if (!_pp.start_figure) {
            _drawing->images.push_back(_pp.draw_figure(*_drawing->result, kind));  // GUI thread: QCustomPlot
        } else {
            if (!_drawing->recorder) {
                _drawing->recorder = _pp.start_figure(*_drawing->result, kind);  // a turn of its own: the build
            } else if (PolarEntryPoints::FigurePlayer player = _drawing->recorder()) {
                _drawing->recorder = nullptr;  // the player alone holds the recorded figure
                _drawing->players.push_back(std::move(player));
            }
        }
    } catch (const std::exception& e) {
        _drawing.reset();
        _on_failed(run_id, QString::fromUtf8(e.what()));
        return;
    } catch (...) {
        _drawing.reset();
        _on_failed(run_id, PwText::tr("unknown error"));
        return;
    }
    if (_drawing->made() < FIGURE_KINDS.size()) {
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
    const QSize fit = isVisible() ? _tabs->currentWidget()->size() : QSize();
    worker.thread = std::jthread([shared = _shared, encode = _pp.encode_figure, images = std::move(_drawing->images),
                                  players = std::move(_drawing->players), run_id = _drawing->run_id,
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
            shared->report([&](PolarPatternWindow* w) { Q_EMIT w->_encoded(run_id, done, shown); });
        } catch (const std::exception& e) {
            shared->fail(run_id, QString::fromUtf8(e.what()));
        } catch (...) {
            shared->fail(run_id, PwText::tr("unknown error"));
        }
        finished->store(true);
    });
    _workers.push_back(std::move(worker));
}

void PolarPatternWindow::_on_encoded(int run_id, const PolarFiguresPtr& figures, const PolarPicturesPtr& pictures) {
    if (!_drawing || _drawing->run_id != run_id || run_id != _run_id || !figures || !_current_key ||
        *_current_key != _drawing->key) {
        return;
    }
    const PolarResultPtr result = _drawing->result;
    _drawing.reset();
    _cache.emplace_back(*_current_key, std::make_pair(*figures, result));
    while (_cache.size() > CACHE_MAX) _cache.erase(_cache.begin());
    _display(*figures, result, pictures ? *pictures : std::vector<PolarPicture>{});
}

void PolarPatternWindow::_display(const Figures& pngs, const PolarResultPtr& result,
                                  const std::vector<PolarPicture>& pictures) {
    _pngs = pngs;
    _result = result;
    for (const char* kind : FIGURE_KINDS) {
        std::optional<QByteArray> data;
        const PolarPicture* picture = nullptr;
        for (std::size_t i = 0; i < pngs.size(); ++i) {
            if (pngs[i].first != kind) continue;
            data = pngs[i].second;
            picture = i < pictures.size() && !pictures[i].whole.isNull() ? &pictures[i] : nullptr;
        }
        if (picture)
            _figures[kind]->set_picture(picture->whole, picture->fitted, picture->fitted_for);
        else
            _figures[kind]->set_png(data);
    }
    _progress_bar->setRange(0, 1);
    _progress_bar->setValue(1);
    _progress_text->setText(PwText::tr("Done."));
    QStringList warnings;
    for (const std::string& w : result->warnings) warnings << q(w);
    _note->setText(warnings.join(QLatin1Char('\n')));
    _save_btn->setEnabled(true);
}

void PolarPatternWindow::_on_failed(int run_id, const QString& message) {
    if (run_id != _run_id) return;
    _current_key.reset();
    _progress_bar->setRange(0, 1);
    _progress_bar->setValue(0);
    _progress_text->setText(PwText::tr("Failed."));
    _note->setText(message);
}

void PolarPatternWindow::_on_save_clicked() {
    const int tab = _tabs->currentIndex();
    if (tab < 0 || tab >= static_cast<int>(FIGURE_KINDS.size())) return;
    const std::string kind = FIGURE_KINDS[static_cast<std::size_t>(tab)];
    QByteArray data;
    for (const auto& [k, bytes] : _pngs) {
        if (k == kind) data = bytes;
    }
    if (data.isEmpty() || !_result) return;
    const QString stem =
        file_stem(q(_result->title) + QLatin1Char('_') + q(_result->stimulus) + QLatin1Char('_') + q(kind));
    const QString caption = PwText::tr("Save Figure");
    const QString path =
        _dialogs.save_file(this, caption, stem + QStringLiteral(".png"), PwText::tr("PNG image (*.png)"));
    if (path.isEmpty()) return;
    // Written beside the target and renamed over it: a failed write leaves an earlier file whole.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    if (!written) _dialogs.warn(this, caption, file.errorString());
}

void PolarPatternWindow::_forget_runs() {
    cancel();
    _cache.clear();
    {
        const std::lock_guard lock(_shared->mutex);
        _shared->measurements.clear();
        ++_shared->generation;
    }
    _current_key.reset();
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
    if (!_request) {
        _title->clear();
        return;
    }
    QString text = QStringLiteral("<b>") + html_escape(q(_request->vantrel)) + QStringLiteral("</b> \u00B7 ") +
                   html_escape(q(_request->mode)) + QStringLiteral(" \u00B7 ") + QString::number(_request->out_sr) +
                   QStringLiteral(" Hz \u00B7 ") + html_escape(_stimulus->currentText());
    if (_request->entry.measurement_id) {
        text += QStringLiteral(" \u00B7 ID ") + QString::number(*_request->entry.measurement_id);
    }
    _title->setText(text);
}

void PolarPatternWindow::_retranslate() {
    setWindowTitle(PwText::tr("Acoustic Measurements"));
    _stimulus_label->setText(PwText::tr("Stimulus:"));
    for (int i = 0; i < _stimulus->count(); ++i) {
        const QString key = _stimulus->itemData(i).toString();
        _stimulus->setItemText(i, stimulus_name(key));
        _stimulus->setItemData(i, stimulus_description(key), DescriptionRole);
    }
    for (int i = 0; i < static_cast<int>(FIGURE_KINDS.size()); ++i)
        _tabs->setTabText(i, tab_name(FIGURE_KINDS[static_cast<std::size_t>(i)]));
    _save_btn->setText(PwText::tr("Save PNG\u2026"));
    _close_btn->setText(PwText::tr("Close"));
    _refresh_title();
}

void PolarPatternWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) _retranslate();
    QDialog::changeEvent(event);
}

}  // namespace kvr::views
