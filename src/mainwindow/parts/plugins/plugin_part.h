#pragma once
// The main window's plugin part: the façade the shell holds over its three pieces, plugin loading
// (plugin_loading.h), Generalized Beamformer calibrations (ziz_calibrations.h) and the sample library
// (samples.h). It owns what they share (plugin_shared.h), hands it to each piece at construction, and answers
// the siblings' PluginServices by forwarding to the piece that owns the answer. GUI thread only.
#include <QIcon>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/base/main_window_context.h"
#include "mainwindow/parts/plugins/plugin_loading.h"
#include "mainwindow/parts/plugins/plugin_shared.h"
#include "mainwindow/parts/plugins/samples.h"
#include "mainwindow/parts/plugins/ziz_calibrations.h"
#include "mainwindow/rules/part_links.h"

namespace kvr::gui {

// The pieces a plugin part is built with; an empty factory gives the standard piece (tests hand in spies).
struct PluginPieces {
    template <class Piece>
    using Factory = std::function<std::unique_ptr<Piece>(PluginShared&)>;
    Factory<PluginLoading> loading;
    Factory<ZizCalibrations> calibrations;
    Factory<Samples> samples;
};

class PluginPart : public PluginServices {
public:
    explicit PluginPart(MainWindowContext& context, PluginPieces pieces = {});
    ~PluginPart() override;
    PluginPart(const PluginPart&) = delete;
    PluginPart& operator=(const PluginPart&) = delete;

    // Called once by the window after `_build_ui`: the dialogs' parent, the cards and the sibling parts.
    void attach(const PartLinks& links) { shared_.links = &links; }

    PluginLoading& loading() { return *loading_; }
    ZizCalibrations& calibrations() { return *calibrations_; }
    Samples& samples() { return *samples_; }

    // While Generate Calibration or a plugin load waits for its worker, a close of the window is put off:
    // `worker_run_active` says one runs; `close_after_worker_run` asks for the close once the handler returns.
    bool worker_run_active() const { return shared_.ziz_run_active_; }
    void close_after_worker_run() { shared_.close_after_ziz_run_ = true; }

    // PluginServices.
    void load_plugin_paths(const QStringList& paths) override { loading_->load_plugin_paths(paths); }
    void load_ziz_paths(const QStringList& paths) override { calibrations_->load_ziz_paths(paths); }
    QIcon sample_download_icon() override { return samples_->sample_download_icon(); }
    const sample_library::Manifest& sample_manifest() const override { return samples_->sample_manifest(); }
    std::optional<std::filesystem::path> samples_dir() const override { return samples_->samples_dir(); }
    void start_sample_download(std::vector<sample_library::RemoteSample> entries, std::function<void()> on_done,
                               std::function<void()> on_fail = {},
                               std::map<std::string, std::filesystem::path> sources = {}) override {
        samples_->start_sample_download(std::move(entries), std::move(on_done), std::move(on_fail), std::move(sources));
    }
    std::optional<std::string> kit_hint_for_sample(const std::string& stem) const override {
        return samples_->kit_hint_for_sample(stem);
    }

private:
    friend class PluginPartInternals;  // tests' view of the shared state (plugin_part_internal.h)

    // Declared before the pieces: they borrow it, and go first.
    PluginShared shared_;
    std::unique_ptr<PluginLoading> loading_;
    std::unique_ptr<ZizCalibrations> calibrations_;
    std::unique_ptr<Samples> samples_;
};

}  // namespace kvr::gui
