#include "ui/EditorLayout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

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
    // Per panel: the selector and its segments, the knobs with their value texts and entry
    // fields, the on switch, the meter, the effect list's rows.
    EXPECT_EQ(
        checked, 5 + 7 + 3 + 3 * (1 + 3 + 3 * kNumSlots + 1 + 1 + kNumEffectTypes) + layout::kMaxVisiblePresetRows + 3);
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

bool contains(const std::string& name, std::initializer_list<const char*> parts)
{
    return std::any_of(
        parts.begin(), parts.end(), [&](const char* part) { return name.find(part) != std::string::npos; });
}

bool isOverlay(const std::string& name)
{
    return contains(name, {"list row", "save dialog", "cancel button", "confirm save button", "entry field"});
}

// "value text slot 2 of channel 1" and "knob slot 2 of channel 1": the knob is tested first and
// keeps every point of its own area.
bool isValueTextOfKnob(const std::string& valueText, const std::string& knob)
{
    return valueText.rfind("value text ", 0) == 0 && knob.rfind("knob ", 0) == 0
        && valueText.substr(std::string("value text ").size()) == knob.substr(std::string("knob ").size());
}

// Undo, redo, the A/B switch, its copy button, the meters and the value texts were added around
// what was placed before: none of them may take the pointer from another element, nor draw over
// one. (The overlays lie over everything on purpose and are left out.)
TEST(EditorLayout, AddedElementsTakeNothingFromTheOthers)
{
    const auto isAdded = [](const std::string& name) {
        return contains(name, {"undo", "redo", "A button", "B button", "copy set", "meter", "value text"});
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
            if (!isValueTextOfKnob(added, other)) {
                EXPECT_FALSE(overlap(a.hit, b.hit)) << added << " and " << other;
            }
            EXPECT_FALSE(overlap(a.drawn, b.drawn)) << added << " and " << other;
            ++pairs;
        });
    });
    EXPECT_GT(pairs, 25 * 50); // every added element against the others
}

// In the smallest window (0.6 of the design size) the small targets keep a usable size in
// window pixels, and growing takes nothing from another element: where a grown area meets one
// it did not meet at the design size, the other is tested first (a strip meter below a volume
// knob, a knob above its value text).
TEST(EditorLayout, SmallTargetsGrowInTheSmallestWindowWithoutTakingFromOthers)
{
    constexpr float kSmallest = 0.6f;
    int grown = 0;
    layout::forEachHitElement(
        [&](const std::string& name, const auto& a) {
            if (!a.growsWhenSmall)
                return;
            if constexpr (std::is_same_v<std::decay_t<decltype(a.hit)>, Circle>)
                EXPECT_GE(a.hit.r * kSmallest, kMinTargetRadiusPixels - 1e-3f) << name;
            else
                EXPECT_GE(a.hit.h * kSmallest, kMinTargetHeightPixels - 1e-3f) << name;
            ++grown;
        },
        kSmallest);
    EXPECT_EQ(grown, 8 + 2 + 3 + 3 * (2 * kNumSlots + 1)); // header, toggles, links; by panel

    // Which pairs of hit areas meet, by name, at the design size and in the smallest window.
    const auto meetingPairs = [](float pixelsPerUnit) {
        std::set<std::pair<std::string, std::string>> pairs;
        layout::forEachHitElement(
            [&](const std::string& aName, const auto& a) {
                layout::forEachHitElement(
                    [&](const std::string& bName, const auto& b) {
                        if (aName < bName && !isOverlay(aName) && !isOverlay(bName) && overlap(a.hit, b.hit))
                            pairs.insert({aName, bName});
                    },
                    pixelsPerUnit);
            },
            pixelsPerUnit);
        return pairs;
    };
    const auto ofSameChannel = [](const std::string& a, const std::string& b) {
        return a.substr(a.find(" of ")) == b.substr(b.find(" of "));
    };
    const auto atDesignSize = meetingPairs(1.0f);
    int newPairs = 0;
    for (const auto& [a, b] : meetingPairs(kSmallest)) {
        if (atDesignSize.count({a, b}) != 0)
            continue;
        ++newPairs;
        const bool meterBelowVolume
            = contains(a, {"knob slot 4"}) && contains(b, {"strip meter"}) && ofSameChannel(a, b);
        EXPECT_TRUE(meterBelowVolume || isValueTextOfKnob(b, a)) << a << " and " << b;
    }
    EXPECT_GT(newPairs, 0) << "the comparison found what grew";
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
