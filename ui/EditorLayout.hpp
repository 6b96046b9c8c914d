// Where the editor's elements sit on the 900 x 700 design canvas. Every element that takes the
// pointer is one entry with two shapes: the one the painter draws and the area hit testing
// accepts, a few units larger and including its borders. Painting and hit testing both read the
// entries here, so a drawing cannot move away from its hit area.
//
// At the smallest window sizes some targets would be only a few pixels across. Entries marked
// kGrowsWhenSmall keep at least a usable size in window pixels there: a round area keeps its
// radius, a box its height (about its own middle; boxes side by side keep their widths). The
// drawings stay where they are.
#pragma once

#include "plugin/model/ParamSpecs.hpp"
#include "ui/KnobIds.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>

namespace mirrafex {

struct Box {
    float x, y, w, h;

    constexpr float right() const { return x + w; }
    constexpr float bottom() const { return y + h; }
    constexpr Box movedBy(float dx, float dy) const { return {x + dx, y + dy, w, h}; }
    // The box shrunk by `d` on every side: the path of a 1-unit stroke is inset by half a unit.
    constexpr Box inset(float d) const { return {x + d, y + d, w - 2.0f * d, h - 2.0f * d}; }
    constexpr bool contains(float px, float py) const { return px >= x && px <= right() && py >= y && py <= bottom(); }
    constexpr bool covers(const Box& other) const
    {
        return x <= other.x && right() >= other.right() && y <= other.y && bottom() >= other.bottom();
    }
};

struct Circle {
    float cx, cy, r;

    constexpr Circle movedBy(float dx, float dy) const { return {cx + dx, cy + dy, r}; }
    constexpr bool contains(float px, float py) const
    {
        const float dx = px - cx;
        const float dy = py - cy;
        return dx * dx + dy * dy <= r * r;
    }
    // Compared squared, so the test needs no square root: (r - other.r)^2 >= distance^2.
    constexpr bool covers(const Circle& other) const
    {
        const float dx = other.cx - cx;
        const float dy = other.cy - cy;
        return r >= other.r && (r - other.r) * (r - other.r) >= dx * dx + dy * dy;
    }
};

// The least a small target takes of the window, in window pixels.
inline constexpr float kMinTargetRadiusPixels = 18.0f;
inline constexpr float kMinTargetHeightPixels = 20.0f;

// `pixelsPerUnit`: window pixels per design unit.
constexpr Circle atLeastTargetSize(const Circle& c, float pixelsPerUnit)
{
    return {c.cx, c.cy, std::max(c.r, kMinTargetRadiusPixels / pixelsPerUnit)};
}
constexpr Box atLeastTargetSize(const Box& b, float pixelsPerUnit)
{
    const float h = std::max(b.h, kMinTargetHeightPixels / pixelsPerUnit);
    return {b.x, b.y - 0.5f * (h - b.h), b.w, h};
}

inline constexpr bool kGrowsWhenSmall = true;

template <typename Shape> struct Element {
    Shape drawn;
    Shape hit;
    bool growsWhenSmall = false;

    constexpr Element movedBy(float dx, float dy) const
    {
        return {drawn.movedBy(dx, dy), hit.movedBy(dx, dy), growsWhenSmall};
    }
    // The hit area in a window of `pixelsPerUnit` window pixels per design unit.
    constexpr Shape hitAt(float pixelsPerUnit) const
    {
        return growsWhenSmall ? atLeastTargetSize(hit, pixelsPerUnit) : hit;
    }
};

// The rows of a list: the first row, and the distance from the top of one row to the next.
struct RowLayout {
    Element<Box> first;
    float pitch;

