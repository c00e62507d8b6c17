// The loaded-file record, the registry's key and header rules, the header and buffer checks of opening, and the
// loader's body run on the test's thread: chunks, ends, cancel and failures. No window.
#include <sndfile.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "audio/wav_metadata.h"
#include "common/sound_files/sound_file_open.h"
#include "mainwindow/memory/page_release.h"
#include "mainwindow/records/file_loader.h"
#include "mainwindow/records/file_loader_internal.h"
#include "mainwindow/records/file_registry.h"
#include "mainwindow/records/loaded_file.h"
#include "memory/mapped_pages.h"
#include "recording_files.h"
#include "support/pump_events.h"
#include "support/temp_dir.h"
#include "support/wav_files.h"

namespace kvr::gui {
namespace {

LoadedFilePtr record_with(std::int64_t frames, int channels, int rate = 48000, std::string name = "take.wav") {
    return LoadedFile::make("/d/" + name, name, rate, channels, std::make_shared<AudioBuffer>(frames, channels));
}

// Fills column c of frame f with f * 10 + c.
void fill_rows(LoadedFile& lf) {
    for (std::int64_t f = 0; f < lf.frames(); ++f)
        for (int c = 0; c < lf.n_channels; ++c)
            lf.audio->data()[f * lf.n_channels + c] = static_cast<float>(f * 10 + c);
}

TEST(AudioBufferPages, RecordingSizedBuffersAreZeroWritableAndGiveEveryPageBack) {
    // Below the mapping threshold, at it, a byte past it (a partial last page) and over several slices.
    struct Case {
        std::int64_t frames;
        int channels;
    };
    constexpr std::int64_t MIB = 1 << 20;
    for (const Case c : {Case{MIB, 1}, Case{8 * MIB / 2, 2}, Case{8 * MIB + 1, 1}, Case{3 * MIB + 7, 12}}) {
        const float* data = nullptr;
        std::size_t bytes = 0;
        {
            AudioBuffer buffer(c.frames, c.channels);
            data = buffer.data();
            bytes = buffer.byte_size();
            const std::size_t last = bytes / sizeof(float) - 1;
            EXPECT_EQ(buffer.data()[0], 0.0f);
            EXPECT_EQ(buffer.data()[last], 0.0f);
            buffer.data()[0] = 1.0f;
            buffer.data()[last] = 2.0f;
            EXPECT_EQ(buffer.data()[last], 2.0f);
        }
        if (bytes < page_release::MAPPED_BYTES) continue;  // a C library block: its pages stay with the heap
        ASSERT_TRUE(test::pump_until([] { return page_release::pending_bytes() == 0; }))
            << page_release::pending_bytes() << " bytes still queued";
        EXPECT_FALSE(any_page_mapped(data, bytes)) << bytes << " bytes";
    }
}

TEST(LoadedFileRecord, KeyLabelsAndSummary) {
    const LoadedFilePtr plain = LoadedFile::make("/d/a.wav", "a.wav", 44100, 1, std::make_shared<AudioBuffer>(0, 1));
    EXPECT_EQ(plain->key, "/d/a.wav");
    EXPECT_EQ(plain->display_label(), "a.wav (1 channel, 44k)");
    EXPECT_EQ(LoadedFile::make("/d/a.wav", "a.wav (2)", 48000, 12, nullptr, "/d/a.wav#2")->key, "/d/a.wav#2");
    EXPECT_EQ(record_with(0, 12)->display_label(), "take.wav (12 channels, 48k)");

    LoadedFilePtr named = record_with(0, 4);
    named->channel_names = std::vector<std::string>{"Left", "", "Right"};
    EXPECT_EQ(named->channel_label(0), "Left");
    EXPECT_EQ(named->channel_label(1), "Channel 1");
    EXPECT_EQ(named->channel_label(2), "Right");
    EXPECT_EQ(named->channel_label(3), "Channel 3");
    EXPECT_EQ(named->channel_index_for_label("Channel 2"), 2);  // generic label of a named channel
    EXPECT_EQ(named->channel_index_for_label("Right"), 2);
    EXPECT_EQ(named->channel_index_for_label("Channel 5"), std::nullopt);
    EXPECT_EQ(named->channel_index_for_label("Centre"), std::nullopt);
    EXPECT_EQ(record_with(0, 2)->channel_label(0), "Channel 0");
}

TEST(LoadedFileRecord, SectionsAreChosenClampedAndSlicedInsideTheBuffer) {
    LoadedFilePtr lf = record_with(1000, 2);
    fill_rows(*lf);
    EXPECT_EQ(lf->section_slice(), (std::pair<std::int64_t, std::int64_t>{0, 1000}));
    lf->sections = std::vector<LabelSection>{};
    EXPECT_FALSE(lf->active_section());  // an empty list counts as none
    lf->sections = std::vector<LabelSection>{{"a", 100, 200}, {"b", 300, 400}, {"c", 500, 600}};
    lf->section_idx = 7;
    EXPECT_EQ(lf->active_section()->name, "c");
    lf->section_idx = -2;
    EXPECT_EQ(lf->active_section()->name, "a");
    const dsp::AudioView rows = lf->section_audio();
    EXPECT_EQ(rows.frames, 100u);
    EXPECT_EQ(rows.at(0, 1), 1001.0f);  // row 100, column 1: a view of the buffer

    // Label times are stored as read; every slice stays inside the buffer and is never reversed.
    struct Case {
        std::int64_t start, end, want_start, want_end;
    };
    for (const Case& c : {Case{-480, 200, 0, 200}, Case{900, 5000, 900, 1000}, Case{700, 300, 700, 700},
                          Case{2000, 3000, 1000, 1000}, Case{-50, -10, 0, 0}}) {
        lf->sections = std::vector<LabelSection>{{"x", c.start, c.end}};
        EXPECT_EQ(lf->section_slice(), (std::pair<std::int64_t, std::int64_t>{c.want_start, c.want_end}))
            << c.start << ".." << c.end;
        EXPECT_EQ(lf->section_audio().frames, static_cast<std::size_t>(c.want_end - c.want_start));
    }
}

TEST(LoadedFileRecord, SilentChannelsAreJudgedInsideTheSectionOnly) {
    LoadedFilePtr lf = record_with(100, 3);
    EXPECT_TRUE(lf->silent_channels_in_section().empty());  // no section: every channel is listed
    lf->sections = std::vector<LabelSection>{{"s", 10, 20}};
    lf->audio->data()[15 * 3 + 0] = 0.5f;  // channel 0: one non-zero sample inside
    lf->audio->data()[50 * 3 + 1] = 0.5f;  // channel 1: non-zero only outside
    lf->audio->data()[5 * 3 + 2] = 0.5f;   // channel 2: non-zero only outside
    lf->audio->data()[19 * 3 + 2] = -0.25f;
    EXPECT_EQ(lf->silent_channels_in_section(), (std::set<int>{1}));
    EXPECT_TRUE(record_with(0, 2)->silent_channels_in_section().empty());
}

TEST(LoadedFileRecord, EchoReferenceSliceIsZeroPadded) {
    LoadedFilePtr lf = record_with(0, 1);
    EXPECT_TRUE(lf->take_echo_ref_slice(100, 50).empty());
    EXPECT_EQ(lf->take_echo_ref_slice(0, 3), (std::vector<float>{0, 0, 0}));
    lf->take_echo_ref = std::make_shared<const std::vector<float>>(std::vector<float>{1, 2, 3, 4});
    EXPECT_EQ(lf->take_echo_ref_slice(2, 6), (std::vector<float>{3, 4, 0, 0}));
    EXPECT_EQ(lf->take_echo_ref_slice(4, 6), (std::vector<float>{0, 0}));
}

TEST(LoadedFileRecord, CalibrationTrim) {
    // Nothing pending: nothing changes, the state included.
    LoadedFilePtr idle = record_with(10, 1);
    idle->echo_cal_state = "pending";
    idle->echo_cal_next = "done";
    idle->apply_echo_cal_trim();
    EXPECT_EQ(idle->echo_cal_state, "pending");

    // Live, 1000 captured, trim 1500: nothing moves, 500 still to skip, the first kept frame 1500 frames later.
    LoadedFilePtr live = record_with(48000, 2, 1000);
    fill_rows(*live);
    live->live = true;
    live->publish_loaded(1000);
    live->capture_t0 = 2.0;
    live->echo_cal_trim = 1500;
    live->echo_cal_next = "done";
    const float* before = live->audio->data();
    live->apply_echo_cal_trim();
    EXPECT_EQ(live->valid_frames(), 0);
    EXPECT_EQ(live->echo_cal_skip.load(), 500);
    EXPECT_DOUBLE_EQ(*live->capture_t0, 3.5);
    EXPECT_EQ(live->audio->data(), before);
    EXPECT_EQ(live->audio->data()[0], 0.0f);
    EXPECT_FALSE(live->echo_cal_trim);
    EXPECT_EQ(live->echo_cal_state, "done");

    // Live, trim 300 of 1000: rows move down in place.
    live->publish_loaded(1000);
    fill_rows(*live);
    live->echo_cal_trim = 300;
    live->apply_echo_cal_trim();
    EXPECT_EQ(live->valid_frames(), 700);
    EXPECT_EQ(live->echo_cal_skip.load(), 0);
    EXPECT_EQ(live->audio->data()[0], 3000.0f);
    EXPECT_EQ(live->audio->data()[699 * 2 + 1], 9991.0f);

    // After capture, trim 300 of 1000: a new 700-row buffer, the epoch one higher.
    LoadedFilePtr after = record_with(1000, 2);
    fill_rows(*after);
    after->publish_loaded(1000);
    after->echo_cal_trim = 300;
    after->echo_cal_next = "failed";
    const AudioBufferPtr old = after->audio;
    after->apply_echo_cal_trim();
    EXPECT_NE(after->audio, old);
    EXPECT_EQ(after->frames(), 700);
    EXPECT_EQ(after->valid_frames(), 700);
    EXPECT_EQ(after->audio->data()[0], 3000.0f);
    EXPECT_EQ(after->audio->data()[699 * 2 + 1], 9991.0f);
    EXPECT_EQ(after->echo_cal_epoch, 1);
    EXPECT_EQ(after->echo_cal_state, "failed");
}

TEST(FileRegistryRules, KeysAndHeaderNames) {
    std::set<std::string> taken;
    const auto next = [&](const std::string& path) {
        std::string key = new_file_key(path, [&](const std::string& k) { return taken.count(k) > 0; });
        taken.insert(key);
        return key;
    };
    EXPECT_EQ(next("/d/x.wav"), "/d/x.wav");
    EXPECT_EQ(next("/d/x.wav"), "/d/x.wav#2");
    EXPECT_EQ(next("/d/x.wav"), "/d/x.wav#3");
    taken.erase("/d/x.wav#2");
    EXPECT_EQ(next("/d/x.wav"), "/d/x.wav#2");
    EXPECT_EQ(basename_for_key("/d/x.wav", "/d/x.wav"), "x.wav");
    EXPECT_EQ(basename_for_key("/d/x.wav", "/d/x.wav#3"), "x.wav (3)");
    EXPECT_EQ(basename_for_key("/d/a#b.wav", "/d/a#b.wav"), "a#b.wav");
    EXPECT_EQ(basename_for_key("/d/a#b.wav", "/d/a#b.wav#2"), "a#b.wav (2)");
    const std::string token(64, 'a');
    EXPECT_EQ(display_basename("/c/Kit." + token + ".flac"), "Kit.flac");
    const std::string capital = std::string(63, 'a') + "A";
    EXPECT_EQ(display_basename("/c/Kit." + capital + ".flac"), "Kit." + capital + ".flac");
}

TEST(FileRegistryRules, ABufferThatCannotExistIsAnOpenError) {
    try {
        allocate_recording_buffer(std::int64_t{1} << 62, 12);  // frames x channels x 4 overflows
        FAIL() << "no error";
    } catch (const OpenRecordingError& e) {
        EXPECT_STREQ(e.what(), "the audio buffer of 4611686018427387904 frames x 12 channels is too large");
    }
    EXPECT_THROW(allocate_recording_buffer(std::int64_t{1} << 52, 12), OpenRecordingError);  // 216 PB: no memory
    EXPECT_EQ(allocate_recording_buffer(0, 3)->frames(), 0);
}

class LoaderBody : public ::testing::Test {
protected:
    std::vector<ResultMessage> run(const LoadedFile& lf, AudioBuffer& buffer, bool read_names = false) {
        ResultQueue queue;
        _file_load_worker(lf, buffer, queue, {}, read_names);
        return queue.take_all();
    }
    std::string file(const std::string& name) { return dir_.file(name); }

