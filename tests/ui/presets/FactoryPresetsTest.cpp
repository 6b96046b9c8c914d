/*
 * Checks the factory presets against a table of expected settings keyed by file key. Each preset
 * must equal the base values with only its listed keys changed, be found by its exact name at its
 * own number, and come through cleaning unchanged. A second test pins the base values: the sides
 * linked, the mid links and inversion off, auto gain on, and every block parameter at its spec
 * default. kExpected is indexed by preset number, so its order must follow the factory list and it
 * must hold at least kNumFactoryPresets entries.
 */
#include "ui/presets/FactoryPresets.hpp"

#include "ui/presets/PresetKeys.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace mirrafex {
namespace {

using Settings = std::map<std::string, float>;

struct Expected {
    const char* name;
    Settings settings; // by file key, on top of the base values
};

// The presets as a user knows them, by control name.
const Expected kExpected[] = {
    {"Init", {}},
    {"Wide Reverb Sides",
        {{"side_l_type", 4}, {"side_l_reverb_mix", 45}, {"side_l_reverb_decay", 2.6f}, {"side_l_reverb_predelay", 30},
            {"side_l_reverb_tone", 7000}, {"side_r_type", 4}, {"side_r_reverb_mix", 45}, {"side_r_reverb_decay", 2.6f},
            {"side_r_reverb_predelay", 30}, {"side_r_reverb_tone", 7000}}},
    {"Amped Mid, Wet Sides",
        {{"link_lr", 0}, {"mid_type", 3}, {"mid_amp_mix", 100}, {"mid_amp_drive", 14}, {"mid_amp_tone", 5000},
            {"mid_amp_output", -9}, {"side_l_type", 5}, {"side_l_delay_mix", 35}, {"side_l_delay_time", 375},
            {"side_l_delay_feedback", 35}, {"side_l_delay_tone", 5000}, {"side_r_type", 5}, {"side_r_delay_mix", 35},
            {"side_r_delay_time", 500}, {"side_r_delay_feedback", 35}, {"side_r_delay_tone", 5000}}},
    {"Phased Sides",
        {{"side_l_type", 6}, {"side_l_phaser_mix", 100}, {"side_l_phaser_rate", 0.3f}, {"side_l_phaser_depth", 80},
            {"side_l_phaser_feedback", 50}, {"side_r_type", 6}, {"side_r_phaser_mix", 100},
            {"side_r_phaser_rate", 0.3f}, {"side_r_phaser_depth", 80}, {"side_r_phaser_feedback", 50}}},
    {"Clean Low End",
        {{"side_l_type", 2}, {"side_l_filter_mix", 100}, {"side_l_filter_cutoff", 180}, {"side_l_filter_reso", 0},
            {"side_l_filter_mode", 0}, {"side_r_type", 2}, {"side_r_filter_mix", 100}, {"side_r_filter_cutoff", 180},
            {"side_r_filter_reso", 0}, {"side_r_filter_mode", 0}}},
    {"Octave Sides",
        {{"side_l_type", 1}, {"side_l_vol", -6}, {"side_l_pitch_mix", 100}, {"side_l_pitch_pitch", 12},
            {"side_l_pitch_fine", 0}, {"side_l_pitch_formant", 0}, {"side_r_type", 1}, {"side_r_vol", -6},
            {"side_r_pitch_mix", 100}, {"side_r_pitch_pitch", 12}, {"side_r_pitch_fine", 0},
            {"side_r_pitch_formant", 0}}},
};

TEST(FactoryPresets, BaseValuesLinkTheSidesAndKeepAutoGain)
{
    const PresetValues base = basePresetValues();
    EXPECT_EQ(base[kParamLinkLr], 1.0f);
    EXPECT_EQ(base[kParamLinkMl], 0.0f);
    EXPECT_EQ(base[kParamLinkMr], 0.0f);
    EXPECT_EQ(base[kParamInvertLr], 0.0f);
    EXPECT_EQ(base[kParamAutoGain], 1.0f);
    // Each index from kFirstBlockParam up to, but not including, kParamAutoGain must equal its
    // spec default, and the streamed key names any index that does not.
    for (int i = kFirstBlockParam; i < kParamAutoGain; ++i)
        EXPECT_EQ(base[i], paramSpec(i).def) << presetKey(i);
}

TEST(FactoryPresets, EachPresetSetsItsValuesOverTheBase)
{
    for (int number = 0; number < kNumFactoryPresets; ++number) {
        const Expected& expected = kExpected[number];
        EXPECT_STREQ(factoryPresetName(number), expected.name);
        // The name must lead back to the same number, so two presets sharing a name would fail
        // here.
        EXPECT_EQ(findFactoryPreset(expected.name), number);
        const PresetValues values = factoryPresetValues(number);
        const PresetValues base = basePresetValues();
        for (int i = 0; i < kNumParams; ++i) {
            const auto found = expected.settings.find(presetKey(i));
            // A key missing from the table falls back to the base value, so Init's empty map
            // expects every value to equal the base.
            const float want = found != expected.settings.end() ? found->second : base[i];
            EXPECT_EQ(values[i], want) << expected.name << ": " << presetKey(i);
        }
        // Cleaning clamps out-of-range values and rounds integer steps, so equality here means
        // every stored value is already in range and on its step.
        EXPECT_EQ(cleanPresetValues(values), values) << expected.name << " holds a value out of range";
    }
    // The lookup is case-sensitive, so lowercase "init" finds nothing and gives -1.
    EXPECT_EQ(findFactoryPreset("init"), -1);
    // One past the last preset number yields nullptr instead of a name.
    EXPECT_EQ(factoryPresetName(kNumFactoryPresets), nullptr);
}

} // namespace
} // namespace mirrafex
