#pragma once
// PolarPatternWindow: one track's directivity figures (polar curves, heatmap, sensitivity, noise, SNR) in five
// tabs under a sweep or speech, computed on a worker per run and cached while the window is open; Save PNG
// writes the current tab's figure. FigureLabel shows one figure scaled from its full-size picture.
//
// Threads: the GUI thread owns every widget, the request, the run id, the result cache and the figures. One
// worker (std::jthread named "polar-pattern") per run loads the measurement (through the measurement cache,
// shared with the workers under one mutex) and computes; it reports through the window's queued signals only
// while the window is alive (a guarded receiver, cleared first by the destructor). When a run's result arrives
// the GUI thread builds its figures and writes their drawing down a slice per turn of the event loop
// (QCustomPlot is a widget), and a worker (named "polar-figures") draws them into images, crops them and
// encodes them as PNG files, scaling each to the figures' labels too; the window shows the worker's pictures
// as they are (the PNG files are kept for Save PNG and the cache); a newer run or a close drops them.
// Closing or ending the dialog cancels the run and empties both caches; the destructor cancels every live run and
// joins its workers (the computation polls its cancel flag before every kit run, so the wait is one step at most).
#include "polar/polar_records.h"
#include "polar/figures/polar_figures.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class QProgressBar;
class QTabWidget;

namespace kvr::views {

class CascadingComboBox;

// One rendered figure, scaled to the label with its aspect ratio kept, always from the full-size picture.
class FigureLabel : public QLabel {
    Q_OBJECT
public:
    explicit FigureLabel(QWidget* parent = nullptr);
    // Shows these PNG bytes, decoded when the label is first drawn or asked for its picture; absent, empty or
    // undecodable bytes clear the label.
    void set_png(const std::optional<QByteArray>& data);
    // Shows this picture as it is, made a pixmap when the label is first drawn or asked for its picture (a null
    // one clears the label); `fitted`, the picture already scaled to the label's size of `fitted_for` (on a
    // worker), is shown as it is while the label has that size.
    void set_picture(const QImage& picture, const QImage& fitted = {}, QSize fitted_for = {});
    const QPixmap& pixmap_full() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _rescale();
    mutable std::optional<QByteArray> png_;  // bytes not decoded yet
    mutable QImage picture_;                 // a picture not made a pixmap yet
    QImage fitted_;                          // the picture scaled to fitted_for_
    QSize fitted_for_;
    mutable QPixmap pixmap_;      // null: no figure (or not decoded yet)
    bool scale_on_show_ = false;  // hidden in a shown window (another tab): scaled when it appears
};

// The polar entry points the window calls, bound at construction; tests replace them with scripted stubs.
// load_measurement, compute, encode_figure and the players the recorders answer run on workers; draw_figure,
// start_figure and its recorders on the GUI thread.
struct PolarEntryPoints {
    // A figure as the window keeps and shows it: its PNG file and the picture that file holds (null: the window
    // decodes the file when the figure is shown).
    struct EncodedFigure {
        QByteArray png;
        QImage picture;
    };
    using Progress = std::function<void(const polar_pattern::PolarProgress& progress)>;
    std::function<polar_pattern::Measurement(const std::filesystem::path&)> load_measurement;
    std::function<polar_pattern::PolarResult(const polar_pattern::PolarRequest&, const polar_pattern::Measurement&,
                                             const Progress& progress, const std::function<bool()>& cancelled)>
        compute;
    std::function<QImage(const polar_pattern::PolarResult&, const std::string& kind)> draw_figure;
    // A figure made ready on the GUI thread a slice per turn of the event loop and drawn on the encoding worker:
    // each call of the recorder writes down about one slice of the figure's drawing and, once it is whole,
    // answers the player that draws it (called once, on the worker; empty until then). When set, the window
    // records through it instead of drawing with draw_figure.
    using FigurePlayer = std::function<QImage()>;
    using FigureRecorder = std::function<FigurePlayer()>;
    std::function<FigureRecorder(const polar_pattern::PolarResult&, const std::string& kind)> start_figure;
    std::function<EncodedFigure(const std::string& kind, const QImage& drawn)> encode_figure;
    std::vector<std::string> STIMULI;

    // The real ones: polar_pattern::load_measurement, compute, draw_figure, RecordedFigure (in slices of
    // SLICE_MS), crop_figure with encode_png, and STIMULI.
    static constexpr int SLICE_MS = 4;
    static PolarEntryPoints defaults();
};

// The dialogs of Save PNG, injectable for tests: the save-file dialog (empty answer: cancelled) and the warning.
struct PolarSaveDialogs {
    std::function<QString(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter)>
        save_file;
    std::function<void(QWidget* parent, const QString& title, const QString& text)> warn;

