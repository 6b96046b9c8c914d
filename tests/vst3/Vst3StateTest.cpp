// The state chunk hosts store in projects: the exact bytes of a fresh instance, the reading
// rules (sections, order, end mark, unknown keys, integer parsing), piecewise streams, locales,
// and input that is empty, cut short or garbage.
#include "tests/vst3/ExpectedParameters.hpp"
#include "tests/vst3/ScopedProcessLocale.hpp"
#include "tests/vst3/Vst3Plugin.hpp"
#include "tests/vst3/Vst3TestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <random>

namespace mirrafex::vst3test {
namespace {

// Every kind other than Continuous is written as a whole number.
bool isWholeNumberKind(ValueKind kind)
{
    return kind != ValueKind::Continuous;
}

// Whole-number kinds are rounded to the nearest integer, so 2.6 gives "3". Continuous values pass
// through float and chunkNumber, so 0.3 becomes "0.300000011921".
std::string valueText(const ExpectedParameter& p, double value)
{
    if (isWholeNumberKind(p.kind))
        return std::to_string(static_cast<int>(std::round(value)));
    return chunkNumber(static_cast<float>(value));
}

// A chunk with the given parameter values (one per parameter, in index order) and states.
std::vector<uint8_t> chunkWith(
    const std::vector<std::string>& values, const std::string& presetName, const std::string& uiScale)
{
    // values must have at least one entry per parameter; it is indexed by table position, not by
    // symbol.
    std::vector<std::string> tokens
        = {kStateBegin, "preset_name", presetName, "ui_scale", uiScale, kStateEnd, kParametersBegin};
    const auto& params = expectedParameters();
    for (size_t i = 0; i < params.size(); ++i) {
        tokens.push_back(params[i].symbol);
        tokens.push_back(values[i]);
    }
    tokens.push_back(kParametersEnd);
    return makeChunk(tokens);
}

// Default values with preset "Init" and scale "1", the bytes a fresh instance is expected to save.
std::vector<uint8_t> freshChunk()
{
    std::vector<std::string> values;
    for (const ExpectedParameter& p : expectedParameters())
        values.push_back(valueText(p, p.def));
    return chunkWith(values, "Init", "1");
}

// Every parameter away from its default (continuous ones at 37 % of their range, whole-number
// ones at their maximum), so a value that was not applied shows.
std::vector<uint8_t> editedChunk()
{
    std::vector<std::string> values;
    for (const ExpectedParameter& p : expectedParameters()) {
        // Whole-number parameters take max unless the default already is max, and then take min.
        // For example, with def 1 and range 0–1 the value is 0. A continuous range of -12 to 12
        // gives -12 + 0.37 × 24 = -3.12.
        const double value
            = isWholeNumberKind(p.kind) ? (p.def == p.max ? p.min : p.max) : p.min + 0.37 * (p.max - p.min);
        values.push_back(valueText(p, value));
    }
    return chunkWith(values, "Warm Room", "1.25");
}

// Each test gets its own instance from the process-wide module; the assertions in SetUp stop the
// test before any call through a null interface.
class Vst3State : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testModule().loaded()) << testModule().error();
        ASSERT_TRUE(plugin.valid());
    }
    std::map<std::string, std::string> savedValues() const { return chunkValues(plugin.saveState()); }

    Vst3Plugin plugin {testModule().factory()};
};

