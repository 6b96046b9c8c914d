/*
 * Tests parseRenderOptions, which turns the command-line arguments into RenderOptions or throws
 * std::invalid_argument with a one-line message. The tests cover the defaults when only INPUT and
 * OUTPUT are given, the four spellings of a value option, parameter lookup by symbol, raw values
 * kept in command-line order, the help and list actions that need no paths, presets, "--", the
 * error message for each kind of bad argument, and the accepted edges of each numeric range.
 */
#include "tools/RenderOptions.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace mirrafex {
namespace {

using Args = std::vector<std::string>;

// Indices from the parameter table: mid_effect is 31, mid_volume 32, mid_filter_cutoff 39,
// side_l_reverb_decay 20.
constexpr int kMidEffect = 31;
constexpr int kMidVolume = 32;
constexpr int kMidFilterCutoff = 39;
constexpr int kSideLReverbDecay = 20;

// Returns the invalid_argument message, or a text that matches no expected error when parsing
// succeeds; any other exception escapes and fails the test.
std::string usageErrorOf(const Args& args)
{
    try {
        parseRenderOptions(args);
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "(no error)";
}

// Without options the output format follows the ".wav" extension, the block size is 512 and no
// seed is set.
TEST(RenderOptions, DefaultsWithOnlyThePaths)
{
    const RenderOptions options = parseRenderOptions({"in.aiff", "out.wav"});
    EXPECT_EQ(options.action, RenderOptions::Action::Render);
    EXPECT_EQ(options.inputPath, "in.aiff");
    EXPECT_EQ(options.outputPath, "out.wav");
    EXPECT_EQ(options.outputFormat, OutputFormat::Wav32Float);
    EXPECT_EQ(options.blockSize, 512);
    EXPECT_EQ(options.tailSeconds, 0.0);
    EXPECT_FALSE(options.compensate);
    EXPECT_FALSE(options.seed.has_value());
    EXPECT_FALSE(options.quiet);
    EXPECT_TRUE(options.parameters.empty());
    EXPECT_TRUE(options.automation.empty());
}

TEST(RenderOptions, EverySpellingOfAValueOptionReadsTheSame)
{
    // Short separate, short attached, long separate and long with "=" must all yield block size
    // 64.
    for (const Args& spelling : {Args {"-b", "64"}, Args {"-b64"}, Args {"--block", "64"}, Args {"--block=64"}}) {
        Args args = spelling;
        args.insert(args.end(), {"in.wav", "out.wav"});
        EXPECT_EQ(parseRenderOptions(args).blockSize, 64) << spelling.front();
    }
}

// The seed accepts the full 32-bit maximum, the block size its 65536 ceiling, and the ".FLAC"
// extension is matched regardless of case and selects 24-bit FLAC. Parameters keep their order,
// and "-a" splits the time from the assignment at the colon.
TEST(RenderOptions, ReadsEveryOption)
{
    const RenderOptions options
        = parseRenderOptions({"-s", "mid_effect=4", "--set=side_l_reverb_decay=3.5", "-a", "1.5:mid_filter_cutoff=200",
            "--tail", "2.25", "-c", "--seed", "4294967295", "-q", "-b", "65536", "in.wav", "out.FLAC"});
    ASSERT_EQ(options.parameters.size(), 2u);
    EXPECT_EQ(options.parameters[0].index, kMidEffect);
    EXPECT_EQ(options.parameters[0].value, 4.0f);
    EXPECT_EQ(options.parameters[1].index, kSideLReverbDecay);
    EXPECT_EQ(options.parameters[1].value, 3.5f);
    ASSERT_EQ(options.automation.size(), 1u);
    EXPECT_EQ(options.automation[0].seconds, 1.5);
    EXPECT_EQ(options.automation[0].change.index, kMidFilterCutoff);
    EXPECT_EQ(options.automation[0].change.value, 200.0f);
    EXPECT_EQ(options.tailSeconds, 2.25);
    EXPECT_TRUE(options.compensate);
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_TRUE(options.quiet);
    EXPECT_EQ(options.blockSize, 65536);
    EXPECT_EQ(options.outputFormat, OutputFormat::Flac24);
}

TEST(RenderOptions, ValuesStayRawAndInCommandLineOrder)
{
    // Out of range, fractional and signed values go to the engine unchanged, as a host stores them.
    const RenderOptions options = parseRenderOptions(
        {"-s", "mid_volume=100", "-s", "mid_effect=2.4", "-s", "mid_volume=+7", "-s", "mid_effect=-1e1", "a", "b.wav"});
    // A repeated symbol gives separate entries rather than one merged value, and "+7" and "-1e1"
    // parse as 7 and -10.
    ASSERT_EQ(options.parameters.size(), 4u);
    EXPECT_EQ(options.parameters[0].index, kMidVolume);
    EXPECT_EQ(options.parameters[0].value, 100.0f);
    EXPECT_EQ(options.parameters[1].value, 2.4f);
    EXPECT_EQ(options.parameters[2].index, kMidVolume);
    EXPECT_EQ(options.parameters[2].value, 7.0f);
    EXPECT_EQ(options.parameters[3].value, -10.0f);
}

// A help flag wins even when a path is also present.
TEST(RenderOptions, HelpAndListNeedNoPaths)
{
    EXPECT_EQ(parseRenderOptions({"-h"}).action, RenderOptions::Action::Help);
    EXPECT_EQ(parseRenderOptions({"in.wav", "--help"}).action, RenderOptions::Action::Help);
    EXPECT_EQ(parseRenderOptions({"--list-params"}).action, RenderOptions::Action::ListParameters);
    EXPECT_EQ(parseRenderOptions({"--list-presets"}).action, RenderOptions::Action::ListPresets);
}

// The last --preset wins ("Init" then "Octave Sides"), a preset adds nothing to parameters, and no
// preset leaves the name empty.
TEST(RenderOptions, APresetIsNamedOnceAndLeavesTheSetValuesAlone)
{
    for (const Args& spelling : {Args {"-p", "Octave Sides"}, Args {"-pOctave Sides"}, Args {"--preset=Octave Sides"},
             Args {"--preset", "Init", "--preset", "Octave Sides"}}) {
        Args args = spelling;
        args.insert(args.end(), {"-s", "mid_effect=4", "in.wav", "out.wav"});
        const RenderOptions options = parseRenderOptions(args);
        EXPECT_EQ(options.preset, "Octave Sides") << spelling.front();
        ASSERT_EQ(options.parameters.size(), 1u);
        EXPECT_EQ(options.parameters[0].index, kMidEffect);
    }
    EXPECT_EQ(parseRenderOptions({"in.wav", "out.wav"}).preset, "");
}

// After "--", arguments starting with "-" are taken as paths.
TEST(RenderOptions, DoubleDashEndsTheOptions)
{
    const RenderOptions options = parseRenderOptions({"-q", "--", "-in.wav", "-out.wav"});
    EXPECT_EQ(options.inputPath, "-in.wav");
    EXPECT_EQ(options.outputPath, "-out.wav");
}

// Each message only has to contain the expected text and must stay on one line. Short flags can't
// be combined ("-qc"), symbols are case-sensitive, and "nan", "inf", hex, decimal commas and empty
// values are rejected, while 1e39 parses but exceeds float range. The seed must fit in 32 bits,
// and OUTPUT needs a known extension, so a bare "wav" fails.
TEST(RenderOptions, UsageErrorsNameTheOffendingArgument)
{
    struct Case {
        Args args;
        const char* expected;
    };
    const Case cases[] = {
        {{"--bogus", "a", "b.wav"}, "unknown option '--bogus'"},
        {{"-x", "a", "b.wav"}, "unknown option '-x'"},
        {{"-qc", "a", "b.wav"}, "unknown option '-qc'"},
        {{"--quiet=1", "a", "b.wav"}, "'--quiet' takes no value"},
        {{"a", "b.wav", "-s"}, "'-s' needs a value"},
        {{"-s", "nosuch=1", "a", "b.wav"}, "unknown parameter 'nosuch'"},
        {{"-s", "Mid_Effect=1", "a", "b.wav"}, "unknown parameter 'Mid_Effect'"},
        {{"-s", "mid_effect", "a", "b.wav"}, "-s 'mid_effect': expected SYMBOL=VALUE"},
        {{"-s", "mid_volume=1,5", "a", "b.wav"}, "'1,5' is not a number"},
        {{"-s", "mid_volume=", "a", "b.wav"}, "'' is not a number"},
        {{"-s", "mid_volume=nan", "a", "b.wav"}, "'nan' is not a number"},
        {{"-s", "mid_volume=inf", "a", "b.wav"}, "'inf' is not a number"},
        {{"-s", "mid_volume=0x10", "a", "b.wav"}, "'0x10' is not a number"},
        {{"-s", "mid_volume=1e39", "a", "b.wav"}, "'1e39' is out of range"},
        {{"-a", "mid_effect=1", "a", "b.wav"}, "expected SECONDS:SYMBOL=VALUE"},
        {{"-a", "soon:mid_effect=1", "a", "b.wav"}, "'soon' is not a number"},
        {{"-a", "-1:mid_effect=1", "a", "b.wav"}, "must not be negative"},
        {{"-a", "1:nosuch=1", "a", "b.wav"}, "unknown parameter 'nosuch'"},
        {{"-b", "0", "a", "b.wav"}, "-b '0': the block size must be 1..65536"},
        {{"--block=65537", "a", "b.wav"}, "--block '65537': the block size must be 1..65536"},
        {{"-b", "12.5", "a", "b.wav"}, "-b '12.5': not a whole number"},
        {{"-t", "-0.5", "a", "b.wav"}, "-t '-0.5': the tail must be"},
        {{"-t", "1s", "a", "b.wav"}, "-t '1s': not a number"},
        {{"--seed", "-1", "a", "b.wav"}, "--seed '-1'"},
        {{"--seed", "4294967296", "a", "b.wav"}, "--seed '4294967296'"},
        {{}, "missing INPUT and OUTPUT"},
        {{"-q", "a.wav"}, "missing OUTPUT"},
        {{"a.wav", "b.wav", "c.wav"}, "unexpected argument 'c.wav'"},
        {{"a.wav", "b.wav", "-p"}, "'-p' needs a value"},
        {{"--preset=", "a.wav", "b.wav"}, "--preset '': the preset needs a name or a file"},
        {{"a.wav", "b.mp3"}, "OUTPUT 'b.mp3': unsupported file type"},
        {{"a.wav", "wav"}, "OUTPUT 'wav': unsupported file type"},
    };
    for (const Case& c : cases) {
        const std::string message = usageErrorOf(c.args);
        EXPECT_NE(message.find(c.expected), std::string::npos) << "got: " << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// The lowest accepted values: block size 1, seed 0, tail 0 and an automation time of 0.
TEST(RenderOptions, AcceptsTheEdgesOfEveryRange)
{
    EXPECT_EQ(parseRenderOptions({"-b", "1", "a", "b.wav"}).blockSize, 1);
    EXPECT_EQ(parseRenderOptions({"--seed", "0", "a", "b.wav"}).seed, 0u);
    EXPECT_EQ(parseRenderOptions({"-t", "0", "a", "b.wav"}).tailSeconds, 0.0);
    EXPECT_EQ(parseRenderOptions({"-a", "0:mid_on=0", "a", "b.wav"}).automation.at(0).seconds, 0.0);
}

} // namespace
} // namespace mirrafex
