/*
 * Draws one channel's panel of the editor with NanoVG, from the frame and title through the
 * selector, knobs and on switch to the readout bubble. Parameter values come from editor_, and
 * hover, drag, text entry and readout state come from state_. Knob drawing is handed to widgets_.
 * Every step that changes letter spacing sets it back to 0 before returning, and the entry field's
 * scissor is undone by save and restore. Knob ids combine a slot and a channel, which knobSlot and
 * knobChannel take apart.
 */
#include "ui/window/ChannelPainter.hpp"

#include "ui/KnobIds.hpp"
#include "ui/ValueDisplay.hpp"

#include <cmath>

namespace mirrafex {

using DGL_NAMESPACE::Color;
using DGL_NAMESPACE::NanoVG;
using namespace layout;

namespace {

constexpr float kPi = 3.14159265f;
// Indexed by channel: left side, mid, right side. paintOnSwitch also treats channel 1 as the mid.
constexpr const char* kChannelTitles[kNumChannels] = {"SIDE L", "MID", "SIDE R"};
// The on switch's gradient pair used only for the mid channel.
constexpr Rgb kMidOnTop {255, 196, 110};
constexpr Rgb kMidOnBottom {214, 140, 40};
constexpr Rgb kOnSwitchText {16, 24, 26};
constexpr Rgb kReadoutColor {22, 24, 29};

// Cap radii of the three knob sizes; the track radii are the drawn circles of the layout.
constexpr float kMixCapRadius = 37.0f;
constexpr float kEffectCapRadius = 19.0f;
constexpr float kVolumeCapRadius = 15.0f;

constexpr float kEntryTextSize = 13.0f;
constexpr float kReadoutTextSize = 14.0f;
// Half-width and depth of the notch under the readout bubble, in pixels.
constexpr float kReadoutNotch = 4.0f;

// Only the second colour depends on `active`, and it is lighter while the knob is hovered. The
// first colour is the channel's panel colour.
KnobPalette mixPalette(int channel, bool active)
{
    return {panelColor(channel), active ? Rgb {98, 104, 119} : Rgb {86, 91, 105}, {36, 39, 47}, {40, 43, 51},
        {10, 11, 14}, {47, 51, 61}, {66, 70, 82}, kTextColor};
}

KnobPalette effectPalette(bool active)
{
    return {kParamColor, active ? Rgb {204, 150, 116} : Rgb {186, 134, 102}, {92, 60, 43}, {84, 54, 38}, {22, 14, 10},
        {128, 88, 65}, {170, 120, 90}, {246, 222, 204}};
}

KnobPalette volumePalette(bool active)
{
    return {kVolumeColor, active ? Rgb {240, 196, 166} : Rgb {226, 180, 150}, {126, 90, 68}, {108, 74, 54},
        {30, 20, 14}, {166, 122, 96}, {208, 160, 130}, {255, 240, 228}};
}

} // namespace

void ChannelPainter::paint(int channel)
{
    // Steps run in paint order, and later ones draw over earlier ones, so the readout bubble lands
    // on top of the knobs.
    paintFrame(channel);
    paintEffectSelector(channel);
    paintMixKnob(channel);
    // slotParameter gives a negative index when the channel has no effect. The mix knob is still
    // drawn in that case, at position 0 and showing "-".
    if (editor_.slotParameter(kSlotMix, channel) >= 0)
        paintEffectKnobs(channel);
    else
        paintNoEffect(channel);
    paintVolumeKnob(channel);
    paintOnSwitch(channel);
    paintReadout(channel);
}

bool ChannelPainter::channelOn(int channel) const
{
    // Any value above 0.5 counts as on.
    return editor_.value(blockParamIndex(channel, kPosOn)) > 0.5f;
}

bool ChannelPainter::linkedToActive(int slot, int channel) const
{
    // Lit as linked only when the active knob is in the same slot and its channel's link group
    // includes this channel. Except for volume, both channels must also run the same effect type,
    // since only then do the knobs drive the same kind of parameter.
    const int active = state_.activeKnob();
    if (active < 0 || knobSlot(active) != slot)
        return false;
    const int activeChannel = knobChannel(active);
    if (editor_.linkGroup(activeChannel)[channel] == 0)
        return false;
    return slot == kSlotVolume || editor_.effectType(activeChannel) == editor_.effectType(channel);
}

void ChannelPainter::paintFrame(int channel)
{
    const Box panel = inPanel(kPanel, channel);
    roundedRect(panel, 9.0f);
    // Vertical gradient, darker at the top and lighter at the bottom.
    vg_.fillPaint(vg_.linearGradient(0.0f, panel.y, 0.0f, panel.bottom(), rgba(kBlack, 0.16f), rgba(kBlack, 0.06f)));
    vg_.fill();
    // Inset by half a pixel so the 1-pixel outline lies within the filled shape.
    roundedRect(panel.inset(0.5f), 8.5f);
    vg_.strokePaint(vg_.linearGradient(0.0f, panel.y, 0.0f, panel.bottom(), rgba(kBlack, 0.35f), rgba(kWhite, 0.07f)));
    vg_.strokeWidth(1.0f);
    vg_.stroke();

    font();
    align(kCentreMiddle);
    fontSize(11.0f);
    vg_.textLetterSpacing(2.5f);
    fillText(rgba(panelColor(channel)));
    text(kPanelCenterX[channel] + 1.0f, panel.y + 22.0f, kChannelTitles[channel]);
    vg_.textLetterSpacing(0.0f);
}

void ChannelPainter::paintEffectSelector(int channel)
{
    const Box selector = inPanel(kEffectSelector, channel).drawn;
    const float cx = selector.x + selector.w * 0.5f;
    const float cy = selector.y + selector.h * 0.5f;
    const Rgb pc = panelColor(channel);
    // The hovered segment counts only on the channel under the pointer. Segments 0 and 2 light the
    // left and right chevrons.
    const int segment = state_.hoverEffectChannel == channel ? state_.hoverEffectSegment : -1;
    const int type = editor_.effectType(channel);
    // Rounds the effect selection to the nearest whole number; 0 means no effect and dims the
    // name. Example: 0.4 gives trunc(0.9) = 0, and 1.2 gives 1.
    const bool hasEffect = std::trunc(editor_.value(blockParamIndex(channel, kPosEffect)) + 0.5f) > 0.0f;

    fillRoundedRect(selector, 6.0f, rgba(kFieldColor));
    if (segment >= 0 && segment <= 2)
        fillRoundedRect(inPanel(kSelectorSegments[segment], channel).drawn, 4.5f, rgba(kWhite, 0.06f));
    // The outline brightens while any segment is hovered or while this channel's effect list is
    // open.
    const bool highlighted = segment >= 0 || state_.effectListChannel == channel;
    strokeRoundedRect(selector.inset(0.5f), 5.5f, rgba(pc, highlighted ? 0.9f : 0.35f));

    font();
    align(kCentreMiddle);
    fontSize(15.0f);
    vg_.textLetterSpacing(3.0f);
    fillText(rgba(hasEffect ? kTextColor : kDimTextColor));
    text(cx + 1.5f, cy + 0.5f, kEffectNames[type]);
    vg_.textLetterSpacing(0.0f);

    // Chevrons pointing out of the selector's ends.
    vg_.lineCap(NanoVG::ROUND);
    vg_.lineJoin(NanoVG::ROUND);
    vg_.strokeWidth(1.8f);
    // side -1 draws the left chevron and +1 the right, each reaching from 78 to 83 pixels out from
    // the centre. Each chevron is fully bright only while its own segment is hovered.
    for (int side : {-1, 1}) {
        const int arrowSegment = side < 0 ? 0 : 2;
        vg_.beginPath();
        vg_.moveTo(cx + side * 78.0f, cy - 5.0f);
        vg_.lineTo(cx + side * 83.0f, cy);
        vg_.lineTo(cx + side * 78.0f, cy + 5.0f);
        vg_.strokeColor(rgba(kTextColor, segment == arrowSegment ? 1.0f : 0.55f));
        vg_.stroke();
    }
    // Sets the join back to miter for later paths.
    vg_.lineJoin(NanoVG::MITER);
}

void ChannelPainter::paintMixKnob(int channel)
{
    const Circle knob = layout::knob(kSlotMix, channel).drawn;
    const Rgb pc = panelColor(channel);
    const int type = editor_.effectType(channel);
    const int index = editor_.slotParameter(kSlotMix, channel);
    const bool hasEffect = index >= 0;
    const bool on = channelOn(channel);
    const int id = knobId(kSlotMix, channel);

    // The scale: five ticks around the knob at the ends, quarters and middle of its travel.
    vg_.strokeColor(rgba(kDimTextColor, 0.7f));
    vg_.strokeWidth(1.4f);
    vg_.lineCap(NanoVG::ROUND);
    for (int i = 0; i < 5; ++i) {
        // Angles start at 0.75π (lower left, with y pointing down) and step by 0.375π. The five
        // ticks therefore run from 0.75π to 2.25π, a 1.5π (270-degree) sweep.
        const float angle = 0.75f * kPi + i * 0.375f * kPi;
        vg_.beginPath();
        // Each tick runs from radius 59 to radius 63 around the knob centre.
        vg_.moveTo(knob.cx + 59.0f * std::cos(angle), knob.cy + 59.0f * std::sin(angle));
        vg_.lineTo(knob.cx + 63.0f * std::cos(angle), knob.cy + 63.0f * std::sin(angle));
        vg_.stroke();
    }

    // kMixSpecs is indexed by effect type; without an effect the knob sits at its lowest position.
    const float position = hasEffect ? toPosition(kMixSpecs[type], editor_.value(index)) : 0.0f;
    KnobLook look;
    // Dimmed when the channel is off or has no effect.
    look.enabled = on && hasEffect;
    look.linked = linkedToActive(kSlotMix, channel);
    look.hovered = state_.activeKnob() == id;
    look.dragged = state_.dragKnob == id;
    widgets_.drawKnob(knob.cx, knob.cy, knob.r, kMixCapRadius, position, look, mixPalette(channel, look.hovered));

    font();
    align(kCentreMiddle);
    fontSize(9.0f);
    vg_.textLetterSpacing(1.5f);
    fillText(rgba(pc, 0.8f));
    text(knob.cx + 0.5f, knob.cy - 70.0f, "MIX");
    vg_.textLetterSpacing(0.0f);

    const Color colour = rgba(on && hasEffect ? kTextColor : kDimTextColor);
    // The third argument of formatValue selects which control of the effect type is formatted.
    if (hasEffect)
        paintValueText(
            id, formatValue(kMixSpecs[type], type, kControlMix, editor_.value(index)).c_str(), 19.0f, colour);
    else
        paintValueText(id, "-", 19.0f, colour);
}

void ChannelPainter::paintEffectKnobs(int channel)
{
    const int type = editor_.effectType(channel);
    const bool on = channelOn(channel);
    // Slots 1 to 3 map to the effect type's three parameters at index slot - 1.
    for (int slot = 1; slot <= 3; ++slot) {
        const Circle knob = layout::knob(slot, channel).drawn;
        const ParamSpec& spec = kEffectParamSpecs[type][slot - 1];
        // paint calls this only when the channel has an effect, so slotParameter yields a real
        // index here.
        const float value = editor_.value(editor_.slotParameter(slot, channel));
        const float position = toPosition(spec, value);
        const int id = knobId(slot, channel);
        KnobLook look;
        look.bipolar = spec.bipolar;
        look.enabled = on;
        look.linked = linkedToActive(slot, channel);
        look.hovered = state_.activeKnob() == id;
        look.dragged = state_.dragKnob == id;
        // A bipolar knob's position is mapped from 0..1 to -1..1, so the middle 0.5 becomes 0.
        widgets_.drawKnob(knob.cx, knob.cy, knob.r, kEffectCapRadius, spec.bipolar ? 2.0f * position - 1.0f : position,
            look, effectPalette(look.hovered));

        font();
        align(kCentreMiddle);
        fontSize(8.5f);
        vg_.textLetterSpacing(1.3f);
        fillText(rgba(kParamLabelColor));
        text(knob.cx + 0.5f, knob.cy - 42.0f, spec.label);
        vg_.textLetterSpacing(0.0f);
        paintValueText(id, formatValue(spec, type, slot, value).c_str(), 12.0f, rgba(on ? kTextColor : kDimTextColor));
    }
}

// Where the middle effect knob would be.
void ChannelPainter::paintNoEffect(int channel)
{
    // Slot 2 is the middle effect knob; only its position is used, to place the text.
    const Circle centre = layout::knob(2, channel).drawn;
    font();
    align(kCentreMiddle);
    fontSize(10.0f);
    vg_.textLetterSpacing(2.0f);
    fillText(rgba(kDimTextColor, 0.7f));
    text(centre.cx + 1.0f, centre.cy - 6.0f, "NO EFFECT");
    fontSize(9.0f);
    vg_.textLetterSpacing(1.0f);
    fillText(rgba(kDimTextColor, 0.5f));
    text(centre.cx, centre.cy + 12.0f, "signal passes unchanged");
    vg_.textLetterSpacing(0.0f);
}

void ChannelPainter::paintVolumeKnob(int channel)
{
    const Circle knob = layout::knob(kSlotVolume, channel).drawn;
    // Volume is read straight from the channel's block, because it exists with or without an
    // effect.
    const float value = editor_.value(blockParamIndex(channel, kPosVolume));
    const int id = knobId(kSlotVolume, channel);
    KnobLook look;
    look.linked = linkedToActive(kSlotVolume, channel);
    look.hovered = state_.activeKnob() == id;
    look.dragged = state_.dragKnob == id;
    widgets_.drawKnob(
        knob.cx, knob.cy, knob.r, kVolumeCapRadius, toPosition(kVolumeSpec, value), look, volumePalette(look.hovered));

    // Caption and value to the knob's right.
    const float textX = knob.cx + 30.0f;
    font();
    align(kLeftMiddle);
    fontSize(8.5f);
    vg_.textLetterSpacing(1.3f);
    fillText(rgba(kVolumeColor, 0.8f));
    text(textX, knob.cy - 7.0f, "VOL");
    vg_.textLetterSpacing(0.0f);
    paintValueText(id, formatValue(kVolumeSpec, editor_.effectType(channel), kControlVolume, value).c_str(), 12.0f,
        rgba(kTextColor));
}

// The value under a knob: centred in its box, the volume's from the box's left edge; lit while
// the pointer is over it (a double click types a value), replaced by the entry field while that
// is open.
void ChannelPainter::paintValueText(int id, const char* value, float size, Color colour)
{
    const int slot = knobSlot(id);
    const int channel = knobChannel(id);
    // While the entry field is open for this knob it replaces the value text entirely, in the
    // slot's own entry box.
    if (state_.entryKnob == id) {
        paintEntryField(inPanel(kValueEntryFields[slot], channel).drawn);
        return;
    }
    const Box box = inPanel(kValueTexts[slot], channel).drawn;
    // A negative inset grows the highlight 3 pixels past the text box on every side.
    if (state_.hoverValueText == id)
        fillRoundedRect(box.inset(-3.0f), 4.0f, rgba(kWhite, 0.07f));
    font();
    fontSize(size);
    fillText(colour);
    const float middle = box.y + box.h * 0.5f;
    // The volume text starts at the box's left edge so it sits beside its knob; all other values
    // are centred.
    if (slot == kSlotVolume) {
        align(kLeftMiddle);
        text(box.x, middle, value);
    } else {
        align(kCentreMiddle);
        text(box.x + box.w * 0.5f, middle, value);
    }
}

// The typed text centred in the field, its end kept in view when it is longer; the caret always
// at the end. A refused text shows in the mid colour, its edge too.
void ChannelPainter::paintEntryField(const Box& field)
{
    const Rgb edge = state_.entryRefused ? kMidColor : kAccentColor;
    fillRoundedRect(field, 4.0f, rgba(kFieldColor));
    strokeRoundedRect(field.inset(0.5f), 3.5f, rgba(edge, 0.9f));

    vg_.save();
    // The scissor, 3 pixels inside each side of the field, clips long text, and restore removes it
    // afterwards.
    vg_.intersectScissor(field.x + 3.0f, field.y, field.w - 6.0f, field.h);
    font();
    fontSize(kEntryTextSize);
    align(kLeftMiddle);
    const char* typed = state_.entryText.c_str();
    const float middle = field.y + field.h * 0.5f;
    DGL_NAMESPACE::Rectangle<float> bounds;
    // textBounds returns the text's advance width; an empty text is taken as zero without
    // measuring.
    const float width = state_.entryText.empty() ? 0.0f : vg_.textBounds(0.0f, middle, typed, nullptr, bounds);
    const float room = field.w - 14.0f;
    // Example: a field 100 wide leaves room of 86. A text 60 wide starts 20 pixels in, centred. A
    // text 120 wide ends 7 pixels before the right edge, and its start is clipped by the scissor.
    const float x = width <= room ? field.x + 0.5f * (field.w - width) : field.right() - 7.0f - width;
    // The selection band reaches 2 pixels beyond the text on each side.
    if (state_.entrySelected && width > 0.0f)
        fillRoundedRect(x - 2.0f, middle - 8.0f, width + 4.0f, 16.0f, 3.0f, rgba(kAccentColor, 0.28f));
    fillText(rgba(state_.entryRefused ? kMidColor : kTextColor));
    text(x, middle, typed);
    vg_.beginPath();
    // The caret is a 1.5-pixel bar one pixel after the text's end, drawn in the edge colour.
    vg_.rect(x + width + 1.0f, middle - 7.0f, 1.5f, 14.0f);
    vg_.fillColor(rgba(edge));
    vg_.fill();
    vg_.restore();
}

// A rounded box with a small notch in the middle of its bottom edge, pointing at its knob.
void ChannelPainter::bubblePath(const Box& box, float r)
{
    // The path runs clockwise from the top left, rounding each corner with arcTo. The notch is
    // drawn between the bottom corners, with its tip kReadoutNotch below the box.
    const float middle = box.x + box.w * 0.5f;
    const float right = box.right();
    const float bottom = box.bottom();
    vg_.beginPath();
    vg_.moveTo(box.x + r, box.y);
    vg_.arcTo(right, box.y, right, box.y + r, r);
    vg_.arcTo(right, bottom, right - r, bottom, r);
    vg_.lineTo(middle + kReadoutNotch, bottom);
    vg_.lineTo(middle, bottom + kReadoutNotch);
    vg_.lineTo(middle - kReadoutNotch, bottom);
    vg_.arcTo(box.x, bottom, box.x, bottom - r, r);
    vg_.arcTo(box.x, box.y, box.x + r, box.y, r);
    vg_.closePath();
}

// Above every knob that the edit in progress moves: its value, larger than the text under it.
void ChannelPainter::paintReadout(int channel)
{
    const int knob = state_.readoutKnob;
    // movesWith decides whether this channel's knob follows the edit, so a linked drag shows a
    // readout on each channel it moves.
    if (knob < 0 || !editor_.movesWith(knob, channel))
        return;
    const int slot = knobSlot(knob);
    const int type = editor_.effectType(channel);
    // The spec and value come from this channel's own slot, so each linked channel shows its own
    // number.
    const ParamSpec& spec = editor_.slotSpec(slot, channel);
    const float value = editor_.value(editor_.slotParameter(slot, channel));
    const Rgb edge = slot == kSlotMix ? panelColor(channel) : slot == kSlotVolume ? kVolumeColor : kParamColor;
    const Box box = inPanel(kReadouts[slot], channel);

    // The shadow is the same box moved 2 pixels down, drawn before the bubble so it lies
    // underneath.
    fillRoundedRect(box.movedBy(0.0f, 2.0f), 6.0f, rgba(kBlack, 0.45f));
    bubblePath(box.inset(0.5f), 5.5f);
    vg_.fillColor(rgba(kReadoutColor, 0.96f));
    vg_.fill();
    vg_.strokeColor(rgba(edge, 0.85f));
    vg_.strokeWidth(1.0f);
    vg_.stroke();
    font();
    fontSize(kReadoutTextSize);
    align(kCentreMiddle);
    fillText(rgba(kTextColor));
    text(box.x + box.w * 0.5f, box.y + box.h * 0.5f + 0.5f, formatValue(spec, type, slot, value).c_str());
}

void ChannelPainter::paintOnSwitch(int channel)
{
    const Box button = inPanel(kOnSwitch, channel).drawn;
    const bool on = channelOn(channel);
    const bool hovered = state_.hoverOnChannel == channel;

    fillRoundedRect(button.movedBy(0.0f, 1.5f), 10.0f, rgba(kBlack, 0.45f));
    // When off, hover picks the lighter top colour. When on, hover does not change the fill, and
    // the mid channel uses its own pair.
    Rgb top = hovered ? kToggleHoverTop : kToggleOffTop;
    Rgb bottom = kToggleBottom;
    if (on) {
        top = channel == 1 ? kMidOnTop : kToggleOnTop;
        bottom = channel == 1 ? kMidOnBottom : kToggleOnBottom;
    }
    fillRoundedRectGradient(button, 10.0f, rgba(top), rgba(bottom));
    // The edge is white when on and the panel colour when off, brighter in both cases while
    // hovered.
    const Color edge = on ? rgba(kWhite, hovered ? 0.6f : 0.3f) : rgba(panelColor(channel), hovered ? 0.6f : 0.35f);
    strokeRoundedRect(button.inset(0.5f), 9.5f, edge);

    font();
    align(kCentreMiddle);
    fontSize(9.0f);
    vg_.textLetterSpacing(1.5f);
    fillText(rgba(on ? kOnSwitchText : hovered ? kTextColor : kDimTextColor));
    text(button.x + 25.5f, button.y + 10.5f, on ? "ON" : "OFF");
    vg_.textLetterSpacing(0.0f);
}

} // namespace mirrafex
