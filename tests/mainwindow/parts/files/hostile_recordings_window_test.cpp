// Hostile and odd recordings opened in an offscreen main window, the same files the console program's tests
// refuse: each loads with every frame the file holds or is refused with a sentence of its kind, shown in the
// status bar's error field, the reader's message for that file (the console program's) written to the
// diagnostic log; a header's claim is never allocated. Paths that are not files are skipped with their reason;
// the free-memory check refuses what cannot fit.
#include <QLabel>
#include <QLocale>
#include <QStatusBar>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mainwindow/main_window.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "pipeline/recording_reader.h"
#include "support/diagnostic_lines.h"
#include "support/hostile_recordings.h"
#include "support/peak_memory.h"
#include "support/pump_events.h"
#include "window_test_support.h"

namespace kvr::gui {
namespace {

constexpr bool kInstrumented = test::kMemoryInstrumented;

constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

using test::peak_kib;
using test::reset_peak;
using test::resident_kib;

// What the reader (and so the console program) says of the file: its refusal, EMPTY_RECORDING, or "" when it
// reads the file.
std::string reader_says(const std::string& path) {
    try {
        return recording_reader::read_recording(path).frames == 0 ? recording_reader::EMPTY_RECORDING : "";
    } catch (const recording_reader::RecordingReadError& e) {
        return e.what();
    }
}

class HostileRecordingsWindow : public WindowTestBase {
protected:
    void SetUp() override {
        WindowTestBase::SetUp();
        MainWindowContext c = base_context();
        c.available_memory_bytes = [this] { return free_memory_; };
        window_ = std::make_unique<MainWindow>(std::move(c));
        QObject::connect(window_->statusBar(), &QStatusBar::messageChanged, window_.get(), [this](const QString& text) {
            if (!text.isEmpty()) messages_.push_back(text.toStdString());
        });
    }
    void TearDown() override {
        window_.reset();
        WindowTestBase::TearDown();
    }
    LoadedFiles& files() { return window_->loaded_files(); }
    // The files part's records by registry key and its cards in display order.
    auto& records() { return LoadedFilesInternals::files(files()); }
    auto& cards() { return LoadedFilesInternals::file_widgets(files()); }
    // Drops `path` and pumps until its load has ended either way.
    void open(const std::string& path) {
        window_->open_dropped({QString::fromStdString(path)});
        ASSERT_TRUE(test::pump_until(
            [&] {
                for (const auto& [key, lf] : records())
                    if (lf->loading) return false;
                return !LoadedFilesInternals::loaders_running(files());
            },
            std::chrono::seconds(120)));
        window_->drain_results();
    }
    std::string error_field() const {
        const auto* label = window_->findChild<QLabel*>(QStringLiteral("error_status"));
        return label && label->isVisibleTo(window_.get()) ? label->text().toStdString() : "";
    }
    void close_all() {
        std::vector<std::string> keys;
        for (const auto& [key, lf] : records()) keys.push_back(key);
        for (const std::string& key : keys) LoadedFilesInternals::on_file_remove_requested(files(), key);
    }

