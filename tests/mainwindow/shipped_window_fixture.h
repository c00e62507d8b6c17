#pragma once
// The window tests' fixture over the shipped kits: the registry binds the test build of the kit module once per
// suite (the slow step) and each test opens its own window, closed before the base restores the settings.
// Suites derive from it, add their seams to `shipped_context()` and keep their window in `window_`.
#include <QString>

#include <memory>
#include <string>

#include "mainwindow/main_window.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "shipped_registry.h"
#include "support/pump_events.h"
#include "window_test_support.h"

namespace kvr::gui {

class ShippedWindowTest : public WindowTestBase {
protected:
    static void SetUpTestSuite() { shipped_ = gui_test::make_shipped_registry().release(); }
    static void TearDownTestSuite() {
        delete shipped_;
        shipped_ = nullptr;
    }
    void TearDown() override {
        window_.reset();
        WindowTestBase::TearDown();
    }
    // The settings, the fake backend and the shipped kits.
    MainWindowContext shipped_context() {
        MainWindowContext c = base_context();
        c.registry = shipped_;
        return c;
    }

    // Drops `path` on the window and waits until every recording has loaded; its card.
    FileWidget* open(const std::string& path) {
        window_->open_dropped({QString::fromStdString(path)});
        EXPECT_TRUE(test::pump_until([&] {
            for (const auto& [key, lf] : LoadedFilesInternals::files(window_->loaded_files()))
                if (lf->loading) return false;
            return true;
        }));
        return LoadedFilesInternals::file_widget_for(window_->loaded_files(), path);
    }

    inline static kit_registry::Registry* shipped_ = nullptr;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace kvr::gui
