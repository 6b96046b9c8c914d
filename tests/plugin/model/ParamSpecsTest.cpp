/*
 * Checks how a flat parameter index is decoded into channel, kind, effect and control, and which
 * spec table entry and default each index gets. Indices 0 to 3 and 85 are global, and 4 to 84 form
 * three channel blocks of 27. For example, 50 is 4 + 27 * 1 + 19, and position 19 is 3 + 4 * 4 +
 * 0, which gives channel 1, effect 5 and its mix.
 */
#include "plugin/model/ParamSpecs.hpp"

#include <gtest/gtest.h>

namespace mirrafex {
namespace {

// Index = 4 + 27 * channel + position; position = 3 + 4 * (type - 1) + k, k 0 the mix.
TEST(ParamSpecs, AddressOfDecodesEveryChannelParameter)
{
    for (int channel = 0; channel < kNumChannels; ++channel) {
        const int base = 4 + 27 * channel;
        EXPECT_EQ(addressOf(base).kind, ParamKind::kEffectType);
        EXPECT_EQ(addressOf(base + 1).kind, ParamKind::kVolume);
        EXPECT_EQ(addressOf(base + 2).kind, ParamKind::kOn);
        for (int type = kEffectPitch; type <= kEffectPhaser; ++type) {
            for (int k = 0; k < 4; ++k) {
                const int position = 3 + 4 * (type - 1) + k;
                const ParamAddress address = addressOf(base + position);
                EXPECT_EQ(address.kind, k == 0 ? ParamKind::kMix : ParamKind::kControl) << base + position;
                EXPECT_EQ(address.channel, channel);
                EXPECT_EQ(address.position, position);
                EXPECT_EQ(address.effect, type);
                // The mix has control -1, and the three controls after it are 0 to 2.
                EXPECT_EQ(address.control, k - 1);
            }
        }
    }
    // Out-of-range indices such as -1 and 86 fall back to global with channel -1, as the real
    // global indices do.
    for (int index : {-1, 0, 1, 2, 3, 85, 86}) {
        EXPECT_EQ(addressOf(index).kind, ParamKind::kGlobal) << index;
        EXPECT_EQ(addressOf(index).channel, -1) << index;
    }
}

TEST(ParamSpecs, SpecsAndDefaultsByIndex)
{
    // Comparing addresses checks which table entry is returned, not merely equal values.
    EXPECT_EQ(&paramSpec(0), &kLinkSpec);
    EXPECT_EQ(&paramSpec(3), &kLinkSpec);
    EXPECT_EQ(&paramSpec(85), &kAutoGainSpec);
    EXPECT_EQ(&paramSpec(31), &kTypeSpec); // Mid Effect
    EXPECT_EQ(&paramSpec(59), &kVolumeSpec); // Side R Volume
    EXPECT_EQ(&paramSpec(50), &kMixSpecs[kEffectDelay]); // Mid Delay Mix
    EXPECT_EQ(&paramSpec(21), &kEffectParamSpecs[kEffectReverb][1]); // Side L Reverb Pre-Delay

    EXPECT_EQ(defaultParamValue(0), 1.0f); // the sides start linked
    EXPECT_EQ(defaultParamValue(1), 0.0f);
    EXPECT_EQ(defaultParamValue(3), 0.0f);
    EXPECT_EQ(defaultParamValue(85), 1.0f);
    EXPECT_EQ(defaultParamValue(19), 35.0f); // Side L Reverb Mix
    EXPECT_EQ(defaultParamValue(86), 0.0f);
}

} // namespace
} // namespace mirrafex
