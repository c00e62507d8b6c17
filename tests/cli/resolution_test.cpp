// Kit and mode labels (canonical and printing forms, families on each release channel, the three failure
// messages) and --param values (every message, coercion by kind, order and case rules).
#include "cli_test_support.h"

#include "plugins/eq_design.h"

namespace kvr::cli_test {
namespace {

const std::string DOT = "\xC2\xB7";

TEST(CliLabels, CanonicalAndPrintingForms) {
    struct Case {
        std::string typed, canonical, printed;
    };
    const std::vector<Case> cases = {
        {"Long Boom / Omni", "Long Boom " + DOT + " Omni", "Long Boom / Omni"},
        {"Long Boom|Omni", "Long Boom " + DOT + " Omni", "Long Boom / Omni"},
        {"Long Boom - Omni", "Long Boom " + DOT + " Omni", "Long Boom / Omni"},
        {"Long Boom/Omni", "Long Boom " + DOT + " Omni", "Long Boom / Omni"},
        {"  Long Boom  " + DOT + "  Omni ", "Long Boom " + DOT + " Omni", "Long Boom / Omni"},
        {"Long Boom-Omni", "Long Boom-Omni", "Long Boom-Omni"},
        {"3-Cardioid", "3-Cardioid", "3-Cardioid"},
        {"Long  Boom / Omni", "Long  Boom " + DOT + " Omni", "Long  Boom / Omni"},
        {"a//b", "a " + DOT + "  " + DOT + " b", "a /  / b"},
        {"a\xC2\xA0-\tb", "a " + DOT + " b", "a / b"},  // no-break space and tab are white space
        {" plain ", "plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(cli::normalize_mode(c.typed), c.canonical);
        EXPECT_EQ(cli::display_mode(c.typed), c.printed);
    }
    EXPECT_EQ(processors::beam_key("QM400 " + DOT + " Omni", std::string("QM400")), "Omni");
    EXPECT_EQ(processors::beam_key("QM400 " + DOT + " Omni", std::nullopt), "QM400 " + DOT + " Omni");
    EXPECT_EQ(processors::beam_key("Channel 1", std::string("")), "Channel 1");
}

TEST(CliLabels, PathsPrintInNormalForm) {
    EXPECT_EQ(cli::path_text("./a//b/./c/"), "a/b/c");
    EXPECT_EQ(cli::path_text("/x/../y"), "/x/../y");
    EXPECT_EQ(cli::path_text(""), ".");
    EXPECT_EQ(cli::path_text("//net/share"), "//net/share");
}

struct ResolveCase {
    const char* name;
    bool stable;
    std::string vantrel, mode;
    int channels, sr;
    std::string message;  // empty: resolves
};

TEST(CliResolution, FamiliesModesAndMessages) {
    const std::string kits_stable = ". Valid options:\n  Duo Vantrel (Test)\n  External\n  Slow Vantrel";
    const std::vector<ResolveCase> cases = {
        {"typed separators", true, " Duo Vantrel (Test) ", "Beam | Omni", 2, 48000, ""},
        {"lower case kit", true, "duo vantrel (test)", "Beam / Omni", 2, 48000,
         "cli: unknown --vantrel 'duo vantrel (test)'" + kits_stable},
        {"hidden kit on stable", true, "Hidden Vantrel", "Secret", 2, 48000,
         "cli: unknown --vantrel 'Hidden Vantrel'" + kits_stable},
        {"hidden kit on development", false, "Hidden Vantrel", "Secret", 2, 48000, ""},
        {"development lists hidden kits", false, "Nope", "x", 2, 48000,
         "cli: unknown --vantrel 'Nope'. Valid options:\n  Duo Vantrel (Test)\n  External\n  Hidden Vantrel\n  Slow Vantrel"},
        {"wrong channel count", true, "Duo Vantrel (Test)", "Nope", 3, 48000,
         "cli: vantrel 'Duo Vantrel (Test)' rejected the input file (3 channels at 48000 Hz) -- the kit needs a "
         "different channel count / sample rate (higher-rate input is downsampled; lower-rate is never upsampled)."},
        {"rate below every kit rate", true, "Slow Vantrel", "Mono", 2, 8000,
         "cli: vantrel 'Slow Vantrel' rejected the input file (2 channels at 8000 Hz) -- the kit needs a different "
         "channel count / sample rate (higher-rate input is downsampled; lower-rate is never upsampled)."},
        {"unknown mode lists rows in order", true, "Duo Vantrel (Test)", "Beam-Omni", 2, 48000,
         "cli: unknown --mode 'Beam-Omni' for vantrel 'Duo Vantrel (Test)'. Valid options:\n  Beam / Omni\n  Beam / Wide\n  3-Cardioid"},
        {"external channel", true, "External", "Channel 1", 2, 48000, ""},
        {"external channel out of range", true, "External", "Channel 2", 2, 48000,
         "cli: unknown --mode 'Channel 2' for vantrel 'External'. Valid options:\n  Channel 0\n  Channel 1"},
        {"quoted typed text", true, "it's", "x", 2, 48000, "cli: unknown --vantrel \"it's\"" + kits_stable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeKits kits;
        kits.stable_only = c.stable;
        if (c.message.empty()) {
            EXPECT_NO_THROW(cli::resolve_factory(kits, c.vantrel, c.mode, c.channels, c.sr));
        } else {
            try {
                cli::resolve_factory(kits, c.vantrel, c.mode, c.channels, c.sr);
                ADD_FAILURE() << "resolved";
            } catch (const cli::JobFailure& e) {
                EXPECT_EQ(std::string(e.what()), c.message);
            }
        }
    }
}

TEST(CliResolution, ExternalRowHasNoKitAndItsLabelAsBeam) {
    FakeKits kits;
    const auto r = cli::resolve_factory(kits, "External", "Channel 1", 2, 48000);
    EXPECT_EQ(r.hw_id, std::nullopt);
    EXPECT_EQ(r.beam, "Channel 1");
    const auto duo = cli::resolve_factory(kits, "Duo Vantrel (Test)", "Beam - Wide", 2, 48000);
    EXPECT_EQ(duo.hw_id, "Duo");
    EXPECT_EQ(duo.beam, "Beam " + DOT + " Wide");
}

struct ParamCase {
    const char* name;
    std::string beam;
    std::vector<std::string> args;
    std::string message;  // empty: accepted
};

TEST(CliParams, EveryMessage) {
    const std::string omni = "Beam " + DOT + " Omni";
    const std::string wide = "Beam " + DOT + " Wide";
    const std::string eq_tail =
        ". Expected ';'-separated items, 'gain:<dB>' (master gain) or '<type>:<Hz>[:<gain dB>[:<Q>]]', at most 10 "
        "stages; types: peaking, lowshelf, highshelf, lowpass, highpass, notch, bandpass. Example: \"Output "
        "EQ=gain:-2;peaking:1000:3:1.4;highpass:80::0.707\"";
    const std::vector<ParamCase> cases = {
        {"bare name", omni, {"AI"}, "cli: --param expects NAME=VALUE; got 'AI'"},
        {"blank name", omni, {"  =3"}, "cli: --param expects NAME=VALUE; got '  =3'"},
        {"malformed third before unknown first",
         omni,
         {"Nope=1", "AI=Small", "junk"},
         "cli: --param expects NAME=VALUE; got 'junk'"},
        {"unknown name",
         omni,
         {"Nope=1"},
         "cli: the selected mode exposes no parameter 'Nope'. Valid parameters:\n  AI\n  Gain\n  Count\n  Level\n  "
         "Output EQ\n  Calibration"},
        {"unknown name, no parameters",
         wide,
         {"AI=1"},
         "cli: the selected mode exposes no parameter 'AI'. Valid parameters:\n  (none)"},
        {"host blob",
         omni,
         {"calibration=anything"},
         "cli: param 'Calibration' is supplied by the host, not set with --param"},
        {"bad eq stage",
         omni,
         {"Output EQ=peaking:1000:3:1.4:9"},
         "cli: bad EQ 'peaking:1000:3:1.4:9' for param 'Output EQ': EQ stage 'peaking:1000:3:1.4:9': expected "
         "<type>:<Hz>[:<gain dB>[:<Q>]]" +
             eq_tail},
        {"eq frequency range",
         omni,
         {"output eq=peaking:5"},
         "cli: bad EQ 'peaking:5' for param 'Output EQ': EQ frequency 5 is outside 10 to 1e+06" + eq_tail},
        {"enum value",
         omni,
         {"AI=7"},
         "cli: bad value '7' for param 'AI'. Valid options:\n  Off (= 0)\n  Small (= 1)\n  Medium (= 2)\n  Large (= 3)"},
        {"float not a number", omni, {"Gain=abc"}, "cli: param 'Gain' expects a float; got 'abc'"},
        {"float nan", omni, {"Gain=nan"}, "cli: param 'Gain' value nan out of range [-12.0, 12.0]"},
        {"float range", omni, {"Gain=12.5"}, "cli: param 'Gain' value 12.5 out of range [-12.0, 12.0]"},
        {"float tiny prints exponent",
         omni,
         {"Gain=1e-5", "Gain=1e99"},
         "cli: param 'Gain' value 1e+99 out of range [-12.0, 12.0]"},
        {"int with fraction", omni, {"Count=1.5"}, "cli: param 'Count' expects a int; got '1.5'"},
        {"int range", omni, {"Count=11"}, "cli: param 'Count' value 11 out of range [0, 10]"},
        {"uint negative", omni, {"Level=-1"}, "cli: param 'Level' value -1 out of range [0, 100]"},
        {"int beyond 64 bits",
         omni,
         {"Count=123456789012345678901234"},
         "cli: param 'Count' value 123456789012345678901234 out of range [0, 10]"},
        {"accepted forms", omni, {" ai = small ", "Gain=-12", "Count=+10", "Level=0", "Output EQ=flat", "AI=2"}, ""},
        {"accepted number forms", omni, {"Gain=.5", "Gain=5.", "Gain=-.5E+1", "Gain=1e-0", "Count=007"}, ""},
        {"lone point", omni, {"Gain=."}, "cli: param 'Gain' expects a float; got '.'"},
        {"exponent without digits", omni, {"Gain=1e"}, "cli: param 'Gain' expects a float; got '1e'"},
        {"trailing letter", omni, {"Gain=1e5x"}, "cli: param 'Gain' expects a float; got '1e5x'"},
        {"sign alone", omni, {"Count=-"}, "cli: param 'Count' expects a int; got '-'"},
        {"signed infinity", omni, {"Gain=-Infinity"}, "cli: param 'Gain' value -inf out of range [-12.0, 12.0]"},
        // Very long values take time in proportion to their length and no stack.
        {"40000-digit float",
         omni,
         {"Gain=" + std::string(40000, '9')},
         "cli: param 'Gain' value inf out of range [-12.0, 12.0]"},
        {"40000-digit int",
         omni,
         {"Count=" + std::string(40000, '9')},
         "cli: param 'Count' value " + std::string(40000, '9') + " out of range [0, 10]"},
        {"40000-digit enum value",
         omni,
         {"AI=" + std::string(40000, '7')},
         "cli: bad value '" + std::string(40000, '7') +
             "' for param 'AI'. Valid options:\n  Off (= 0)\n  Small (= 1)\n  Medium (= 2)\n  Large (= 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeKits kits;
        try {
            cli::resolve_param_config(kits.config_iface_for_kit("Duo", c.beam), c.args);
            EXPECT_TRUE(c.message.empty()) << "accepted";
        } catch (const cli::JobFailure& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(CliParams, ConfigurationKeepsFirstPositionAndDeclaredNames) {
    FakeKits kits;
    const auto config = cli::resolve_param_config(
        kits.config_iface_for_kit("Duo", "Beam " + DOT + " Omni"),
        std::vector<std::string>{"gain=3", "ai=small", "GAIN=-2", "Count=4", "Output EQ=gain:-2"});
    ASSERT_TRUE(config);
    ASSERT_EQ(config->size(), 4u);
    EXPECT_EQ((*config)[0].first, "Gain");
    EXPECT_EQ(std::get<double>((*config)[0].second), -2.0);
    EXPECT_EQ((*config)[1].first, "AI");
    EXPECT_EQ(std::get<std::int64_t>((*config)[1].second), 1);
    EXPECT_EQ(std::get<std::int64_t>((*config)[2].second), 4);
    const auto& eq = std::get<eq_design::Eq>((*config)[3].second);
    EXPECT_EQ(eq.master_db, -2.0);
    EXPECT_EQ(eq.n_active, 0);
    EXPECT_EQ(cli::config_map_form(config), "{'Gain': -2.0, 'AI': 1, 'Count': 4, 'Output EQ': Eq('gain:-2')}");
    EXPECT_EQ(cli::config_map_form(std::nullopt), "{}");
}

TEST(CliParams, ValueKeepsFurtherEqualsSigns) {
    FakeKits kits;
    try {
        cli::resolve_param_config(kits.config_iface_for_kit("Duo", "Beam " + DOT + " Omni"),
                                  std::vector<std::string>{"Gain=a=b"});
        ADD_FAILURE();
    } catch (const cli::JobFailure& e) {
        EXPECT_EQ(std::string(e.what()), "cli: param 'Gain' expects a float; got 'a=b'");
    }
}

TEST(CliParams, NoParamsLooksUpNothing) {
    // Without --param no interface is needed: a kit the catalogue does not know (no interface) is no error.
    FakeKits kits;
    EXPECT_EQ(cli::resolve_param_config(kits.config_iface_for_kit("Unknown", "x"), std::nullopt), std::nullopt);
    EXPECT_EQ(cli::resolve_param_config(kits.config_iface_for_kit(std::nullopt, "x"), std::vector<std::string>{}),
              std::nullopt);
}

TEST(CliParams, EnumLabelsBeatNumbers) {
    ParamDesc p = enum_param("Mix", {{"2", 5}, {"Two", 2}});
    EXPECT_EQ(std::get<std::int64_t>(cli::coerce_param_value(p, "2")), 5);
    EXPECT_EQ(std::get<std::int64_t>(cli::coerce_param_value(p, "two")), 2);
    ParamDesc bounded = number_param("Trim", "float", 0.1f, 30.0, 1.0);
    try {
        cli::coerce_param_value(bounded, "0.05");
        ADD_FAILURE();
    } catch (const cli::JobFailure& e) {
        EXPECT_EQ(std::string(e.what()), "cli: param 'Trim' value 0.05 out of range [0.10000000149011612, 30.0]");
    }
}

}  // namespace
}  // namespace kvr::cli_test
