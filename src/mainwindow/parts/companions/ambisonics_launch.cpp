#include "mainwindow/parts/companions/ambisonics_launch.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QStandardItemModel>
#include <QVariantList>

#include <algorithm>

#include "audio/audio_player.h"
#include "config/runtime_paths.h"
#include "mainwindow/parts/companions/ambisonics_launch_internal.h"
#include "mainwindow/records/loaded_file.h"
#include "mainwindow/records/transcript_sidecar.h"
#include "mainwindow/rules/kit_gating.h"
#include "mainwindow/rules/part_links.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "views/selector/cascading_combo.h"

namespace kvr::gui {

namespace {

namespace amb = kvr::ambisonics;

// The map's first four entries (W, L, R, Z), or none when it has fewer.
std::optional<std::array<int, 4>> capsule_columns(const std::vector<int>& map) {
    if (map.size() < 4) return std::nullopt;
    return std::array<int, 4>{map[0], map[1], map[2], map[3]};
}

}  // namespace

bool _ambisonics_button_rule(const PartLinks& links, FileWidget* card) {
    if (!card) return false;
    if (!links.files->files().contains(card->file_path.toStdString())) return false;
    if (runtime_paths::is_frozen() && !links.window.dev_channel()) return false;
    return card->selected_hardware().toStdString() == PELLAVINE_KIT_LABEL;
}

std::shared_ptr<plugin::Plugin> _pellavine_iface(const PartLinks& links) {
    const KitGating gating = links.tracks->gating();
    const std::optional<std::string> hw_id = gating.representative_hw_id(std::string(PELLAVINE_KIT_LABEL));
    if (!hw_id) return nullptr;
    const kit_registry::Registry& registry =
        links.context->registry ? *links.context->registry : kit_registry::registry();
    const auto entry = registry.hardware_config(*hw_id);
    if (!entry || !entry->bundled_ifaces || entry->bundled_ifaces->empty()) return nullptr;
    return entry->bundled_ifaces->items().front().second;
}

std::optional<amb::AmbisonicsTrack> _ambisonics_track(const LoadedFile& lf, const plugin::Plugin& iface,
                                                      bool is_recorder) {
    if (!lf.audio || lf.audio->frames() == 0) return std::nullopt;
    if (is_recorder && (lf.live.load() || !lf.capture_is_torvu)) return std::nullopt;
    const std::optional<std::array<int, 4>> columns =
        capsule_columns(is_recorder ? iface.info().torvu_channels : iface.info().wav_channels);
    if (!columns) return std::nullopt;
    const int channels = lf.audio->channels();
    if (*std::max_element(columns->begin(), columns->end()) >= channels ||
        *std::min_element(columns->begin(), columns->end()) < 0)
        return std::nullopt;
    // A live slot's buffer may hold more rows than the take captured: only the valid ones are copied.
    const std::int64_t frames = is_recorder ? std::min(lf.valid_frames(), lf.audio->frames()) : lf.audio->frames();
    if (frames <= 0) return std::nullopt;
    amb::AmbisonicsTrack track{lf.basename, {}, lf.sample_rate};
    track.capsules.columns = 4;
    track.capsules.values.resize(static_cast<std::size_t>(frames) * 4);
    const float* in = lf.audio->data();
    for (std::int64_t f = 0; f < frames; ++f) {
        const float* row = in + f * channels;
        for (std::size_t c = 0; c < 4; ++c)
            track.capsules.values[static_cast<std::size_t>(f) * 4 + c] = row[(*columns)[c]];
    }
    if (lf.sections)
        for (const LabelSection& s : *lf.sections) track.sections.push_back({s.name, s.start_sample, s.end_sample});
    if (!is_recorder) track.sources = load_source_spans(lf.path, lf.sample_rate);
    return track;
}

std::pair<std::vector<amb::InputChoice>, int> _ambisonics_inputs(const PartLinks& links, const plugin::Plugin& iface) {
    std::pair<std::vector<amb::InputChoice>, int> out{{}, 0};
    const std::vector<int>& map = iface.info().torvu_channels;
    QComboBox* picker = links.window.input_picker;
    if (!picker) return out;
    const auto* model = qobject_cast<const QStandardItemModel*>(picker->model());
    const std::optional<int> selected = links.devices->input_device_index();
    for (int row = 0; row < picker->count(); ++row) {
        const QVariant data = picker->itemData(row);
        if (!data.isValid() || data.isNull()) continue;
        if (model && model->item(row) && !model->item(row)->isEnabled()) continue;
        const QVariantList fields = data.toList();
        if (fields.size() < 4) continue;
        const int device = fields[0].toInt();
        const int n_channels = fields[1].toInt();
        const bool is_torvu = fields[2].toBool();
        const int rate = fields[3].toInt();
        if (!is_torvu || rate != amb::SAMPLE_RATE || map.size() != 4) continue;
        const std::array<int, 4> columns{map[0], map[1], map[2], map[3]};
        if (n_channels <= *std::max_element(columns.begin(), columns.end())) continue;
        amb::InputChoice choice{picker->itemText(row).toStdString(), device, n_channels, columns};
        if (row == picker->currentIndex()) {
            if (selected) choice.device = *selected;
            out.second = static_cast<int>(out.first.size());
        }
        out.first.push_back(std::move(choice));
    }
    return out;
}

std::pair<std::vector<amb::OutputChoice>, int> _ambisonics_outputs(const PartLinks& links) {
    std::pair<std::vector<amb::OutputChoice>, int> out{{}, 0};
    QComboBox* picker = links.window.output_picker;
    if (!picker) return out;
    for (int row = 0; row < picker->count(); ++row) {
        const QVariant data = picker->itemData(row);
        std::optional<int> device;
        if (data.isValid() && !data.isNull()) device = data.toInt();
        out.first.push_back({picker->itemText(row).toStdString(), device});
    }
    out.second = std::max(0, picker->currentIndex());
    return out;
}

std::optional<QString> _ambisonics_busy_refusal(const PartLinks& links) {
    const bool recording = links.live->recording_path().has_value();
    const bool playing = links.window.player && links.window.player->is_playing();
    if (recording || playing || links.live->mic_monitor_running())
        return QCoreApplication::translate(
            "MainWindow", "Stop playback first \u2014 the Ambisonics window uses the audio devices itself.");
    return std::nullopt;
}

void _restore_space_shortcut(const QPointer<QShortcut>& shortcut) {
    if (shortcut) shortcut->setEnabled(true);
}

}  // namespace kvr::gui
