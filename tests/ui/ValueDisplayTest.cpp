/*
 * Checks the free functions that map a ParamSpec between knob travel (0 to 1) and its value, round
 * an edit to the resolution of its unit, and build the text shown under a knob. The specs come
 * from kEffectParamSpecs, kMixSpecs and kVolumeSpec. Each test stands alone and shares only the
 * two spec references below.
 */
#include "ui/ValueDisplay.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace mirrafex {
namespace {

// The tests take cutoff as logarithmic from 20 Hz to 20 kHz, and pitch as an integer scale over 48
// steps starting at -24.
const ParamSpec& cutoff = kEffectParamSpecs[kEffectFilter][0];
const ParamSpec& pitch = kEffectParamSpecs[kEffectPitch][0];

TEST(ValueDisplay, LogarithmicPositionIsTheGeometricFraction)
{
    // The geometric mean of 20 Hz and 20 kHz sits halfway along the travel.
    EXPECT_NEAR(toPosition(cutoff, std::sqrt(20.0f * 20000.0f)), 0.5f, 1e-5f);
    // sqrt(20 × 20000) ≈ 632.46 Hz, and ln(632.46 / 20) / ln(1000) = 0.5, so both directions meet
    // at mid travel.
    EXPECT_NEAR(fromPosition(cutoff, 0.5f), std::sqrt(20.0f * 20000.0f), 0.01f);
    // Values below and above the range clamp to the ends of the travel, and NaN falls to the
    // start.
    EXPECT_EQ(toPosition(cutoff, 10.0f), 0.0f);
    EXPECT_EQ(toPosition(cutoff, 30000.0f), 1.0f);
    EXPECT_EQ(toPosition(cutoff, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(ValueDisplay, PositionsRoundTripForEverySpec)
{
    // Type 0 is left out and every other effect's specs are walked.
    for (int type = 1; type < kNumEffectTypes; ++type) {
        for (const ParamSpec& spec : kEffectParamSpecs[type]) {
            for (float p : {0.0f, 0.25f, 0.5f, 1.0f}) {
                const float value = fromPosition(spec, p);
                // An integer spec snaps the value to a whole step, so the position read back may
                // be off by up to half a step of travel: for pitch, 0.5 / 48 ≈ 0.0104.
                const float tolerance = spec.scale == kScaleInteger ? 0.5f / (spec.max - spec.min) : 1e-4f;
                EXPECT_NEAR(toPosition(spec, value), p, tolerance) << spec.label << " at " << p;
            }
        }
    }
}

TEST(ValueDisplay, IntegerSpecRoundsToTheNearestStep)
{
    EXPECT_EQ(fromPosition(pitch, 0.51f), 0.0f); // -24 + 24.48
    EXPECT_EQ(fromPosition(pitch, 0.52f), 1.0f); // -24 + 24.96
    // Position 0 gives the exact bottom of the range, with no rounding drift.
    EXPECT_EQ(fromPosition(pitch, 0.0f), -24.0f);
}

struct RoundingCase {
    const ParamSpec* spec;
    float value;
    float expected;
};

TEST(ValueDisplay, EditsAreRoundedToTheResolutionOfTheirUnit)
{
    const RoundingCase cases[] = {
        {&kEffectParamSpecs[kEffectDelay][0], 375.4f, 375.0f}, // ms: whole numbers
        {&kEffectParamSpecs[kEffectDelay][2], 6001.0f, 6000.0f}, // Hz: three digits
        {&kEffectParamSpecs[kEffectFilter][0], 1234.5f, 1230.0f}, // Hz
        {&kEffectParamSpecs[kEffectPhaser][0], 0.4567f, 0.457f}, // Hz below one
        {&kEffectParamSpecs[kEffectReverb][0], 0.3049f, 0.305f}, // s
        {&kEffectParamSpecs[kEffectReverb][0], 2.345f, 2.35f}, // s, a half rounds up
        {&kMixSpecs[kEffectReverb], 37.6f, 38.0f}, // %
        {&kEffectParamSpecs[kEffectAmp][2], -6.04f, -6.0f}, // dB: tenths
        {&kEffectParamSpecs[kEffectPitch][2], -3.46f, -3.5f}, // st: tenths
        {&kEffectParamSpecs[kEffectPitch][1], -0.5f, -1.0f}, // ct: halves away from zero
    };
    // Decimal results such as 0.457 can't be held exactly in a float, so the tolerance is relative
    // to the expected value, plus a tiny absolute term for values near zero.
    for (const RoundingCase& c : cases)
        EXPECT_NEAR(roundToResolution(*c.spec, c.value), c.expected, 1e-5f * std::fabs(c.expected) + 1e-6f)
            << c.spec->label << " " << c.value;
}

TEST(ValueDisplay, ThreeDigitRoundingStaysInsideTheRange)
{
    // 19999 Hz rounds to 20000, the top; a value rounding past the range is pulled back.
    EXPECT_NEAR(roundToResolution(cutoff, 19999.0f), 20000.0f, 0.01f);
    // 9.996 Hz to three digits is 10.0, the top of the phaser rate's range, and the result must
    // not pass it.
    EXPECT_LE(roundToResolution(kEffectParamSpecs[kEffectPhaser][0], 9.996f), 10.0f);
    EXPECT_EQ(roundToResolution(kEffectParamSpecs[kEffectOff][0], -1.0f), -1.0f); // not positive: unchanged
}

struct FormatCase {
    const ParamSpec* spec;
    int type;
    int control;
    float value;
    const char* text;
};

TEST(ValueDisplay, TextsUnderTheKnobs)
{
    const ParamSpec* volume = &kVolumeSpec;
    const ParamSpec* fine = &kEffectParamSpecs[kEffectPitch][1];
    const ParamSpec* formant = &kEffectParamSpecs[kEffectPitch][2];
    const ParamSpec* mode = &kEffectParamSpecs[kEffectFilter][2];
    const ParamSpec* rate = &kEffectParamSpecs[kEffectPhaser][0];
    // Only volume's bottom, -60, reads "-inf". A plus sign appears only on values that round above
    // zero, so 0.03 shows "0.0 dB". Cutoff at exactly 1000 switches to kHz, while 999.7 stays in
    // Hz and shows "1000 Hz". Reverb 9.999 s shows "10.00 s" but 10.0 shows "10.0 s". Delay 1000
    // ms reads as seconds. The filter mode rounds and clamps to a name: 1.6 gives BP and -3 gives
    // HP. The spec of type 0 prints a bare number.
    const FormatCase cases[] = {
        {volume, 0, 4, -60.0f, "-inf dB"},
        {volume, 0, 4, -59.9f, "-59.9 dB"},
        {volume, 0, 4, 0.03f, "0.0 dB"},
        {volume, 0, 4, 6.0f, "+6.0 dB"},
        {&kEffectParamSpecs[kEffectAmp][2], kEffectAmp, 3, -24.0f, "-24.0 dB"}, // only volume reads -inf
        {&cutoff, kEffectFilter, 1, 1000.0f, "1.0 kHz"},
        {&cutoff, kEffectFilter, 1, 999.7f, "1000 Hz"},
        {&cutoff, kEffectFilter, 1, 20.0f, "20.0 Hz"},
        {rate, kEffectPhaser, 1, 0.4f, "0.40 Hz"},
        {rate, kEffectPhaser, 1, 10.0f, "10.0 Hz"},
        {&pitch, kEffectPitch, 1, 12.0f, "+12 st"},
        {&pitch, kEffectPitch, 1, -7.0f, "-7 st"},
        {formant, kEffectPitch, 3, 0.04f, "0 st"},
        {formant, kEffectPitch, 3, -3.5f, "-3.5 st"},
        {fine, kEffectPitch, 2, 0.49f, "0 ct"},
        {fine, kEffectPitch, 2, -0.5f, "-1 ct"},
        {&kEffectParamSpecs[kEffectReverb][0], kEffectReverb, 1, 9.999f, "10.00 s"},
        {&kEffectParamSpecs[kEffectReverb][0], kEffectReverb, 1, 10.0f, "10.0 s"},
        {&kEffectParamSpecs[kEffectDelay][0], kEffectDelay, 1, 1000.0f, "1.00 s"},
        {&kEffectParamSpecs[kEffectReverb][1], kEffectReverb, 2, 20.0f, "20 ms"},
        {&kMixSpecs[kEffectReverb], kEffectReverb, 0, 35.0f, "35 %"},
        {mode, kEffectFilter, 3, 1.6f, "BP"},
        {mode, kEffectFilter, 3, -3.0f, "HP"},
        {mode, kEffectFilter, 3, 1.0f, "LP"},
        {&kEffectParamSpecs[kEffectOff][0], kEffectOff, 1, 0.5f, "0.50"},
    };
    // formatValue returns a type with c_str(), so the expected text is compared through
    // std::string.
    for (const FormatCase& c : cases)
        EXPECT_EQ(std::string(formatValue(*c.spec, c.type, c.control, c.value).c_str()), c.text)
            << c.spec->label << " " << c.value;
}

} // namespace
} // namespace mirrafex