    static PolarSaveDialogs defaults();  // QFileDialog::getSaveFileName and QMessageBox::warning
};

using PolarResultPtr = std::shared_ptr<const polar_pattern::PolarResult>;
using PolarFiguresPtr = std::shared_ptr<const polar_pattern::FigureMap>;
// The pictures of a run's figures in the order of its FigureMap (a null one: decode its PNG file), each
// whole and scaled ahead to the size the figures' labels had (null: scaled when shown).
struct PolarPicture {
    QImage whole;
    QImage fitted;
    QSize fitted_for;
};
using PolarPicturesPtr = std::shared_ptr<const std::vector<PolarPicture>>;
// A line of the window as it words it: called on the GUI thread when shown and again after a language change.
using PolarWords = std::function<QString()>;

class PolarPatternWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr std::array<const char*, 5> FIGURE_KINDS{"polar", "heatmap", "sensitivity", "noise", "snr"};
    static constexpr std::size_t CACHE_MAX = 16;
    // The stimulus a newly built window selects; the last one picked in any window (GUI thread only).
    static std::string session_stimulus_;

    explicit PolarPatternWindow(QWidget* parent = nullptr);
    ~PolarPatternWindow() override;

    // The stimulus key of the selector's current row.
    QString stimulus() const;
    // A new configuration from the track; its own stimulus is replaced by the window's.
    void set_request(const polar_pattern::PolarRequest& request);
    // Asks the run under way to stop (its worker keeps its own flag).
    void cancel();
    void done(int r) override;

Q_SIGNALS:
    // Emitted on a worker, delivered queued on the GUI thread; the first argument is the run id.
    void run_progress(int run_id, const kvr::polar_pattern::PolarProgress& progress);
    void run_done(int run_id, kvr::views::PolarResultPtr result);
    void run_failed(int run_id, const kvr::views::PolarWords& words);
    void run_encoded(int run_id, kvr::views::PolarFiguresPtr figures, kvr::views::PolarPicturesPtr pictures);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend struct PolarPatternWindowAccess;  // tests

    using Key = polar_pattern::PolarKey;
    using Figures = polar_pattern::FigureMap;
    struct Shared;  // the measurement cache and the guarded receiver, shared with the workers
    struct Worker {
        std::shared_ptr<std::atomic<bool>> cancel;
        std::shared_ptr<std::atomic<bool>> finished;
        std::jthread thread;
    };

    void _on_stimulus_changed(int index);
    void _show(const polar_pattern::PolarRequest& req);
    void _start(const polar_pattern::PolarRequest& req);
    void _on_progress(int run_id, const polar_pattern::PolarProgress& progress);
    // The progress line and the note under it, worded by `words` now and again after a language change.
    void _say_progress(PolarWords words);
    void _say_note(PolarWords words);
    void _on_done(int run_id, const PolarResultPtr& result);
    void _draw_next(int run_id);
    void _start_encoding();
    void _on_encoded(int run_id, const PolarFiguresPtr& figures, const PolarPicturesPtr& pictures);
    // Shows the figures: each from its picture when `pictures` has one, else from its PNG file.
    void _display(const Figures& pngs, const PolarResultPtr& result, const std::vector<PolarPicture>& pictures = {});
    void _on_failed(int run_id, const PolarWords& words);
    void _on_save_clicked();
    void _forget_runs();  // cancel, both caches emptied, no current key
    void _refresh_title();
    void _retranslate();
    void _join_finished_workers();
    std::size_t _measurements_cached() const;

    PolarEntryPoints pp_;
    PolarSaveDialogs dialogs_;
    std::optional<polar_pattern::PolarRequest> request_;
    std::optional<Key> current_key_;
    int run_id_ = 0;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::vector<Worker> workers_;  // the latest last; finished ones are joined on the next start
    // The figures of a finished run being drawn (then encoded): dropped when its run is no longer current.
    struct Drawing {
        int run_id = 0;
        PolarResultPtr result;
        Key key;
        std::vector<QImage> images;                           // drawn with draw_figure
        std::vector<PolarEntryPoints::FigurePlayer> players;  // or recorded, drawn on the encoding worker
        PolarEntryPoints::FigureRecorder recorder;            // the figure being recorded
        std::size_t made() const { return images.size() + players.size(); }
    };
    std::optional<Drawing> drawing_;
    Figures pngs_;
    PolarResultPtr result_;
    std::vector<std::pair<Key, std::pair<Figures, PolarResultPtr>>> cache_;  // insertion order
    std::shared_ptr<Shared> shared_;

    QLabel* title_ = nullptr;
    QLabel* stimulus_label_ = nullptr;
    CascadingComboBox* stimulus_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    std::map<std::string, FigureLabel*> figures_;
    QProgressBar* progress_bar_ = nullptr;
    QLabel* progress_text_ = nullptr;
    QLabel* note_ = nullptr;
    PolarWords progress_words_;  // empty: the line is blank
    PolarWords note_words_;
    QPushButton* save_btn_ = nullptr;
    QPushButton* close_btn_ = nullptr;
};

}  // namespace kvr::views