    std::optional<std::uint64_t> free_memory_ = 16 * GiB;
    std::unique_ptr<MainWindow> window_;
    std::vector<std::string> messages_;
};

struct HostileCase {
    std::string name;  // the file's name in the test folder
    std::function<void(const std::string& path, const std::string& scratch)> make;
    std::string status;       // the error the window shows; "" when the file loads
    std::string reason;       // the reader's words (in the log); "" for a path the window skips or a file that loads
    std::int64_t frames = 0;  // frames of a file that loads
};

// A refused file's sentence says what kind of refusal it is (numbers in the interface language's locale); the
// reader's own words go to the log.
TEST_F(HostileRecordingsWindow, EachFileLoadsWhole_OrIsRefusedWithASentenceOfItsKind) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::vector<float> audio = test::noise_frames(2, 4800);
    const auto wav = [&](const std::string& scratch) {
        return test::encoded(scratch, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, audio);
    };
    const auto flac = [&](const std::string& scratch) {
        return test::encoded(scratch, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 48000, audio);
    };
    const auto edited_wav = [&](std::function<void(std::string&)> edit) {
        return [&, edit](const std::string& path, const std::string& scratch) {
            std::string bytes = wav(scratch);
            edit(bytes);
            test::write_bytes(path, bytes);
        };
    };
    const auto data_size = [](std::string& b) { return b.find("data") + 4; };
    const std::vector<HostileCase> cases = {
        {"big2p28.flac",
         [&](const std::string& p, const std::string& s) {
             test::write_bytes(p, test::flac_claiming(flac(s), 1u << 28));
         },
         "big2p28.flac is truncated: it holds less audio than its header declares.",
         "the file is truncated (4800 of 268435456 frames could be read)"},
        {"big1e9.wav", edited_wav([&](std::string& b) { test::put_le(b, data_size(b), 1000000000ull * 4, 4); }),
         "big1e9.wav is truncated: it holds less audio than its header declares.",
         "the file is truncated (4800 frames present, more declared in its header)"},
        {"rf64_ds64.wav",
         [&](const std::string& p, const std::string& s) {
             // The ds64 chunk's data size lies, its frame count left at 0 as a writer that counts none leaves it.
             std::string b = test::encoded(s, SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, 48000, audio);
             test::put_le(b, b.find("ds64") + 16, 1ull << 32, 8);
             test::put_le(b, b.find("ds64") + 24, 0, 8);
             test::write_bytes(p, b);
         },
         "rf64_ds64.wav is truncated: it holds less audio than its header declares.",
         "the file is truncated (4800 frames present, more declared in its header)"},
        {"unknown.flac",
         [&](const std::string& p, const std::string& s) { test::write_bytes(p, test::flac_claiming(flac(s), 0)); }, "",
         "", 4800},
        {"rate.wav", edited_wav([](std::string& b) { test::put_le(b, 24, 9999991, 4); }),
         "rate.wav has a sample rate outside the rates of a recording (1,000 to 768,000 Hz).",
         "sample rate 9999991 Hz is outside the rates of a recording (1000 to 768000 Hz)"},
        {"ch0.wav", edited_wav([](std::string& b) { test::put_le(b, 22, 0, 2); }),
         "ch0.wav declares no audio channels.", "Channel count is zero."},
        {"ch65535.wav", edited_wav([](std::string& b) { test::put_le(b, 22, 65535, 2); }),
         "ch65535.wav is damaged or in a form the program cannot read.", "Too many channels specified."},
        {"truncated.wav",
         [&](const std::string& p, const std::string& s) {
             const std::string b = wav(s);
             test::write_bytes(p, b.substr(0, b.size() - 400));
         },
         "truncated.wav is truncated: it holds less audio than its header declares.",
         "the file is truncated (4700 frames present, more declared in its header)"},
        {"empty.wav",
         [&](const std::string& p, const std::string&) {
             test::write_audio(p, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, {});
         },
         "empty.wav holds no audio.", "the recording is empty (0 frames)"},
        {"empty.flac",
         [&](const std::string& p, const std::string& s) { test::write_bytes(p, test::flac_without_frames(flac(s))); },
         "empty.flac holds no audio.", "the recording is empty (0 frames)"},
        {"short_chunk.wav", edited_wav([&](std::string& b) { test::put_le(b, data_size(b), 2, 4); }),
         "short_chunk.wav is truncated: it holds less audio than its header declares.",
         "the file is truncated (its data chunk holds 2 bytes, less than one frame of 4 bytes)"},
        {"folder", [](const std::string& p, const std::string&) { std::filesystem::create_directory(p); },
         "Skipped folder: it is a folder", ""},
        {"pipe", [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "Skipped pipe: it is a pipe (FIFO), not a file", ""},
        {"missing.wav", [](const std::string&, const std::string&) {}, "Skipped missing.wav: not found", ""},
    };
    const bool measured = !kInstrumented && reset_peak() && peak_kib();
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.file(c.name);
        c.make(path, dir_.file("scratch.tmp"));
        if (!c.reason.empty()) {
            EXPECT_EQ(reader_says(path), c.reason);  // what the console program prints after "cli: ... "
        }
        test::DiagnosticLines log;
        messages_.clear();
        const long before = resident_kib().value_or(0);
        if (measured) reset_peak();
        open(path);
        const long grown = measured ? peak_kib().value_or(0) - before : 0;
        std::cout << "[ " << c.name << " | " << (c.status.empty() ? "loads" : c.status) << " | peak +" << grown / 1024
                  << " MiB ]\n";
        if (measured) {
            EXPECT_LT(grown, 64 * 1024) << "a header's claim was allocated";
        }
        if (c.status.empty()) {
            ASSERT_TRUE(records().count(path));
            const LoadedFile& lf = *records().at(path);
            EXPECT_EQ(lf.frames(), c.frames);
            EXPECT_EQ(lf.valid_frames(), c.frames);
            const recording_reader::Recording whole = recording_reader::read_recording(path);
            EXPECT_TRUE(std::equal(whole.samples.begin(), whole.samples.end(), lf.audio->data()));
            EXPECT_EQ(messages_.back(), "Loaded " + c.name + ".");
            close_all();
            continue;
        }
        EXPECT_TRUE(records().empty());
        EXPECT_TRUE(cards().empty());
        EXPECT_EQ(error_field(), c.status);
        EXPECT_EQ(messages_.back(), c.status);
        // The reader's own words stay in the log.
        const std::string reason = c.reason.empty() ? c.status.substr(c.status.find(": ") + 2) : c.reason;
        EXPECT_EQ(log.starting("[load-error]"), (std::vector<std::string>{"[load-error] " + path + ": " + reason}));
    }
}

TEST_F(HostileRecordingsWindow, EveryPathOfADropThatIsNoFileIsSaidAndTheGoodFileStillLoads) {
    std::filesystem::create_directory(dir_.file("folder"));
    ASSERT_EQ(::mkfifo(dir_.file("pipe").c_str(), 0644), 0);
    const std::string good = dir_.file("ok4.wav");
    test::write_wav(good, 2, 8000, 800);
    test::DiagnosticLines log;
    window_->open_dropped({QString::fromStdString(dir_.file("folder")), QString::fromStdString(dir_.file("pipe")),
                           QString::fromStdString(dir_.file("missing.wav")), QString::fromStdString(good)});
    ASSERT_TRUE(test::pump_until([&] { return records().count(good) && !records().at(good)->loading; }));
    window_->drain_results();
    EXPECT_EQ(records().size(), 1u);
    EXPECT_EQ(error_field(),
              "Skipped 3 paths: folder (it is a folder); pipe (it is a pipe (FIFO), not a file); "
              "missing.wav (not found)");
    EXPECT_EQ(log.starting("[load-error]"),
              (std::vector<std::string>{"[load-error] " + dir_.file("folder") + ": it is a folder",
                                        "[load-error] " + dir_.file("pipe") + ": it is a pipe (FIFO), not a file",
                                        "[load-error] " + dir_.file("missing.wav") + ": not found"}));
}

TEST_F(HostileRecordingsWindow, AFileWithoutReadPermissionIsRefusedUnlessThisUserMayReadItAnyway) {
    const std::string path = dir_.file("locked.wav");
    test::write_wav(path, 2, 8000, 800);
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    // Root reads any file whatever its mode: then the file is readable and loads like any other.
    const int fd = ::open(path.c_str(), O_RDONLY);
    const bool readable = fd >= 0;
    if (fd >= 0) ::close(fd);
    test::DiagnosticLines log;
    open(path);
    if (readable) {
        EXPECT_TRUE(records().count(path));
        EXPECT_EQ(messages_.back(), "Loaded locked.wav.");
    } else {
        const std::string reason = reader_says(path);
        EXPECT_FALSE(reason.empty());
        EXPECT_TRUE(records().empty());
        EXPECT_EQ(error_field(), "locked.wav cannot be read: permission denied.");
        EXPECT_EQ(log.starting("[load-error]"), (std::vector<std::string>{"[load-error] " + path + ": " + reason}));
    }
    ::chmod(path.c_str(), 0644);
}

TEST_F(HostileRecordingsWindow, ARecordingThatCannotFitTheFreeMemoryIsRefusedNamingBoth) {
    const std::string wav = dir_.file("take.wav");
    test::write_wav(wav, 4, 48000, 48000);  // 0.73 MiB as float32
    const std::string flac = dir_.file("stream.flac");
    test::write_bytes(flac, test::flac_claiming(test::encoded(dir_.file("t"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 4,
                                                              48000, test::noise_frames(4, 48000)),
                                                0));
    free_memory_ = 512 * 1024;
    open(wav);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(error_field(), "take.wav needs 750.0 KiB of memory; 512.0 KiB is free.");
    // Of unknown length, read in 10 s chunks: the first chunk is already more than is free.
    open(flac);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(error_field(), "stream.flac needs more than 7.3 MiB of memory; 512.0 KiB is free.");
    // Unknown: no check.
    free_memory_.reset();
    open(wav);
    open(flac);
    EXPECT_EQ(records().size(), 2u);
    EXPECT_EQ(records().at(flac)->frames(), 48000);
}

// A header claiming more than is free, on a file that holds far less: the file is truncated, and says so on
// every machine, whatever memory the claim would need; a file that does hold what it claims is still refused
// for the memory.
TEST_F(HostileRecordingsWindow, AClaimBeyondTheFreeMemoryIsTruncatedWhenTheFileHoldsLess) {
    const std::string claim = dir_.file("claim.flac");
    test::write_bytes(claim, test::flac_claiming(test::encoded(dir_.file("t"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2,
                                                               48000, test::noise_frames(2, 4800)),
                                                 1u << 22));  // 32 MiB as float32
    const std::string reason = "the file is truncated (4800 of 4194304 frames could be read)";
    ASSERT_EQ(reader_says(claim), reason);
    const std::string whole = dir_.file("whole.wav");
    test::write_wav(whole, 2, 48000, 48000 * 25);  // 9.2 MiB as float32
    for (const std::uint64_t free : {std::uint64_t{8} << 20, 16 * GiB}) {
        SCOPED_TRACE(free);
        free_memory_ = free;
        test::DiagnosticLines log;
        open(claim);
        EXPECT_TRUE(records().empty());
        EXPECT_EQ(error_field(), "claim.flac is truncated: it holds less audio than its header declares.");
        EXPECT_EQ(log.starting("[load-error]"), (std::vector<std::string>{"[load-error] " + claim + ": " + reason}));
    }
    free_memory_ = std::uint64_t{8} << 20;
    open(whole);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(error_field(), "whole.wav needs 9.2 MiB of memory; 8.0 MiB is free.");
}

TEST_F(HostileRecordingsWindow, PeakMemoryOfARealRecordingStaysUnderTwiceItsFloatSize) {
    if (kInstrumented) GTEST_SKIP() << "resident sizes mean nothing under a sanitizer";
    // 40 s of 4 channels: 29.3 MiB as float32, of unknown length (read in chunks, then moved into one buffer)
    // and as a WAV (read straight into its buffer).
    const std::vector<float> audio = test::noise_frames(4, 48000 * 40);
    const std::uint64_t float_bytes = audio.size() * sizeof(float);
    const std::string flac = dir_.file("long.flac");
    test::write_bytes(flac, test::flac_claiming(
                                test::encoded(dir_.file("t"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 4, 48000, audio), 0));
    const std::string wav = dir_.file("long.wav");
    test::write_audio(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 48000, audio);
    // A first, short recording pays the window's one-time costs (a card's fonts: the fallback fonts of the
    // interface's scripts map tens of MiB when first drawn), which do not grow with a recording.
    const std::string warm_up = dir_.file("short.wav");
    test::write_audio(warm_up, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 48000, test::noise_frames(4, 4800));
    open(warm_up);
    close_all();
    for (const std::string& path : {flac, wav}) {
        SCOPED_TRACE(path);
        const long before = resident_kib().value_or(0);
        if (!reset_peak() || !peak_kib()) GTEST_SKIP() << "no resettable peak resident size here";
        open(path);
        const long grown = peak_kib().value_or(0) - before;
        std::cout << "[ " << std::filesystem::path(path).filename().string() << ": peak +" << grown / 1024
                  << " MiB for " << float_bytes / (1024 * 1024) << " MiB of float32 audio ]\n";
        ASSERT_EQ(records().count(path), 1u);
        EXPECT_EQ(records().at(path)->frames(), 48000 * 40);
        EXPECT_LT(static_cast<std::uint64_t>(grown) * 1024, 2 * float_bytes);
        close_all();
    }
}

}  // namespace
}  // namespace kvr::gui