    test::TempDir dir_;
};

using Progress = std::vector<std::int64_t>;

// The progress counts, and the final message's kind and value ("done 123" or "error <text>").
std::pair<Progress, std::string> summary(const std::vector<ResultMessage>& messages) {
    Progress progress;
    std::string last;
    for (const ResultMessage& m : messages) {
        if (const auto* p = std::get_if<LoadProgressMsg>(&m)) progress.push_back(p->samples_so_far);
        if (const auto* d = std::get_if<LoadDoneMsg>(&m)) last = "done " + std::to_string(d->total_samples);
        if (const auto* e = std::get_if<LoadErrorMsg>(&m)) last = "error " + e->msg;
    }
    return {progress, last};
}

TEST_F(LoaderBody, ReadsTenSecondChunksStraightIntoTheRows) {
    const std::string path = file("x.wav");
    test::write_wav(path, 2, 48000, 1200000);  // 25 s
    LoadedFilePtr lf = LoadedFile::make(path, "x.wav", 48000, 2, allocate_recording_buffer(1200000, 2));
    const auto [progress, last] = summary(run(*lf, *lf->audio));
    EXPECT_EQ(progress, (Progress{480000, 960000, 1200000}));
    EXPECT_EQ(last, "done 1200000");
    EXPECT_EQ(lf->valid_frames(), 0);  // the loader never publishes the count itself

    std::vector<float> expected(2400000);
    SF_INFO info{};
    SNDFILE* f = kvr::sound_file_open::open(path.c_str(), SFM_READ, info).file;
    ASSERT_NE(f, nullptr);
    sf_readf_float(f, expected.data(), 1200000);
    sf_close(f);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), lf->audio->data()));
}