// Both a comparison with freshChunk and literal checks, so a wrong parameter table cannot make
// both sides agree.
TEST_F(Vst3State, FreshInstanceWritesTheExactChunk)
{
    const std::vector<uint8_t> saved = plugin.saveState();
    const std::vector<uint8_t> expected = freshChunk();
    EXPECT_EQ(saved, expected);

    // The literal start and end, independent of the parameter table.
    static const char kStart[] = "__dpf_state_begin__\0preset_name\0Init\0ui_scale\0"
                                 "1\0"
                                 "__dpf_state_end__\0__dpf_parameters_begin__\0link_lr\0"
                                 "1\0"
                                 "link_ml\0"
                                 "0\0";
    static const char kEnd[] = "auto_gain\0"
                               "1\0__dpf_parameters_end__\0\xFE"; // and the closing zero
    // start drops the terminator the literal adds, while end keeps it through sizeof, so the chunk
    // must end with 0xFE and then a zero.
    const std::string start(kStart, sizeof(kStart) - 1);
    const std::string end(kEnd, sizeof(kEnd));
    // Checked first so the iterator arithmetic below stays inside saved.
    ASSERT_GE(saved.size(), start.size() + end.size());
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + static_cast<long>(start.size())), start);
    EXPECT_EQ(std::string(saved.end() - static_cast<long>(end.size()), saved.end()), end);
}

TEST_F(Vst3State, EditedChunkRoundTripsThroughSmallPieces)
{
    const std::vector<uint8_t> edited = editedChunk();
    // Loading reads in pieces of 7 and the second save writes in pieces of 5; neither piece size
    // may change the bytes.
    const auto results = plugin.loadState(edited, 7);
    EXPECT_EQ(results.first, V3_OK);
    EXPECT_EQ(results.second, V3_OK);
    EXPECT_EQ(plugin.saveState(), edited);
    EXPECT_EQ(plugin.saveState(5), edited) << "a host that takes few bytes per write gets the same chunk";
}

// endMark is passed to makeChunk, succeeds is checked against both results, and only the keys
// listed in valuesAfter are compared.
struct ReadCase {
    const char* what;
    std::vector<std::string> tokens;
    bool endMark;
    bool succeeds;
    std::map<std::string, std::string> valuesAfter; // compared with the chunk saved afterwards
};

