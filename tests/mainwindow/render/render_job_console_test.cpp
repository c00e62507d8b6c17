// A render job through a shipped kit mode, assembled as the window assembles it, equals the console program's
// offline driver on the same recording sample for sample (two chunks and the flushed tail), in the job's output
// buffer, which the job summarises as it writes it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "mainwindow/render/render_job.h"
#include "pipeline/offline_driver.h"
#include "pipeline/source_options.h"
#include "registry/kit_registry.h"
#include "views/envelope/envelope.h"
#include "render_job_test_support.h"

namespace kvr::gui {
namespace {

TEST(RenderJobConsole, ShippedKitModeRendersAsTheConsoleProgram) {
    kit_registry::RegistrySources sources;
    sources.load_bundled_interfaces = kit_registry::bundled_loader_for(std::filesystem::path(KVR_TEST_KIT_MODULE));
    const kit_registry::Registry registry(std::move(sources));

    constexpr int CHANNELS = 8;
    constexpr int RATE = 48000;
    std::vector<std::string> labels;
    for (int c = 0; c < CHANNELS; ++c) labels.push_back("Channel " + std::to_string(c));
    processors::SlotOptions slot;
    slot.sample_rate = RATE;
    const std::vector<processors::FamilyRow> rows =
        processors::build_options_for_family(registry, labels, std::string("Ostrel"), slot);
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [](const processors::FamilyRow& r) { return r.display_label == "Manual Beam"; });
    ASSERT_NE(row, rows.end());

    // 10.5 s of noise with a tone: two chunks, the second carrying the kit's flushed tail.
    const std::int64_t frames = RATE * 10 + RATE / 2;
    render_test::JobHarness harness;
    auto lf = LoadedFile::make("/d/camera.wav", "camera.wav", RATE, CHANNELS,
                               std::make_shared<AudioBuffer>(frames, CHANNELS));
    std::mt19937 gen(5);
    std::normal_distribution<float> noise(0.0f, 0.05f);
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < CHANNELS; ++c)
            lf->audio->data()[f * CHANNELS + c] =
                0.3f * static_cast<float>(std::sin(0.05 * static_cast<double>(f) + c)) + noise(gen);
    lf->loaded_samples = frames;

    RenderJobSpec spec = harness.spec_for(lf, row->factory);
    const std::int64_t cap = spec.n_out_cap;
    RenderJob job(std::move(spec));
    ASSERT_TRUE(render_test::wait_until([&] { return job.finished(); }));
    const std::vector<ResultMessage> messages = harness.results->take_all();
    ASSERT_EQ(messages.size(), 2u);
    ASSERT_TRUE(std::get<ChunkMsg>(messages.back()).is_last);

    const dsp::AudioView view{lf->audio->data(), static_cast<std::size_t>(frames), CHANNELS, false};
    const auto [console, console_sr] = processors::drive_factory(view, RATE, row->factory);
    EXPECT_EQ(render_test::assemble(messages, cap), console.data);
    EXPECT_FALSE(console.data.empty());

    // Every chunk is in the job's output buffer (the ones the kit's stream wrote there once the buffer was made
    // carry no samples of their own), and the summary blocks of the first chunk are those of its rows read afresh.
    const auto& first = std::get<ChunkMsg>(messages.front());
    ASSERT_TRUE(first.output);
    for (const ResultMessage& m : messages) {
        const auto& chunk = std::get<ChunkMsg>(m);
        EXPECT_EQ(chunk.written_into, first.output.get());
        EXPECT_GT(chunk.written_frames, 0u);
        if (!chunk.chunk_data.data.empty()) {
            EXPECT_EQ(chunk.chunk_data.frames(), chunk.written_frames);
        }
    }
    ASSERT_TRUE(first.summary_blocks);
    const views::SummaryBlocks& made = *first.summary_blocks;
    EXPECT_EQ(made.first, 0u);
    EXPECT_EQ(made.count, first.written_frames / views::MinMaxPyramid::BASE_BLOCK);
    const views::SummaryBlocks afresh =
        views::ColumnSummaries::summarise_blocks(first.output->data.data(), 1, 0, made.count);
    EXPECT_EQ(made.lo, afresh.lo);
    EXPECT_EQ(made.hi, afresh.hi);
}

}  // namespace
}  // namespace kvr::gui