TEST_F(LoaderBody, EndsAndFailures) {
    // A 0-frame file (an empty buffer: read to its end): the reader's "empty"; a file rewritten since it was opened
    // (its buffer no longer fits it): an error before any row is written, never a buffer partly filled and taken as
    // whole.
    const std::string empty = file("z.wav");
    test::write_wav(empty, 1, 48000, 0);
    LoadedFilePtr zero = LoadedFile::make(empty, "z.wav", 48000, 1, allocate_recording_buffer(0, 1));
    EXPECT_EQ(summary(run(*zero, *zero->audio)),
              (std::pair<Progress, std::string>{{}, "error the recording is empty (0 frames)"}));

    const std::string shrunk = file("s.wav");
    test::write_wav(shrunk, 1, 1000, 25000);
    LoadedFilePtr longer = LoadedFile::make(shrunk, "s.wav", 1000, 1, allocate_recording_buffer(40000, 1));
    EXPECT_EQ(summary(run(*longer, *longer->audio)),
              (std::pair<Progress, std::string>{{},
                                                "error the file changed since it was opened (25000 frames now, "
                                                "40000 frames then)"}));

    // Cancelled before the first chunk: no message at all.
    LoadedFilePtr cancelled = LoadedFile::make(shrunk, "s.wav", 1000, 1, allocate_recording_buffer(25000, 1));
    cancelled->cancel = true;
    EXPECT_TRUE(run(*cancelled, *cancelled->audio).empty());

    // A file that is gone, and one whose channel count no longer fits its buffer.
    LoadedFilePtr gone = LoadedFile::make(file("gone.wav"), "gone.wav", 1000, 1, allocate_recording_buffer(10, 1));
    EXPECT_EQ(summary(run(*gone, *gone->audio)).second.rfind("error ", 0), 0u);
    LoadedFilePtr wider = LoadedFile::make(shrunk, "s.wav", 1000, 2, allocate_recording_buffer(10, 2));
    EXPECT_EQ(summary(run(*wider, *wider->audio)).second, "error the file has 1 channels, its buffer 2");
}