TEST_F(Vst3State, ReadingRules)
{
    // Each case starts from an instance with a non-default state and parameter.
    const std::vector<uint8_t> start = makeChunk(
        {kStateBegin, "preset_name", "Warm", kStateEnd, kParametersBegin, "mid_volume", "-3.5", kParametersEnd});
    // The last case expects side_l_effect back at "0": unlike the parameters-first case, nothing
    // after the failing marker is applied.
    const ReadCase cases[] = {
        {"only parameters", {kParametersBegin, "side_l_effect", "4", kParametersEnd}, true, true,
            {{"side_l_effect", "4"}, {"preset_name", "Warm"}, {"mid_volume", "-3.5"}}},
        {"only states", {kStateBegin, "ui_scale", "1.5", kStateEnd}, true, true,
            {{"ui_scale", "1.5"}, {"preset_name", "Warm"}, {"mid_volume", "-3.5"}}},
        {"parameters before states fail at the state marker, after applying the parameters",
            {kParametersBegin, "side_l_effect", "5", kParametersEnd, kStateBegin, "preset_name", "Late", kStateEnd},
            true, false, {{"side_l_effect", "5"}, {"preset_name", "Warm"}}},
        {"no end mark fails after applying everything",
            {kStateBegin, "preset_name", "Cold", kStateEnd, kParametersBegin, "side_l_effect", "6", kParametersEnd},
            false, false, {{"side_l_effect", "6"}, {"preset_name", "Cold"}}},
        {"unknown state keys, empty keys and unknown symbols are skipped",
            {kStateBegin, "bogus", "x", "", "y", "preset_name", "Known", kStateEnd, kParametersBegin, "no_such_param",
                "3", "side_l_effect", "2", kParametersEnd},
            true, true, {{"side_l_effect", "2"}, {"preset_name", "Known"}}},
        {"integers take the leading integer part",
            {kParametersBegin, "side_l_effect", "2.9", "side_l_pitch", "-7.9", "side_l_on", "0.9", kParametersEnd},
            true, true, {{"side_l_effect", "2"}, {"side_l_pitch", "-7"}, {"side_l_on", "0"}}},
        {"a program entry is allowed first", {"__dpf_program__", "0", kStateBegin, "preset_name", "P", kStateEnd}, true,
            true, {{"preset_name", "P"}}},
        {"a program entry inside a section fails", {kStateBegin, "__dpf_program__", "0", kStateEnd}, true, false,
            {{"preset_name", "Warm"}}},
        {"a section end without its beginning fails",
            {kStateEnd, kParametersBegin, "side_l_effect", "1", kParametersEnd}, true, false, {{"side_l_effect", "0"}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new instance per case keeps one case's loaded values from leaking into the next.
        Vst3Plugin instance(testModule().factory());
        ASSERT_EQ(instance.loadState(start).first, V3_OK);
        const auto results = instance.loadState(makeChunk(c.tokens, c.endMark));
        EXPECT_EQ(results.first == V3_OK, c.succeeds);
        EXPECT_EQ(results.second == V3_OK, c.succeeds) << "the controller reads the same chunk";
        // at() throws for a key missing from the saved chunk, which fails the test.
        const auto saved = chunkValues(instance.saveState());
        for (const auto& [key, value] : c.valuesAfter)
            EXPECT_EQ(saved.at(key), value) << key;
    }
}

TEST_F(Vst3State, ControllerShowsTheLoadedValues)
{
    plugin.loadState(makeChunk({kParametersBegin, "side_l_effect", "4", "mid_reverb_pre_delay", "20.5",
        "side_r_filter_cutoff", "10010", kParametersEnd}));
    // These ids assume side_l_effect, mid_reverb_pre_delay and side_r_filter_cutoff sit at table
    // indexes 4, 48 and 66. The tolerance grows with the value because plain values come back
    // through a normalized double.
    EXPECT_EQ(plugin.plainValue(kFirstPluginParameterId + 4), 4.0);
    EXPECT_NEAR(plugin.plainValue(kFirstPluginParameterId + 48), 20.5, 1e-4);
    EXPECT_NEAR(plugin.plainValue(kFirstPluginParameterId + 66), 10010.0, 1e-2);
}

TEST_F(Vst3State, ChunkSavedUnderCLocaleLoadsUnderDecimalComma)
{
    std::vector<uint8_t> saved;
    {
        // Scoped so the writer is destroyed before the locale changes.
        Vst3Plugin writer(testModule().factory());
        writer.loadState(
            makeChunk({kParametersBegin, "mid_reverb_decay", "0.3", "mid_reverb_pre_delay", "20.5", kParametersEnd}));
        saved = writer.saveState();
    }
    ASSERT_EQ(chunkValues(saved).at("mid_reverb_decay"), "0.300000011921");

    // Locale names are tried in turn, since platforms spell the German locale differently.
    ScopedProcessLocale german({"de_DE.UTF-8", "de_DE.utf8", "de-DE", "German_Germany.1252", "German"});
#ifdef _WIN32
    if (!german.active())
        GTEST_SKIP() << "no German locale in this Windows environment";
#else
    ASSERT_TRUE(german.active()) << "generate it with: localedef -i de_DE -f UTF-8 de_DE.UTF-8";
#endif
    ASSERT_EQ(std::localeconv()->decimal_point[0], ',')
        << "the locale must use a decimal comma for this test to mean anything";

    Vst3Plugin reader(testModule().factory());
    const auto results = reader.loadState(saved);
    EXPECT_EQ(results.first, V3_OK);
    // Whole-byte equality needs "0.300000011921" parsed with a full stop under the comma locale
    // and printed back identically.
    EXPECT_EQ(reader.saveState(), saved) << "0.3 must come back as 0.3 and be written with a full stop";
    EXPECT_NEAR(reader.plainValue(kFirstPluginParameterId + 48), 20.5, 1e-4);
}

TEST_F(Vst3State, EmptyChunkFailsAndChangesNothing)
{
    const std::vector<uint8_t> before = plugin.saveState();
    // An empty chunk must fail on both sides and leave the saved bytes unchanged.
    const auto results = plugin.loadState({});
    EXPECT_NE(results.first, V3_OK);
    EXPECT_NE(results.second, V3_OK);
    EXPECT_EQ(plugin.saveState(), before);
}

// A chunk cut inside a value fails; the pairs before the cut stay applied and the cut value is not
// applied in part. The cut is placed where a reader that trusted the byte after a short read would
// see a stale separator: the byte one 511-byte piece earlier is a zero.
TEST_F(Vst3State, TruncatedChunkAppliesOnlyCompletePairs)
{
    const std::vector<uint8_t> edited = editedChunk();
    const auto& params = expectedParameters();
    size_t cut = 0;
    std::string cutSymbol;
    std::string symbolBefore;
    // Index 1 is the first candidate, so params[i - 1] always exists. The loop ends once a cut is
    // found.
    for (size_t i = 1; i < params.size() && cut == 0; ++i) {
        const ExpectedParameter& p = params[i];
        if (p.kind != ValueKind::Continuous)
            continue;
        // Zeros on both sides match the symbol as a whole token, not as the tail of a longer one.
        const std::string key = std::string(1, '\0') + p.symbol + std::string(1, '\0');
        const auto found = std::search(edited.begin(), edited.end(), key.begin(), key.end());
        const size_t valueStart = static_cast<size_t>(found - edited.begin()) + key.size();
        // The search starts one byte into the value, so at least one character of it survives the
        // cut. For example, pos 1030 qualifies if edited[519] is zero, because 1030 % 511 is 8.
        for (size_t pos = valueStart + 1; edited[pos] != 0; ++pos) {
            if (pos > 511 && pos % 511 != 0 && edited[pos - 511] == 0) {
                cut = pos;
                cutSymbol = p.symbol;
                symbolBefore = params[i - 1].symbol;
                break;
            }
        }
    }
    ASSERT_NE(cut, 0u) << "no cut point with a zero one piece earlier";

    // Bytes [0, cut) are kept, so the cut value has no terminator and the chunk has no end mark.
    const std::vector<uint8_t> truncated(edited.begin(), edited.begin() + static_cast<long>(cut));
    const auto results = plugin.loadState(truncated);
    EXPECT_NE(results.first, V3_OK);
    EXPECT_NE(results.second, V3_OK);
    const auto saved = chunkValues(plugin.saveState());
    const auto editedValues = chunkValues(edited);
    const auto freshValues = chunkValues(freshChunk());
    EXPECT_EQ(saved.at(symbolBefore), editedValues.at(symbolBefore));
    EXPECT_EQ(saved.at(cutSymbol), freshValues.at(cutSymbol)) << "a partial value must not be applied";
    // auto_gain comes last in the chunk, as the literal end above shows, so it lies past the cut
    // and must keep its fresh value.
    EXPECT_EQ(saved.at("auto_gain"), freshValues.at("auto_gain"));
}

TEST_F(Vst3State, RandomBytesChangeNothingAndLeaveTheInstanceUsable)
{
    // A fixed seed gives the same 1 MiB of bytes on every run.
    std::mt19937 random(1234);
    std::vector<uint8_t> garbage(1 << 20);
    for (uint8_t& byte : garbage)
        byte = static_cast<uint8_t>(random() & 0xFF);
    const std::vector<uint8_t> before = plugin.saveState();
    const auto results = plugin.loadState(garbage);
    // Garbage has no section markers, so every pair is ignored; its first end mark ends the read.
    EXPECT_EQ(results.first, V3_OK);
    EXPECT_EQ(results.second, V3_OK);
    EXPECT_EQ(plugin.saveState(), before);

    const std::vector<uint8_t> edited = editedChunk();
    // Loading a proper chunk afterwards must succeed, showing the garbage left the instance
    // usable.
    EXPECT_EQ(plugin.loadState(edited).first, V3_OK);
    EXPECT_EQ(plugin.saveState(), edited);
}

} // namespace
} // namespace mirrafex::vst3test
