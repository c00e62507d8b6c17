// The render job with the in-memory catalogue: summary lines, output files (written whole or not at all),
// byte-identical repeats, downsampling, bad inputs and outputs, the reports.
#include "cli_test_support.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "common/sound_files/sound_file_open.h"
#include "config/vantrel_config.h"
#include "plugins/ziz_calib.h"
#include "transcription/model_catalogue.h"

namespace kvr::cli_test {
namespace {

const std::string DUO = "Duo Vantrel (Test)";

std::vector<std::string> render_args(const std::string& in, const std::string& out, const std::string& vantrel = DUO,
                                     const std::string& mode = "Beam / Omni") {
    return {"--input", in, "--output", out, "--vantrel", vantrel, "--mode", mode};
}

class CliRenderTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("KVR_UPDATE_CHANNEL", "stable", 1); }
    void TearDown() override { ::unsetenv("KVR_UPDATE_CHANNEL"); }
    ScratchDir dir;
};

TEST_F(CliRenderTest, PlainRenderWritesFloatWavAndSummaryLines) {
    const std::string in = dir.file("in.wav");
    write_wav(in, 2, 48000, 30000);
    const std::string out = dir.file("sub/deeper/out.wav");
    const Outcome o = run_cli(render_args(in, out));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "cli: input=" + in +
                         " (30000 samples, 2 ch, 48000 Hz)\n"
                         "     vantrel='" +
                         DUO +
                         "' mode='Beam / Omni' params={}\n"
                         "     wav rate 48000 Hz -> algorithm rate 48000 Hz (no resampling)\n"
                         "cli: wrote " +
                         out + " (30000 samples, 48000 Hz)\n");
    SF_INFO info{};
    SNDFILE* f = kvr::sound_file_open::open(out.c_str(), SFM_READ, info).file;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.frames, 30000);
    std::vector<float> got(30000);
    sf_readf_float(f, got.data(), 30000);
    sf_close(f);
    // The fake interface sums input 0 plus twice input 1.
    std::vector<float> src(60000);
    SNDFILE* s = kvr::sound_file_open::open(in.c_str(), SFM_READ, info).file;
    sf_readf_float(s, src.data(), 30000);
    sf_close(s);
    for (int k : {0, 1, 4999, 29999}) EXPECT_FLOAT_EQ(got[k], src[2 * k] + 2.0f * src[2 * k + 1]) << k;
    // Rendered twice: the same bytes, and an existing file is replaced.
    const std::string first = slurp(out);
    ASSERT_EQ(run_cli(render_args(in, out)).status, 0);
    EXPECT_EQ(slurp(out), first);
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{"in.wav", "sub", "sub/deeper", "sub/deeper/out.wav"}));
}

TEST_F(CliRenderTest, HigherRateInputIsDownsampledToTheKitRate) {
    const std::string in = dir.file("in.wav");
    write_wav(in, 2, 48000, 48001);
    const Outcome o = run_cli(render_args(in, dir.file("o.wav"), "Slow Vantrel", "Mono"));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("     wav rate 48000 Hz -> algorithm rate 16000 Hz (input downsampled)\n"), std::string::npos);
    SF_INFO info{};
    SNDFILE* f = kvr::sound_file_open::open(dir.file("o.wav").c_str(), SFM_READ, info).file;
    ASSERT_NE(f, nullptr);
    sf_close(f);
    EXPECT_EQ(info.samplerate, 16000);
    EXPECT_LE(info.frames, 16001);
    EXPECT_GT(info.frames, 15000);
}

struct BadCase {
    const char* name;
    std::function<std::vector<std::string>(const ScratchDir&)> setup;  // returns argv
    std::string message_start;
};