    constexpr Element<Box> row(int i) const { return first.movedBy(0.0f, pitch * i); }
    // The hit area of `count` rows together; a point on the border of two rows belongs to the lower.
    constexpr Box hitColumn(int count) const { return {first.hit.x, first.hit.y, first.hit.w, pitch * count}; }
    constexpr RowLayout movedBy(float dx, float dy) const { return {first.movedBy(dx, dy), pitch}; }
};

namespace layout {

inline constexpr float kUnbounded = std::numeric_limits<float>::infinity();

// The canvas's frame; the save dialog dims it.
inline constexpr Box kFrame {8.0f, 8.0f, 884.0f, 683.0f};

// Header.
inline constexpr Element<Box> kLogo {{26.0f, 21.0f, 124.0f, 24.0f}, {24.0f, 19.0f, 128.0f, 28.0f}, kGrowsWhenSmall};
inline constexpr Element<Box> kPresetBox {
    {556.0f, 22.0f, 214.0f, 23.0f}, {556.0f, 20.0f, 214.0f, 27.0f}, kGrowsWhenSmall};
inline constexpr Element<Box> kSaveButton {
    {778.0f, 22.0f, 96.0f, 23.0f}, {778.0f, 20.0f, 96.0f, 27.0f}, kGrowsWhenSmall};
// Drawn: the three strokes in the canvas's corner. The grip takes the pointer right to the
// window's corner, past the canvas when the window is wider or taller than 9 : 7.
inline constexpr Element<Box> kResizeGrip {{872.0f, 671.0f, 13.0f, 13.0f}, {874.0f, 674.0f, kUnbounded, kUnbounded}};

// Between the title and the preset box: undo and redo, the A/B switch (its two halves take the
// pointer) and the button that copies the live set to the other.
inline constexpr Element<Box> kUndoButton {
    {382.0f, 22.0f, 26.0f, 23.0f}, {382.0f, 20.0f, 26.0f, 27.0f}, kGrowsWhenSmall};
inline constexpr Element<Box> kRedoButton {
    {410.0f, 22.0f, 26.0f, 23.0f}, {410.0f, 20.0f, 26.0f, 27.0f}, kGrowsWhenSmall};
inline constexpr Box kCompareSwitch {446.0f, 22.0f, 60.0f, 23.0f};
inline constexpr Element<Box> kCompareSetButtons[2] = {
    {{446.0f, 22.0f, 30.0f, 23.0f}, {446.0f, 20.0f, 30.0f, 27.0f}, kGrowsWhenSmall},
    {{476.0f, 22.0f, 30.0f, 23.0f}, {476.0f, 20.0f, 30.0f, 27.0f}, kGrowsWhenSmall},
};
inline constexpr Element<Box> kCopySetButton {
    {510.0f, 22.0f, 40.0f, 23.0f}, {510.0f, 20.0f, 40.0f, 27.0f}, kGrowsWhenSmall};

// Global switch row.
inline constexpr Element<Box> kInvertToggle {
    {490.0f, 63.0f, 66.0f, 18.0f}, {487.0f, 59.0f, 72.0f, 26.0f}, kGrowsWhenSmall};
inline constexpr Element<Box> kAutoGainToggle {
    {782.0f, 63.0f, 92.0f, 18.0f}, {779.0f, 59.0f, 98.0f, 26.0f}, kGrowsWhenSmall};
// By link switch: 0 the sides, above the panels; 1 mid-left and 2 mid-right, in the gaps between
// the panels at the height of the mix knobs.
inline constexpr Element<Circle> kLinkButtons[3] = {
    {{450.0f, 94.0f, 15.0f}, {450.0f, 94.0f, 20.0f}, kGrowsWhenSmall},
    {{305.0f, 296.0f, 15.0f}, {305.0f, 296.0f, 20.0f}, kGrowsWhenSmall},
    {{595.0f, 296.0f, 15.0f}, {595.0f, 296.0f, 20.0f}, kGrowsWhenSmall},
};

// Channel panels, x relative to the panel's centre: 160, 450 and 740 for Side L, Mid, Side R.
inline constexpr float kPanelCenterX[kNumChannels] = {160.0f, 450.0f, 740.0f};
inline constexpr Box kPanel {-131.0f, 132.0f, 262.0f, 516.0f};
inline constexpr Element<Box> kEffectSelector {{-98.0f, 172.0f, 196.0f, 34.0f}, {-98.0f, 172.0f, 196.0f, 34.0f}};
// The selector's segments: 0 left arrow, 1 name, 2 right arrow. The name takes its borders.
inline constexpr Element<Box> kSelectorSegments[3] = {
    {{-96.0f, 174.0f, 32.0f, 30.0f}, {-98.0f, 172.0f, 36.0f, 34.0f}},
    {{-60.0f, 174.0f, 120.0f, 30.0f}, {-62.0f, 172.0f, 124.0f, 34.0f}},
    {{64.0f, 174.0f, 32.0f, 30.0f}, {62.0f, 172.0f, 36.0f, 34.0f}},
};
// By knob slot: 0 mix, 1..3 the effect's controls, 4 volume. Drawn: the knob's track circle.
inline constexpr Element<Circle> kKnobs[kNumSlots] = {
    {{0.0f, 296.0f, 52.0f}, {0.0f, 296.0f, 62.0f}, kGrowsWhenSmall},
    {{-80.0f, 462.0f, 28.0f}, {-80.0f, 462.0f, 36.0f}, kGrowsWhenSmall},
    {{0.0f, 462.0f, 28.0f}, {0.0f, 462.0f, 36.0f}, kGrowsWhenSmall},
    {{80.0f, 462.0f, 28.0f}, {80.0f, 462.0f, 36.0f}, kGrowsWhenSmall},
    {{-52.0f, 584.0f, 22.0f}, {-52.0f, 584.0f, 26.0f}, kGrowsWhenSmall},
};
// The value under each knob, by slot: a double click on it opens the entry field there. Drawn:
// where the letters of the longest value lie; the mix and effect values are centred on the
// box, the volume's starts at its left edge. The mix value's hit area reaches into its knob's;
// the knob is tested first and keeps all of its own.
inline constexpr Element<Box> kValueTexts[kNumSlots] = {
    {{-40.0f, 354.0f, 80.0f, 16.0f}, {-44.0f, 352.0f, 88.0f, 22.0f}, kGrowsWhenSmall},
    {{-116.0f, 500.0f, 72.0f, 14.0f}, {-118.0f, 499.0f, 76.0f, 20.0f}, kGrowsWhenSmall},
    {{-36.0f, 500.0f, 72.0f, 14.0f}, {-38.0f, 499.0f, 76.0f, 20.0f}, kGrowsWhenSmall},
    {{44.0f, 500.0f, 72.0f, 14.0f}, {42.0f, 499.0f, 76.0f, 20.0f}, kGrowsWhenSmall},
    {{-22.0f, 586.0f, 58.0f, 14.0f}, {-24.0f, 583.0f, 62.0f, 20.0f}, kGrowsWhenSmall},
};
// The field a value is typed into, over the value text; a press inside it keeps it open.
inline constexpr Element<Box> kValueEntryFields[kNumSlots] = {
    {{-46.0f, 348.0f, 92.0f, 28.0f}, {-46.0f, 348.0f, 92.0f, 28.0f}},
    {{-118.0f, 496.0f, 76.0f, 22.0f}, {-118.0f, 496.0f, 76.0f, 22.0f}},
    {{-38.0f, 496.0f, 76.0f, 22.0f}, {-38.0f, 496.0f, 76.0f, 22.0f}},
    {{42.0f, 496.0f, 76.0f, 22.0f}, {42.0f, 496.0f, 76.0f, 22.0f}},
    {{-26.0f, 582.0f, 66.0f, 22.0f}, {-26.0f, 582.0f, 66.0f, 22.0f}},
};
// The readout of a value being set, above its knob (over the knob's caption) while a drag or a
// run of wheel steps lasts.
inline constexpr Box kReadouts[kNumSlots] = {
    {-42.0f, 211.0f, 84.0f, 22.0f},
    {-118.0f, 404.0f, 76.0f, 22.0f},
    {-38.0f, 404.0f, 76.0f, 22.0f},
    {42.0f, 404.0f, 76.0f, 22.0f},
    {-90.0f, 533.0f, 76.0f, 22.0f},
};
inline constexpr Element<Box> kOnSwitch {{42.0f, 574.0f, 50.0f, 20.0f}, {39.0f, 570.0f, 56.0f, 28.0f}, kGrowsWhenSmall};

// Meters, shown while the plug-in instance sends readings; a click on one clears the peak holds.
// Drawn: the bar; the caption sits left of it and the value right of it, inside the hit area.
// The strip's output level at the foot of each panel, x relative to the panel's centre:
inline constexpr Element<Box> kStripMeter {{-86.0f, 618.0f, 156.0f, 8.0f}, {-114.0f, 611.0f, 228.0f, 22.0f}};
// In the global row, left of the side link's caption and right of the invert toggle:
inline constexpr Element<Box> kCorrelationMeter {{64.0f, 67.0f, 170.0f, 9.0f}, {28.0f, 60.0f, 252.0f, 24.0f}};
inline constexpr Element<Box> kBalanceMeter {{600.0f, 67.0f, 110.0f, 9.0f}, {572.0f, 60.0f, 202.0f, 24.0f}};

// The effect list over a panel, x relative to the panel's centre; one row per effect type.
inline constexpr Box kEffectListBox {-115.0f, 212.0f, 230.0f, 220.0f};
inline constexpr RowLayout kEffectListRows {
    {{-110.0f, 217.0f, 220.0f, 30.0f}, {-115.0f, 217.0f, 230.0f, 30.0f}}, 30.0f};

// The preset list below the preset box; its box grows with the rows it shows.
inline constexpr int kMaxVisiblePresetRows = 12;
inline constexpr RowLayout kPresetListRows {{{560.0f, 53.0f, 310.0f, 22.0f}, {556.0f, 53.0f, 318.0f, 22.0f}}, 22.0f};
constexpr Box presetListBox(int visibleRows)
{
    return {556.0f, 49.0f, 318.0f, kPresetListRows.pitch * visibleRows + 8.0f};
}

// The save dialog.
inline constexpr Element<Box> kSaveDialog {{260.0f, 220.0f, 380.0f, 140.0f}, {260.0f, 220.0f, 380.0f, 140.0f}};
inline constexpr Box kSaveNameField {280.0f, 262.0f, 340.0f, 32.0f};
inline constexpr Element<Box> kCancelButton {{280.0f, 312.0f, 162.0f, 30.0f}, {280.0f, 312.0f, 162.0f, 30.0f}};
inline constexpr Element<Box> kConfirmSaveButton {{458.0f, 312.0f, 162.0f, 30.0f}, {458.0f, 312.0f, 162.0f, 30.0f}};

// Any click closes the about box, so it has no hit area of its own.
inline constexpr Box kAboutBox {26.0f, 52.0f, 232.0f, 52.0f};

// An element of a channel panel where that channel's panel stands.
template <typename Placed> constexpr Placed inPanel(const Placed& placed, int channel)
{
    return placed.movedBy(kPanelCenterX[channel], 0.0f);
}

constexpr Element<Circle> knob(int slot, int channel)
{
    return inPanel(kKnobs[slot], channel);
}

// Calls visit(name, element) for every element that takes the pointer, with an Element<Box> or
// an Element<Circle>: every panel's, every row of the lists. The hit areas are those of a window
// of `pixelsPerUnit` window pixels per design unit.
template <typename Visit> void forEachHitElement(Visit&& outerVisit, float pixelsPerUnit = 1.0f)
{
    const auto visit = [&](const std::string& name, const auto& element) {
        using Placed = std::decay_t<decltype(element)>;
        outerVisit(name, Placed {element.drawn, element.hitAt(pixelsPerUnit), element.growsWhenSmall});
    };
    visit("logo", kLogo);
    visit("preset box", kPresetBox);
    visit("save button", kSaveButton);
    visit("undo button", kUndoButton);
    visit("redo button", kRedoButton);
    visit("A button", kCompareSetButtons[0]);
    visit("B button", kCompareSetButtons[1]);
    visit("copy set button", kCopySetButton);
    visit("correlation meter", kCorrelationMeter);
    visit("balance meter", kBalanceMeter);
    visit("resize grip", kResizeGrip);
    visit("invert toggle", kInvertToggle);
    visit("auto gain toggle", kAutoGainToggle);
    for (int j = 0; j < 3; ++j)
        visit("link button " + std::to_string(j), kLinkButtons[j]);
    for (int channel = 0; channel < kNumChannels; ++channel) {
        const std::string panel = " of channel " + std::to_string(channel);
        visit("effect selector" + panel, inPanel(kEffectSelector, channel));
        for (int segment = 0; segment < 3; ++segment)
            visit("selector segment " + std::to_string(segment) + panel, inPanel(kSelectorSegments[segment], channel));
        for (int slot = 0; slot < kNumSlots; ++slot) {
            const std::string ofSlot = " slot " + std::to_string(slot) + panel;
            visit("knob" + ofSlot, knob(slot, channel));
            visit("value text" + ofSlot, inPanel(kValueTexts[slot], channel));
            visit("value entry field" + ofSlot, inPanel(kValueEntryFields[slot], channel));
        }
        visit("on switch" + panel, inPanel(kOnSwitch, channel));
        visit("strip meter" + panel, inPanel(kStripMeter, channel));
        for (int row = 0; row < kNumEffectTypes; ++row)
            visit("effect list row " + std::to_string(row) + panel, inPanel(kEffectListRows, channel).row(row));
    }
    for (int row = 0; row < kMaxVisiblePresetRows; ++row)
        visit("preset list row " + std::to_string(row), kPresetListRows.row(row));
    visit("save dialog", kSaveDialog);
    visit("cancel button", kCancelButton);
    visit("confirm save button", kConfirmSaveButton);
}

} // namespace layout
} // namespace mirrafex
