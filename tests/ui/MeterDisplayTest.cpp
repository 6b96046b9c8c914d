/*
 * Tests MeterDisplay's static mappings from RMS levels, correlation and mid/side balance to bar
 * positions in 0..1 and to display text. They also test that update reports a repaint only when a
 * reading would draw differently from the one shown.
 */
#include "ui/MeterDisplay.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace mirrafex {
namespace {

// Converts decibels to a linear amplitude: 20 dB per factor of ten.
float fromDb(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

TEST(MeterDisplay, PositionsAlongTheBars)
{
    EXPECT_EQ(MeterDisplay::levelPosition(0.0f), 0.0f);
    // Levels below the bar's floor clamp to 0, and levels above it clamp to 1.
    EXPECT_EQ(MeterDisplay::levelPosition(fromDb(-80.0f)), 0.0f);
    // On a -60..+6 dB bar, -27 dB sits at (-27 + 60) / 66 = 0.5.
    EXPECT_NEAR(MeterDisplay::levelPosition(fromDb(-27.0f)), 0.5f, 1e-5f) << "-60..+6 dB";
    EXPECT_EQ(MeterDisplay::levelPosition(fromDb(10.0f)), 1.0f);

    // Correlation -1..+1 maps linearly onto 0..1.
    EXPECT_EQ(MeterDisplay::correlationPosition(-1.0f), 0.0f);
    EXPECT_EQ(MeterDisplay::correlationPosition(0.0f), 0.5f);
    EXPECT_EQ(MeterDisplay::correlationPosition(1.0f), 1.0f);

    // The side 12 dB under the mid: a quarter of the bar left of the middle.
    EXPECT_NEAR(MeterDisplay::balancePosition(0.4f, 0.4f * fromDb(-12.0f)), 0.25f, 1e-5f);
    // Mid with no side sits at the left end.
    EXPECT_EQ(MeterDisplay::balancePosition(0.4f, 0.0f), 0.0f);
    EXPECT_EQ(MeterDisplay::balancePosition(0.0f, 0.0f), 0.5f) << "silence sits in the middle";
}

TEST(MeterDisplay, Texts)
{
    EXPECT_EQ(MeterDisplay::levelText(0.0f), "-inf");
    // One decimal place; -0.01 dB shows as "0.0" rather than "-0.0".
    EXPECT_EQ(MeterDisplay::levelText(fromDb(-12.34f)), "-12.3");
    EXPECT_EQ(MeterDisplay::levelText(fromDb(-0.01f)), "0.0");
    EXPECT_EQ(MeterDisplay::levelText(fromDb(2.0f)), "2.0");

    // Default readings count as silence, and both texts show "-".
    MeterReadings r;
    EXPECT_EQ(MeterDisplay::correlationText(r), "-") << "silence";
    EXPECT_EQ(MeterDisplay::balanceText(r), "-");
    r.outputMidRms = 0.3f;
    r.correlation = 0.981f;
    EXPECT_EQ(MeterDisplay::correlationText(r), "+0.98");
    // No side signal under a present mid reads "MONO"; with no mid left, the text is "SIDE ONLY".
    EXPECT_EQ(MeterDisplay::balanceText(r), "MONO");
    r.outputSideRms = 0.3f * fromDb(-12.0f);
    EXPECT_EQ(MeterDisplay::balanceText(r), "S -12.0 dB");
    r.outputMidRms = 0.0f;
    EXPECT_EQ(MeterDisplay::balanceText(r), "SIDE ONLY");
}

// A reading that draws the same as the shown one needs no repaint.
TEST(MeterDisplay, ReportsOnlyChangesThatShow)
{
    MeterDisplay display;
    MeterReadings r;
    r.stripRms[1] = fromDb(-20.0f);
    EXPECT_TRUE(display.update(r));
    EXPECT_FALSE(display.update(r));
    r.stripRms[1] = fromDb(-20.001f);
    // A thousandth of a dB moves the bar far less than a pixel, so no repaint is needed.
    EXPECT_FALSE(display.update(r)) << "far below a pixel";
    r.stripRms[1] = fromDb(-19.0f);
    EXPECT_TRUE(display.update(r));
    // A change to a hold value alone also needs a repaint.
    r.stripHold[0] = fromDb(-30.0f);
    EXPECT_TRUE(display.update(r));
}

} // namespace
} // namespace mirrafex
