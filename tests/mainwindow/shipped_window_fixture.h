#pragma once
// The window tests' fixture over the shipped kits: the registry binds the test build of the kit module once per
// suite (the slow step) and each test opens its own window, closed before the base restores the settings.
// Suites derive from it, add their seams to `shipped_context()` and keep their window in `window_`.
#include <memory>

#include "mainwindow/main_window.h"
#include "registry/kit_registry.h"
#include "shipped_registry.h"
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

    inline static kit_registry::Registry* shipped_ = nullptr;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace kvr::gui
