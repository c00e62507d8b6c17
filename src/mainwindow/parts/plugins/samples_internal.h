#pragma once
// Tests' view of the sample library piece's private state (samples.h). GUI thread only.
#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/parts/plugins/samples.h"

namespace kvr::gui {

class SamplesInternals {
public:
    using SampleBatch = Samples::SampleBatch;
    static auto& sample_dl(Samples& part) { return part.sample_dl_; }
    static SampleCatalogue collect_sample_files(const Samples& part) { return part._collect_sample_files(); }
    static auto resolve_sample_file(const Samples& part, const SampleFileInfo& info) {
        return part._resolve_sample_file(info);
    }
    static std::vector<sample_library::RemoteSample> sample_sidecar_entries(const Samples& part,
                                                                            const std::string& rel_path) {
        return part._sample_sidecar_entries(rel_path);
    }
    static void on_sample_clicked(Samples& part, const QString& path, const std::optional<std::string>& kit_hint) {
        part.on_sample_clicked(path, kit_hint);
    }
    static void on_sample_menu_triggered(Samples& part, const std::string& name,
                                         const std::optional<std::string>& kit_hint) {
        part._on_sample_menu_triggered(name, kit_hint);
    }
};

// What the window says of a batch that did not finish (cancelled or failed): a sentence per kind of failure; the
// failure's own words go to the log.
QString _sample_failure_text(const SampleDlOutcome& outcome);

}  // namespace kvr::gui
