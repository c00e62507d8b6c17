#pragma once
// The Transcription window of one recording card: transcribes the card's tracks with a Whisper speech model on
// a worker thread and scores each transcript against a reference text (WER, CER, MER or WIL). It decodes only on
// Update and only the tracks whose audio changed; every transcript is kept per (model, language, audio identity)
// for the window's life. The owner hands it callables, never itself; the window has no Qt parent.
// GUI thread only. Workers reach the window only through its run queue (transcription_run_internal.h).
#include <QDialog>
#include <QPalette>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "transcription/definitions.h"
#include "transcription/scoring.h"
#include "views/transcription_window/transcription_run_internal.h"
#include "views/transcription_window/transcription_scores_internal.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace kvr::views {

class TranscriptRow;

// The metric keys in drop-down order; the first is the default.
inline constexpr std::array<std::string_view, 4> SCORE_METRIC_KEYS = {"wer", "cer", "mer", "wil"};

using TracksProvider = std::function<std::vector<transcription::TrackAudio>()>;
using TextCallback = std::function<void(const std::string&)>;
using ReferenceProvider = std::function<std::optional<std::string>()>;

// The optional constructor arguments, in the order the window takes them.
struct TranscriptionWindowArgs {
    std::string reference_text;
    TextCallback on_reference_change;
    std::string model_name;
    TextCallback on_model_change;
    std::string language;
    TextCallback on_language_change;
    std::string metric;
    TextCallback on_metric_change;
    ReferenceProvider reference_provider;
};

class TranscriptionWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int DRAIN_MS = 30;
    static constexpr int RESCORE_DEBOUNCE_MS = 300;
    // A worker's table is adopted in slices, one per drain, each setting about this much transcript and markup
    // text, so that the layout of the rows it changes stays a short step.
    static constexpr qsizetype ADOPT_SLICE_CHARS = 8000;

    // `parent` is only remembered (non-owning); the window is built without a Qt parent.
    TranscriptionWindow(QWidget* parent, const QString& file_label, TracksProvider tracks_provider,
                        TranscriptionWindowArgs args = {});
    ~TranscriptionWindow() override;

    // The reference box's text without surrounding white space.
    QString reference_text() const;
    // Opening again: the carried reference, then the rows for the tracks shown now; nothing decoded. Does
    // nothing while a run is in flight.
    void resync();
    // Cancels the run, waits at most 2.0 s for its worker, then closes the window.
    void close_programmatically();

    // Window-internal methods (named as the rest of the program knows them; tests drive them).
    void _fail(const QString& message);
    void _clear_failure();
    std::vector<transcription::TrackAudio> _safe_tracks();
    void _sync_rows(const std::vector<transcription::TrackAudio>& tracks);
    void _show_known_or_pending(int idx);
    void _refresh_model_icons();
    void _on_model_picked(int index);
    void _refresh_known_rows();
    std::string _effective_language() const;
    void _sync_language_combo();
    void _on_language_picked(int index);
    std::vector<int> _pending_indices(const std::vector<transcription::TrackAudio>& tracks) const;
    void _on_reference_edited();
    void _apply_reference();
    void _refresh_carried_reference();
    void _set_reference_locked(bool locked);
    void _update_carried_row();
    void _rescore();
    // A scoring worker's table, when it answers the latest re-score (called by the drain); its application.
    void _adopt_scores();
    void _apply_scores(const ScoreTable& table);
    // Rows of `table` from the row `from` on, until about ADOPT_SLICE_CHARS of text are set (at least one row);
    // returns the row to go on from, none when the table is done (then the checkbox and legend follow it).
    std::optional<int> _apply_score_rows(const ScoreTable& table, int from);
    struct ScoreFor {
        QString text;
        std::optional<double> value;
        std::optional<transcription::ScoreRecord> result;
    };
    ScoreFor _score_for(const QString& reference, const std::string& transcript) const;
    // key -> (drop-down name, description), in SCORE_METRIC_KEYS order.
    std::vector<std::pair<std::string, std::pair<QString, QString>>> _metric_texts() const;
    QString _metric_value_text(double value) const;
    void _on_metric_picked(int index);
    void _on_update();
    void _cancel_run();
    void _end_run_ui();
    void _drain();
    void _tick_progress();

    // Ordered transcripts: an entry set again keeps its place, one removed and added again moves to the end.
    const std::string* _transcript_of(int idx) const;
    void _set_transcript_entry(int idx, const std::string& text);
    void _erase_transcript_entry(int idx);
    using IdentityKey = std::tuple<std::string, std::string, std::string>;  // model, language, identity as JSON
    static IdentityKey _identity_key(const std::string& model, const std::string& language,
                                     const nlohmann::json& identity);

    QWidget* _owner;
    TracksProvider _tracks_provider;
    TextCallback _on_reference_change;
    ReferenceProvider _reference_provider;
    std::optional<std::string> _carried;
    TextCallback _on_model_change;
    TextCallback _on_language_change;
    TextCallback _on_metric_change;
    std::string _metric;
    std::vector<std::string> _models;
    std::string _model;
    std::string _language;
    std::map<int, TranscriptRow*> _rows;
    std::map<int, std::string> _labels;
    std::vector<std::pair<int, std::string>> _transcripts;
    std::map<int, std::optional<nlohmann::json>> _identities;
    std::set<int> _has_audio;
    std::map<IdentityKey, std::string> _by_identity;
    QString _progress_prefix;
    QString _progress_detail;
    double _run_started = 0.0;
    long long _last_elapsed = -1;
    std::shared_ptr<RunQueue> _queue;
    std::shared_ptr<TranscriptionRun> _run;
    int _run_seq = 0;
    std::optional<WorkerHandle> _worker;
    // Re-scores: the latest request's number, the slot shared with the scoring worker, and the character cells
    // (see score_cost) up to which a re-score runs on the GUI thread (about 20 ms).
    long long _score_generation = 0;
    std::shared_ptr<ScoreSlot> _score_slot = std::make_shared<ScoreSlot>();
    double _inline_score_budget = 2.0e6;
    std::optional<ScoreTable> _adopting;  // a worker's table being adopted, and the row it goes on from
    int _adopt_from = 0;

    QPlainTextEdit* _ref_edit = nullptr;
    QString _ref_placeholder;
    QPalette _ref_palette;
    QWidget* _carried_row = nullptr;
    QLabel* _carried_note = nullptr;
    QWidget* _diff_row = nullptr;
    QCheckBox* _show_diff = nullptr;
    QComboBox* _metric_combo = nullptr;
    QLabel* _legend = nullptr;
    QWidget* _rows_host = nullptr;
    QVBoxLayout* _rows_layout = nullptr;
    QScrollArea* _scroll = nullptr;
    QLabel* _status_label = nullptr;
    QComboBox* _model_combo = nullptr;
    QToolButton* _info_btn = nullptr;
    QComboBox* _language_combo = nullptr;
    QLabel* _progress_label = nullptr;
    QPushButton* _update_btn = nullptr;
    QTimer* _timer = nullptr;
    QTimer* _rescore_timer = nullptr;

    // Seams for tests: how a web address opens (the desktop's browser) and the monotonic clock (seconds).
    std::function<void(const QUrl&)> _open_url;
    std::function<double()> _monotonic;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build_reference_box(QVBoxLayout* outer, const QString& reference_text);
    void build_diff_row(QVBoxLayout* outer);
    void build_rows_area(QVBoxLayout* outer);
    void build_control_row(QVBoxLayout* outer);
    void hook_application_quit();
};

}  // namespace kvr::views
