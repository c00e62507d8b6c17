// The Polar Pattern window over scripted entry points: the session stimulus, runs and their reports, the result
// and measurement caches, failures, Save PNG, retranslation, and the window's lifetime against running workers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "pane_access.h"
#include "support/pump_events.h"
#include "support/temp_dir.h"
#include "views/selector/cascading_combo.h"
#include "views/windows/polar_pattern_window.h"
#include "views/windows/polar_pattern_words.h"
#include "views/windows/analysis_window_factory.h"
#include "views/panes/track_pane.h"
#include "views/base/views_module.h"

namespace kvr::views {

struct PolarPatternWindowAccess {
    PolarPatternWindow& w;
    void set_pp(PolarEntryPoints pp) { w.pp_ = std::move(pp); }
    void set_dialogs(PolarSaveDialogs d) { w.dialogs_ = std::move(d); }
    QString title() const { return w.title_->text(); }
    CascadingComboBox* selector() const { return w.stimulus_; }
    QTabWidget* tabs() const { return w.tabs_; }
    FigureLabel* figure(const char* kind) const { return w.figures_.at(kind); }
    QProgressBar* bar() const { return w.progress_bar_; }
    QString progress() const { return w.progress_text_->text(); }
    QString note() const { return w.note_->text(); }
    QPushButton* save() const { return w.save_btn_; }
    QPushButton* close() const { return w.close_btn_; }
    std::size_t cached() const { return w.cache_.size(); }
    std::size_t measurements() const { return w._measurements_cached(); }
    bool has_key() const { return w.current_key_.has_value(); }
    // Every run started has ended on its worker, having posted what it reports (the flag is set after that).
    bool runs_finished() const {
        return std::all_of(w.workers_.begin(), w.workers_.end(), [](const auto& r) { return r.finished->load(); });
    }
    int filled_tabs() const {
        int n = 0;
        for (const auto& [kind, label] : w.figures_) n += label->pixmap_full().isNull() ? 0 : 1;
        return n;
    }
};

namespace {

namespace pp = polar_pattern;

// The script's warnings as the window shows them in English.
const QString WARNINGS =
    "The measurement carries no noise spectrum\nInput lowered by -6 dB so the output peaks under 0.5";

// A gate a scripted computation waits at; it answers cancellation unless told to ignore it.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = true;
    void close() {
        const std::lock_guard lock(m);
        open = false;
    }
    void release() {
        {
            const std::lock_guard lock(m);
            open = true;
        }
        cv.notify_all();
    }
    // True when the gate opened, false when cancelled first.
    bool wait(const std::function<bool()>& cancelled, bool ignore_cancel) {
        std::unique_lock lock(m);
        while (!open) {
            if (!ignore_cancel && cancelled()) return false;
            cv.wait_for(lock, std::chrono::milliseconds(2));
        }
        return true;
    }
};

QByteArray png_of(QColor color) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Scripted entry points: counted loads and computes, a gate, a failure per stimulus, figures coloured by
// stimulus, and optional non-PNG bytes or a render failure.
struct Script {
    std::atomic<int> loads{0};
    std::atomic<int> computes{0};
    std::atomic<int> returned{0};
    std::atomic<int> cancelled_runs{0};
    Gate gate;
    std::atomic<bool> ignore_cancel{false};
    std::mutex m;
    std::string fail_stimulus;  // compute throws PolarError for this stimulus
    bool render_fails = false;
    bool bad_heatmap = false;
    bool bytes_only = false;                 // encoding hands over no picture
    std::function<void(int drawn)> on_draw;  // called on the GUI thread before each figure is drawn
    int draws = 0;
    std::vector<pp::PolarWarning> warnings{{pp::PolarWarningKind::NoNoiseSpectrum, {}, {}, 0.0, 0.0},
                                           {pp::PolarWarningKind::InputLowered, {}, {}, -6.0, 0.5}};
    bool recorded = false;                 // figures recorded in three slices each and played by the encoder
    std::vector<std::thread::id> players;  // the thread each player ran on
    std::atomic<int> recorder_calls{0};
    std::function<void()> on_record;  // called on the GUI thread at each recorder call

