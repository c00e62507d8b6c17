// The command line: the parser's own errors, the order in which option combinations are checked, help, and
// that usage errors end with status 2 before any job runs.
#include "cli_test_support.h"

namespace kvr::cli_test {
namespace {

const std::string USAGE_HEAD = "usage: KelvarinthVantrelInterfaceCli [-h]";
const std::string ERR = "KelvarinthVantrelInterfaceCli: error: ";

struct UsageCase {
    const char* name;
    std::vector<std::string> argv;
    std::string message;  // after "<prog>: error: "
};

TEST(CliCommandLine, UsageErrorsComeInTheDocumentedOrder) {
    ScratchDir dir;
    const std::string missing_ref = dir.file("missing.txt");
    const std::vector<UsageCase> cases = {
        {"no arguments", {}, "the following arguments are required: --input, --output, --vantrel, --mode"},
        {"profile alone", {"--profile"}, "the following arguments are required: --input, --vantrel, --mode"},
        {"transcribe with kit but no mode",
         {"--transcribe", "--vantrel", "X", "--input", "a.wav"},
         "the following arguments are required: --mode"},
        {"json first",
         {"--json", "--model", "small"},
         "--json is only valid together with --dump-kvp, --profile or --transcribe"},
        {"model without transcribe",
         {"--model", "small", "--input", "a"},
         "--model is only valid together with --transcribe"},
        {"reference before language",
         {"--language", "fr", "--reference", "x"},
         "--reference is only valid together with --transcribe"},
        {"empty value still counts",
         {"--reference-file="},
         "--reference-file is only valid together with --transcribe"},
        {"reference file before missing input",
         {"--transcribe", "--reference-file", missing_ref},
         "cannot read --reference-file: [Errno 2] No such file or directory: '" + missing_ref + "'"},
        {"unknown language",
         {"--transcribe", "--language", "xx", "--input", "a.wav"},
         "unknown --language 'xx'; Whisper's codes: "},
        {"file transcription needs input", {"--transcribe"}, "the following arguments are required: --input"},
        {"file transcription with output",
         {"--transcribe", "--input", "a.wav", "--output", "b.wav"},
         "--output, --profile, --param and --plugin need --vantrel and --mode: without them there is nothing to process"},
        {"file transcription with plugin",
         {"--transcribe", "--input", "a.wav", "--plugin", "p.kvp"},
         "--output, --profile, --param and --plugin need --vantrel and --mode: without them there is nothing to process"},
        {"exclusive references",
         {"--reference", "a", "--reference-file", "b.txt"},
         "argument --reference-file: not allowed with argument --reference"},
        {"ambiguous prefix", {"--mod", "X"}, "ambiguous option: --mod could match --mode, --model"},
        {"missing value", {"--input"}, "argument --input: expected one argument"},
        {"value looking like an option", {"--input", "--output", "x"}, "argument --input: expected one argument"},
        {"unknown option", {"--bogus", "--other=1", "word"}, "unrecognized arguments: --bogus --other=1 word"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run_cli(c.argv);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err.rfind(USAGE_HEAD, 0), 0u) << o.err;
        const auto at = o.err.find(ERR);
        ASSERT_NE(at, std::string::npos) << o.err;
        EXPECT_EQ(o.err.substr(at + ERR.size(), c.message.size()), c.message);
        EXPECT_EQ(o.err.back(), '\n');
    }
}

// An undecodable reference file is refused with Python's decode message: the first bad byte, its position and
// the reason.
TEST(CliCommandLine, UndecodableReferenceFileNamesTheFirstBadByte) {
    ScratchDir dir;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ok\xE2\x82", "byte 0xe2 in position 2: unexpected end of data"},
        {"\xC3\xA9t\xC3\xA9\xE2\x82x", "byte 0xe2 in position 5: invalid continuation byte"},
        {"ab\xED\xA0\x80", "byte 0xed in position 2: invalid continuation byte"},
        {"\xFF", "byte 0xff in position 0: invalid start byte"},
        {"line\r\n\xC0\xAF", "byte 0xc0 in position 6: invalid start byte"},
    };
    for (const auto& [bytes, reason] : cases) {
        SCOPED_TRACE(reason);
        const std::string ref = dir.file("ref.txt");
        std::ofstream(ref, std::ios::binary) << bytes;
        const Outcome o = run_cli({"--transcribe", "--reference-file", ref});
        EXPECT_EQ(o.status, 2);
        const std::string want = ERR + "cannot read --reference-file: 'utf-8' codec can't decode " + reason + "\n";
        ASSERT_GE(o.err.size(), want.size()) << o.err;
        EXPECT_EQ(o.err.substr(o.err.size() - want.size()), want);
    }
}

TEST(CliCommandLine, UnknownLanguageListsEveryCodeSorted) {
    const Outcome o = run_cli({"--transcribe", "--language", "xx", "--input", "a.wav"});
    ASSERT_EQ(o.status, 2);
    EXPECT_NE(
        o.err.find("Whisper's codes: af, am, ar, as, az, ba, be, bg, bn, bo, br, bs, ca, cs, cy, da, de, el, en, es"),
        std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find(", yo, yue, zh\n"), std::string::npos) << o.err;
}

TEST(CliCommandLine, HelpPrintsTheSynopsisAndEveryOption) {
    const Outcome o = run_cli({"--plugin", "x", "-h", "--bogus"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out.rfind(USAGE_HEAD, 0), 0u);
    for (const char* needle : {"[--reference TEXT | --reference-file PATH]", "\noptions:\n", "-h, --help",
                               "--param NAME=VALUE", "Headless batch-process one .wav/.flac file"}) {
        EXPECT_NE(o.out.find(needle), std::string::npos) << needle;
    }
}

TEST(CliCommandLine, PrefixesValuesAndRepeatsParse) {
    const auto r =
        cli::parse_args({"--inp", "a.wav", "--mode=X", "--output", "-", "--param", "A=1", "--param=B=2", "--plugin",
                         "p1", "--plugin", "p2", "--vantrel", "-5", "--mode", "Y", "--model", "m"});
    const auto& o = r.options;
    EXPECT_EQ(o.input, "a.wav");
    EXPECT_EQ(o.output, "-");
    EXPECT_EQ(o.vantrel, "-5");
    EXPECT_EQ(o.mode, "Y");  // a repeated single-valued option keeps its last value; --mode is never --model
    EXPECT_EQ(o.model, "m");
    EXPECT_EQ(o.param, (std::vector<std::string>{"A=1", "B=2"}));
    EXPECT_EQ(o.plugin, (std::vector<std::string>{"p1", "p2"}));
    const auto spaced = cli::parse_args({"--vantrel", "-a b", "--inp=x y"});
    EXPECT_EQ(spaced.options.vantrel, "-a b");
    EXPECT_EQ(spaced.options.input, "x y");
}

TEST(CliCommandLine, NegativeNumbersAreValuesOtherHyphenWordsOptions) {
    // A word that looks like a negative number is taken as the option's value; anything else that starts with
    // a hyphen is read as an option, so the option is left without its value.
    const std::string many_digits = "-" + std::string(60000, '1');
    const std::vector<std::pair<std::string, bool>> cases = {
        {"-5", true},
        {"-0.25", true},
        {"-.5", true},
        {many_digits, true},
        {"-" + std::string(60000, '1') + ".5", true},
        {"-5.", false},
        {"-.", false},
        {"-1e5", false},
        {"-5x", false},
        {"--5", false},
    };
    for (const auto& [word, is_value] : cases) {
        SCOPED_TRACE(word.substr(0, 12));
        if (is_value) {
            EXPECT_EQ(cli::parse_args({"--vantrel", word}).options.vantrel, word);
        } else {
            EXPECT_THROW(cli::parse_args({"--vantrel", word}), cli::UsageError);
        }
    }
    // As a word of its own, a 60000-digit negative number is an unrecognized argument.
    try {
        cli::parse_args({many_digits});
        ADD_FAILURE() << "accepted";
    } catch (const cli::UsageError& e) {
        EXPECT_EQ(std::string(e.what()), "unrecognized arguments: " + many_digits);
    }
}

TEST(CliCommandLine, DumpIgnoresEveryOtherOption) {
    ScratchDir dir;
    const std::string path = dir.file("nothing.kvp2");
    const Outcome o = run_cli({"--reference", "x", "--json", "--dump-kvp", path, "--mode", "Z"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind("cli: --dump-kvp " + path + ": ", 0), 0u) << o.err;
}

TEST(CliCommandLine, UsageIsWrappedToTheWidth) {
    // Lines break only between options: a line is within the width unless it holds a single option.
    const std::string narrow = cli::format_usage(70);
    std::istringstream lines(narrow);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        const bool single = line.find("] [") == std::string::npos;
        EXPECT_TRUE(line.size() <= 70 || single) << line;
    }
    EXPECT_GT(count, 1);
    const std::string wide = cli::format_usage(400);
    EXPECT_EQ(wide.find('\n'), wide.size() - 1);
}

}  // namespace
}  // namespace kvr::cli_test
