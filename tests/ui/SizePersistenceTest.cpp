/*
 * Tests SizePersistence and CanvasTransform for a 900x700 design canvas. A scale text received
 * from the host state becomes a resize at the next idle, clamped to the allowed sizes. A width the
 * user settles on is stored as scale text on the ninth idle after the last change, never during a
 * resize drag. CanvasTransform fits the canvas into a window by its smaller ratio and centres it.
 */
#include "ui/SizePersistence.hpp"

#include "tests/ui/EditorTestSupport.hpp"
#include "ui/CanvasTransform.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace mirrafex {
namespace {

// Feeds idle calls at a fixed width until something happens; returns the call number (1-based).
int idleUntilAction(SizePersistence& size, int width, SizeIdleAction& action, int limit = 50)
{
    // Returns the first call whose action is not kNone, or -1 if none comes within the limit.
    for (int call = 1; call <= limit; ++call) {
        action = size.idle(width, 1.0, false);
        if (action.kind != SizeIdleAction::kNone)
            return call;
    }
    return -1;
}

TEST(SizePersistence, HostScaleResizesAtTheNextIdle)
{
    struct Case {
        const char* text;
        bool resizes;
        int width, height;
    };
    // Scale 1.5 gives 900x700 times 1.5, which is 1350x1050. Texts outside the accepted range, or
    // not numbers, change nothing. A comma is accepted as the decimal point.
    const Case cases[] = {
        {"1.5", true, 1350, 1050},
        {"0.5", false, 0, 0}, // below the accepted range
        {"0.59", true, 540, 420}, // accepted, applied as the smallest size
        {"3.01", true, 2700, 2100},
        {"3.5", false, 0, 0},
        {"abc", false, 0, 0},
        {"1", false, 0, 0}, // already this size
        {"1,5", true, 1350, 1050},
    };
    for (const Case& c : cases) {
        SizePersistence size;
        size.receiveState(c.text);
        const SizeIdleAction action = size.idle(900, 1.0, false);
        EXPECT_EQ(action.kind == SizeIdleAction::kResize, c.resizes) << c.text;
        if (c.resizes) {
            EXPECT_EQ(action.size.width, c.width) << c.text;
            EXPECT_EQ(action.size.height, c.height) << c.text;
        }
        // The pending scale is consumed by the idle whether or not it resized.
        EXPECT_EQ(size.pendingScale(), 0.0f) << c.text;
    }
}

TEST(SizePersistence, ScaleIsRelativeToTheDisplayScaleFactor)
{
    SizePersistence size;
    size.receiveState("1");
    // Widths are in pixels, including the display factor: 1800 / 2 = 900 is already scale 1. Scale
    // 1.5 then gives 900 * 1.5 * 2 = 2700 by 700 * 1.5 * 2 = 2100.
    EXPECT_EQ(size.idle(1800, 2.0, false).kind, SizeIdleAction::kNone); // 1800 = 900 * 2
    size.receiveState("1.5");
    const SizeIdleAction action = size.idle(1800, 2.0, false);
    EXPECT_EQ(action.size.width, 2700);
    EXPECT_EQ(action.size.height, 2100);
    // A factor as small as 0.05 is treated as 1.
    EXPECT_EQ(SizePersistence::effectiveScaleFactor(0.05), 1.0);
}

TEST(SizePersistence, UserResizeIsStoredOnTheNinthIdleAfterTheLastChange)
{
    SizePersistence size;
    SizeIdleAction action;
    EXPECT_EQ(idleUntilAction(size, 900, action, 20), -1); // the opening size is not stored
    EXPECT_EQ(size.idle(1100, 1.0, false).kind, SizeIdleAction::kNone);
    // The first call at 1200 sees the change; the ninth call after it stores the size.
    EXPECT_EQ(idleUntilAction(size, 1200, action), 1 + 9);
    EXPECT_EQ(action.kind, SizeIdleAction::kStoreState);
    // 1200 / 900 is written with three decimals as "1.333".
    EXPECT_EQ(action.state, "1.333");
    EXPECT_EQ(idleUntilAction(size, 1200, action, 20), -1); // stored once
}

TEST(SizePersistence, NothingIsStoredWhileTheResizeDragRuns)
{
    SizePersistence size;
    size.idle(900, 1.0, false);
    // true marks a resize drag in progress; while it runs, the quiet-idle count does not advance.
    size.idle(1200, 1.0, true);
    for (int call = 0; call < 30; ++call)
        EXPECT_EQ(size.idle(1200, 1.0, true).kind, SizeIdleAction::kNone);
    SizeIdleAction action;
    EXPECT_EQ(idleUntilAction(size, 1200, action), 9); // the counter did not run during the drag
}

TEST(SizePersistence, ReturningToTheStoredWidthStoresNothing)
{
    SizePersistence size;
    size.idle(900, 1.0, false);
    size.idle(1000, 1.0, false);
    SizeIdleAction action;
    // 900 is the opening width, so going back to it stores nothing.
    EXPECT_EQ(idleUntilAction(size, 900, action, 20), -1);
}

TEST(SizePersistence, StateTextIgnoresTheProcessLocale)
{
    if (!test::useDecimalCommaLocale())
        GTEST_SKIP() << "no decimal-comma locale available";
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
    // A check that the decimal-comma locale really affects snprintf, so the next checks mean
    // something.
    EXPECT_STREQ(probe, "1,5"); // the locale really is in effect
    EXPECT_FLOAT_EQ(SizePersistence::parseScale("1.333"), 1.333f);
    EXPECT_EQ(SizePersistence::formatScale(1.3333f), "1.333");
    SizePersistence size;
    size.receiveState("1.5");
    const SizeIdleAction action = size.idle(900, 1.0, false);
    // The C locale is restored so later tests do not run under the comma locale.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(action.size.width, 1350);
}

TEST(CanvasTransform, WideWindowCentresTheCanvasWithMargins)
{
    // Scale is min(1800 / 900, 700 / 700) = 1, and the spare 900 pixels split into 450 on each
    // side. Window x 900 is then design x (900 - 450) / 1 = 450.
    const CanvasTransform wide(1800.0f, 700.0f);
    EXPECT_FLOAT_EQ(wide.scale(), 1.0f);
    EXPECT_FLOAT_EQ(wide.offsetX(), 450.0f);
    EXPECT_FLOAT_EQ(wide.offsetY(), 0.0f);
    EXPECT_FLOAT_EQ(wide.toDesignX(900.0f), 450.0f);

    // 540 / 900 = 0.6, so window y 210 is design y 210 / 0.6 = 350.
    const CanvasTransform small(540.0f, 420.0f);
    EXPECT_FLOAT_EQ(small.scale(), 0.6f);
    EXPECT_FLOAT_EQ(small.toDesignY(210.0f), 350.0f);

    // Scale 1 leaves 300 spare pixels of height, split into a top offset of 150.
    const CanvasTransform tall(900.0f, 1000.0f);
    EXPECT_FLOAT_EQ(tall.offsetY(), 150.0f);
}

} // namespace
} // namespace mirrafex
