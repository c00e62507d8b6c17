// The mode descriptions marked for translation are the shipped kits' own texts: every description a kit of the
// shipped module reports (a mode's, or an output's of a multi-output mode) is marked, and each marked one is
// reported by some kit, as the registry reports them. Kept free of Qt headers (the plugin headers use the name
// `emit`).
#include "plugins/plugin_wasm.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "views/base/mode_texts_internal.h"

namespace kvr::views {
namespace {

TEST(ModeTexts, EveryDescriptionTheShippedKitsReportIsMarkedAndEachMarkedOneIsReported) {
    std::set<std::string> reported;
    for (const auto& iface : plugin_wasm::load_plugins(KVR_KIT_MODULE_PATH)) {
        const auto& info = iface->info();
        if (!info.mode_description.empty()) reported.insert(info.mode_description);
        // The registry reports an output's own text for each output row of a multi-output mode that is not
        // polyphonic (a polyphonic mode is one row, with the mode's text).
        if (info.output_names.size() > 1 && !info.polyphonic)
            for (const std::string& text : info.output_descriptions)
                if (!text.empty()) reported.insert(text);
    }
    const std::set<std::string> marked(TRANSLATABLE_SOURCE_DESCRIPTIONS.begin(),
                                       TRANSLATABLE_SOURCE_DESCRIPTIONS.end());
    for (const std::string& text : reported) EXPECT_TRUE(marked.contains(text)) << "not marked: " << text;
    for (const std::string& text : marked) EXPECT_TRUE(reported.contains(text)) << "no kit reports: " << text;
}

}  // namespace
}  // namespace kvr::views