TEST_F(CliRenderTest, BadInputsAndOutputsFailCleanlyAndLeaveNoFile) {
    auto good = [](const ScratchDir& d) {
        write_wav(d.file("in.wav"), 2, 48000, 4800);
        return d.file("in.wav");
    };
    const std::vector<BadCase> cases = {
        {"missing input", [](const ScratchDir& d) { return render_args(d.file("none.wav"), d.file("o.wav")); },
         "cli: --input not found: "},
        {"not audio",
         [](const ScratchDir& d) {
             std::ofstream(d.file("text.wav")) << "this is not a recording\n";
             return render_args(d.file("text.wav"), d.file("o.wav"));
         },
         "cli: failed to read "},
        {"truncated wav",
         [](const ScratchDir& d) {
             write_wav(d.file("full.wav"), 2, 48000, 48000);
             const std::string bytes = slurp(d.file("full.wav"));
             std::ofstream(d.file("cut.wav"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
             std::filesystem::remove(d.file("full.wav"));
             return render_args(d.file("cut.wav"), d.file("o.wav"));
         },
         "cli: failed to read "},
        {"wrong channel count",
         [](const ScratchDir& d) {
             write_wav(d.file("in3.wav"), 3, 48000, 4800);
             return render_args(d.file("in3.wav"), d.file("o.wav"));
         },
         "cli: vantrel 'Duo Vantrel (Test)' rejected the input file (3 channels at 48000 Hz)"},
        {"rate too low",
         [](const ScratchDir& d) {
             write_wav(d.file("in8k.wav"), 2, 8000, 800);
             return render_args(d.file("in8k.wav"), d.file("o.wav"));
         },
         "cli: vantrel 'Duo Vantrel (Test)' rejected the input file (2 channels at 8000 Hz)"},
        {"output folder is a file",
         [&](const ScratchDir& d) {
             std::ofstream(d.file("blocker")) << "x";
             return render_args(good(d), d.file("blocker/o.wav"));
         },
         "cli: cannot write "},
        {"output path is a folder",
         [&](const ScratchDir& d) {
             std::filesystem::create_directories(d.file("taken.wav"));
             return render_args(good(d), d.file("taken.wav"));
         },
         "cli: cannot write "},
        {"unknown container", [&](const ScratchDir& d) { return render_args(good(d), d.file("o.xyz")); },
         "cli: cannot write "},
        {"param for a source without configuration",
         [&](const ScratchDir& d) {
             ::setenv("KVR_UPDATE_CHANNEL", "development", 1);
             auto a = render_args(good(d), d.file("o.wav"), "Hidden Vantrel", "Secret");
             a.push_back("--param");
             a.push_back("AI=1");
             return a;
         },
         "cli: this source takes no parameter config (--param is not applicable to it)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir d;
        ::setenv("KVR_UPDATE_CHANNEL", "stable", 1);
        const auto argv = c.setup(d);
        const auto before = d.listing();
        const Outcome o = run_cli(argv);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        // The failure is the last line; nothing reports a written file.
        ASSERT_FALSE(o.err.empty());
        const std::string body = o.err.substr(0, o.err.size() - 1);
        const std::string last = body.substr(body.rfind('\n') == std::string::npos ? 0 : body.rfind('\n') + 1);
        EXPECT_EQ(last.rfind(c.message_start, 0), 0u) << o.err;
        EXPECT_EQ(o.err.find("cli: wrote"), std::string::npos) << o.err;
        EXPECT_EQ(d.listing(), before) << "a failed run left files behind";
    }
}

TEST_F(CliRenderTest, KnownFailuresAreReportedInTheirOwnWords) {
    // Typed failures of the libraries (a configuration file, a calibration, a value) keep their message; only a
    // failure of no known kind is reported as unexpected.
    struct FailureCase {
        std::function<void()> raise;
        std::string message;
    };
    const std::vector<FailureCase> cases = {
        {[] { throw vantrel_config::ConfigError("vantrel_config.json: top level must be a JSON object"); },
         "cli: vantrel_config.json: top level must be a JSON object\n"},
        {[] { throw ziz_calib::ZizError("sample_rate 4294967296 does not fit the calibration record"); },
         "cli: sample_rate 4294967296 does not fit the calibration record\n"},
        {[] { throw std::logic_error("broken invariant"); },
         "KelvarinthVantrelInterfaceCli: unexpected failure: broken invariant\n"},
    };
    write_wav(dir.file("in.wav"), 2, 48000, 4800);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::ostringstream out, err;
        cli::Context ctx{out, err, nullptr, nullptr};
        ctx.make_kits = [&c]() -> std::unique_ptr<cli::KitServices> {
            c.raise();
            return nullptr;
        };
        EXPECT_EQ(cli::main_with(render_args(dir.file("in.wav"), dir.file("out.wav")), ctx), 1);
        EXPECT_EQ(err.str(), c.message);
        EXPECT_EQ(out.str(), "");
    }
}

TEST_F(CliRenderTest, OutputThroughASymbolicLink) {
    // As a shell redirect would: a link to a file, or to where a file may be made, is written through and
    // stays a link; a link to anything else is refused and left as it was.
    struct LinkCase {
        std::string name;
        std::function<void(const ScratchDir&)> make_target;  // may leave the target absent
        std::string link_to;                                 // relative to the folder
        std::string written;                                 // the file that receives the audio; "" when refused
    };
    const std::vector<LinkCase> cases = {
        {"existing file", [](const ScratchDir& d) { std::ofstream(d.file("real.wav")) << "old"; }, "real.wav",
         "real.wav"},
        {"absent file", [](const ScratchDir&) {}, "fresh.wav", "fresh.wav"},
        {"link to a link", [](const ScratchDir& d) { fs::create_symlink("real.wav", d.file("hop.wav")); }, "hop.wav",
         "real.wav"},
        {"folder", [](const ScratchDir& d) { fs::create_directory(d.file("folder")); }, "folder", ""},
        {"pipe", [](const ScratchDir& d) { ASSERT_EQ(::mkfifo(d.file("fifo").c_str(), 0600), 0); }, "fifo", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir d;
        write_wav(d.file("in.wav"), 2, 48000, 4800);
        c.make_target(d);
        fs::create_symlink(c.link_to, d.file("out.wav"));
        const Outcome o = run_cli(render_args(d.file("in.wav"), d.file("out.wav")));
        EXPECT_TRUE(fs::is_symlink(d.file("out.wav")));
        EXPECT_EQ(fs::read_symlink(d.file("out.wav")), fs::path(c.link_to));
        const auto names = d.listing();
        EXPECT_TRUE(
            std::none_of(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".part"); }));
        if (c.written.empty()) {
            EXPECT_EQ(o.status, 1);
            EXPECT_NE(o.err.find("\ncli: cannot write " + d.file("out.wav") + ": the link leads to " +
                                 d.file(c.link_to) + ", not a regular file\n"),
                      std::string::npos)
                << o.err;
            EXPECT_EQ(o.err.find("cli: wrote"), std::string::npos);
            continue;
        }
        ASSERT_EQ(o.status, 0) << o.err;
        SF_INFO info{};
        SNDFILE* f = kvr::sound_file_open::open(d.file(c.written).c_str(), SFM_READ, info).file;
        ASSERT_NE(f, nullptr);
        sf_close(f);
        EXPECT_EQ(info.frames, 4800);
    }
}

TEST_F(CliRenderTest, ProfileTextOfAnInterfaceWithoutCounts) {
    const std::string in = dir.file("in.wav");
    write_wav(in, 2, 48000, 9600);
    auto argv = std::vector<std::string>{"--input",
                                         in,
                                         "--vantrel",
                                         DUO,
                                         "--mode",
                                         "Beam | Omni",
                                         "--profile",
                                         "--param",
                                         "ai=small",
                                         "--param",
                                         "Output EQ=gain:-2;peaking:1000:3:1.4"};
    const Outcome o = run_cli(argv);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err.find("cli: wrote"), std::string::npos);
    for (const char* line :
         {"profile\n", "  app version          : 2026.11.6\n", "  output               : (not written)\n",
          "  mode                 : Beam / Omni\n", "  settings             : AI = Small (set on the command line)\n",
          "                         Gain = 0.0 [-12.0..12.0] (default)\n",
          "                         Count = 1 [0..10] (default)\n",
          "                         Output EQ = gain:-2;peaking:1000:3:1.4 (set on the command line)\n",
          "                         Calibration = None (default)\n", "  block size           : 64 samples @ 48000 Hz\n",
          "  wasm instructions    : (unavailable)\n", "  Minsns / audio-second: (unavailable)\n",
          "  note                 : native (.kvp/.dll) plugin: instruction counting is only available for wasm "
          "(.kvp2) plugins\n"}) {
        EXPECT_NE(o.out.find(line), std::string::npos) << line << "\n" << o.out;
    }
    // The row that pins Mode keeps it whatever --param says.
    argv[5] = "3-Cardioid";
    argv[8] = "Mode=A";
    argv.resize(9);
    argv.push_back("--json");
    const Outcome j = run_cli(argv);
    ASSERT_EQ(j.status, 0) << j.err;
    const auto doc = nlohmann::ordered_json::parse(j.out);
    EXPECT_EQ(doc["settings"]["params"]["Mode"]["origin"], "mode");
    EXPECT_EQ(doc["settings"]["params"]["Mode"]["value"], 1);
    EXPECT_EQ(doc["settings"]["params"]["Mode"]["label"], "B");
    EXPECT_EQ(doc["settings"]["ai"], nullptr);
    EXPECT_EQ(doc.begin().key(), "schema");
    EXPECT_EQ(j.out.back(), '\n');
}