    PolarEntryPoints entry_points() {
        PolarEntryPoints e;
        e.STIMULI = {"sweep", "speech"};
        e.load_measurement = [this](const std::filesystem::path&) {
            ++loads;
            return pp::Measurement{};
        };
        e.compute = [this](const pp::PolarRequest& req, const pp::Measurement&,
                           const PolarEntryPoints::Progress& progress, const std::function<bool()>& cancelled) {
            ++computes;
            progress(pp::PolarProgress{pp::PolarStep::Angle, 0, 3, 0.0, 0.0});
            if (!gate.wait(cancelled, ignore_cancel)) {
                ++cancelled_runs;
                throw pp::PolarCancelled();
            }
            progress(pp::PolarProgress{pp::PolarStep::OutputNoise, 2, 3, 0.0, 0.0});
            std::string fail;
            {
                const std::lock_guard lock(m);
                fail = fail_stimulus;
            }
            if (!fail.empty() && req.stimulus == fail) {
                ++returned;
                throw pp::PolarError(pp::PolarFault::Clips,
                                     "the output clips at every calibration gain down to -30 dB");
            }
            pp::PolarResult result;
            result.key = req.key();
            result.stimulus = req.stimulus;
            result.title = req.title;
            result.out_sr = req.out_sr;
            result.warnings = warnings;
            ++returned;
            return result;
        };
        // A drawn figure is a one-pixel image of the stimulus's colour; encoding makes its PNG (the heatmap's
        // bytes are no PNG when asked).
        e.draw_figure = [this](const pp::PolarResult& result, const std::string&) {
            if (render_fails) throw pp::FigureError("cannot encode the figure");
            if (on_draw) on_draw(draws);
            ++draws;
            QImage image(1, 1, QImage::Format_RGB32);
            image.fill(result.stimulus == "sweep" ? Qt::blue : Qt::red);
            return image;
        };
        if (recorded) {
            e.start_figure = [this](const pp::PolarResult& result, const std::string&) {
                const QColor colour = result.stimulus == "sweep" ? Qt::blue : Qt::red;
                return [this, colour, slices = 0]() mutable -> PolarEntryPoints::FigurePlayer {
                    ++recorder_calls;
                    if (on_record) on_record();
                    if (++slices < 3) return {};
                    return [this, colour] {
                        {
                            const std::lock_guard lock(m);
                            players.push_back(std::this_thread::get_id());
                        }
                        QImage image(1, 1, QImage::Format_RGB32);
                        image.fill(colour);
                        return image;
                    };
                };
            };
        }
        // Encoding hands over the PNG and its picture (scaled up, so that a decoded PNG shows otherwise), or
        // bytes alone when asked.
        e.encode_figure = [this](const std::string& kind, const QImage& drawn) {
            if (kind == "heatmap" && bad_heatmap) return PolarEntryPoints::EncodedFigure{QByteArray("not a png"), {}};
            const QColor colour = drawn.pixelColor(0, 0);
            if (bytes_only) return PolarEntryPoints::EncodedFigure{png_of(colour), {}};
            QImage picture(80, 60, QImage::Format_RGB32);
            picture.fill(colour);
            return PolarEntryPoints::EncodedFigure{png_of(colour), picture};
        };
        return e;
    }
};

pp::PolarRequest request(int out_sr = 48000, std::string title = "Beam 2 | 48 kHz") {
    pp::PolarRequest r;
    r.vantrel = "K";
    r.mode = "M";
    r.out_sr = out_sr;
    r.entry.vantrel = "K";
    r.entry.measurement_id = 12;
    r.entry.file = "/polar/12.npz";
    r.title = std::move(title);
    return r;
}

class PolarWindow : public ::testing::Test {
protected:
    PolarWindow() { PolarPatternWindow::session_stimulus_ = "speech"; }

    // A window on the script's entry points (and, when given, a parent).
    std::unique_ptr<PolarPatternWindow> make(QWidget* parent = nullptr) {
        auto w = std::make_unique<PolarPatternWindow>(parent);
        PolarPatternWindowAccess{*w}.set_pp(script.entry_points());
        return w;
    }
    static bool shown_done(PolarPatternWindowAccess& a) { return a.progress() == "Done."; }
    QColor shown_color(PolarPatternWindowAccess& a) {
        return a.figure("polar")->pixmap_full().toImage().pixelColor(1, 1);
    }

    Script script;
};

TEST_F(PolarWindow, OpensOnTheSessionStimulusAndStartsNothingUntilARequestArrives) {
    auto w = make();
    PolarPatternWindowAccess a{*w};
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->size(), QSize(1000, 780));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(w->stimulus(), "speech");
    EXPECT_EQ(a.selector()->currentText(), "Speech");
    EXPECT_TRUE(a.selector()->itemData(1, DescriptionRole).toString().startsWith("12 s of speech"));
    EXPECT_EQ(a.tabs()->count(), 5);
    EXPECT_EQ(a.tabs()->tabText(3), "Noise PSD");
    EXPECT_FALSE(a.save()->isEnabled());

