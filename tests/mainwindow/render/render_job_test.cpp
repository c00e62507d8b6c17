// Render jobs on a loaded recording, without a window: the console program's chunking and output length, the
// failures the job reports (and how it closes its stream), sanitized output, cancellation and a replaced
// record.
#include "mainwindow/render/render_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "mainwindow/render/render_job_internal.h"
#include "pipeline/offline_driver.h"
#include "pipeline/source_options.h"
#include "render_job_test_support.h"

namespace kvr::gui {
namespace {

using dsp::AudioBlock;
using dsp::AudioView;
using render_test::recording;
using render_test::Script;
using render_test::script_factory;
using render_test::wait_until;

struct RenderJobTest : ::testing::Test, render_test::JobHarness {
    // Runs a job to its end and returns its messages.
    std::vector<ResultMessage> run(RenderJobSpec spec) {
        RenderJob job(std::move(spec));
        EXPECT_TRUE(wait_until([&] { return job.finished(); }));
        job_id = job.id();
        return results->take_all();
    }
    std::uint64_t job_id = 0;
};

// ---- chunking ------------------------------------------------------------------------------------------------

struct ChunkingCase {
    const char* name;
    std::int64_t frames;
    int extra_per_chunk;   // output frames beyond the input's, per chunk
    std::int64_t out_cap;  // -1: the output length of the section
    std::vector<std::int64_t> starts;
    std::vector<std::size_t> frames_per_chunk;
    int n_chunks;
};

TEST_F(RenderJobTest, ChunksFollowTheConsoleLoop) {
    const std::vector<ChunkingCase> cases = {
        {"25 s section", 1200000, 0, -1, {0, 480000, 960000}, {480000, 480000, 240000 + 5}, 2},
        {"empty section", 0, 0, -1, {0}, {5}, 1},
        {"shorter than a chunk", 1000, 0, -1, {0}, {1000 + 5}, 1},
        {"output longer than the buffer",
         1200000,
         300000,
         1200000,
         {0, 780000, 1200000},
         {780000, 780000, 540000 + 5},
         2},
    };
    for (const ChunkingCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto script = std::make_shared<Script>();
        script->extra_per_chunk = c.extra_per_chunk;
        script->tail = std::vector<float>(5, 9.0f);
        RenderJobSpec spec = spec_for(recording(c.frames, 1), script_factory(script));
        if (c.out_cap >= 0) spec.n_out_cap = c.out_cap;
        const std::vector<ResultMessage> messages = run(std::move(spec));
        ASSERT_EQ(messages.size(), c.starts.size());
        for (std::size_t i = 0; i < messages.size(); ++i) {
            const auto& m = std::get<ChunkMsg>(messages[i]);
            EXPECT_EQ(m.start, c.starts[i]);
            EXPECT_EQ(m.idx, static_cast<int>(i));
            EXPECT_EQ(m.n_chunks, c.n_chunks);
            EXPECT_EQ(m.chunk_data.frames(), c.frames_per_chunk[i]);
            EXPECT_EQ(m.is_last, i + 1 == messages.size());
            EXPECT_EQ(m.job_id, job_id);
        }
        // Only the last chunk carries the flushed tail; the stream is flushed and closed once.
        EXPECT_EQ(std::get<ChunkMsg>(messages.back()).chunk_data.data.back(), 9.0f);
        EXPECT_EQ(script->flushes.load(), 1);
        EXPECT_EQ(script->closes.load(), 1);
    }
}

TEST_F(RenderJobTest, ChunksCarryTheInputUnchangedAndJobIdsAreUnique) {
    auto script = std::make_shared<Script>();
    const std::vector<ResultMessage> a = run(spec_for(recording(700000, 3), script_factory(script)));
    const std::uint64_t first_id = job_id;
    const std::vector<ResultMessage> b = run(spec_for(recording(10, 3), script_factory(script)));
    EXPECT_NE(job_id, first_id);
    EXPECT_EQ(b.size(), 1u);
    ASSERT_EQ(a.size(), 2u);
    // The script outputs its input's column 1: (frame + 1) * 2, continuing across chunks.
    const auto& second = std::get<ChunkMsg>(a[1]);
    EXPECT_EQ(second.chunk_data.data.front(), 480001.0f * 2);
    EXPECT_EQ(second.chunk_data.data.back(), 700000.0f * 2);
    EXPECT_EQ(script->columns_seen.load(), 3);
}

TEST_F(RenderJobTest, AModeWithTwoOutputsPostsFramesByTwoColumnsWithItsTail) {
    auto script = std::make_shared<Script>();
    script->two_outputs = true;
    script->tail = {7.0f, -7.0f};
    processors::SourceFactory factory = script_factory(script);
    factory.output_channels = 2;
    const std::vector<ResultMessage> messages = run(spec_for(recording(3, 2), factory));
    ASSERT_EQ(messages.size(), 1u);
    const AudioBlock& data = std::get<ChunkMsg>(messages[0]).chunk_data;
    EXPECT_FALSE(data.one_d);
    EXPECT_EQ(data.channels, 2u);
    EXPECT_EQ(data.data, (std::vector<float>{2, -2, 4, -4, 6, -6, 7, -7}));
}

TEST_F(RenderJobTest, SixteenKilohertzTrackOverAHundredFrameSectionGetsThirtyFourFrames) {
    const processors::SourceFactory f = processors::resampled_factory(processors::channel_factory(0), 48000, 16000);
    const LoadedFilePtr lf = recording(100, 2);
    RenderJobSpec spec = spec_for(lf, f);
    EXPECT_EQ(spec.n_out_cap, 34);
    const std::vector<ResultMessage> messages = run(std::move(spec));
    const std::vector<float> placed = render_test::assemble(messages, 34);
    ASSERT_EQ(placed.size(), 34u);
    const AudioView view{lf->audio->data(), 100, 2, false};
    EXPECT_EQ(placed, processors::drive_factory(view, 48000, f).first.data);
}

// ---- failures --------------------------------------------------------------------------------------------------

struct FailureCase {
    const char* name;
    std::function<void(Script&)> arm;
    std::vector<std::string> expected;  // message kinds in order, with the failure's text
    int closes;
};

TEST_F(RenderJobTest, FailuresPostOneMessageAndCloseTheStream) {
    const std::vector<FailureCase> cases = {
        {"factory throws", [](Script& s) { s.throw_in_factory = true; }, {"error: factory failed"}, 0},
        {"set_config in the factory throws",
         [](Script& s) { s.throw_in_set_config = true; },
         {"error: bad parameter"},
         0},
        {"factory makes no stream",
         [](Script& s) { s.null_stream = true; },
         {"error: the mode made no source stream"},
         0},
        {"input the kit refuses", [](Script& s) { s.input_error_at = 0; }, {"input_error: needs 8 channels"}, 1},
        {"plugin failure on the second chunk",
         [](Script& s) { s.runtime_error_at = 1; },
         {"chunk", "error: plugin trapped"},
         1},
        {"a failing close replaces the last chunk",
         [](Script& s) { s.throw_on_close = true; },
         {"chunk", "error: close failed"},
         1},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto script = std::make_shared<Script>();
        c.arm(*script);
        const std::vector<ResultMessage> messages = run(spec_for(recording(500000, 2), script_factory(script)));
        std::vector<std::string> kinds;
        for (const ResultMessage& m : messages) {
            if (const auto* chunk = std::get_if<ChunkMsg>(&m)) {
                kinds.push_back("chunk");
                EXPECT_FALSE(chunk->is_last);
            } else if (const auto* e = std::get_if<ProcessingErrorMsg>(&m)) {
                kinds.push_back("error: " + e->msg);
                EXPECT_EQ(e->job_id, job_id);
            } else if (const auto* e = std::get_if<InputErrorMsg>(&m)) {
                kinds.push_back("input_error: " + e->msg);
                EXPECT_EQ(e->job_id, job_id);
            }
        }
        EXPECT_EQ(kinds, c.expected);
        EXPECT_EQ(script->closes.load(), c.closes);
    }
}

TEST_F(RenderJobTest, NonFiniteOutputArrivesSanitized) {
    auto script = std::make_shared<Script>();
    const float inf = std::numeric_limits<float>::infinity();
    script->specials = {std::nanf(""), inf, -inf, 0.5f};
    script->tail = {-inf, std::nanf("")};
    const std::vector<ResultMessage> messages = run(spec_for(recording(6, 1), script_factory(script)));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(std::get<ChunkMsg>(messages[0]).chunk_data.data,
              (std::vector<float>{0.0f, 1.0f, -1.0f, 0.5f, 5.0f, 6.0f, -1.0f, 0.0f}));
}

// Frames of a mono output that do not hold their own number from 1, as the scripted stream gives a one-column
// recording's frames.
std::int64_t frames_off_their_number(const std::vector<float>& output) {
    std::int64_t off = 0;
    for (std::size_t f = 0; f < output.size(); ++f)
        if (output[f] != static_cast<float>(f + 1)) ++off;
    return off;
}

// A stream that writes its chunks into the output: those rendered while the buffer is still being zeroed land in the
// rows zeroed by then (or in blocks of their own) and keep their samples, none zeroed over; once the buffer is made
// (a chunk is posted) every chunk lands in it. 130 s of output spans several of the zeroing's stretches.
TEST_F(RenderJobTest, ChunksWrittenIntoTheOutputWhileItIsZeroedKeepTheirSamples) {
    auto script = std::make_shared<Script>();
    script->writes_into = true;
    script->block_at = 9;
    const std::int64_t frames = std::int64_t{130} * 48000;
    RenderJob job(spec_for(recording(frames, 1), script_factory(script)));
    ASSERT_TRUE(wait_until([&] { return script->blocked.load() && !results->empty(); }));
    script->gate.store(true);
    ASSERT_TRUE(wait_until([&] { return job.finished(); }));
    const std::vector<ResultMessage> messages = results->take_all();
    ASSERT_EQ(messages.size(), 13u);
    const std::shared_ptr<dsp::AudioBlock> output = std::get<ChunkMsg>(messages.front()).output;
    ASSERT_TRUE(output);
    for (std::size_t i = 10; i < messages.size(); ++i) {
        const auto& m = std::get<ChunkMsg>(messages[i]);
        EXPECT_EQ(m.written_into, output.get()) << "chunk " << i;
        EXPECT_TRUE(m.chunk_data.data.empty()) << "chunk " << i;
    }
    const std::vector<float> assembled = render_test::assemble(messages, frames);
    ASSERT_EQ(assembled.size(), static_cast<std::size_t>(frames));
    EXPECT_EQ(frames_off_their_number(assembled), 0);
}

// A job that writes its output takes a reserved buffer of zeros that fits it and writes straight into it, every
// chunk from the first; a reserved buffer of another length stays where it is and the output is made afresh. The
// samples are the same either way.
TEST_F(RenderJobTest, AJobWritesIntoAReservedBufferThatFitsAndLeavesOneThatDoesNot) {
    const std::int64_t frames = std::int64_t{30} * 48000;
    for (const std::size_t held : {static_cast<std::size_t>(frames), static_cast<std::size_t>(frames) * 2}) {
        SCOPED_TRACE(held);
        auto script = std::make_shared<Script>();
        script->writes_into = true;
        RenderJobSpec spec = spec_for(recording(frames, 1), script_factory(script));
        spec.reserve = std::make_shared<OutputReserve>();
        static_cast<void>(spec.reserve->keep(std::vector<float>(held, 0.0f)));
        const std::shared_ptr<OutputReserve> reserve = spec.reserve;
        const bool fits = held == static_cast<std::size_t>(frames);
        const std::vector<ResultMessage> messages = run(std::move(spec));
        ASSERT_EQ(messages.size(), 3u);
        const std::shared_ptr<dsp::AudioBlock> output = std::get<ChunkMsg>(messages.front()).output;
        ASSERT_TRUE(output);
        EXPECT_EQ(output->data.size(), static_cast<std::size_t>(frames));
        EXPECT_EQ(reserve->held(), fits ? 0u : held);
        if (fits) {
            for (const ResultMessage& m : messages)
                EXPECT_EQ(std::get<ChunkMsg>(m).written_into, output.get()) << "every chunk went into the reserve";
        }
        const std::vector<float> assembled = render_test::assemble(messages, frames);
        ASSERT_EQ(assembled.size(), static_cast<std::size_t>(frames));
        EXPECT_EQ(frames_off_their_number(assembled), 0);
    }
}

// ---- stopping ----------------------------------------------------------------------------------------------------

TEST_F(RenderJobTest, CancellingStopsBeforeTheNextChunkAndAReplacedRecordEvenBeforePosting) {
    for (const bool replace_record : {false, true}) {
        SCOPED_TRACE(replace_record ? "record replaced" : "cancelled");
        auto script = std::make_shared<Script>();
        script->block_at = 1;  // the second chunk waits for the gate
        RenderJob job(spec_for(recording(1500000, 1), script_factory(script)));
        ASSERT_TRUE(wait_until([&] { return script->blocked.load(); }));
        if (replace_record)
            filing->revoke();
        else
            job.cancel();
        script->gate.store(true);
        ASSERT_TRUE(wait_until([&] { return job.finished(); }));
        const std::vector<ResultMessage> messages = results->take_all();
        // A chunk being processed when the job was cancelled still goes out; a replaced record stops it.
        ASSERT_EQ(messages.size(), replace_record ? 1u : 2u);
        for (const ResultMessage& m : messages) EXPECT_FALSE(std::get<ChunkMsg>(m).is_last);
        EXPECT_EQ(script->chunks.load(), 2);
        EXPECT_EQ(script->closes.load(), 1);
        filing = std::make_shared<RegistryIdentity>();
    }
}

// ---- the chunk handoff ----------------------------------------------------------------------------------------

// What a handoff's thread posted, by chunk index, and a gate its posts wait for.
struct HandoffLog {
    std::mutex mutex;
    std::vector<int> posted;       // guarded by mutex
    std::vector<std::int64_t> at;  // guarded by mutex
    std::atomic<bool> gate{true};
    std::atomic<int> attempts{0};
    int fail_at = -1;
    detail::ChunkHandoff::Post post() {
        return [this](std::int64_t out_start, int idx, AudioBlock data, std::optional<std::size_t> /*placed*/) {
            ++attempts;
            EXPECT_TRUE(wait_until([this] { return gate.load(); }));
            if (idx == fail_at) throw std::runtime_error("post failed");
            std::lock_guard lock(mutex);
            posted.push_back(idx);
            at.push_back(out_start);
            EXPECT_EQ(data.data, std::vector<float>(3, static_cast<float>(idx)));
        };
    }
    std::vector<int> seen() {
        std::lock_guard lock(mutex);
        return posted;
    }
};

AudioBlock chunk_of(int idx) { return AudioBlock{std::vector<float>(3, static_cast<float>(idx)), 1, true}; }

// Chunks go out in the order handed, each with its start and samples, all of them once `drain` returns; the
// chunks still waiting when the handoff goes are posted before it returns.
TEST(ChunkHandoff, PostsInOrderAndDrainWaitsForEveryChunk) {
    HandoffLog log;
    {
        detail::ChunkHandoff handoff(log.post());
        for (int i = 0; i < 7; ++i) handoff.hand(3 * i, i, chunk_of(i));
        handoff.drain();
        EXPECT_EQ(log.seen(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(log.at, (std::vector<std::int64_t>{0, 3, 6, 9, 12, 15, 18}));

        log.gate.store(false);  // the next post waits: one chunk taken, DEPTH more waiting
        for (int i = 7; i < 8 + static_cast<int>(detail::ChunkHandoff::DEPTH); ++i) handoff.hand(3 * i, i, chunk_of(i));
        ASSERT_TRUE(wait_until([&] { return log.attempts.load() == 8; }));
        log.gate.store(true);
    }
    EXPECT_EQ(log.seen(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// A chunk holding no samples (its rows written into the output) is handed at once however many wait, and posted
// in its turn with the frames it placed.
TEST(ChunkHandoff, AChunkHoldingNoSamplesNeverWaitsForRoom) {
    std::atomic<bool> gate{false};
    std::mutex mutex;
    std::vector<std::pair<int, std::size_t>> posted;  // guarded by mutex
    {
        detail::ChunkHandoff handoff(
            [&](std::int64_t /*out_start*/, int idx, AudioBlock data, std::optional<std::size_t> placed) {
                EXPECT_TRUE(wait_until([&] { return gate.load(); }));
                EXPECT_TRUE(data.data.empty());
                std::lock_guard lock(mutex);
                posted.emplace_back(idx, placed.value_or(0));
            });
        const int handed = 5 * static_cast<int>(detail::ChunkHandoff::DEPTH);
        for (int i = 0; i < handed; ++i)
            handoff.hand(std::int64_t{10} * i, i, AudioBlock{{}, 1, true}, std::size_t{10});  // none waits
        gate.store(true);
        handoff.drain();
        std::lock_guard lock(mutex);
        ASSERT_EQ(posted.size(), static_cast<std::size_t>(handed));
        for (int i = 0; i < handed; ++i)
            EXPECT_EQ(posted[static_cast<std::size_t>(i)], std::make_pair(i, std::size_t{10}));
    }
}

// A failing post is rethrown by the next drain and hand; nothing handed after it is posted.
TEST(ChunkHandoff, AFailureIsRethrownAndLaterChunksAreDropped) {
    HandoffLog failing;
    failing.fail_at = 1;
    failing.gate.store(false);  // chunks 1 and 2 wait behind chunk 0
    {
        detail::ChunkHandoff handoff(failing.post());
        for (int i = 0; i < 3; ++i) handoff.hand(3 * i, i, chunk_of(i));
        failing.gate.store(true);
        EXPECT_THROW(handoff.drain(), std::runtime_error);
        EXPECT_THROW(handoff.hand(9, 3, chunk_of(3)), std::runtime_error);
        EXPECT_THROW(handoff.drain(), std::runtime_error);
    }
    EXPECT_EQ(failing.seen(), (std::vector<int>{0}));
    EXPECT_EQ(failing.attempts.load(), 2);  // chunk 2 dropped unposted
}

// The prelude runs on a thread of its own before any post; while it runs, more than DEPTH chunks can wait (up to
// PRELUDE_BYTES); drain waits for it. A failing prelude fails the handoff as a post does:
// nothing is posted and hand and drain rethrow.
TEST(ChunkHandoff, APreludeRunsBeforeThePostsWhileChunksWait) {
    HandoffLog log;
    std::atomic<bool> release{false};
    std::atomic<bool> prelude_ran{false};
    const std::thread::id handing = std::this_thread::get_id();
    {
        detail::ChunkHandoff handoff(log.post(), [&] {
            EXPECT_NE(std::this_thread::get_id(), handing);
            EXPECT_TRUE(wait_until([&] { return release.load(); }));
            prelude_ran.store(true);
        });
        const int waiting = 4 * static_cast<int>(detail::ChunkHandoff::DEPTH);
        for (int i = 0; i < waiting; ++i)
            handoff.hand(std::int64_t{3} * i, i, chunk_of(i));  // none of them waits for room
        EXPECT_EQ(log.attempts.load(), 0);
        release.store(true);
        handoff.drain();
        EXPECT_TRUE(prelude_ran.load());
        std::vector<int> all(static_cast<std::size_t>(waiting));
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(log.seen(), all);
    }

    HandoffLog failing;
    {
        detail::ChunkHandoff handoff(failing.post(), [] { throw std::runtime_error("no room for the output"); });
        EXPECT_THROW(
            {
                for (int i = 0; i < 3; ++i) handoff.hand(std::int64_t{3} * i, i, chunk_of(i));
                handoff.drain();
            },
            std::runtime_error);
        EXPECT_THROW(handoff.drain(), std::runtime_error);
    }
    EXPECT_EQ(failing.attempts.load(), 0);
}

// While the prelude runs, `ahead` takes the waiting chunks in order on the handoff's thread (not the prelude's) and
// nothing is posted; a chunk it can do nothing of stops it there, and that chunk and those after it wait for the
// prelude. Once the prelude returns every chunk is posted in order, with what `ahead` placed.
TEST(ChunkHandoff, AheadTakesTheWaitingChunksUntilOneItCannotDo) {
    HandoffLog log;
    std::mutex mutex;
    std::vector<int> ahead;  // guarded by mutex: the starts `ahead` saw, over 3
    std::vector<std::pair<int, std::size_t>> placed;
    std::atomic<bool> release{false};
    std::thread::id prelude_thread, ahead_thread;
    {
        detail::ChunkHandoff handoff(
            [&](std::int64_t out_start, int idx, AudioBlock data, std::optional<std::size_t> at) {
                log.post()(out_start, idx, std::move(data), at);
                std::lock_guard lock(mutex);
                placed.emplace_back(idx, at.value_or(0));
            },
            [&] {
                prelude_thread = std::this_thread::get_id();
                EXPECT_TRUE(wait_until([&] { return release.load(); }));
            },
            [&](std::int64_t out_start, AudioBlock& data, std::optional<std::size_t>& at) {
                std::lock_guard lock(mutex);
                ahead_thread = std::this_thread::get_id();
                ahead.push_back(static_cast<int>(out_start / 3));
                if (out_start == 9) return false;  // chunk 3: left to its post
                at = data.frames();
                return true;
            });
        for (int i = 0; i < 6; ++i) handoff.hand(std::int64_t{3} * i, i, chunk_of(i));
        ASSERT_TRUE(wait_until([&] {
            std::lock_guard lock(mutex);
            return ahead.size() == 4;
        }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // time for a wrong post or a fifth call
        EXPECT_EQ(log.attempts.load(), 0);
        EXPECT_FALSE(handoff.prelude_done());
        release.store(true);
        handoff.drain();
    }
    EXPECT_EQ(ahead, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_NE(ahead_thread, prelude_thread);
    EXPECT_EQ(log.seen(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(placed, (std::vector<std::pair<int, std::size_t>>{{0, 3}, {1, 3}, {2, 3}, {3, 0}, {4, 0}, {5, 0}}));
}

// A handoff let go while its prelude still runs, with chunks done ahead (a render cancelled mid-zeroing): the
// destructor waits for the prelude, then the chunks are posted, after it, and both threads are joined. A failing
// `ahead` fails the handoff as a failing post does: drain and hand rethrow, nothing is posted.
TEST(ChunkHandoff, ALetGoOrFailingAheadWaitsForThePrelude) {
    HandoffLog log;
    std::atomic<bool> prelude_over{false};
    std::atomic<int> ahead_calls{0};
    std::atomic<bool> posted_before_prelude{false};
    {
        detail::ChunkHandoff handoff(
            [&](std::int64_t out_start, int idx, AudioBlock data, std::optional<std::size_t> at) {
                if (!prelude_over.load()) posted_before_prelude.store(true);
                log.post()(out_start, idx, std::move(data), at);
            },
            [&] {
                EXPECT_TRUE(wait_until([&] { return ahead_calls.load() == 2; }));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                prelude_over.store(true);
            },
            [&](std::int64_t, AudioBlock&, std::optional<std::size_t>&) {
                ++ahead_calls;
                return true;
            });
        handoff.hand(0, 0, chunk_of(0));
        handoff.hand(3, 1, chunk_of(1));
    }
    EXPECT_TRUE(prelude_over.load());
    EXPECT_FALSE(posted_before_prelude.load());
    EXPECT_EQ(log.seen(), (std::vector<int>{0, 1}));

    HandoffLog failing;
    std::atomic<bool> release{false};
    {
        detail::ChunkHandoff handoff(
            failing.post(), [&] { EXPECT_TRUE(wait_until([&] { return release.load(); })); },
            [](std::int64_t, AudioBlock&, std::optional<std::size_t>&) -> bool {
                throw std::runtime_error("summaries out of memory");
            });
        handoff.hand(0, 0, chunk_of(0));
        EXPECT_THROW(handoff.drain(), std::runtime_error);  // before the prelude is over
        EXPECT_THROW(handoff.hand(3, 1, chunk_of(1)), std::runtime_error);
        release.store(true);
    }
    EXPECT_EQ(failing.attempts.load(), 0);
}

// ---- sanitize and echo column helpers -----------------------------------------------------------------------

TEST(RenderJobHelpers, EchoReferenceColumnIsZeroPaddedAndChunkLengthsAreWholeFrames) {
    const std::vector<float> rows = {1, 2, 3, 4, 5, 6};  // 3 frames x 2
    const std::vector<float> ref = {10, 20, 30, 40};
    const AudioBlock b = detail::with_echo_ref_column(AudioView::interleaved(rows, 2), &ref, 2);
    EXPECT_EQ(b.channels, 3u);
    EXPECT_EQ(b.data, (std::vector<float>{1, 2, 30, 3, 4, 40, 5, 6, 0}));
    EXPECT_EQ(detail::with_echo_ref_column(AudioView::interleaved(rows, 2), nullptr, 0).data,
              (std::vector<float>{1, 2, 0, 3, 4, 0, 5, 6, 0}));
    EXPECT_EQ(detail::chunk_samples_for(LIVE_CHUNK_SECONDS, 48000), 2400);
    EXPECT_EQ(detail::chunk_samples_for(LIVE_CHUNK_SECONDS, 44100), 2205);
    EXPECT_EQ(detail::chunk_samples_for(LIVE_CHUNK_SECONDS, 22050), 1102);
    EXPECT_EQ(detail::chunk_samples_for(LIVE_CHUNK_SECONDS, 10), 1);
}

TEST(RenderJobHelpers, AJobFixesItsValuesFromTheRecordAtItsStart) {
    // A labelled 48 kHz recording rendered at 16 kHz: the active section, its output length.
    const LoadedFilePtr file = recording(1000, 2);
    file->sections = std::vector<LabelSection>{{"a", 0, 500}, {"b", 600, 700}};
    file->section_idx = 1;
    const ProcCacheKey key{"x.wav", "kit", "Beam", 1, std::nullopt, 16000};
    RenderJobSpec spec = render_job_spec_for(file, 3, key, processors::channel_factory(0), 16000);
    EXPECT_EQ(spec.proc_id, 3);
    EXPECT_EQ(spec.cache_key, key);
    EXPECT_EQ(spec.record, file);
    EXPECT_EQ(spec.audio, file->audio);
    EXPECT_EQ(spec.section_start, 600);
    EXPECT_EQ(spec.section_end, 700);
    EXPECT_EQ(spec.sample_rate, 48000);
    EXPECT_EQ(spec.n_out_cap, 34);
    EXPECT_FALSE(spec.live_at_start);
    EXPECT_FALSE(spec.append_echo_ref);

    // A live slot's take that records: followed, with its echo reference and calibration epoch.
    const LoadedFilePtr take =
        LoadedFile::make("<live>/slot", "take", 48000, 2, std::make_shared<AudioBuffer>(96000, 2));
    take->live = true;
    take->take_echo_ref = std::make_shared<const std::vector<float>>(10, 0.5f);
    take->echo_cal_epoch = 3;
    spec = render_job_spec_for(take, 4, key, processors::channel_factory(0), 48000);
    EXPECT_EQ(spec.section_end, 96000);
    EXPECT_EQ(spec.n_out_cap, 96000);
    EXPECT_TRUE(spec.live_at_start);
    EXPECT_TRUE(spec.append_echo_ref);
    EXPECT_EQ(spec.echo_ref, take->take_echo_ref);
    EXPECT_EQ(spec.cal_epoch, 3);
}

TEST(RenderJobHelpers, TheTakesCalibrationStateHoldsOneOfItsFourTexts) {
    LoadedFile lf;
    EXPECT_TRUE(lf.echo_cal_state == "");
    for (const char* text : {"pending", "done", "failed", ""}) {
        lf.echo_cal_state = text;
        EXPECT_EQ(std::string(lf.echo_cal_state), text);
        EXPECT_EQ(lf.echo_cal_state.pending(), std::string(text) == "pending");
    }
    EXPECT_THROW(lf.echo_cal_state = "waiting", std::invalid_argument);
    EXPECT_TRUE(lf.echo_cal_state == "");
}

}  // namespace
}  // namespace kvr::gui
