// Transcription window: the GUI-thread steps that grow with the card (12 tracks of 10 minutes at 48 kHz, their
// buffers shared) and with the transcripts (about 150 and 1500 words per track, a minute and ten minutes of
// speech): opening, a row rebuild (resync), scoring in WER and in CER with the differences marked up (on the GUI
// thread below the window's budget, else on its scoring worker), adopting the scores at once and as the window
// adopts a worker's table (in slices, one per drain: the adoption stall), and a drain of 1000 progress messages.
// Prints each step's time and the longest GUI-thread step. Plain main; run offscreen:
//   QT_QPA_PLATFORM=offscreen ./transcription_window_bench
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "views/transcription_window/transcript_row_internal.h"
#include "views/transcription_window/transcription_window.h"
#include "views/transcription_window/transcription_window_internal.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace tx = kvr::transcription;
using kvr::views::TranscriptionWindow;
using kvr::views::TranscriptionWindowInternals;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// `words` words of a small vocabulary; `errors` in every hundred changed in the hypothesis.
std::string text(int words, std::mt19937& rng, int errors_per_100) {
    static const char* vocabulary[] = {"the",   "quick",       "brown",  "fox",    "jumps", "over", "lazy",  "dog",
                                       "seven", "microphones", "record", "speech", "in",    "a",    "noisy", "room"};
    std::string out;
    for (int i = 0; i < words; ++i) {
        std::string w = vocabulary[rng() % 16];
        if (static_cast<int>(rng() % 100) < errors_per_100) w += "s";
        out += (i ? " " : "") + w;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int n_tracks = 12;
    const std::size_t frames = 10 * 60 * 48000;
    auto samples =
        std::make_shared<const kvr::dsp::AudioBlock>(kvr::dsp::AudioBlock{std::vector<float>(frames, 0.0f), 1, true});
    std::vector<tx::TrackAudio> tracks(n_tracks);
    for (int i = 0; i < n_tracks; ++i) {
        tracks[i].label = "Track " + std::to_string(i + 1);
        tracks[i].audio = samples;
        tracks[i].sample_rate = 48000;
        tracks[i].identity = nlohmann::json::array({i, frames});
        tracks[i].settings = "Sample Rate: 48000 \u00b7 AI: Off";
    }
    double longest = 0.0;
    const auto report = [&](const char* what, double ms) {
        std::printf("%-66s %9.1f ms\n", what, ms);
        longest = std::max(longest, ms);
    };
    std::printf("Transcription window, %d tracks of 10 min at 48 kHz (shared buffers)\n", n_tracks);
    auto start = Clock::now();
    TranscriptionWindow window(nullptr, "take.wav", [&] { return tracks; });
    window.show();
    QCoreApplication::processEvents();
    report("open (construction, first resync, shown)", ms_since(start));
    start = Clock::now();
    window.resync();
    report("resync (rows rebuilt)", ms_since(start));

    for (const int words : {150, 1500}) {
        std::mt19937 rng(7);
        const std::string reference = text(words, rng, 0);
        for (int i = 0; i < n_tracks; ++i)
            inside(window).by_identity_[TranscriptionWindowInternals::identity_key(
                inside(window).model_, "en", *tracks[i].identity)] = text(words, rng, 10);
        inside(window).ref_edit_->setPlainText(QString::fromStdString(reference));
        inside(window).inline_score_budget_ = 0.0;  // the re-score of the resync goes to the worker; measured below
        start = Clock::now();
        window.resync();
        QCoreApplication::processEvents();
        report(("rows rebuilt and painted with plain transcripts, " + std::to_string(words) + " words").c_str(),
               ms_since(start));
        for (const char* metric : {"wer", "cer"}) {
            inside(window).metric_combo_->setCurrentIndex(
                inside(window).metric_combo_->findData(QString::fromLatin1(metric)));
            kvr::views::ScoreInputs inputs;
            inputs.reference = reference;
            inputs.metric = metric;
            inputs.extra_colour = "#b26a00";
            inputs.missing_colour = "#c0392b";
            inputs.transcripts = inside(window).transcripts_;
            inputs.text_font = inside(window).rows_.begin()->second->text_->font();  // as the window's re-score asks
            const int width = inside(window).rows_.begin()->second->text_->width();
            const int bar = inside(window).scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                                         inside(window).scroll_);
            inputs.text_widths = {width, width - bar, width + bar};
            const std::string what = std::to_string(words) + " words per track, " + metric + ", differences shown";
            start = Clock::now();
            const kvr::views::ScoreTable table = kvr::views::compute_scores(inputs);
            const double scoring = ms_since(start);
            const bool inline_path = kvr::views::score_cost(inputs) <= inside(window).inline_score_budget_;
            std::printf("%-66s %9.1f ms%s\n", ("scoring, " + what).c_str(), scoring,
                        inline_path ? " (GUI thread)" : " (worker)");
            if (inline_path) longest = std::max(longest, scoring);
            start = Clock::now();
            inside(window).apply_scores(table);
            QCoreApplication::processEvents();  // the rows' layout and paint
            const double at_once = ms_since(start);
            std::printf("%-66s %9.1f ms%s\n", ("adopting and painting the scores, " + what).c_str(), at_once,
                        inline_path ? "" : " (at once; the window adopts a worker's table in slices)");
            if (inline_path) longest = std::max(longest, at_once);

            // The worker's table as the window adopts it: a slice of rows per drain, each drain followed by the
            // layout and paint of the rows it changed. The rows go back to plain prose first.
            for (const auto& [idx, row] : inside(window).rows_)
                if (const std::string* t = inside(window).transcript_of(idx))
                    row->set_transcript(QString::fromStdString(*t));
            QCoreApplication::processEvents();
            inside(window).adopting_ = table;
            inside(window).adopting_->generation = inside(window).score_generation_;
            inside(window).adopt_from_ = std::numeric_limits<int>::min();
            double stall = 0.0;
            int steps = 0;
            inside(window).timer_->stop();  // one drain per step, as the window's timer gives them
            while (inside(window).adopting_) {
                start = Clock::now();
                inside(window).drain();
                QCoreApplication::processEvents();
                stall = std::max(stall, ms_since(start));
                ++steps;
            }
            inside(window).timer_->start(TranscriptionWindowInternals::DRAIN_MS);
            report(("adoption stall (longest of " + std::to_string(steps) + " drains), " + what).c_str(), stall);
        }
    }

    inside(window).run_ = std::make_shared<kvr::views::TranscriptionRun>(1, inside(window).model_, "en");
    for (int i = 0; i < 1000; ++i) inside(window).queue_->push(kvr::views::run_message::Within{1, i * 0.3, 300.0});
    start = Clock::now();
    inside(window).drain();
    report("drain of 1000 progress messages", ms_since(start));
    inside(window).run_.reset();
    std::printf("longest GUI-thread step: %.1f ms\n", longest);
    return 0;
}