    // A stimulus picked before any request: the class value changes, nothing runs, no heading.
    a.selector()->setCurrentIndex(0);
    EXPECT_EQ(PolarPatternWindow::session_stimulus_, "sweep");
    EXPECT_TRUE(a.title().isEmpty());
    auto later = make();
    EXPECT_EQ(later->stimulus(), "sweep");
    PolarPatternWindowAccess{*later}.selector()->setCurrentIndex(1);
    EXPECT_EQ(w->stimulus(), "sweep");  // an open window keeps its own choice
    EXPECT_EQ(make()->stimulus(), "speech");
    EXPECT_EQ(script.computes.load(), 0);
}

TEST_F(PolarWindow, AFirstRequestRunsReportsAndShowsAndAnEqualKeyOnlyRefreshesTheHeading) {
    auto w = make();
    PolarPatternWindowAccess a{*w};
    QStringList seen;  // the progress line as each report lands
    QObject::connect(
        w.get(), &PolarPatternWindow::run_progress, w.get(),
        [&](int, const pp::PolarProgress&) { seen << a.progress(); }, Qt::QueuedConnection);
    script.gate.close();
    pp::PolarRequest req = request();
    req.stimulus = "sweep";  // the window's stimulus replaces the request's
    w->set_request(req);
    EXPECT_EQ(a.bar()->minimum(), 0);
    EXPECT_EQ(a.bar()->maximum(), 0);
    EXPECT_EQ(a.progress(), "Loading the measurement\u2026");
    ASSERT_TRUE(test::pump_until([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(a.bar()->maximum(), 3);
    script.gate.release();
    ASSERT_TRUE(test::pump_until([&] { return shown_done(a); }));
    EXPECT_EQ(seen, QStringList({"Angle 0 deg", "Output noise"}));
    EXPECT_EQ(a.filled_tabs(), 5);
    EXPECT_EQ(shown_color(a), QColor(Qt::red));  // computed under speech
    EXPECT_EQ(a.note(), WARNINGS);
    EXPECT_TRUE(a.save()->isEnabled());
    EXPECT_EQ(a.bar()->value(), 1);
    EXPECT_EQ(a.title(), "<b>K</b> \u00B7 M \u00B7 48000 Hz \u00B7 Speech \u00B7 ID 12");

    pp::PolarRequest same = request(48000, "Another title");
    same.cols = {3, 4};
    same.vantrel = "K";
    same.stimulus = "sweep";
    w->set_request(same);
    EXPECT_EQ(a.progress(), "Done.");
    EXPECT_EQ(script.computes.load(), 1);
    pp::PolarRequest marked = same;
    marked.vantrel = "<K&'\">";
    marked.entry.measurement_id.reset();
    w->set_request(marked);  // another key: a run, and an escaped heading
    EXPECT_EQ(a.title(), "<b>&lt;K&amp;&#x27;&quot;&gt;</b> \u00B7 M \u00B7 48000 Hz \u00B7 Speech");
    ASSERT_TRUE(test::pump_until([&] { return script.returned.load() == 2 && shown_done(a); }));
    script.warnings.clear();
    w->set_request(request(16000));
    ASSERT_TRUE(test::pump_until([&] { return script.returned.load() == 3 && shown_done(a); }));
    EXPECT_TRUE(a.note().isEmpty());
}

// The figures are drawn one per turn of the event loop and encoded on a worker: a new configuration asked for
// while a finished run's figures are being drawn drops them, and only the new run's are cached and shown.
TEST_F(PolarWindow, ANewRequestWhileFiguresAreDrawnDropsThem) {
    auto w = make();
    PolarPatternWindowAccess a{*w};
    bool switched = false;
    script.on_draw = [&](int drawn) {
        if (drawn == 2 && !switched) {
            switched = true;
            w->set_request(request(16000));
            // The new run reports before the next figure's turn comes: its result waits ahead of that turn. This
            // runs on the GUI thread inside a turn, so it waits without turning the event loop.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!(script.returned.load() == 2 && a.runs_finished()) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_TRUE(a.runs_finished());
        }
    };
    w->set_request(request());
    ASSERT_TRUE(test::pump_until([&] { return script.returned.load() == 2 && shown_done(a); }));
    EXPECT_TRUE(switched);
    EXPECT_EQ(a.cached(), 1u);
    EXPECT_EQ(script.draws, 3 + 5);  // three of the first run's figures, then all five of the second's
    EXPECT_EQ(a.filled_tabs(), 5);
    EXPECT_TRUE(a.title().contains("16000 Hz"));
}

// Recorded figures are written down a slice per turn on the GUI thread and drawn by the encoding worker, never
// here; a figure still being recorded when a new request comes is dropped with its run.
TEST_F(PolarWindow, RecordedFiguresAreSlicedHereAndDrawnOnTheEncodingWorker) {
    script.recorded = true;
    auto w = make();
    PolarPatternWindowAccess a{*w};
    w->set_request(request());
    ASSERT_TRUE(test::pump_until([&] { return shown_done(a); }));
    EXPECT_EQ(script.draws, 0);
    EXPECT_EQ(script.recorder_calls.load(), 3 * 5);
    {
        const std::lock_guard lock(script.m);
        ASSERT_EQ(script.players.size(), 5u);
        for (const std::thread::id id : script.players) EXPECT_NE(id, std::this_thread::get_id());
    }
    EXPECT_EQ(a.filled_tabs(), 5);
    EXPECT_EQ(shown_color(a), QColor(Qt::red));

    // A new request while the second run's first figure is being recorded: only the third run's figures play.
    script.recorder_calls = 0;
    script.on_record = [&] {
        if (script.recorder_calls.load() == 1) a.selector()->setCurrentIndex(0);  // the sweep
    };
    w->set_request(request(16000));
    ASSERT_TRUE(test::pump_until([&] { return shown_done(a) && script.returned.load() == 3; }));
    {
        const std::lock_guard lock(script.m);
        EXPECT_EQ(script.players.size(), 10u);
    }
    EXPECT_EQ(script.recorder_calls.load(), 1 + 3 * 5);
    EXPECT_EQ(shown_color(a), QColor(Qt::blue));
    EXPECT_EQ(a.cached(), 2u);
}

TEST_F(PolarWindow, SwitchingBackShowsTheCacheAndIgnoresTheStoppedRunsLateReports) {
    auto w = make();
    PolarPatternWindowAccess a{*w};
    int done_reports = 0;
    QObject::connect(
        w.get(), &PolarPatternWindow::run_done, w.get(), [&](int, PolarResultPtr) { ++done_reports; },
        Qt::QueuedConnection);
    w->set_request(request());
    ASSERT_TRUE(test::pump_until([&] { return shown_done(a); }));
    ASSERT_EQ(done_reports, 1);

    script.ignore_cancel = true;  // the sweep run reports after it was stopped
    script.gate.close();
    a.selector()->setCurrentIndex(0);
    ASSERT_TRUE(test::pump_until([&] { return a.progress() == "Angle 0 deg"; }));
    a.selector()->setCurrentIndex(1);
    EXPECT_EQ(a.progress(), "Done.");
    EXPECT_EQ(shown_color(a), QColor(Qt::red));
    EXPECT_EQ(script.computes.load(), 2);
    script.gate.release();
    ASSERT_TRUE(test::pump_until([&] { return done_reports == 2; }));
    EXPECT_EQ(a.progress(), "Done.");
    EXPECT_EQ(shown_color(a), QColor(Qt::red));
    EXPECT_EQ(a.cached(), 1u);
    EXPECT_EQ(script.loads.load(), 1);
}

// A run's figures are shown from the pictures the worker made (no PNG decoded); Save writes the PNG file, and a
// cached result, which keeps the files only, shows them decoded when each tab is first drawn.
TEST_F(PolarWindow, ARunShowsTheWorkersPicturesAndTheCacheItsFilesDecodedWhenDrawn) {
    auto w = make();
    PolarPatternWindowAccess a{*w};
    w->resize(1000, 780);
    w->show();
    w->set_request(request());
    ASSERT_TRUE(test::pump_until([&] { return shown_done(a); }));
    for (const char* kind : PolarPatternWindow::FIGURE_KINDS) {
        EXPECT_EQ(a.figure(kind)->pixmap_full().size(), QSize(80, 60)) << kind;  // the picture, not the file
        EXPECT_EQ(a.figure(kind)->pixmap_full().toImage().pixelColor(3, 3), QColor(Qt::red)) << kind;
    }
    test::TempDir dir;
    const QString path = QString::fromStdString(dir.file("polar.png"));
    a.set_dialogs({[&](QWidget*, const QString&, const QString&, const QString&) { return path; },
                   [](QWidget*, const QString&, const QString&) {}});
    a.save()->click();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), png_of(Qt::red));

    a.selector()->setCurrentIndex(0);  // the sweep: a run of its own
    ASSERT_TRUE(test::pump_until([&] { return shown_done(a) && script.returned.load() == 2; }));
    a.selector()->setCurrentIndex(1);  // back to the cached speech
    EXPECT_EQ(a.progress(), "Done.");
    EXPECT_EQ(a.figure("polar")->pixmap_full().size(), QSize(40, 30));
    EXPECT_EQ(shown_color(a), QColor(Qt::red));
    a.tabs()->setCurrentIndex(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(a.figure("noise")->pixmap_full().size(), QSize(40, 30));
    EXPECT_FALSE(a.figure("noise")->pixmap().isNull());
    EXPECT_EQ(a.filled_tabs(), 5);

    script.bytes_only = true;  // an encoder that hands over files alone: they are decoded
    w->set_request(request(16000));
    ASSERT_TRUE(test::pump_until([&] { return shown_done(a) && script.returned.load() == 3; }));
    EXPECT_EQ(a.figure("snr")->pixmap_full().size(), QSize(40, 30));
    EXPECT_EQ(a.filled_tabs(), 5);
}

TEST_F(PolarWindow, TheSeventeenthResultEvictsTheFirstWhateverWasShownFromTheCache) {
    auto w = make();
    PolarPatternWindowAccess a{*w};
    for (int i = 0; i < 17; ++i) {
        w->set_request(request(1000 + i));
        ASSERT_TRUE(test::pump_until([&] { return script.returned.load() == i + 1 && shown_done(a); }));
        if (i == 8) {
            w->set_request(request(1000));  // a cache hit, which refreshes nothing
            EXPECT_TRUE(shown_done(a));
        }
    }
    EXPECT_EQ(a.cached(), 16u);
    w->set_request(request(1001));
    EXPECT_TRUE(shown_done(a));
    w->set_request(request(1000));
    EXPECT_EQ(a.progress(), "Loading the measurement…");
    ASSERT_TRUE(test::pump_until([&] { return script.returned.load() == 18 && shown_done(a); }));
    EXPECT_EQ(script.computes.load(), 18);
    EXPECT_EQ(script.loads.load(), 1);  // one measurement load across every configuration
}

TEST_F(PolarWindow, FailuresKeepEarlierFiguresAndRunAgain) {
    {
        auto first = make();
        PolarPatternWindowAccess f{*first};
        script.fail_stimulus = "speech";
        first->set_request(request());
        ASSERT_TRUE(test::pump_until([&] { return f.progress() == "Failed."; }));
        EXPECT_EQ(f.filled_tabs(), 0);
        EXPECT_FALSE(f.save()->isEnabled());
        EXPECT_EQ(f.bar()->value(), 0);
        EXPECT_EQ(f.note(), "The output clips at every calibration gain, so the pattern cannot be measured.");
        // Said again after a language change, the failure's kind kept.
        PrefixTranslator translator("PolarPatternWindow");
        QCoreApplication::installTranslator(&translator);
        ASSERT_TRUE(test::pump_until([&] { return f.progress() == "T:Failed."; }));
        EXPECT_EQ(f.note(), "T:The output clips at every calibration gain, so the pattern cannot be measured.");
        QCoreApplication::removeTranslator(&translator);
    }
    script.fail_stimulus.clear();
    script.returned = 0;
    auto w = make();
    PolarPatternWindowAccess a{*w};
    w->set_request(request());
    ASSERT_TRUE(test::pump_until([&] { return shown_done(a); }));
    {
        const std::lock_guard lock(script.m);
        script.fail_stimulus = "sweep";
    }
    a.selector()->setCurrentIndex(0);
    ASSERT_TRUE(test::pump_until([&] { return a.progress() == "Failed."; }));
    EXPECT_EQ(a.filled_tabs(), 5);
    EXPECT_EQ(shown_color(a), QColor(Qt::red));
    EXPECT_TRUE(a.save()->isEnabled());
    EXPECT_FALSE(a.has_key());
    w->set_request(request());  // the same request computes afresh
    EXPECT_EQ(a.progress(), "Loading the measurement…");
    ASSERT_TRUE(test::pump_until([&] { return script.returned.load() == 3 && a.progress() == "Failed."; }));
    EXPECT_EQ(script.computes.load(), 4);  // with the first window's run

    // A render failure is a failed run; non-PNG bytes leave their tab blank.
    {
        const std::lock_guard lock(script.m);
        script.fail_stimulus.clear();
    }
    script.render_fails = true;
    w->set_request(request(8000));
    ASSERT_TRUE(test::pump_until([&] { return a.progress() == "Failed."; }));
    EXPECT_EQ(a.note(), "The pattern could not be made: an unexpected error (the log has the details).");
    {
        PrefixTranslator windows("PolarPatternWindow");
        PrefixTranslator reasons("FailureReason");
        QCoreApplication::installTranslator(&windows);
        QCoreApplication::installTranslator(&reasons);
        ASSERT_TRUE(test::pump_until([&] { return a.progress() == "T:Failed."; }));
        EXPECT_EQ(a.note(), "T:The pattern could not be made: T:an unexpected error (the log has the details).");
        QCoreApplication::removeTranslator(&reasons);
        QCoreApplication::removeTranslator(&windows);
        ASSERT_TRUE(test::pump_until([&] { return a.progress() == "Failed."; }));
    }
    script.render_fails = false;
    script.bad_heatmap = true;
    w->set_request(request(8000));
    ASSERT_TRUE(test::pump_until([&] { return shown_done(a); }));
    EXPECT_EQ(a.filled_tabs(), 4);
    EXPECT_TRUE(a.figure("heatmap")->pixmap_full().isNull());
}

TEST_F(PolarWindow, SaveWritesTheRenderedBytesUnderTheResultsNameAndWarnsOnFailure) {
    test::TempDir dir;
    auto w = make();
    PolarPatternWindowAccess a{*w};
    QStringList proposed;
    QString answer;
    QStringList warnings;
    a.set_dialogs({[&](QWidget*, const QString& caption, const QString& name, const QString& filter) {
                       proposed << caption + "|" + name + "|" + filter;
                       return answer;
                   },
                   [&](QWidget*, const QString& title, const QString& text) { warnings << title + "|" + text; }});
    a.save()->setEnabled(true);
    a.save()->click();  // before any result: nothing
    EXPECT_TRUE(proposed.isEmpty());

    w->set_request(request());
    ASSERT_TRUE(test::pump_until([&] { return shown_done(a); }));
    a.save()->click();  // cancelled dialog
    ASSERT_EQ(proposed.size(), 1);
    EXPECT_EQ(proposed[0], "Save Figure|Beam_2___48_kHz_speech_polar.png|PNG image (*.png)");

    answer = QString::fromStdString(dir.file("polar.png"));
    a.save()->click();
    QFile saved(answer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), png_of(Qt::red));

    w->set_request(request(48000, ""));  // an empty title under sweep on the SNR tab
    a.selector()->setCurrentIndex(0);
    ASSERT_TRUE(test::pump_until([&] { return shown_done(a) && script.returned.load() == 2; }));
    a.tabs()->setCurrentIndex(4);
    answer.clear();
    a.save()->click();
    EXPECT_TRUE(proposed.back().contains("|sweep_snr.png|"));

    // A folder that cannot hold the file: the warning, and nothing else.
    const std::string blocker = dir.file("not_a_folder");
    QFile(QString::fromStdString(blocker)).open(QIODevice::WriteOnly);
    answer = QString::fromStdString(blocker + "/out.png");
    a.save()->click();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith("Save Figure|"));
    EXPECT_GT(warnings[0].size(), QString("Save Figure|").size());
    if (geteuid() != 0) {  // root writes into read-only folders
        const std::string locked = dir.file("locked");
        std::filesystem::create_directory(locked);
        answer = QString::fromStdString(locked + "/kept.png");
        QFile old(answer);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier");
        old.close();
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        a.save()->click();
        EXPECT_EQ(warnings.size(), 2);
        QFile kept(answer);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "earlier");
        std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    }
}

