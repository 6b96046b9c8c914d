/*
 * Checks knob sizes and value arc angles from KnobGeometry, the squares that forEachPixelSquare
 * emits for text, and the segments that forEachDash gives along a line. Positions, sizes and
 * angles are compared with their expected numbers, and squares and dashes are gathered through
 * callbacks.
 */
#include "ui/DashPattern.hpp"
#include "ui/KnobGeometry.hpp"
#include "ui/PixelFont.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace mirrafex {
namespace {

constexpr float kPi = 3.14159265f;

TEST(KnobGeometry, LargeKnobSizes)
{
    // The large knob is the reference: the inner radius is the second argument less 7 × size / 52,
    // so 37 - 7 = 30. The small volume knob gets 15 - 154 / 52 ≈ 12.04.
    const KnobGeometry large(52.0f, 37.0f);
    EXPECT_FLOAT_EQ(large.trackWidth(), 8.0f);
    EXPECT_FLOAT_EQ(large.trackLineWidth(), 5.0f);
    EXPECT_FLOAT_EQ(large.glowWidth(), 11.0f);
    EXPECT_FLOAT_EQ(large.innerRadius(), 30.0f);
    EXPECT_FLOAT_EQ(large.pointerInnerRadius(), 15.0f);
    EXPECT_FLOAT_EQ(large.pointerOuterRadius(), 27.0f);
    EXPECT_FALSE(large.isSmall());
    EXPECT_TRUE(KnobGeometry(28.0f, 19.0f).isSmall());
    EXPECT_TRUE(KnobGeometry(22.0f, 15.0f).isSmall());
}

TEST(KnobGeometry, SmallKnobsKeepMinimumLineWidths)
{
    const KnobGeometry volume(22.0f, 15.0f);
    // Its track line width is held at 2.6, and the track adds 3 × 0.6 to it.
    EXPECT_FLOAT_EQ(volume.trackLineWidth(), 2.6f); // 5 * 22 / 52 would be thinner
    EXPECT_FLOAT_EQ(volume.trackWidth(), 2.6f + 3.0f * 0.6f);
    EXPECT_FLOAT_EQ(volume.innerRadius(), 15.0f - 2.96153846f);
    EXPECT_FLOAT_EQ(volume.pointerInnerRadius(), 0.35f * volume.innerRadius());
}

TEST(KnobGeometry, ValueArcAppearsOnlyAwayFromTheOrigin)
{
    // The arc shows from a value between 0.001 and 0.003 up, and never while disabled or at a
    // bipolar zero.
    EXPECT_FALSE(KnobGeometry::valueArc(0.001f, false, true).visible);
    EXPECT_TRUE(KnobGeometry::valueArc(0.003f, false, true).visible);
    EXPECT_FALSE(KnobGeometry::valueArc(1.0f, false, false).visible); // disabled
    EXPECT_FALSE(KnobGeometry::valueArc(0.0f, true, true).visible);

    const ArcSpan full = KnobGeometry::valueArc(1.0f, false, true);
    EXPECT_NEAR(full.from, 0.75f * kPi, 1e-5f);
    EXPECT_NEAR(full.to, 2.25f * kPi, 1e-5f);

    // Bipolar arcs start from the top at 1.5π, and half of 0.75π sits on either side: 1.5π -
    // 0.375π = 1.125π and 1.5π + 0.375π = 1.875π.
    const ArcSpan down = KnobGeometry::valueArc(-0.5f, true, true); // clockwise from pointer to top
    EXPECT_NEAR(down.from, 1.125f * kPi, 1e-5f);
    EXPECT_NEAR(down.to, 1.5f * kPi, 1e-5f);
    const ArcSpan up = KnobGeometry::valueArc(0.5f, true, true);
    EXPECT_NEAR(up.from, 1.5f * kPi, 1e-5f);
    EXPECT_NEAR(up.to, 1.875f * kPi, 1e-5f);
}

struct Square {
    float x, y, size;
};

// Text is drawn at (10, 20) with pixel pitch p, and each callback's square is recorded in order.
std::vector<Square> squaresOf(const char* text, float p)
{
    std::vector<Square> squares;
    forEachPixelSquare(10.0f, 20.0f, p, text, [&](float x, float y, float s) { squares.push_back({x, y, s}); });
    return squares;
}

TEST(PixelFont, BlockGlyphFillsTheWholeCell)
{
    // A full block is 5 columns × 7 rows = 35 squares, with the last at column 4, row 6. Each
    // square is 2.25 at pitch 2, a little wider than the pitch.
    const std::vector<Square> block = squaresOf("_", 2.0f);
    ASSERT_EQ(block.size(), 35u);
    EXPECT_FLOAT_EQ(block.front().x, 10.0f);
    EXPECT_FLOAT_EQ(block.back().x, 10.0f + 4 * 2.0f);
    EXPECT_FLOAT_EQ(block.back().y, 20.0f + 6 * 2.0f);
    EXPECT_FLOAT_EQ(block.front().size, 2.25f);
}

TEST(PixelFont, LogoGlyphsExistAndDiffer)
{
    // Each logo character must have a glyph, and no two may share the same seven row bytes.
    const char* logo = "VORDEL92";
    for (const char* c = logo; *c; ++c) {
        const PixelGlyph* glyph = findPixelGlyph(*c);
        ASSERT_NE(glyph, nullptr) << *c;
        for (const char* d = logo; d < c; ++d)
            EXPECT_NE(std::memcmp(glyph->rows, findPixelGlyph(*d)->rows, 7), 0) << *c << " looks like " << *d;
    }
}

TEST(PixelFont, MissingCharacterLeavesAGap)
{
    // A character with no glyph draws nothing but still moves the next one along by 6 pitches,
    // here 18 units.
    const std::vector<Square> single = squaresOf("E", 3.0f);
    const std::vector<Square> gapped = squaresOf("?E", 3.0f);
    ASSERT_EQ(single.size(), gapped.size());
    for (size_t i = 0; i < single.size(); ++i)
        EXPECT_FLOAT_EQ(gapped[i].x, single[i].x + 6 * 3.0f);
}

TEST(DashPattern, DashesOfFourEveryTenUnits)
{
    std::vector<float> starts, ends;
    // Along y = 5 from 0 to 25, the dashes run 0–4, 10–14 and 20–24.
    forEachDash(0.0f, 5.0f, 25.0f, 5.0f, [&](float x0, float, float x1, float) {
        starts.push_back(x0);
        ends.push_back(x1);
    });
    EXPECT_EQ(starts, (std::vector<float> {0.0f, 10.0f, 20.0f}));
    EXPECT_EQ(ends, (std::vector<float> {4.0f, 14.0f, 24.0f}));

    int count = 0;
    // A line of zero length gives no dash.
    forEachDash(3.0f, 3.0f, 3.0f, 3.0f, [&](float, float, float, float) { ++count; });
    EXPECT_EQ(count, 0);
    // On a vertical line of 22, the third dash is cut to end at 22.
    forEachDash(0.0f, 0.0f, 0.0f, 22.0f, [&](float, float y0, float, float y1) {
        EXPECT_LE(y1, 22.0f);
        EXPECT_LE(y1 - y0, 4.0f + 1e-5f);
        ++count;
    });
    EXPECT_EQ(count, 3);
}

} // namespace
} // namespace mirrafex
