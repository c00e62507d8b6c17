// The reference text and the scores of the Transcription window: debounced edits, the reference a recording
// carries itself (the box filled and locked), each row's score in the picked metric with the best row marked,
// and the differences markup. Scoring never decodes.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include <map>

#include "common/diagnostics.h"
#include "transcription/alignment.h"
#include "transcription/scoring.h"
#include "views/transcription_window/transcript_row_internal.h"
#include "views/transcription_window/transcription_window.h"
#include "views/transcription_window/window_support_internal.h"

namespace kvr::views {

namespace {

namespace tx = kvr::transcription;
using transcription_window_support::fixed;
using transcription_window_support::qs;

struct Text {
    Q_DECLARE_TR_FUNCTIONS(TranscriptionWindow)
};

QString message_of(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace

void TranscriptionWindow::_on_reference_edited() {
    _update_carried_row();
    _rescore_timer->start(RESCORE_DEBOUNCE_MS);
}

void TranscriptionWindow::_apply_reference() {
    if (_on_reference_change && !_carried) _on_reference_change(reference_text().toStdString());
    _rescore();
}

void TranscriptionWindow::_refresh_carried_reference() {
    if (!_reference_provider) return;
    std::optional<std::string> result;
    try {
        result = _reference_provider();
    } catch (...) {
        diagnostic("[transcribe] reference provider failed: " + message_of(std::current_exception()).toStdString());
        result.reset();
    }
    _carried = result;
    if (result && qs(*result) != _ref_edit->toPlainText()) _ref_edit->setPlainText(qs(*result));
    _set_reference_locked(result.has_value());
    _update_carried_row();
}

void TranscriptionWindow::_set_reference_locked(bool locked) {
    _ref_edit->setReadOnly(locked);
    _ref_edit->setPlaceholderText(locked ? QString() : _ref_placeholder);
    QPalette palette = _ref_palette;
    if (locked) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
    }
    _ref_edit->setPalette(palette);
}

void TranscriptionWindow::_update_carried_row() {
    _carried_row->setVisible(_carried.has_value());
    if (_carried) {
        _carried_note->setText(_carried->empty() ? Text::tr("The recording's transcript has nothing for this section")
                                                 : Text::tr("Filled in from the recording's transcript"));
    }
}

TranscriptionWindow::ScoreFor TranscriptionWindow::_score_for(const QString& reference,
                                                              const std::string& transcript) const {
    if (reference.isEmpty()) return {};
    tx::ScoreRecord record;
    try {
        record = tx::score(reference.toStdString(), transcript);
    } catch (const tx::TranscriptionError& e) {
        return {Text::tr("no score ({reason})").replace(QStringLiteral("{reason}"), QString::fromStdString(e.what())),
                std::nullopt, std::nullopt};
    }
    const double value = _metric == "cer" ? record.cer
                         : _metric == "mer" ? record.mer
                         : _metric == "wil" ? record.wil
                                            : record.wer;
    return {_metric_value_text(value), value, record};
}

std::vector<std::pair<std::string, std::pair<QString, QString>>> TranscriptionWindow::_metric_texts() const {
    return {
        {"wer", {Text::tr("WER \u2014 word error rate"),
                 Text::tr("Words substituted, missing or extra, per word of the reference")}},
        {"cer", {Text::tr("CER \u2014 character error rate"),
                 Text::tr("The same per character, spaces ignored: the one to read for a language written without "
                          "spaces (Chinese, Japanese, Thai\u2026), and kinder to a near miss")}},
        {"mer", {Text::tr("MER \u2014 match error rate"),
                 Text::tr("Errors per aligned word, matches included: like WER, but extra words can't push it past "
                          "100 %")}},
        {"wil", {Text::tr("WIL \u2014 word information lost"),
                 Text::tr("One minus (share of the reference's words matched \u00d7 share of the transcript's words "
                          "matched): missed and extra words weigh alike")}},
    };
}

QString TranscriptionWindow::_metric_value_text(double value) const {
    const QString shown = fixed(value, 1);
    if (_metric == "cer") return Text::tr("CER {value:.1f} %").replace(QStringLiteral("{value:.1f}"), shown);
    if (_metric == "mer") return Text::tr("MER {value:.1f} %").replace(QStringLiteral("{value:.1f}"), shown);
    if (_metric == "wil") return Text::tr("WIL {value:.1f} %").replace(QStringLiteral("{value:.1f}"), shown);
    return Text::tr("WER {wer:.1f} %").replace(QStringLiteral("{wer:.1f}"), shown);
}

void TranscriptionWindow::_rescore() {
    const QString reference = reference_text();
    const bool show_diff = _show_diff->isChecked();
    const auto [extra_colour, missing_colour] = _diff_colours(this);
    const bool by_character = _metric == "cer";
    std::map<int, QString> score_text, tooltip, markup;
    std::vector<std::pair<int, double>> values;  // in the order of _transcripts
    for (const auto& [idx, transcript] : _transcripts) {
        const ScoreFor scored = _score_for(reference, transcript);
        score_text[idx] = scored.text;
        if (!scored.value) continue;
        values.emplace_back(idx, *scored.value);
        const tx::ScoreRecord& r = *scored.result;
        const long long sub = by_character ? r.characters.substitutions : r.substitutions;
        const long long del = by_character ? r.characters.deletions : r.deletions;
        const long long ins = by_character ? r.characters.insertions : r.insertions;
        tooltip[idx] = Text::tr("{sub} substituted \u00b7 {missing} missing \u00b7 {extra} extra")
                           .replace(QStringLiteral("{sub}"), QString::number(sub))
                           .replace(QStringLiteral("{missing}"), QString::number(del))
                           .replace(QStringLiteral("{extra}"), QString::number(ins));
        if (!show_diff) continue;
        std::vector<tx::AlignedSpan> spans;
        try {
            spans = by_character ? tx::align_chars(reference.toStdString(), transcript)
                                 : tx::align_words(reference.toStdString(), transcript);
        } catch (const std::exception&) {
            spans.clear();  // the row keeps its score and shows plain prose
        }
        if (!spans.empty()) markup[idx] = _diff_html(spans, extra_colour, missing_colour);
    }
    std::optional<int> best;
    if (values.size() >= 2) {
        double lowest = values.front().second;
        best = values.front().first;
        for (const auto& [idx, value] : values) {
            if (value < lowest) {
                lowest = value;
                best = idx;
            }
        }
    }
    for (const auto& [idx, row] : _rows) {
        const auto text = score_text.find(idx);
        const auto tip = tooltip.find(idx);
        row->set_score(text == score_text.end() ? QString() : text->second, best == idx,
                       tip == tooltip.end() ? QString() : tip->second);
        if (const std::string* transcript = _transcript_of(idx)) {
            const auto html = markup.find(idx);
            row->set_transcript(qs(*transcript), html == markup.end() ? QString() : html->second);
        }
    }
    _show_diff->setEnabled(!values.empty());
    _legend->setVisible(!markup.empty());
}

void TranscriptionWindow::_on_metric_picked(int index) {
    const std::string key = _metric_combo->itemData(index).toString().toStdString();
    if (key.empty() || key == _metric) return;
    _metric = key;
    for (const auto& [k, texts] : _metric_texts())
        if (k == key) _metric_combo->setToolTip(texts.second);
    if (_on_metric_change) _on_metric_change(key);
    _rescore();
}

}  // namespace kvr::views
