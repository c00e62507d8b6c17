// Export Raw Audio: a finished take written unprocessed as 32-bit float in the file layout of the card's kit,
// the take's echo reference at the kit's first loopback column. GUI thread.
#include <QCoreApplication>
#include <QFileDialog>
#include <QLocale>
#include <QSettings>

#include <algorithm>
#include <set>

#include "common/diagnostics.h"
#include "common/qt_text/placeholders.h"
#include "mainwindow/base/mw_text.h"
#include "mainwindow/parts/live/live_recording.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "mainwindow/rules/track_export.h"
#include "mainwindow/rules/user_folders.h"
#include "mainwindow/widgets/file_widget.h"
#include "pipeline/float_audio_writer.h"
#include "pipeline/loopback_routing.h"
#include "plugins/plugin_api.h"
#include "registry/kit_registry.h"

namespace kvr::gui {

namespace fs = std::filesystem;

namespace {

// The plugin layout: one capture column per file column the microphone inputs read, the loopback columns left
// out; none when no pair is usable or a file column stays unused. Every map value is checked against the take
// and the interface before it is used, so none sizes anything.
std::optional<std::vector<int>> plugin_layout(const kit_registry::Registry& registry,
                                              const kit_registry::HardwareEntry& cfg, const LoadedFile& lf, int n_cap) {
    const plugin::PluginInfo& info = cfg.plugin->info();
    const int n_inputs = info.n_inputs;
    const std::vector<int> wav = cfg.wav_channels.value_or(std::vector<int>{});
    std::vector<int> mic_inputs = info.mic_inputs;
    std::vector<int> wav_mic;
    for (int i : mic_inputs)
        if (i >= 0 && static_cast<std::size_t>(i) < wav.size()) wav_mic.push_back(wav[static_cast<std::size_t>(i)]);
    std::set<int> loopback_wav;
    for (int w : processors::loopback_wav_columns(registry, cfg.label()))
        if (w >= 0 && w < n_inputs) loopback_wav.insert(w);
    const std::vector<int> route = lf.capture_is_torvu ? cfg.integers("record_channels").value_or(std::vector<int>{})
                                                       : cfg.audiodev_channels.value_or(std::vector<int>{});
    std::vector<std::pair<int, int>> pairs;
    for (std::size_t k = 0; k < std::min(wav_mic.size(), route.size()); ++k) {
        const int w = wav_mic[k], r = route[k];
        if (w == LiveRecording::ABI_CH_NONE || r == LiveRecording::ABI_CH_NONE) continue;
        if (w < 0 || w >= n_inputs || r < 0 || r >= n_cap) continue;
        pairs.emplace_back(w, r);
    }
    if (pairs.empty()) return std::nullopt;
    int n_cols = 0;
    for (const auto& [w, r] : pairs) n_cols = std::max(n_cols, w + 1);
    for (int w : loopback_wav) n_cols = std::max(n_cols, w + 1);
    std::vector<std::optional<int>> by_column(static_cast<std::size_t>(n_cols));
    for (const auto& [w, r] : pairs) by_column[static_cast<std::size_t>(w)] = r;
    std::vector<int> cols;
    for (int w = 0; w < n_cols; ++w) {
        if (loopback_wav.contains(w)) continue;
        if (!by_column[static_cast<std::size_t>(w)]) return std::nullopt;
        cols.push_back(*by_column[static_cast<std::size_t>(w)]);
    }
    return cols;
}

constexpr std::int64_t CHUNK_FRAMES = 65536;

}  // namespace

std::size_t _write_raw_take(const fs::path& out_path, const LoadedFile& lf, const std::vector<int>& cols,
                            std::optional<int> ref_col) {
    const std::int64_t frames = lf.audio ? lf.audio->frames() : 0;
    const int n_cap = lf.audio ? lf.audio->channels() : 0;
    std::vector<int> layout;  // capture column per output column; -1: the reference
    for (int c : cols)
        if (c >= 0 && c < n_cap) layout.push_back(c);
    if (ref_col) {
        const auto at = std::clamp<int>(*ref_col, 0, static_cast<int>(layout.size()));
        layout.insert(layout.begin() + at, -1);
    }
    const std::size_t n_export = layout.size();
    float_audio_writer::FloatAudioFile file(out_path, static_cast<int>(n_export), lf.sample_rate);
    std::vector<float> chunk;
    for (std::int64_t start = 0; start < frames; start += CHUNK_FRAMES) {
        const std::int64_t end = std::min(frames, start + CHUNK_FRAMES);
        const std::vector<float> ref = ref_col ? lf.take_echo_ref_slice(start, end) : std::vector<float>{};
        chunk.resize(static_cast<std::size_t>(end - start) * n_export);
        for (std::int64_t f = start; f < end; ++f) {
            const float* in = lf.audio->data() + static_cast<std::size_t>(f) * static_cast<std::size_t>(n_cap);
            float* row = chunk.data() + static_cast<std::size_t>(f - start) * n_export;
            for (std::size_t j = 0; j < n_export; ++j)
                row[j] = layout[j] < 0 ? ref[static_cast<std::size_t>(f - start)] : in[layout[j]];
        }
        file.write(chunk);
    }
    file.commit();
    return n_export;
}

std::vector<int> LiveRecording::_recorder_export_cols(const kit_registry::EntryPtr& cfg, const LoadedFile& lf) const {
    const int n_cap = std::max(lf.n_channels, 0);
    std::vector<int> all_cols(static_cast<std::size_t>(n_cap));
    for (int c = 0; c < n_cap; ++c) all_cols[static_cast<std::size_t>(c)] = c;
    if (!cfg) return all_cols;
    if (cfg->plugin)
        if (auto cols = plugin_layout(_registry(), *cfg, lf, n_cap)) return *cols;
    std::vector<int> cols;
    for (int c : kit_registry::Registry::recorder_channel_indices(*cfg))
        if (c >= 0 && c < n_cap) cols.push_back(c);
    return cols.empty() ? all_cols : cols;
}

void LiveRecording::_on_recorder_export_clicked(const std::string& path) {
    if (!links_) return;
    OpenFiles& files = *links_->files;
    const auto found = files.files().find(path);
    FileWidget* card = files.file_widget_for(path);
    if (found == files.files().end() || !found->second || !card) return;
    const LoadedFile& lf = *found->second;
    if (!lf.audio || lf.audio->frames() == 0 || lf.audio->channels() == 0) {
        _show_status(MwText::tr("Nothing to export \u2014 record first."));
        return;
    }
    const std::string hw_label = card->selected_hardware().toStdString();
    const std::optional<std::string> hw_id = links_->tracks->gating().representative_hw_id(hw_label);
    const kit_registry::EntryPtr cfg = hw_id ? _registry().hardware_config(*hw_id) : nullptr;
    const std::vector<int> cols = _recorder_export_cols(cfg, lf);
    QSettings* settings = context_.settings;
    // A take has no folder of its own: the last folder used, else the documents, else the home folder; never a
    // folder of the program's own, nor the working folder a bare file name would open in.
    const std::string last_dir =
        settings ? settings->value(QStringLiteral("last_export_dir"), QString()).toString().toStdString() : "";
    const std::string suggested =
        (chooser_start_folder({}, last_dir, program_folders(), documents_folder()) / (lf.basename + ".wav")).string();
    const QString caption = MwText::tr("Export recording");
    const QString filter = MwText::tr("WAV files (*.wav)");
    const QString chosen =
        get_save_file_name
            ? get_save_file_name(window_widget(), caption, QString::fromStdString(suggested), filter)
            : QFileDialog::getSaveFileName(window_widget(), caption, QString::fromStdString(suggested), filter);
    if (chosen.isEmpty()) return;
    const std::string out_path = chosen.toStdString();
    const std::int64_t frames = lf.audio->frames();
    std::size_t n_export = 0;
    try {
        const std::vector<int> ref_cols = processors::loopback_wav_columns(_registry(), hw_label);
        n_export = _write_raw_take(fs::path(out_path), lf, cols,
                                   ref_cols.empty() ? std::nullopt : std::optional<int>(ref_cols.front()));
    } catch (const std::exception& e) {
        diagnostic("[export] " + out_path + ": " + e.what());
        _show_status(export_failure_text(e, fs::path(out_path)));
        return;
    }
    if (settings) remember_export_dir(*settings, out_path);
    const double duration_s = lf.sample_rate > 0 ? static_cast<double>(frames) / lf.sample_rate : 0.0;
    const auto [video_note, video_err] = links_->companions->export_doa_take(path, out_path);
    _show_status(placeholders::fill(MwText::tr("Exported {filename} ({n_export} ch, {duration_s:.2f}s).{extra}"),
                                    {{"filename", QString::fromStdString(fs::path(out_path).filename().string())},
                                     {"n_export", QString::number(n_export)},
                                     {"duration_s:.2f", QLocale().toString(duration_s, 'f', 2)},
                                     {"extra", QString::fromStdString(video_note)}}));
    if (video_err) diagnostic("[doa-take] export of the video failed: " + *video_err);
}

}  // namespace kvr::gui
