// The reference text and the scores of the Transcription window: debounced edits, the reference a recording
// carries itself (the box filled and locked), each row's score in the picked metric with the best row marked,
// and the differences markup. Scoring never decodes.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

#include <limits>
#include <map>
#include <tuple>

#include "common/failure_hooks.h"

#include "common/diagnostics.h"
#include "common/qt_text/placeholders.h"
#include "transcription/alignment.h"
#include "transcription/scoring.h"
#include "views/transcription_window/transcript_row_internal.h"
#include "views/transcription_window/transcription_scores_internal.h"
#include "views/transcription_window/transcription_window.h"
#include "views/transcription_window/window_support_internal.h"

namespace kvr::views {

namespace {

namespace tx = kvr::transcription;
using transcription_window_support::fixed;

struct Text {
    Q_DECLARE_TR_FUNCTIONS(TranscriptionWindow)
};

// The failure's words, for the log.
std::string message_of(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

void TranscriptionWindow::on_reference_edited() {
    update_carried_row();
    rescore_timer_->start(RESCORE_DEBOUNCE_MS);
}

void TranscriptionWindow::apply_reference() {
    if (on_reference_change_ && !carried_) on_reference_change_(reference_text().toStdString());
    rescore();
}

void TranscriptionWindow::refresh_carried_reference() {
    if (!reference_provider_) return;
    std::optional<std::string> result;
    try {
        result = reference_provider_();
    } catch (...) {
        diagnostic("[transcribe] reference provider failed: " + message_of(std::current_exception()));
        result.reset();
    }
    carried_ = result;
    if (result && qstr(*result) != ref_edit_->toPlainText()) ref_edit_->setPlainText(qstr(*result));
    set_reference_locked(result.has_value());
    update_carried_row();
}

void TranscriptionWindow::set_reference_locked(bool locked) {
    ref_edit_->setReadOnly(locked);
    ref_edit_->setPlaceholderText(locked ? QString() : ref_placeholder_);
    QPalette palette = ref_palette_;
    if (locked) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
    }
    ref_edit_->setPalette(palette);
}

void TranscriptionWindow::update_carried_row() {
    carried_row_->setVisible(carried_.has_value());
    if (carried_) {
        carried_note_->setText(carried_->empty() ? Text::tr("The recording's transcript has nothing for this section")
                                                 : Text::tr("Filled in from the recording's transcript"));
    }
}

QString metric_value_text(const std::string& metric, double value) {
    const QString shown = fixed(value, 1);
    if (metric == "cer") return placeholders::fill(Text::tr("CER {value:.1f} %"), {{"value:.1f", shown}});
    if (metric == "mer") return placeholders::fill(Text::tr("MER {value:.1f} %"), {{"value:.1f", shown}});
    if (metric == "wil") return placeholders::fill(Text::tr("WIL {value:.1f} %"), {{"value:.1f", shown}});
    return placeholders::fill(Text::tr("WER {wer:.1f} %"), {{"wer:.1f", shown}});
}

ScoredText score_one(const std::string& reference, const std::string& transcript, const std::string& metric) {
    if (reference.empty()) return {};
    tx::ScoreRecord record;
    try {
        record = tx::score(reference, transcript);
    } catch (const tx::TranscriptionError& e) {
        // The scorer refuses one thing only: a reference without a word once normalised.
        diagnostic(std::string("[transcribe] no score: ") + e.what());
        return {placeholders::fill(Text::tr("no score ({reason})"),
                                   {{"reason", Text::tr("the reference text is empty after normalization")}}),
                std::nullopt, std::nullopt};
    }
    const double value = metric == "cer"   ? record.cer
                         : metric == "mer" ? record.mer
                         : metric == "wil" ? record.wil
                                           : record.wer;
    return {metric_value_text(metric, value), value, record};
}

ScoreTable compute_scores(const ScoreInputs& in, const std::atomic<bool>* stop) {
    ScoreTable table;
    table.generation = in.generation;
    const bool by_character = in.metric == "cer";
    std::optional<double> lowest;
    int with_value = 0;
    for (const auto& [idx, transcript] : in.transcripts) {
        if (stop && stop->load()) break;
        RowScore row;
        row.idx = idx;
        const ScoredText scored = score_one(in.reference, transcript, in.metric);
        row.text = scored.text;
        row.value = scored.value;
        if (scored.value) {
            ++with_value;
            if (!lowest || *scored.value < *lowest) {  // strictly lower: a tie stays with the older entry
                lowest = scored.value;
                table.best = idx;
            }
            const tx::ScoreRecord& r = *scored.result;
            const long long sub = by_character ? r.characters.substitutions : r.substitutions;
            const long long del = by_character ? r.characters.deletions : r.deletions;
            const long long ins = by_character ? r.characters.insertions : r.insertions;
            row.tooltip = placeholders::fill(
                Text::tr("{sub} substituted \u00b7 {missing} missing \u00b7 {extra} extra"),
                {{"sub", QString::number(sub)}, {"missing", QString::number(del)}, {"extra", QString::number(ins)}});
            if (in.show_diff) {
                std::vector<tx::AlignedSpan> spans;
                try {
                    spans = by_character ? tx::align_chars(in.reference, transcript)
                                         : tx::align_words(in.reference, transcript);
                } catch (const std::exception&) {
                    spans.clear();  // the row keeps its score and shows plain prose
                }
                if (!spans.empty()) row.markup = _diff_html(spans, in.extra_colour, in.missing_colour);
            }
        }
        // The label's document is parsed here, so that the window does not parse a long transcript to show it.
        // It is laid out only by the window: a layout keeps the font engines of the thread that made it, which
        // go with that thread. The heights are measured on documents of their own.
        const bool rich = !row.markup.isEmpty();
        const QString shown = rich ? row.markup : QString::fromStdString(transcript);
        for (const int width : in.text_widths)
            if (width > 0)
                row.text_heights.emplace_back(width, TranscriptText::text_height(shown, rich, in.text_font, width));
        if (!row.text_heights.empty()) {
            row.document = TranscriptText::document_for(shown, rich, in.text_font);
            TranscriptText::release(*row.document);
        }
        table.rows.push_back(std::move(row));
    }
    if (with_value < 2) table.best.reset();
    return table;
}

double score_cost(const ScoreInputs& in) {
    double cells = 0.0;
    for (const auto& entry : in.transcripts)
        cells += (static_cast<double>(in.reference.size()) + 1.0) * (static_cast<double>(entry.second.size()) + 1.0);
    return in.reference.empty() ? 0.0 : cells;
}

bool ScoreSlot::request(ScoreInputs inputs) {
    std::lock_guard lock(mutex_);
    pending_ = std::move(inputs);
    if (running_) return false;
    running_ = true;
    return true;
}

std::optional<ScoreInputs> ScoreSlot::next() {
    std::lock_guard lock(mutex_);
    if (!pending_ || abandoned.load()) {
        running_ = false;
        return std::nullopt;
    }
    std::optional<ScoreInputs> out = std::move(pending_);
    pending_.reset();
    return out;
}

void ScoreSlot::deliver(ScoreTable table) {
    std::lock_guard lock(mutex_);
    done_ = std::move(table);
}

std::optional<ScoreTable> ScoreSlot::take() {
    std::lock_guard lock(mutex_);
    std::optional<ScoreTable> out = std::move(done_);
    done_.reset();
    return out;
}

TranscriptionWindow::ScoreFor TranscriptionWindow::score_for(const QString& reference,
                                                             const std::string& transcript) const {
    ScoredText scored = score_one(reference.toStdString(), transcript, metric_);
    return {scored.text, scored.value, std::move(scored.result)};
}

std::vector<std::pair<std::string, std::pair<QString, QString>>> TranscriptionWindow::metric_texts() const {
    return {
        {"wer",
         {Text::tr("WER \u2014 word error rate"),
          Text::tr("Words substituted, missing or extra, per word of the reference")}},
        {"cer",
         {Text::tr("CER \u2014 character error rate"),
          Text::tr("The same per character, spaces ignored: the one to read for a language written without "
                   "spaces (Chinese, Japanese, Thai\u2026), and kinder to a near miss")}},
        {"mer",
         {Text::tr("MER \u2014 match error rate"),
          Text::tr("Errors per aligned word, matches included: like WER, but extra words can't push it past "
                   "100 %")}},
        {"wil",
         {Text::tr("WIL \u2014 word information lost"),
          Text::tr("One minus (share of the reference's words matched \u00d7 share of the transcript's words "
                   "matched): missed and extra words weigh alike")}},
    };
}

QString TranscriptionWindow::format_metric_value(double value) const { return metric_value_text(metric_, value); }

void TranscriptionWindow::rescore() {
    adopting_.reset();  // a table still being adopted answers an older request
    ScoreInputs inputs;
    inputs.generation = ++score_generation_;
    inputs.reference = reference_text().toStdString();
    inputs.metric = metric_;
    inputs.show_diff = show_diff_->isChecked();
    std::tie(inputs.extra_colour, inputs.missing_colour) = _diff_colours(this);
    inputs.transcripts = transcripts_;
    if (score_cost(inputs) <= inline_score_budget_) {
        apply_scores(compute_scores(inputs));
        return;
    }
    if (!rows_.empty()) {  // the worker also measures each row's text at the rows' width, for the adoption
        const TranscriptText* text = rows_.begin()->second->text_;
        const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
        // A font of the worker's own, not a copy: a copy shares the widget font's cache of font engines, which
        // each thread replaces with engines of its own while the other may still be using them.
        inputs.text_font.fromString(text->font().toString());
        inputs.text_widths = {text->width(), text->width() - bar, text->width() + bar};
    }
    // Too long to score without a visible stall: a worker scores and the drain adopts its table. Until then the
    // rows it scores say so in place of their old scores.
    for (const auto& entry : inputs.transcripts)
        if (const auto row = rows_.find(entry.first); row != rows_.end())
            row->second->set_score_pending(Text::tr("re-scoring\u2026"));
    if (score_slot_->request(std::move(inputs))) {
        transcription_workers::start([slot = score_slot_] { slot->abandoned.store(true); },
                                     [slot = score_slot_] {
                                         while (std::optional<ScoreInputs> request = slot->next()) {
                                             try {
                                                 slot->deliver(compute_scores(*request, &slot->abandoned));
                                             } catch (...) {
                                                 failure_hooks::report_unraisable("Exception in a scoring worker",
                                                                                  "compute_scores",
                                                                                  std::current_exception());
                                             }
                                         }
                                     });
    }
}

void TranscriptionWindow::adopt_scores() {
    if (std::optional<ScoreTable> table = score_slot_->take(); table && table->generation == score_generation_) {
        adopting_ = std::move(table);
        adopt_from_ = std::numeric_limits<int>::min();
    }
    if (!adopting_) return;
    const std::optional<int> next = apply_score_rows(*adopting_, adopt_from_);
    if (next)
        adopt_from_ = *next;
    else
        adopting_.reset();
}

void TranscriptionWindow::apply_scores(const ScoreTable& table) {
    std::optional<int> next = std::numeric_limits<int>::min();
    while (next) next = apply_score_rows(table, *next);
}

std::optional<int> TranscriptionWindow::apply_score_rows(const ScoreTable& table, int from) {
    std::map<int, const RowScore*> by_row;
    bool any_value = false, any_markup = false;
    for (const RowScore& row : table.rows) {
        by_row[row.idx] = &row;
        any_value = any_value || row.value.has_value();
        any_markup = any_markup || !row.markup.isEmpty();
    }
    qsizetype set = 0;
    for (auto it = rows_.lower_bound(from); it != rows_.end(); ++it) {
        if (set >= ADOPT_SLICE_CHARS) return it->first;
        const auto& [idx, row] = *it;
        const auto found = by_row.find(idx);
        const RowScore* score = found == by_row.end() ? nullptr : found->second;
        row->set_score(score ? score->text : QString(), table.best == idx, score ? score->tooltip : QString());
        if (const std::string* transcript = transcript_of(idx)) {
            row->set_transcript(qstr(*transcript), score ? score->markup : QString(),
                                score ? score->text_heights : std::vector<std::pair<int, int>>{},
                                score ? score->document : nullptr);
            set += static_cast<qsizetype>(transcript->size()) + (score ? score->markup.size() : 0);
        }
    }
    show_diff_->setEnabled(any_value);
    legend_->setVisible(any_markup);
    return std::nullopt;
}

void TranscriptionWindow::on_metric_picked(int index) {
    const std::string key = metric_combo_->itemData(index).toString().toStdString();
    if (key.empty() || key == metric_) return;
    metric_ = key;
    for (const auto& [k, texts] : metric_texts())
        if (k == key) metric_combo_->setToolTip(texts.second);
    if (on_metric_change_) on_metric_change_(key);
    rescore();
}

}  // namespace kvr::views