TEST_F(PolarWindow, ClosingEscapingOrDeletingTheOwnerMidRunLeavesNoReportAndEmptyCaches) {
    const std::function<void(PolarPatternWindow*, QWidget*)> enders[] = {
        [](PolarPatternWindow* w, QWidget*) { PolarPatternWindowAccess{*w}.close()->click(); },
        [](PolarPatternWindow* w, QWidget*) { QTest::keyClick(w, Qt::Key_Escape); },
        [](PolarPatternWindow*, QWidget* owner) { delete owner; },
    };
    for (const auto& end : enders) {
        script.cancelled_runs = 0;
        auto* owner = new QWidget;
        auto* w = make(owner).release();
        PolarPatternWindowAccess a{*w};
        w->show();
        w->set_request(request());
        ASSERT_TRUE(test::pump_until([&] { return shown_done(a); }));
        script.gate.close();
        a.selector()->setCurrentIndex(0);
        ASSERT_TRUE(test::pump_until([&] { return a.progress() == "Angle 0 deg"; }));
        QPointer<PolarPatternWindow> alive(w);
        int reports = 0;
        QObject::connect(w, &PolarPatternWindow::run_progress, w, [&] { ++reports; });
        end(w, owner);
        if (alive) {
            EXPECT_EQ(a.cached(), 0u);
            EXPECT_EQ(a.measurements(), 0u);
            EXPECT_FALSE(a.has_key());
            EXPECT_FALSE(w->isVisible());
        }
        ASSERT_TRUE(test::pump_until([&] { return script.cancelled_runs.load() == 1; }));
        script.gate.release();
        QCoreApplication::processEvents();
        if (alive) {
            EXPECT_EQ(a.progress(), "Angle 0 deg");
            EXPECT_EQ(reports, 0);
            delete owner;
        }
        EXPECT_TRUE(alive.isNull());
        PolarPatternWindow::session_stimulus_ = "speech";
    }
}

