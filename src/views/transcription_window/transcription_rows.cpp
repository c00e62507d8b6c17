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
using transcription_window_support::qs;

struct Text {
    Q_DECLARE_TR_FUNCTIONS(TranscriptionWindow)
};

}  // namespace

const std::string* TranscriptionWindow::_transcript_of(int idx) const {
    for (const auto& [i, text] : _transcripts)
        if (i == idx) return &text;
    return nullptr;
}

void TranscriptionWindow::_set_transcript_entry(int idx, const std::string& text) {
    for (auto& entry : _transcripts) {
        if (entry.first == idx) {
            entry.second = text;
            return;
        }
    }
    _transcripts.emplace_back(idx, text);
}

void TranscriptionWindow::_erase_transcript_entry(int idx) {
    std::erase_if(_transcripts, [idx](const auto& entry) { return entry.first == idx; });
}

TranscriptionWindow::IdentityKey TranscriptionWindow::_identity_key(const std::string& model,
                                                                    const std::string& language,
                                                                    const nlohmann::json& identity) {
    return {model, language, identity.dump()};
}

void TranscriptionWindow::_sync_rows(const std::vector<tx::TrackAudio>& tracks) {
    for (int i = _rows_layout->count() - 2; i >= 0; --i) {
        QLayoutItem* item = _rows_layout->takeAt(i);
        if (QWidget* widget = item->widget()) {
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    _rows.clear();
    _labels.clear();
    _transcripts.clear();
    _identities.clear();
    _has_audio.clear();
    const int count = static_cast<int>(tracks.size());
    for (int i = 0; i < count; ++i) {
        const tx::TrackAudio& track = tracks[static_cast<std::size_t>(i)];
        auto* row = new TranscriptRow(qs(track.label), qs(track.settings));
        row->setObjectName(QStringLiteral("transcriptRow"));
        _rows_layout->insertWidget(_rows_layout->count() - 1, row);
        if (i < count - 1) {
            auto* separator = new RowSeparator();
            separator->setObjectName(QStringLiteral("rowSeparator"));
            _rows_layout->insertWidget(_rows_layout->count() - 1, separator);
        }
        _rows[i] = row;
        _labels[i] = track.label;
        _identities[i] = track.identity;
        if (!track.audio) {
            row->set_muted(track.note.empty() ? Text::tr("nothing to transcribe") : qs(track.note));
            continue;
        }
        _has_audio.insert(i);
        _show_known_or_pending(i);
    }
    _rescore();
}

void TranscriptionWindow::_show_known_or_pending(int idx) {
    const auto row = _rows.find(idx);
    if (row == _rows.end()) return;
    const std::string* known = nullptr;
    if (const auto id = _identities.find(idx); id != _identities.end() && id->second) {
        const auto found = _by_identity.find(_identity_key(_model, _effective_language(), *id->second));
        if (found != _by_identity.end()) known = &found->second;
    }
    if (known) {
        _set_transcript_entry(idx, *known);
        row->second->set_transcript(qs(*known));
    } else {
        _erase_transcript_entry(idx);
        row->second->set_muted(Text::tr("press Update to transcribe"));
    }
}

void TranscriptionWindow::_refresh_model_icons() {
    const QIcon glyph = download_icon(this);
    const QIcon none;
    bool icons = false;
    for (int i = 0; i < _model_combo->count(); ++i) {
        const std::string name = _model_combo->itemData(i).toString().toStdString();
        const bool local = tx::model_is_local(name);
        _model_combo->setItemIcon(i, local ? none : glyph);
        icons = icons || !local;
    }
    // Every name shows whole however little room the row leaves: the drop-down is never narrower than the longest.
    const QFontMetrics metrics(_model_combo->font());
    int longest = 0;
    for (int i = 0; i < _model_combo->count(); ++i)
        longest = std::max(longest, metrics.horizontalAdvance(_model_combo->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(_model_combo);
    const QSize contents(longest + (icons ? _model_combo->iconSize().width() + 4 : 0), metrics.height());
    _model_combo->setMinimumWidth(
        _model_combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, _model_combo).width());
}

void TranscriptionWindow::_on_model_picked(int index) {
    const std::string name = _model_combo->itemData(index).toString().toStdString();
    if (name.empty() || name == _model) return;
    if (_run) {
        const QSignalBlocker block(_model_combo);
        _model_combo->setCurrentIndex(std::max(0, _model_combo->findData(qs(_model))));
        return;
    }
    _model = name;
    if (_on_model_change) _on_model_change(name);
    _sync_language_combo();
    _refresh_known_rows();
}

void TranscriptionWindow::_refresh_known_rows() {
    for (int idx : _has_audio)
        if (_rows.count(idx)) _show_known_or_pending(idx);
    _rescore();
}

std::string TranscriptionWindow::_effective_language() const { return tx::effective_language(_model, _language); }

void TranscriptionWindow::_sync_language_combo() {
    const bool english_only = tx::is_english_only(_model);
    {
        const QSignalBlocker block(_language_combo);
        _language_combo->setCurrentIndex(std::max(0, _language_combo->findData(qs(_effective_language()))));
    }
    _language_combo->setEnabled(!english_only && !_run);
    _language_combo->setToolTip(
        english_only ? placeholders::fill(
                           Text::tr("{model} only transcribes English; pick a model without .en or distil- for other "
                                    "languages"),
                           {{"model", qs(_model)}})
                     : Text::tr("The language spoken in the recording"));
}

void TranscriptionWindow::_on_language_picked(int index) {
    const std::string code = _language_combo->itemData(index).toString().toStdString();
    if (code.empty() || code == _language) return;
    if (_run) {
        _sync_language_combo();
        return;
    }
    _language = code;
    if (_on_language_change) _on_language_change(code);
    _refresh_known_rows();
}

std::vector<int> TranscriptionWindow::_pending_indices(const std::vector<tx::TrackAudio>& tracks) const {
    std::vector<int> pending;
    for (int i = 0; i < static_cast<int>(tracks.size()); ++i)
        if (tracks[static_cast<std::size_t>(i)].audio && !_transcript_of(i)) pending.push_back(i);
    return pending;
}

}  // namespace kvr::views
