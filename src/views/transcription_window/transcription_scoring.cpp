// The reference text and the scores of the Transcription window.
#include <QCoreApplication>

#include "views/transcription_window/transcription_window.h"

namespace kvr::views {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(TranscriptionWindow)
};

}  // namespace

// Not built yet: the reference and scoring methods come with the scoring of this window.
void TranscriptionWindow::_on_reference_edited() {}
void TranscriptionWindow::_apply_reference() {}
void TranscriptionWindow::_refresh_carried_reference() {}
void TranscriptionWindow::_set_reference_locked(bool) {}
void TranscriptionWindow::_update_carried_row() {}
void TranscriptionWindow::_rescore() {}
TranscriptionWindow::ScoreFor TranscriptionWindow::_score_for(const QString&, const std::string&) const { return {}; }
void TranscriptionWindow::_on_metric_picked(int) {}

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

QString TranscriptionWindow::_metric_value_text(double) const { return {}; }

}  // namespace kvr::views
