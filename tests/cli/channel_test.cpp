// The release channel: the environment first, else update_channel in section General of the settings INI,
// read by the tolerant reader; every fault of the file means stable. And what the channel gates.
#include "cli_test_support.h"

namespace kvr::cli_test {
namespace {

struct ChannelCase {
    const char* name;
    std::optional<std::string> env;
    std::optional<std::string> ini;  // none: no settings file
    bool dev;
};

TEST(CliReleaseChannel, EnvironmentThenSettingsFile) {
    const std::vector<ChannelCase> cases = {
        {"env development wins over the file", "development", "[General]\nupdate_channel=stable\n", true},
        {"env in other case is stable; file not read", "Development", "[General]\nupdate_channel=development\n", false},
        {"env beta", "beta", "[General]\nupdate_channel=development\n", false},
        {"blank env counts as unset", "  ", "[General]\nupdate_channel=development\n", true},
        {"no file", std::nullopt, std::nullopt, false},
        {"no General section", std::nullopt, "[Other]\nupdate_channel=development\n", false},
        {"no key", std::nullopt, "[General]\nauto_normalize=true\n", false},
        {"blanks around the equals sign", std::nullopt, "[General]\nupdate_channel = development\n", true},
        {"colon separator and key case", std::nullopt, "; comment\n[General]\nUpdate_Channel: development\n", true},
        {"section name case matters", std::nullopt, "[general]\nupdate_channel=development\n", false},
        {"key line before any section", std::nullopt, "update_channel=development\n[General]\n", false},
        {"line without separator", std::nullopt, "[General]\nupdate_channel=development\nbroken\n", false},
        {"invalid UTF-8", std::nullopt, "[General]\nupdate_channel=development\nx=\xff\n", false},
        {"byte-order mark", std::nullopt, "\xEF\xBB\xBF[General]\nupdate_channel=development\n", false},
        {"later value wins", std::nullopt, "[General]\nupdate_channel=stable\n[General]\nupdate_channel=development\n",
         true},
        {"continuation line", std::nullopt, "[General]\nupdate_channel=development\n  more\n", false},
        {"CRLF lines", std::nullopt, "[General]\r\nupdate_channel=development\r\n", true},
        {"percent is literal", std::nullopt, "[General]\nupdate_channel=%development\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const fs::path settings = dir.path() / "settings.ini";
        if (c.ini) std::ofstream(settings, std::ios::binary) << *c.ini;
        EXPECT_EQ(cli::dev_channel_from(c.env, settings), c.dev);
    }
}

TEST(CliReleaseChannel, ApplyGatesTheRegistry) {
    ::setenv("KVR_UPDATE_CHANNEL", "development", 1);
    FakeKits dev;
    cli::apply_channel(dev);
    EXPECT_FALSE(dev.stable_only);
    EXPECT_EQ(dev.ziz_registrations, 1);
    ::setenv("KVR_UPDATE_CHANNEL", "stable", 1);
    FakeKits stable;
    stable.stable_only = false;
    cli::apply_channel(stable);
    EXPECT_TRUE(stable.stable_only);
    EXPECT_EQ(stable.ziz_registrations, 0);
    ::unsetenv("KVR_UPDATE_CHANNEL");
}

TEST(CliPlugins, MissingPluginEndsTheRunBeforeTheInputIsLookedAt) {
    ScratchDir dir;
    const std::string missing = dir.file("nope.kvp2");
    const Outcome o = run_cli({"--input", dir.file("missing.wav"), "--output", dir.file("o.wav"), "--vantrel", "X",
                               "--mode", "Y", "--plugin", missing});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.rfind("cli: --plugin " + missing + ": ", 0), 0u) << o.err;
    EXPECT_EQ(o.out, "");
}

}  // namespace
}  // namespace kvr::cli_test