TEST_F(CliRenderTest, ExternalRowIsNotPluginBacked) {
    const std::string in = dir.file("in.wav");
    write_wav(in, 2, 16000, 1600);
    const Outcome o = run_cli({"--input", in, "--vantrel", "External", "--mode", "Channel 1", "--profile", "--json"});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto doc = nlohmann::ordered_json::parse(o.out);
    EXPECT_EQ(doc["plugin"], nullptr);
    EXPECT_EQ(doc["settings"]["params"], nlohmann::ordered_json::object());
    EXPECT_EQ(doc["profile"]["note"],
              "this mode is not plugin-backed; instruction counting needs a wasm vantrel-kit interface");
    EXPECT_EQ(doc["profile"]["instructions"], nullptr);
}

// The shipped kit module is bound first, before any message of the job, unless the job uses raw channels alone;
// on the development channel, registering the shipped Generalized Beamformer is what binds it.
TEST_F(CliRenderTest, TheShippedKitsAreBoundFirstUnlessTheJobUsesRawChannelsAlone) {
    const std::string in = dir.file("in.wav"), out = dir.file("o.wav");
    write_wav(in, 2, 48000, 4800);
    const std::vector<std::string> plugin = {"--plugin", dir.file("none.kvp2")};
    const struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* channel;
        int status;
        std::vector<std::string> calls;
    } cases[] = {
        {"raw channels", render_args(in, out, "External", "Channel 0"), "stable", 0, {}},
        {"a kit", render_args(in, out), "stable", 0, {"bind"}},
        {"a kit, no input", render_args(dir.file("gone.wav"), out), "stable", 1, {"bind"}},
        {"an unknown kit", render_args(in, out, "Nope", "Channel 0"), "stable", 1, {"bind"}},
        {"raw channels and a plugin", render_args(in, out, "External", "Channel 0"), "stable", 1, {"bind"}},
        {"raw channels, development", render_args(in, out, "External", "Channel 0"), "development", 0, {"ziz"}},
    };
    for (const Case& c : cases) {
        ::setenv("KVR_UPDATE_CHANNEL", c.channel, 1);
        std::vector<std::string> args = c.args;
        if (std::string(c.name).ends_with("plugin")) args.insert(args.end(), plugin.begin(), plugin.end());
        FakeKits kits;
        const Outcome o = run_cli(args, &kits);
        EXPECT_EQ(o.status, c.status) << c.name << ": " << o.err;
        EXPECT_EQ(kits.calls, c.calls) << c.name;
    }
}