TEST_F(PolarWindow, AFigureLabelScalesFromTheFullPictureAndKeepsItAtZeroSize) {
    FigureLabel label;
    EXPECT_EQ(label.minimumSize(), QSize(320, 240));
    label.resize(400, 300);
    label.set_png(png_of(Qt::green));
    EXPECT_EQ(label.pixmap_full().size(), QSize(40, 30));
    EXPECT_EQ(label.pixmap().size(), QSize(400, 300));
    label.setMinimumSize(0, 0);
    label.resize(0, 300);
    EXPECT_EQ(label.pixmap().size(), QSize(400, 300));  // kept
    for (const std::optional<QByteArray>& bad : {std::optional<QByteArray>(), std::optional<QByteArray>(QByteArray()),
                                                 std::optional<QByteArray>(QByteArray("GIF89a"))}) {
        label.set_png(png_of(Qt::green));
        label.set_png(bad);
        EXPECT_TRUE(label.pixmap_full().isNull());
        EXPECT_TRUE(label.pixmap().isNull());
    }
}

// A picture scaled ahead for the label's size is shown as it is while the label has that size; at another
// size, or with none fitted, the label scales the whole picture.
TEST_F(PolarWindow, AFigureLabelShowsAPictureFittedAheadOnlyAtTheSizeItWasFittedFor) {
    FigureLabel label;
    label.resize(400, 300);
    label.show();  // resized at once
    ASSERT_TRUE(test::pump_until([&] { return label.size() == QSize(400, 300); }));
    QImage whole(80, 60, QImage::Format_RGB32);
    whole.fill(Qt::red);
    QImage fitted(400, 300, QImage::Format_RGB32);
    fitted.fill(Qt::blue);  // told apart from the whole picture scaled
    label.set_picture(whole, fitted, QSize(400, 300));
    EXPECT_EQ(label.pixmap().size(), QSize(400, 300));
    EXPECT_EQ(label.pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(label.pixmap_full().size(), QSize(80, 60));

    label.resize(480, 300);
    EXPECT_EQ(label.pixmap().size(), QSize(400, 300));
    EXPECT_EQ(label.pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    label.resize(400, 300);  // back at the fitted size
    EXPECT_EQ(label.pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));

    label.set_picture(whole, fitted, QSize(640, 480));
    EXPECT_EQ(label.pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    label.set_picture(whole);
    EXPECT_EQ(label.pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    label.set_picture(QImage(), fitted, QSize(400, 300));
    EXPECT_TRUE(label.pixmap().isNull());
}

TEST_F(PolarWindow, ALanguageChangeRetextsTheFixedTextsTheProgressAndTheNote) {
    auto w = make();
    PolarPatternWindowAccess a{*w};
    w->set_request(request());
    ASSERT_TRUE(test::pump_until([&] { return shown_done(a); }));
    PrefixTranslator translator("PolarPatternWindow");
    QCoreApplication::installTranslator(&translator);
    ASSERT_TRUE(test::pump_until([&] { return w->windowTitle() == "T:Acoustic Measurements"; }));
    EXPECT_EQ(a.tabs()->tabText(0), "T:Polar Plot");
    EXPECT_EQ(a.selector()->currentText(), "T:Speech");
    EXPECT_TRUE(a.selector()->itemData(0, DescriptionRole).toString().startsWith("T:A 1 s logarithmic sweep"));
    EXPECT_EQ(a.save()->text(), "T:Save PNG\u2026");
    EXPECT_EQ(a.close()->text(), "T:Close");
    EXPECT_EQ(a.title(), "<b>K</b> \u00B7 M \u00B7 48000 Hz \u00B7 T:Speech \u00B7 ID 12");
    EXPECT_EQ(a.progress(), "T:Done.");
    EXPECT_EQ(a.note(),
              "T:The measurement carries no noise spectrum\nT:Input lowered by -6 dB so the output peaks under "
              "0.5");
    QCoreApplication::removeTranslator(&translator);
    ASSERT_TRUE(test::pump_until([&] { return w->windowTitle() == "Acoustic Measurements"; }));
    EXPECT_EQ(a.note(), WARNINGS);

    // A run under way: its stage said again in the new language, with the numbers as the language writes them.
    script.gate.close();
    w->set_request(request(16000));
    ASSERT_TRUE(test::pump_until([&] { return a.progress() == "Angle 0 deg"; }));
    QCoreApplication::installTranslator(&translator);
    ASSERT_TRUE(test::pump_until([&] { return a.progress() == "T:Angle 0 deg"; }));
    QCoreApplication::removeTranslator(&translator);
    ASSERT_TRUE(test::pump_until([&] { return a.progress() == "Angle 0 deg"; }));
    script.gate.release();
    ASSERT_TRUE(test::pump_until([&] { return shown_done(a); }));
}

// The stages and warnings of a run as the window words them, numbers in the interface language.
TEST(PolarWords, StagesAndWarningsCarryTheirNumbersInTheLanguagesForm) {
    using pp::PolarWarningKind;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(polar_progress_text({pp::PolarStep::Calibrating, 0, 9, 90.0, 0.0}),
              "Calibrating the input level (+0 dB, 90 deg)");
    EXPECT_EQ(polar_progress_text({pp::PolarStep::Calibrating, 0, 9, 270.0, -12.0}),
              "Calibrating the input level (-12 dB, 270 deg)");
    EXPECT_EQ(polar_progress_text({pp::PolarStep::Angle, 0, 9, -172.0, 0.0}), "Angle -172 deg");
    EXPECT_EQ(polar_warning_text(
                  {PolarWarningKind::DiffersFromReference, {{"AGC", "On", "Off"}, {"Beam", "?", "2"}}, {}, 0.0, 0.0}),
              "Differs from kvtools' reference run: AGC = On (reference Off), Beam = ? (reference 2)");
    EXPECT_EQ(polar_warning_text({PolarWarningKind::SilentAngles, {}, {90.0, 1270.0}, 0.0, 0.0}),
              "Silent output (a null) at 90, 1,270 deg");
    EXPECT_EQ(polar_warning_text({PolarWarningKind::NoFrontReference, {}, {}, 0.0, 0.0}),
              "No capsule input to reference the front response against");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(polar_warning_text({PolarWarningKind::InputLowered, {}, {}, -6.0, 0.5}),
              "Input lowered by -6 dB so the output peaks under 0,5");
    EXPECT_EQ(polar_warning_text({PolarWarningKind::SilentAngles, {}, {1270.0}, 0.0, 0.0}),
              "Silent output (a null) at 1\u202f270 deg");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(PolarWindow, ThePaneOpensFeedsAndClosesItsWindow) {
    TrackPane pane(default_pane_color(), {}, analysis_window_factory());
    TrackPaneAccess m{pane};
    pp::PolarRequest req = request();
    req.entry.file = "/nonexistent/12.npz";  // the real entry points: the load fails
    pane.set_polar(polar_offer(req), true);
    pane.polar_btn->click();
    PolarPatternWindow* w = m.polar();
    ASSERT_NE(w, nullptr);
    PolarPatternWindowAccess a{*w};
    ASSERT_TRUE(test::pump_until([&] { return a.progress() == "Failed."; }));
    EXPECT_TRUE(a.note().contains("12.npz"));
    pane.set_polar(std::nullopt, true);
    EXPECT_EQ(m.polar(), nullptr);
}

// A new window is built in the click's turn, hidden and without a run, shown with its run in the next and
// activated once painted; an offer withdrawn in between drops it unshown, without a run.
TEST_F(PolarWindow, ThePaneShowsANewWindowAndStartsItsRunATurnAfterTheClick) {
    TrackPane pane(default_pane_color(), {}, analysis_window_factory());
    TrackPaneAccess m{pane};
    pp::PolarRequest req = request();
    req.entry.file = "/nonexistent/12.npz";
    pane.set_polar(polar_offer(req), true);
    pane.polar_btn->click();
    PolarPatternWindow* w = m.polar();
    ASSERT_NE(w, nullptr);
    PolarPatternWindowAccess a{*w};
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(a.has_key());
    ASSERT_TRUE(test::pump_until([&] { return w->isVisible(); }));
    EXPECT_TRUE(a.has_key() || a.progress() == "Failed.");
    ASSERT_TRUE(test::pump_until([&] { return w->isActiveWindow(); }));  // asked for after its first paint
    EXPECT_TRUE(a.title().contains("48000 Hz"));
    pane.polar_btn->click();  // an open window: brought forward in the click's own turn, no second window
    EXPECT_EQ(m.polar(), w);
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(test::pump_until([&] { return a.progress() == "Failed."; }));

    TrackPane withdrawn(default_pane_color(), {}, analysis_window_factory());
    TrackPaneAccess n{withdrawn};
    withdrawn.set_polar(polar_offer(req), true);
    withdrawn.polar_btn->click();
    QPointer<PolarPatternWindow> unshown = n.polar();
    ASSERT_NE(unshown, nullptr);
    QPointer<QLabel> progress = unshown->findChild<QLabel*>(QStringLiteral("polarProgressText"));
    withdrawn.set_polar(std::nullopt, true);
    EXPECT_EQ(n.polar(), nullptr);
    EXPECT_FALSE(unshown && unshown->isVisible());
    EXPECT_TRUE(!progress || progress->text().isEmpty());  // no run started
    ASSERT_TRUE(test::pump_until([&] { return unshown.isNull(); }));
}

}  // namespace
}  // namespace kvr::views
