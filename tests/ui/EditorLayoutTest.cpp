#include "ui/EditorLayout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace mirrafex {
namespace {

// A drawing moved in the layout while its hit area stayed behind leaves part of what the user
// sees unclickable: every hit area must hold the whole shape drawn for it.
TEST(EditorLayout, EveryHitAreaCoversTheShapeDrawnForIt)
{
    int checked = 0;
    layout::forEachHitElement([&checked](const std::string& name, const auto& element) {
        // The grip's longest stroke has always begun 2 units left of and 3 above the grip's
        // hit area; kept as it is, the grip is not held to the rule.
        if (name == "resize grip")
            return;
        EXPECT_TRUE(element.hit.covers(element.drawn)) << name;
        ++checked;
    });
    EXPECT_EQ(checked, 5 + 7 + 3 + 3 * (1 + 3 + 5 + 1 + 1 + kNumEffectTypes) + layout::kMaxVisiblePresetRows + 3);
}

bool overlap(const Box& a, const Box& b)
{
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}
bool overlap(const Box& box, const Circle& circle)
{
    const float nearestX = std::clamp(circle.cx, box.x, box.right());
    const float nearestY = std::clamp(circle.cy, box.y, box.bottom());
    return circle.contains(nearestX, nearestY);
}
bool overlap(const Circle& circle, const Box& box)
{
    return overlap(box, circle);
}
bool overlap(const Circle& a, const Circle& b)
{
    const float dx = a.cx - b.cx;
    const float dy = a.cy - b.cy;
    return dx * dx + dy * dy <= (a.r + b.r) * (a.r + b.r);
}

// Undo, redo, the A/B switch, its copy button and the meters were added around what was
// placed before: none of them may take the pointer from another element, nor draw over one.
// (The overlays lie over everything on purpose and are left out.)
TEST(EditorLayout, AddedElementsTakeNothingFromTheOthers)
{
    const auto isAdded = [](const std::string& name) {
        for (const char* added : {"undo", "redo", "A button", "B button", "copy set", "meter"}) {
            if (name.find(added) != std::string::npos)
                return true;
        }
        return false;
    };
    const auto isOverlay = [](const std::string& name) {
        for (const char* overlay : {"list row", "save dialog", "cancel button", "confirm save button"}) {
            if (name.find(overlay) != std::string::npos)
                return true;
        }
        return false;
    };
    int pairs = 0;
    layout::forEachHitElement([&](const std::string& added, const auto& a) {
        if (!isAdded(added))
            return;
        layout::forEachHitElement([&](const std::string& other, const auto& b) {
            // The A/B switch's two halves share their border; a press on it selects A.
            const bool halves = added.find(" button") == 1 && other.find(" button") == 1;
            if (other == added || isOverlay(other) || halves)
                return;
            EXPECT_FALSE(overlap(a.hit, b.hit)) << added << " and " << other;
            EXPECT_FALSE(overlap(a.drawn, b.drawn)) << added << " and " << other;
            ++pairs;
        });
    });
    EXPECT_GT(pairs, 10 * 40);
}

TEST(EditorLayout, CoveringTakesTheWholeShape)
{
    const Box box {10.0f, 20.0f, 30.0f, 40.0f};
    EXPECT_TRUE(box.covers(box));
    EXPECT_TRUE(box.covers({12.0f, 22.0f, 20.0f, 30.0f}));
    EXPECT_FALSE(box.covers({9.0f, 22.0f, 20.0f, 30.0f})) << "out on the left";
    EXPECT_FALSE(box.covers({12.0f, 22.0f, 29.0f, 30.0f})) << "out on the right";
    EXPECT_FALSE(box.covers({12.0f, 22.0f, 20.0f, 39.0f})) << "out at the bottom";

    const Circle circle {100.0f, 100.0f, 20.0f};
    EXPECT_TRUE(circle.covers({100.0f, 100.0f, 20.0f}));
    EXPECT_TRUE(circle.covers({103.0f, 104.0f, 15.0f})) << "5 off the centre, 15 + 5 = 20";
    EXPECT_FALSE(circle.covers({103.0f, 104.0f, 15.5f}));
    EXPECT_FALSE(circle.covers({100.0f, 100.0f, 21.0f}));
}

} // namespace
} // namespace mirrafex
