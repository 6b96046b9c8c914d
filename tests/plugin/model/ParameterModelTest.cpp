/*
 * Checks the metadata a host reads for each parameter index: display name, symbol, unit, hint
 * flags, range, default, enum labels and short name. It also checks findParameterBySymbol(), the
 * reverse lookup from symbol to index. The expected values pin the block layout: Side L from 4,
 * Mid from 31 and Side R from 58, with the global switches at 0 to 3 and 85.
 */
#include "plugin/model/ParameterModel.hpp"

#include <gtest/gtest.h>

namespace mirrafex {
namespace {

TEST(ParameterModel, NamesAndSymbolsFollowTheBlockLayout)
{
    struct Case {
        int index;
        const char* name;
        const char* symbol;
        const char* unit;
    };
    const Case cases[] = {
        {0, "Link Side L-R", "link_lr", ""},
        {4, "Side L Effect", "side_l_effect", ""},
        {5, "Side L Volume", "side_l_volume", "dB"},
        {8, "Side L Pitch", "side_l_pitch", "st"},
        {21, "Side L Reverb Pre-Delay", "side_l_reverb_pre_delay", "ms"},
        {35, "Mid Pitch", "mid_pitch", "st"},
        {39, "Mid Filter Cutoff", "mid_filter_cutoff", "Hz"},
        {48, "Mid Reverb Pre-Delay", "mid_reverb_pre_delay", "ms"},
        {75, "Side R Reverb Pre-Delay", "side_r_reverb_pre_delay", "ms"},
        {84, "Side R Phaser Feedback", "side_r_phaser_feedback", "%"},
        {85, "Auto Gain", "auto_gain", ""},
    };
    for (const Case& c : cases) {
        const ParameterInfo& info = parameterInfo(c.index);
        EXPECT_EQ(info.name, c.name) << c.index;
        EXPECT_EQ(info.symbol, c.symbol) << c.index;
        EXPECT_EQ(info.unit, c.unit) << c.index;
        // Every listed symbol must lead back to its own index, and an unknown symbol must give -1.
        EXPECT_EQ(findParameterBySymbol(c.symbol), c.index);
    }
    EXPECT_EQ(findParameterBySymbol("no_such_symbol"), -1);
}

TEST(ParameterModel, HintsRangesAndDefaults)
{
    // On/off switches carry the boolean and integer hints together with automatable.
    const uint32_t switchHints = kHintAutomatable | kHintBoolean | kHintInteger;
    EXPECT_EQ(parameterInfo(0).hints, switchHints);
    EXPECT_EQ(parameterInfo(0).def, 1.0f);
    EXPECT_EQ(parameterInfo(3).def, 0.0f);
    EXPECT_EQ(parameterInfo(85).hints, switchHints);
    EXPECT_EQ(parameterInfo(85).shortName, "AutoGain");

    const ParameterInfo& effect = parameterInfo(31);
    EXPECT_EQ(effect.hints, kHintAutomatable | kHintInteger);
    ASSERT_EQ(effect.enumLabels.size(), 7u);
    EXPECT_STREQ(effect.enumLabels[6], "Phaser");
    EXPECT_EQ(parameterInfo(33).hints, switchHints); // Mid On
    EXPECT_EQ(parameterInfo(32).hints, kHintAutomatable); // Mid Volume
    EXPECT_EQ(parameterInfo(35).hints, kHintAutomatable | kHintInteger); // Mid Pitch
    EXPECT_EQ(parameterInfo(39).hints, kHintAutomatable | kHintLogarithmic); // Mid Filter Cutoff
    const ParameterInfo& mode = parameterInfo(41);
    EXPECT_EQ(mode.hints, kHintAutomatable | kHintInteger);
    ASSERT_EQ(mode.enumLabels.size(), 3u);
    EXPECT_STREQ(mode.enumLabels[0], "HP");
    EXPECT_TRUE(parameterInfo(41).shortName.empty());

    // Decay runs from 0.3 to 10 with a default of 2, the same figures the render tool's parameter
    // list prints for index 47.
    const ParameterInfo& decay = parameterInfo(47);
    EXPECT_EQ(decay.min, 0.3f);
    EXPECT_EQ(decay.max, 10.0f);
    EXPECT_EQ(decay.def, 2.0f);
    // Mix defaults differ by effect: 30 for the delay here, 35 for the reverb mix in the spec
    // tests.
    EXPECT_EQ(parameterInfo(50).def, 30.0f); // Mid Delay Mix
}

} // namespace
} // namespace mirrafex
