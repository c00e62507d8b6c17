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
    // `parent` is only remembered (non-owning); the window is built without a Qt parent.
    TranscriptionWindow(QWidget* parent, const QString& file_label, TracksProvider tracks_provider,
                        TranscriptionWindowArgs args = {});
    ~TranscriptionWindow() override;

    // Opening again: the carried reference, then the rows for the tracks shown now; nothing decoded. Does
    // nothing while a run is in flight.
    void resync();
    // Cancels the run, waits at most 2.0 s for its worker, then closes the window.
    void close_programmatically();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class TranscriptionWindowInternals;  // tests' view of the state and the steps (*_internal.h)

    static constexpr int DRAIN_MS = 30;
    static constexpr int RESCORE_DEBOUNCE_MS = 300;
    // A worker's table is adopted in slices, one per drain, each setting about this much transcript and markup
    // text, so that the layout of the rows it changes stays a short step.
    static constexpr qsizetype ADOPT_SLICE_CHARS = 8000;

    // The reference box's text without surrounding white space.
    QString reference_text() const;
    // The window's steps (named as the rest of the program knows them; tests drive them).
    // Shows `message` on the failure line; the log gets `detail` (the failure's English) or, without one, it.
    void fail(const QString& message, const std::string& detail = {});
    void clear_failure();
    std::vector<transcription::TrackAudio> safe_tracks();
    void sync_rows(const std::vector<transcription::TrackAudio>& tracks);
    void show_known_or_pending(int idx);
    void refresh_model_icons();
    void on_model_picked(int index);
    void refresh_known_rows();
    std::string effective_language() const;
    void sync_language_combo();
    void on_language_picked(int index);
    std::vector<int> pending_indices(const std::vector<transcription::TrackAudio>& tracks) const;
    void on_reference_edited();
    void apply_reference();
    void refresh_carried_reference();
    void set_reference_locked(bool locked);
    void update_carried_row();
    void rescore();
    // A scoring worker's table, when it answers the latest re-score (called by the drain); its application.
    void adopt_scores();
    void apply_scores(const ScoreTable& table);
    // Rows of `table` from the row `from` on, until about ADOPT_SLICE_CHARS of text are set (at least one row);
    // returns the row to go on from, none when the table is done (then the checkbox and legend follow it).
    std::optional<int> apply_score_rows(const ScoreTable& table, int from);
    struct ScoreFor {
        QString text;
        std::optional<double> value;
        std::optional<transcription::ScoreRecord> result;
    };
    ScoreFor score_for(const QString& reference, const std::string& transcript) const;
    // key -> (drop-down name, description), in SCORE_METRIC_KEYS order.
    std::vector<std::pair<std::string, std::pair<QString, QString>>> metric_texts() const;
    QString format_metric_value(double value) const;
    void on_metric_picked(int index);
    void on_update();
    void cancel_run();
    void end_run_ui();
    void drain();
    void tick_progress();

    // Ordered transcripts: an entry set again keeps its place, one removed and added again moves to the end.
    const std::string* transcript_of(int idx) const;
    void set_transcript_entry(int idx, const std::string& text);
    void erase_transcript_entry(int idx);
    using IdentityKey = std::tuple<std::string, std::string, std::string>;  // model, language, identity as JSON
    static IdentityKey identity_key(const std::string& model, const std::string& language,
                                    const nlohmann::json& identity);

    QWidget* owner_;
    TracksProvider tracks_provider_;
    TextCallback on_reference_change_;
    ReferenceProvider reference_provider_;
    std::optional<std::string> carried_;
    TextCallback on_model_change_;
    TextCallback on_language_change_;
    TextCallback on_metric_change_;
    std::string metric_;
    std::vector<std::string> models_;
    std::string model_;
    std::string language_;
    std::map<int, TranscriptRow*> rows_;
    std::map<int, std::string> labels_;
    std::vector<std::pair<int, std::string>> transcripts_;
    std::map<int, std::optional<nlohmann::json>> identities_;
    std::set<int> has_audio_;
    std::map<IdentityKey, std::string> by_identity_;
    QString progress_prefix_;
    QString progress_detail_;
    double run_started_ = 0.0;
    long long last_elapsed_ = -1;
    std::shared_ptr<RunQueue> queue_;
    std::shared_ptr<TranscriptionRun> run_;
    int run_seq_ = 0;
    std::optional<WorkerHandle> worker_;
    // Re-scores: the latest request's number, the slot shared with the scoring worker, and the character cells
    // (see score_cost) up to which a re-score runs on the GUI thread (about 20 ms).
    long long score_generation_ = 0;
    std::shared_ptr<ScoreSlot> score_slot_ = std::make_shared<ScoreSlot>();
    double inline_score_budget_ = 2.0e6;
    std::optional<ScoreTable> adopting_;  // a worker's table being adopted, and the row it goes on from
    int adopt_from_ = 0;

    QPlainTextEdit* ref_edit_ = nullptr;
    QString ref_placeholder_;
    QPalette ref_palette_;
    QWidget* carried_row_ = nullptr;
    QLabel* carried_note_ = nullptr;
    QWidget* diff_row_ = nullptr;
    QCheckBox* show_diff_ = nullptr;
    QComboBox* metric_combo_ = nullptr;
    QLabel* legend_ = nullptr;
    QWidget* rows_host_ = nullptr;
    QVBoxLayout* rows_layout_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* status_label_ = nullptr;
    QComboBox* model_combo_ = nullptr;
    QToolButton* info_btn_ = nullptr;
    QComboBox* language_combo_ = nullptr;
    QLabel* progress_label_ = nullptr;
    QPushButton* update_btn_ = nullptr;
    QTimer* timer_ = nullptr;
    QTimer* rescore_timer_ = nullptr;

    // Seams for tests: how a web address opens (the desktop's browser) and the monotonic clock (seconds).
    std::function<void(const QUrl&)> open_url_;
    std::function<double()> monotonic_;

    void build_reference_box(QVBoxLayout* outer, const QString& reference_text);
    void build_diff_row(QVBoxLayout* outer);
    void build_rows_area(QVBoxLayout* outer);
    void build_control_row(QVBoxLayout* outer);
    void hook_application_quit();
};

}  // namespace kvr::views
