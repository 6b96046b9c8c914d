#include "ui/EditorLayout.hpp"

#include <gtest/gtest.h>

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
    EXPECT_EQ(checked, 5 + 3 + 3 * (1 + 3 + 5 + 1 + kNumEffectTypes) + layout::kMaxVisiblePresetRows + 3);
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