TEST_F(LoaderBody, ChannelNamesComeFromTheLoaderBeforeTheAudioWhenAskedFor) {
    const std::string path = file("named.wav");
    test::write_wav(path, 3, 1000, 15000);
    wav_metadata::write_channel_names(path, {"Left", "", "Right"});
    // Opened for the loader to read them, the file carries none yet; opened as before, it does.
    const OpenedRecording deferred = open_recording_file(path, {}, ChannelNamesRead::ByLoader);
    EXPECT_EQ(deferred.channel_names, std::nullopt);
    EXPECT_EQ(open_recording_file(path).channel_names, (std::vector<std::string>{"Left", "", "Right"}));

    // The kind of each message in order: "names <n>", "progress", "done", "error".
    const auto kinds = [](const std::vector<ResultMessage>& messages) {
        std::vector<std::string> out;
        for (const ResultMessage& m : messages) {
            if (const auto* n = std::get_if<ChannelNamesMsg>(&m)) out.push_back("names " + n->names.back());
            if (std::holds_alternative<LoadProgressMsg>(m)) out.push_back("progress");
            if (std::holds_alternative<LoadDoneMsg>(m)) out.push_back("done");
            if (std::holds_alternative<LoadErrorMsg>(m)) out.push_back("error");
        }
        return out;
    };
    struct Case {
        const char* what;
        std::string path;
        bool read_names;
        std::vector<std::string> kinds;
    };
    const std::string plain = file("plain.wav");
    test::write_wav(plain, 3, 1000, 15000);
    const Case cases[] = {
        {"asked for: first, before any audio", path, true, {"names Right", "progress", "progress", "done"}},
        {"not asked for", path, false, {"progress", "progress", "done"}},
        {"a file without names", plain, true, {"progress", "progress", "done"}},
    };
    for (const Case& c : cases) {
        LoadedFilePtr lf = LoadedFile::make(c.path, "x.wav", 1000, 3, open_recording_file(c.path).buffer);
        const std::vector<ResultMessage> messages = run(*lf, *lf->audio, c.read_names);
        EXPECT_EQ(kinds(messages), c.kinds) << c.what;
        if (const auto* n = messages.empty() ? nullptr : std::get_if<ChannelNamesMsg>(&messages.front())) {
            EXPECT_EQ(n->names, (std::vector<std::string>{"Left", "", "Right"}));
            EXPECT_EQ(n->key, lf->key);
            EXPECT_EQ(n->load_id, lf->load_id);  // a late message of a closed load is told from a new one's
        }
    }
    // A cancelled load reads no names either.
    LoadedFilePtr cancelled = LoadedFile::make(path, "x.wav", 1000, 3, open_recording_file(path).buffer);
    cancelled->cancel = true;
    EXPECT_TRUE(run(*cancelled, *cancelled->audio, true).empty());
}