TEST_F(CliRenderTest, TranscriptionWithoutTheEngineFailsAfterTheFileIsWritten) {
    ASSERT_FALSE(transcription::engine_available());
    const std::string in = dir.file("in.wav");
    write_wav(in, 2, 48000, 4800);
    const Outcome o = run_cli(
        {"--input", in, "--output", dir.file("o.wav"), "--vantrel", DUO, "--mode", "Beam/Omni", "--transcribe"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("cli: " + transcription::missing_dependency_hint() + "\n"), std::string::npos) << o.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("o.wav")));
    const Outcome f = run_cli({"--transcribe", "--input", in});
    EXPECT_EQ(f.status, 1);
    EXPECT_NE(f.err.find(", transcribed as is\ncli: " + transcription::missing_dependency_hint()), std::string::npos)
        << f.err;
}

TEST(CliTranscriptionReport, TextAndDocument) {
    nlohmann::ordered_json tx = {{"model", "small"},         {"language", "en"}, {"audio_seconds", 12.0},
                                 {"wall_seconds", 4.26},     {"transcript", ""}, {"reference", "the fox\n"},
                                 {"diff", "[-the-] [-fox-]"}};
    tx["score"] = {{"wer", 100.0},
                   {"mer", 100.0},
                   {"wil", 100.0},
                   {"wip", 0.0},
                   {"hits", 0},
                   {"substitutions", 0},
                   {"deletions", 2},
                   {"insertions", 0},
                   {"reference_words", 2},
                   {"hypothesis_words", 0},
                   {"cer", 100.0},
                   {"characters",
                    {{"hits", 0},
                     {"substitutions", 0},
                     {"deletions", 7},
                     {"insertions", 0},
                     {"reference_characters", 7},
                     {"hypothesis_characters", 0}}}};
    std::ostringstream text;
    cli::print_transcription(tx, text);
    EXPECT_EQ(text.str(),
              "transcription\n"
              "  model                : small (en)\n"
              "  decode time          : 4.3 s for 12.0 s of audio\n"
              "  WER                  : 100.00 % (0 hits, 0 sub, 2 del, 0 ins; 2 reference words)\n"
              "  CER                  : 100.00 % (0 sub, 7 del, 0 ins; 7 reference characters)\n"
              "\noriginal text\nthe fox\n"
              "\ndetected text\n(nothing recognised)\n"
              "\ndiff  {+heard, not in the original+} [-in the original, not heard-]\n[-the-] [-fox-]\n");
    cli::ReportIo io;
    io.input_path = "./take.wav";
    io.n_samples = 48000;
    io.n_channels = 2;
    io.sr = 16000;
    io.out_sr = 16000;
    const auto doc = cli::transcription_report(tx, io);
    std::ostringstream js;
    cli::print_json(doc, js);
    EXPECT_EQ(
        js.str().rfind("{\n  \"schema\": 1,\n  \"app_version\": \"2026.11.6\",\n  \"input\": {\n    \"path\": "
                       "\"take.wav\",\n    \"samples\": 48000,\n    \"channels\": 2,\n    \"sample_rate\": 16000,\n"
                       "    \"seconds\": 3.0\n  },\n  \"output\": null,\n  \"vantrel\": null,\n  \"mode\": null,\n",
                       0),
        0u)
        << js.str();
}

}  // namespace
}  // namespace kvr::cli_test
