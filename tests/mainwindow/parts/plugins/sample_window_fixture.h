#pragma once
// The sample tests' fixture: an offscreen main window over the shipped kit configuration, a temporary per-user
// data folder (the sample cache lives there), a mirror folder and a manifest the test writes, and a local
// HTTPS store that the library's default address points at. The part records every load it is asked for.
#include "plugins/wasm_native_tier_internal.h"

#include <QAction>
#include <QMenu>
#include <QProgressDialog>
#include <QStatusBar>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "mainwindow/main_window.h"
#include "mainwindow/parts/plugins/plugin_part_internal.h"
#include "mainwindow/parts/plugins/samples_internal.h"
#include "samples/ca_certs_internal.h"
#include "samples/sample_library.h"
#include "samples/sample_library_internal.h"
#include "shipped_registry.h"
#include "support/data_dir.h"
#include "support/https_store.h"
#include "support/pump_events.h"
#include "window_test_support.h"

namespace kvr::gui::sample_test {

namespace fs = std::filesystem;
namespace sl = sample_library;

// `size` bytes that differ from one position to the next.
inline std::string clip_bytes(std::size_t size, unsigned seed = 1) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The manifest entry of `bytes` published as `name` ("Kit.flac" -> "Kit.<sha>.flac").
inline sl::RemoteSample entry_for(const std::string& name, const std::string& bytes) {
    const std::string sha = sl::sha256_hex_(bytes);
    return sl::RemoteSample(sl::stamped_name(name, sha), sha);
}

// Another token than any real digest.
inline const std::string OTHER_TOKEN = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

inline void set_entry(sl::Manifest& manifest, const sl::RemoteSample& entry) {
    const auto found = manifest.find(entry.path());
    if (found != manifest.end())
        found->second = entry;
    else
        manifest.emplace(std::string(entry.path()), sl::RemoteSample(entry));
}

inline const test::TestPki& shared_pki() {
    static const test::TestPki pki;
    return pki;
}

// The test CA alone is trusted by the shared TLS context while this lives.
class TrustTestCa {
public:
    explicit TrustTestCa(const test::TempDir& dir) : ca_file_(dir.write("test_ca.pem", shared_pki().ca_pem())) {
        ca_certs::BuildSteps steps;
        steps.platform_roots = [](x509_store_st*) {};
        steps.bundle_path = [file = ca_file_] { return file; };
        ca_certs::set_build_steps_(std::move(steps));
    }
    ~TrustTestCa() { ca_certs::set_build_steps_(ca_certs::default_build_steps_()); }

private:
    fs::path ca_file_;
};

// One load the part was asked for: the path and the kit hint.
struct Load {
    std::string path;
    std::optional<std::string> hint;
    bool operator==(const Load&) const = default;
};
inline void PrintTo(const Load& l, std::ostream* os) { *os << l.path << " | " << l.hint.value_or("<none>"); }

// Records loads; forwards them to the real drop path only when `forward` is set. `after_total`, when set, runs
// once a batch's total has reached its dialog.
class RecordingSamples final : public Samples {
public:
    RecordingSamples(PluginShared& shared, std::vector<Load>& loads, const bool& forward)
        : Samples(shared), loads_(loads), forward_(forward) {}
    void on_sample_dl_total(int total_kib) override {
        Samples::on_sample_dl_total(total_kib);
        if (after_total) after_total();
    }
    std::function<void()> after_total;
    void on_sample_clicked(const QString& path, const std::optional<std::string>& hint) override {
        loads_.push_back({path.toStdString(), hint});
        if (forward_) Samples::on_sample_clicked(path, hint);
    }

private:
    std::vector<Load>& loads_;
    const bool& forward_;
};

// A menu entry as the user reads it: submenu titles and the leaf joined by " > ", and whether it has an icon.
struct Entry {
    std::string text;
    bool icon;
    bool operator==(const Entry&) const = default;
};
inline void PrintTo(const Entry& e, std::ostream* os) { *os << e.text << (e.icon ? " [icon]" : ""); }

inline void collect_entries(const QMenu* menu, const std::string& prefix, std::vector<Entry>& out) {
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu())
            collect_entries(sub, prefix + sub->title().toStdString() + " > ", out);
        else
            out.push_back({prefix + action->text().toStdString(), !action->icon().isNull()});
    }
}