TEST_F(LoaderBody, CorruptFlacAudioIsALoadError) {
    const std::string path = file("x.flac");
    test::write_corrupt_flac(path);
    const RecordingHeader header = read_recording_header(path);
    LoadedFilePtr lf = LoadedFile::make(path, "x.flac", header.sample_rate, header.channels,
                                        allocate_recording_buffer(header.frames, header.channels));
    const std::string last = summary(run(*lf, *lf->audio)).second;
    EXPECT_EQ(last.rfind("error ", 0), 0u) << last;
}

TEST(FileLoaderThread, PostsFromItsOwnThreadAndJoins) {
    test::TempDir dir;
    const std::string path = dir.file("x.wav");
    test::write_wav(path, 1, 1000, 15000);
    auto queue = std::make_shared<ResultQueue>();
    LoadedFilePtr lf = LoadedFile::make(path, "x.wav", 1000, 1, allocate_recording_buffer(15000, 1));
    {
        FileLoader loader(lf, queue);
        loader.join();
        EXPECT_TRUE(loader.finished());
    }
    EXPECT_EQ(summary(queue->take_all()), (std::pair<Progress, std::string>{{10000, 15000}, "done 15000"}));
}

// A finished loader waits to be joined until the window's next load; meanwhile the file may be closed, and its
// recording must go then, not at that load.
TEST(FileLoaderThread, AFinishedLoaderKeepsNoClosedRecording) {
    test::TempDir dir;
    const std::string path = dir.file("x.wav");
    test::write_wav(path, 1, 1000, 15000);
    auto queue = std::make_shared<ResultQueue>();
    LoadedFilePtr lf = LoadedFile::make(path, "x.wav", 1000, 1, allocate_recording_buffer(15000, 1));
    const std::weak_ptr<AudioBuffer> recording = lf->audio;
    FileLoader loader(lf, queue);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!loader.finished() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(loader.finished());
    EXPECT_EQ(loader.record(), lf);
    lf.reset();  // the close: the record's last holder outside the loader
    // The thread lets go of its holders as its body ends, a moment after it tells it finished.
    while (!recording.expired() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_TRUE(recording.expired()) << "the loader, not yet joined, still holds the recording";
    EXPECT_EQ(loader.record(), nullptr);
    loader.join();
}

}  // namespace
}  // namespace kvr::gui
