// The row list of the Transcription window, kept in step with the card's tracks, and the model and language
// pickers. Nothing here decodes: rows show a transcript made earlier in this window for the same audio, model and
// language, or ask for an Update.
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QLayoutItem>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include <algorithm>

#include "common/qt_text/placeholders.h"
#include "transcription/model_catalogue.h"
#include "views/base/download_icon.h"
#include "views/transcription_window/transcript_row_internal.h"
#include "views/transcription_window/transcription_window.h"
#include "views/transcription_window/window_support_internal.h"

namespace kvr::views {

namespace {

namespace tx = kvr::transcription;

struct Text {
    Q_DECLARE_TR_FUNCTIONS(TranscriptionWindow)
};

}  // namespace

const std::string* TranscriptionWindow::transcript_of(int idx) const {
    for (const auto& [i, text] : transcripts_)
        if (i == idx) return &text;
    return nullptr;
}

void TranscriptionWindow::set_transcript_entry(int idx, const std::string& text) {
    for (auto& entry : transcripts_) {
        if (entry.first == idx) {
            entry.second = text;
            return;
        }
    }
    transcripts_.emplace_back(idx, text);
}

void TranscriptionWindow::erase_transcript_entry(int idx) {
    std::erase_if(transcripts_, [idx](const auto& entry) { return entry.first == idx; });
}

TranscriptionWindow::IdentityKey TranscriptionWindow::identity_key(const std::string& model,
                                                                   const std::string& language,
                                                                   const nlohmann::json& identity) {
    return {model, language, identity.dump()};
}

void TranscriptionWindow::sync_rows(const std::vector<tx::TrackAudio>& tracks) {
    for (int i = rows_layout_->count() - 2; i >= 0; --i) {
        QLayoutItem* item = rows_layout_->takeAt(i);
        if (QWidget* widget = item->widget()) {
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    rows_.clear();
    labels_.clear();
    transcripts_.clear();
    identities_.clear();
    has_audio_.clear();
    const int count = static_cast<int>(tracks.size());
    for (int i = 0; i < count; ++i) {
        const tx::TrackAudio& track = tracks[static_cast<std::size_t>(i)];
        auto* row = new TranscriptRow(qstr(track.label), qstr(track.settings));
        row->setObjectName(QStringLiteral("transcriptRow"));
        rows_layout_->insertWidget(rows_layout_->count() - 1, row);
        if (i < count - 1) {
            auto* separator = new RowSeparator();
            separator->setObjectName(QStringLiteral("rowSeparator"));
            rows_layout_->insertWidget(rows_layout_->count() - 1, separator);
        }
        rows_[i] = row;
        labels_[i] = track.label;
        identities_[i] = track.identity;
        if (!track.audio) {
            row->set_muted(track.note.empty() ? Text::tr("nothing to transcribe") : qstr(track.note));
            continue;
        }
        has_audio_.insert(i);
        show_known_or_pending(i);
    }
    rescore();
}

void TranscriptionWindow::show_known_or_pending(int idx) {
    const auto row = rows_.find(idx);
    if (row == rows_.end()) return;
    const std::string* known = nullptr;
    if (const auto id = identities_.find(idx); id != identities_.end() && id->second) {
        const auto found = by_identity_.find(identity_key(model_, effective_language(), *id->second));
        if (found != by_identity_.end()) known = &found->second;
    }
    if (known) {
        set_transcript_entry(idx, *known);
        row->second->set_transcript(qstr(*known));
    } else {
        erase_transcript_entry(idx);
        row->second->set_muted(Text::tr("press Update to transcribe"));
    }
}

void TranscriptionWindow::refresh_model_icons() {
    const QIcon glyph = download_icon(this);
    const QIcon none;
    bool icons = false;
    for (int i = 0; i < model_combo_->count(); ++i) {
        const std::string name = model_combo_->itemData(i).toString().toStdString();
        const bool local = tx::model_is_local(name);
        model_combo_->setItemIcon(i, local ? none : glyph);
        icons = icons || !local;
    }
    // Every name shows whole however little room the row leaves: the drop-down is never narrower than the longest.
    const QFontMetrics metrics(model_combo_->font());
    int longest = 0;
    for (int i = 0; i < model_combo_->count(); ++i)
        longest = std::max(longest, metrics.horizontalAdvance(model_combo_->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(model_combo_);
    const QSize contents(longest + (icons ? model_combo_->iconSize().width() + 4 : 0), metrics.height());
    model_combo_->setMinimumWidth(
        model_combo_->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, model_combo_).width());
}

void TranscriptionWindow::on_model_picked(int index) {
    const std::string name = model_combo_->itemData(index).toString().toStdString();
    if (name.empty() || name == model_) return;
    if (run_) {
        const QSignalBlocker block(model_combo_);
        model_combo_->setCurrentIndex(std::max(0, model_combo_->findData(qstr(model_))));
        return;
    }
    model_ = name;
    if (on_model_change_) on_model_change_(name);
    sync_language_combo();
    refresh_known_rows();
}

void TranscriptionWindow::refresh_known_rows() {
    for (int idx : has_audio_)
        if (rows_.count(idx)) show_known_or_pending(idx);
    rescore();
}

std::string TranscriptionWindow::effective_language() const { return tx::effective_language(model_, language_); }

void TranscriptionWindow::sync_language_combo() {
    const bool english_only = tx::is_english_only(model_);
    {
        const QSignalBlocker block(language_combo_);
        language_combo_->setCurrentIndex(std::max(0, language_combo_->findData(qstr(effective_language()))));
    }
    language_combo_->setEnabled(!english_only && !run_);
    language_combo_->setToolTip(
        english_only ? placeholders::fill(
                           Text::tr("{model} only transcribes English; pick a model without .en or distil- for other "
                                    "languages"),
                           {{"model", qstr(model_)}})
                     : Text::tr("The language spoken in the recording"));
}

void TranscriptionWindow::on_language_picked(int index) {
    const std::string code = language_combo_->itemData(index).toString().toStdString();
    if (code.empty() || code == language_) return;
    if (run_) {
        sync_language_combo();
        return;
    }
    language_ = code;
    if (on_language_change_) on_language_change_(code);
    refresh_known_rows();
}

std::vector<int> TranscriptionWindow::pending_indices(const std::vector<tx::TrackAudio>& tracks) const {
    std::vector<int> pending;
    for (int i = 0; i < static_cast<int>(tracks.size()); ++i)
        if (tracks[static_cast<std::size_t>(i)].audio && !transcript_of(i)) pending.push_back(i);
    return pending;
}

}  // namespace kvr::views
