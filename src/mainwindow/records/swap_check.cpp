#include "mainwindow/records/swap_check.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>

#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "common/text_forms.h"
#include "mainwindow/records/file_registry.h"

namespace kvr::gui {

namespace {

std::string fill(const QString& text, std::initializer_list<placeholders::Value> values) {
    return placeholders::fill(text, values).toStdString();
}

}  // namespace

std::string rate_text_khz(int sample_rate) { return text_forms::format_g(sample_rate / 1000.0); }

SwapProblem swap_recording_problem(const std::string& kit, const std::vector<SwapTrack>& tracks, const LoadedFile& lf,
                                   const std::string& path, int n_channels, int sample_rate,
                                   const std::optional<std::vector<std::string>>& channel_names,
                                   const SwapCheckServices& services) {
    const std::string name = display_basename(path);
    const std::string rate = rate_text_khz(sample_rate);
    const std::string channels = std::to_string(n_channels);
    std::map<int, std::string> relabel;
    if (!services.fits_kit(kit, n_channels, sample_rate))
        return {fill(QCoreApplication::translate("MainWindow",
                                                 "{kit} can't run on {name} ({channels} channels, {rate} kHz)."),
                     {{"kit", qstr(services.display_label(kit))},
                      {"name", qstr(name)},
                      {"channels", qstr(channels)},
                      {"rate", qstr(rate)}}),
                relabel};

    // Names the new file's channels the way its record will; never registered.
    LoadedFile probe;
    probe.path = path;
    probe.basename = name;
    probe.sample_rate = sample_rate;
    probe.n_channels = n_channels;
    probe.audio = std::make_shared<AudioBuffer>(0, std::max(n_channels, 1));
    probe.channel_names = channel_names;

    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const SwapTrack& track = tracks[i];
        const std::string n = std::to_string(i + 1);
        if (track.source.empty() || track.source == "(None)") continue;
        if (kit == "External") {
            const std::optional<int> ch = lf.channel_index_for_label(track.source);
            if (!ch) continue;
            if (*ch >= n_channels)
                return {fill(QCoreApplication::translate(
                                 "MainWindow",
                                 "Track {n} plays channel {ch}, which {name} doesn't have ({channels} channels)."),
                             {{"n", qstr(n)},
                              {"ch", qstr(std::to_string(*ch))},
                              {"name", qstr(name)},
                              {"channels", qstr(channels)}}),
                        relabel};
            relabel[track.proc_id] = probe.channel_label(*ch);
            continue;
        }
        if (!track.hw_id) continue;
        if (!services.fits_kit(*track.hw_id, n_channels, sample_rate))
            return {fill(QCoreApplication::translate(
                             "MainWindow", "Track {n} ({mode}) can't run on {name} ({channels} channels, {rate} kHz)."),
                         {{"n", qstr(n)},
                          {"mode", qstr(track.source)},
                          {"name", qstr(name)},
                          {"channels", qstr(channels)},
                          {"rate", qstr(rate)}}),
                    relabel};
        const std::vector<int> rates = services.pipeline_rates(*track.hw_id, sample_rate);
        if (track.sample_rate != 0 && std::find(rates.begin(), rates.end(), track.sample_rate) == rates.end())
            return {
                fill(QCoreApplication::translate(
                         "MainWindow", "Track {n} runs at {track_rate} kHz, which {name} ({rate} kHz) can't provide."),
                     {{"n", qstr(n)},
                      {"track_rate", qstr(rate_text_khz(track.sample_rate))},
                      {"name", qstr(name)},
                      {"rate", qstr(rate)}}),
                relabel};
    }
    return {std::nullopt, relabel};
}

}  // namespace kvr::gui