class SampleWindow : public WindowTestBase {
protected:
    // Compiled kit modules stay in the per-user cache every suite uses, not in each test's data folder.
    static void SetUpTestSuite() { wasm_engine::native::set_cache_dir(wasm_engine::native::cache_dir()); }
    void SetUp() override {
        WindowTestBase::SetUp();
        registry_ = gui_test::make_shipped_registry();
        sl::set_default_base_url_(store_.base_url());
    }
    void TearDown() override {
        window_.reset();
        sl::set_default_base_url_(std::nullopt);
        WindowTestBase::TearDown();
    }

    void open_window(bool development = true) {
        if (development) setenv("KVR_UPDATE_CHANNEL", "development", 1);
        MainWindowContext c = base_context();
        c.registry = registry_.get();
        c.report_unhandled = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& error) {
                unhandled_.push_back(error.what());
            }
        };
        MainWindowParts parts;
        // The test's mirror and manifest are in place before the window builds its first menu.
        parts.plugins = [this](MainWindowContext& ctx) {
            PluginPieces pieces;
            pieces.samples = [this](PluginShared& shared) {
                auto part = std::make_unique<RecordingSamples>(shared, loads_, forward_loads_);
                part->sample_mirror_candidates = [this] { return std::vector<fs::path>{mirror()}; };
                part->load_sample_manifest = [this] { return manifest_; };
                return part;
            };
            return std::make_unique<PluginPart>(ctx, std::move(pieces));
        };
        window_ = std::make_unique<MainWindow>(std::move(c), std::move(parts));
    }
    Samples& samples() { return window_->plugins().samples(); }
    ZizCalibrations& calibrations() { return window_->plugins().calibrations(); }
    PluginShared& shared() { return PluginPartInternals::shared(window_->plugins()); }
    QMenu* menu() { return window_->menus().samples_menu; }
    void rebuild() { samples().populate_samples_menu(menu()); }
    std::vector<Entry> entries() {
        std::vector<Entry> out;
        collect_entries(menu(), "", out);
        return out;
    }
    std::string status() { return window_->statusBar()->currentMessage().toStdString(); }
    QProgressDialog* dialog() { return window_->findChild<QProgressDialog*>(QStringLiteral("sample_download_dialog")); }
    // Pumps until the open batch has ended.
    bool wait_batch_end() {
        return test::pump_until([this] { return !SamplesInternals::sample_dl(samples()).has_value(); });
    }

    fs::path mirror() const { return data_.root() / "mirror"; }
    fs::path cache() const { return sl::cache_dir(); }
    static fs::path write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    // `bytes` published as `name` (stamped): listed in the manifest and served by the store.
    sl::RemoteSample publish(const std::string& name, const std::string& bytes, bool serve = true) {
        const sl::RemoteSample entry = entry_for(name, bytes);
        set_entry(manifest_, entry);
        if (serve) store_.serve_file(sl::url_for_("", entry.path()), bytes);
        return entry;
    }
    // A verified copy of `entry` in the cache, recorded in the index.
    fs::path put_cached(const sl::RemoteSample& entry, const std::string& bytes) {
        const std::string rel = sl::cache_rel_path(entry.path());
        const fs::path file = write(cache() / rel, bytes);
        sl::record_in_index_(cache(), rel, entry.sha256(), static_cast<std::int64_t>(bytes.size()));
        return file;
    }
    std::vector<std::string> gets() const {
        std::vector<std::string> out;
        for (const std::string& line : store_.requests())
            if (line.starts_with("GET ")) out.push_back(line);
        return out;
    }

    test::DataDir data_;
    test::TempDir scratch_;
    test::HttpsStore store_{shared_pki()};
    TrustTestCa trust_{scratch_};
    std::unique_ptr<kit_registry::Registry> registry_;
    std::unique_ptr<MainWindow> window_;
    sl::Manifest manifest_;
    std::vector<Load> loads_;
    bool forward_loads_ = false;
    std::vector<std::string> unhandled_;
};

}  // namespace kvr::gui::sample_test
