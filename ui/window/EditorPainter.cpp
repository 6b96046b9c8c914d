#include "ui/window/EditorPainter.hpp"

#include "plugin/model/Version.hpp"
#include "ui/EditorGeometry.hpp"
#include "ui/HitAreas.hpp"
#include "ui/KnobIds.hpp"
#include "ui/ValueDisplay.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace mirrafex {

using DGL_NAMESPACE::Color;
using DGL_NAMESPACE::NanoVG;

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kLeftMiddle = NanoVG::ALIGN_LEFT | NanoVG::ALIGN_MIDDLE;
constexpr int kCentreMiddle = NanoVG::ALIGN_CENTER | NanoVG::ALIGN_MIDDLE;
constexpr int kRightMiddle = NanoVG::ALIGN_RIGHT | NanoVG::ALIGN_MIDDLE;

constexpr const char* kEffectNames[kNumEffectTypes] = {"OFF", "PITCH", "FILTER", "AMP", "REVERB", "DELAY", "PHASER"};
constexpr const char* kEffectDescriptions[kNumEffectTypes]
    = {"bypass", "like Corvantis", "HP, LP, BP", "drive and tone", "room to hall", "with feedback", "6 stage"};
constexpr const char* kChannelTitles[kNumChannels] = {"SIDE L", "MID", "SIDE R"};
constexpr const char* kMakerName = "VORDEL92";
constexpr const char* kFooterHint = "CLICK THE EFFECT NAME FOR THE LIST      SHIFT  fine      DOUBLE-CLICK  reset";

constexpr Rgb kBackground {11, 12, 15};
constexpr Rgb kFrameTop {46, 50, 60};
constexpr Rgb kFrameBottom {29, 31, 38};
constexpr Rgb kLogoTop {44, 36, 112};
constexpr Rgb kLogoBottom {60, 50, 142};
constexpr Rgb kLogoHoverTop {52, 43, 128};
constexpr Rgb kLogoHoverBottom {70, 59, 160};
constexpr Rgb kLogoEdge {134, 122, 222};
constexpr Rgb kMidOnTop {255, 196, 110};
constexpr Rgb kMidOnBottom {214, 140, 40};
constexpr Rgb kOnSwitchText {16, 24, 26};
constexpr Rgb kSaveButtonText {34, 20, 12};

// Knob y positions and radii of a channel panel.
constexpr float kMixY = 296.0f;
constexpr float kEffectKnobY = 462.0f;
constexpr float kVolumeY = 584.0f;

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

EditorPainter::EditorPainter(NanoVG& vg, const EditorState& state, const LinkedEditor& editor)
    : vg_(vg)
    , widgets_(vg)
    , state_(state)
    , editor_(editor)
{
}

void EditorPainter::paint()
{
    paintBackground();
    paintHeader();
    paintResizeGrip();
    paintSwitchRow();
    for (int channel = 0; channel < kNumChannels; ++channel)
        paintChannel(channel);
    paintMidLinkButtons();
    if (state_.effectListChannel >= 0 && state_.effectListChannel < kNumChannels)
        paintEffectList();
    if (state_.aboutOpen)
        paintAboutBox();
    if (state_.presetListOpen)
        paintPresetList();
    if (state_.saveDialogOpen)
        paintSaveDialog();
}

// ---------------------------------------------------------------------------------------------
// Helpers

void EditorPainter::font()
{
    vg_.fontFaceId(vg_.findFont(NANOVG_DEJAVU_SANS_TTF));
}

void EditorPainter::align(int alignment)
{
    vg_.textAlign(alignment);
}

float EditorPainter::text(float x, float y, const char* string)
{
    return vg_.text(x, y, string, nullptr);
}

void EditorPainter::fillText(Color colour)
{
    vg_.fillColor(colour);
}

void EditorPainter::roundedRect(float x, float y, float w, float h, float r)
{
    vg_.beginPath();
    vg_.roundedRect(x, y, w, h, r);
}

void EditorPainter::fillRoundedRect(float x, float y, float w, float h, float r, Color colour)
{
    roundedRect(x, y, w, h, r);
    vg_.fillColor(colour);
    vg_.fill();
}

void EditorPainter::fillRoundedRectGradient(
    float x, float y, float w, float h, float r, float y0, float y1, Color top, Color bottom)
{
    roundedRect(x, y, w, h, r);
    vg_.fillPaint(vg_.linearGradient(0.0f, y0, 0.0f, y1, top, bottom));
    vg_.fill();
}

void EditorPainter::strokeRoundedRect(float x, float y, float w, float h, float r, Color colour)
{
    roundedRect(x, y, w, h, r);
    vg_.strokeColor(colour);
    vg_.strokeWidth(1.0f);
    vg_.stroke();
}

bool EditorPainter::channelOn(int channel) const
{
    return editor_.value(blockParamIndex(channel, kPosOn)) > 0.5f;
}

bool EditorPainter::linkedToActive(int slot, int channel) const
{
    const int active = state_.activeKnob();
    if (active < 0 || knobSlot(active) != slot)
        return false;
    const int activeChannel = knobChannel(active);
    if (editor_.linkGroup(activeChannel)[channel] == 0)
        return false;
    return slot == kSlotVolume || editor_.effectType(activeChannel) == editor_.effectType(channel);
}

// ---------------------------------------------------------------------------------------------
// Background and header

void EditorPainter::paintBackground()
{
    vg_.beginPath();
    vg_.rect(0.0f, 0.0f, kDesignWidth, kDesignHeight);
    vg_.fillColor(rgba(kBackground));
    vg_.fill();
    fillRoundedRect(8.0f, 10.0f, 884.0f, 684.0f, 10.0f, rgba(kBlack, 0.6f));
    fillRoundedRectGradient(8.0f, 8.0f, 884.0f, 683.0f, 10.0f, 8.0f, 692.0f, rgba(kFrameTop), rgba(kFrameBottom));
    roundedRect(8.5f, 8.5f, 883.0f, 682.0f, 9.5f);
    vg_.strokePaint(vg_.linearGradient(0.0f, 8.0f, 0.0f, 68.0f, rgba(kWhite, 0.18f), rgba(kWhite, 0.03f)));
    vg_.strokeWidth(1.0f);
    vg_.stroke();
}

void EditorPainter::paintHeader()
{
    paintLogo();
    paintTitle();
    paintPresetBox();

    const bool saveHovered = state_.hoverHeader == 2;
    widgets_.drawButton(778.0f, 22.0f, 96.0f, 23.0f, saveHovered, false);
    font();
    align(kCentreMiddle);
    vg_.fontSize(10.0f);
    vg_.textLetterSpacing(2.0f);
    fillText(rgba(kTextColor, saveHovered ? 1.0f : 0.8f));
    text(826.0f, 34.0f, "SAVE");
    vg_.textLetterSpacing(0.0f);

    widgets_.drawDivider(26.0f, 874.0f, 57.0f);
    paintFooter();
}

void EditorPainter::paintLogo()
{
    fillRoundedRect(26.0f, 22.0f, 124.0f, 24.0f, 4.0f, rgba(kWhite, 0.07f));
    const bool hovered = state_.hoverLogo;
    fillRoundedRectGradient(26.0f, 21.0f, 124.0f, 24.0f, 4.0f, 21.0f, 45.0f, rgba(hovered ? kLogoHoverTop : kLogoTop),
        rgba(hovered ? kLogoHoverBottom : kLogoBottom));
    strokeRoundedRect(26.5f, 21.5f, 123.0f, 23.0f, 3.5f, rgba(kLogoEdge, 0.75f));
    widgets_.drawPixelText(35.0f, 26.0f, 2.0f, kMakerName, rgba(kLogoColor));
    // A block cursor right after the eight characters.
    widgets_.drawPixelText(35.0f + 8 * 12.0f, 26.0f, 2.0f, "_", rgba(kLogoColor, 0.85f));
}

void EditorPainter::paintTitle()
{
    font();
    align(kLeftMiddle);
    vg_.fontSize(15.0f);
    vg_.textLetterSpacing(4.0f);
    fillText(rgba(kTextColor));
    const float x1 = text(166.0f, 33.5f, "MIRRA");
    fillText(rgba(kAccentColor));
    const float x2 = text(x1 + 4.0f, 33.5f, "FEX");
    vg_.textLetterSpacing(1.0f);
    vg_.fontSize(11.0f);
    fillText(rgba(kDimTextColor));
    text(x2 + 6.0f, 35.0f, kTitleVersion);
    vg_.textLetterSpacing(0.0f);
}

void EditorPainter::paintPresetBox()
{
    const bool hovered = state_.hoverHeader == 1;
    fillRoundedRect(556.0f, 22.0f, 214.0f, 23.0f, 5.0f, rgba(kFieldColor));
    strokeRoundedRect(556.5f, 23.0f, 213.0f, 22.0f, 4.5f, rgba(kWhite, hovered ? 0.30f : 0.12f));

    vg_.save();
    vg_.intersectScissor(560.0f, 22.0f, 184.0f, 23.0f);
    font();
    align(kLeftMiddle);
    vg_.fontSize(11.5f);
    fillText(rgba(kTextColor, 0.88f));
    const std::string name = editor_.presetModified() ? state_.presetName + " *" : state_.presetName;
    text(566.0f, 34.0f, name.c_str());
    vg_.restore();

    vg_.beginPath();
    vg_.moveTo(751.0f, 31.5f);
    vg_.lineTo(755.0f, 36.0f);
    vg_.lineTo(759.0f, 31.5f);
    vg_.strokeColor(rgba(hovered ? kTextColor : kDimTextColor));
    vg_.strokeWidth(1.6f);
    vg_.lineCap(NanoVG::ROUND);
    vg_.stroke();
}

void EditorPainter::paintFooter()
{
    font();
    align(kCentreMiddle);
    vg_.fontSize(10.0f);
    vg_.textLetterSpacing(1.0f);
    fillText(rgba(kDimTextColor, 0.8f));
    text(450.0f, 675.0f, kFooterHint);
    // Fixed: the pitch shifter's analysis frame sets the plug-in's latency whatever is selected.
    align(kLeftMiddle);
    vg_.fontSize(9.0f);
    fillText(rgba(kDimTextColor, 0.6f));
    text(30.0f, 675.0f, "LATENCY 120 ms");
    vg_.textLetterSpacing(0.0f);
}

void EditorPainter::paintResizeGrip()
{
    const float alpha = state_.resizing || state_.hoverGrip ? 0.55f : 0.22f;
    vg_.strokeColor(rgba(kWhite, alpha));
    vg_.strokeWidth(1.3f);
    vg_.lineCap(NanoVG::ROUND);
    const float strokes[3][4]
        = {{881.0f, 684.0f, 885.0f, 680.0f}, {876.5f, 684.0f, 885.0f, 675.5f}, {872.0f, 684.0f, 885.0f, 671.0f}};
    for (const auto& s : strokes) {
        vg_.beginPath();
        vg_.moveTo(s[0], s[1]);
        vg_.lineTo(s[2], s[3]);
        vg_.stroke();
    }
}

// ---------------------------------------------------------------------------------------------
// Global switch row

void EditorPainter::paintSwitchRow()
{
    const bool sidesOn = editor_.value(kParamLinkLr) > 0.5f;
    // Joined only through the two mid links.
    const bool sidesIndirect = !sidesOn && editor_.linkGroup(0)[2] != 0;
    const float bracket[4][4] = {{160.0f, 128.0f, 160.0f, 94.0f}, {740.0f, 128.0f, 740.0f, 94.0f},
        {160.0f, 94.0f, 428.0f, 94.0f}, {472.0f, 94.0f, 740.0f, 94.0f}};
    for (const auto& line : bracket)
        widgets_.drawLinkLine(line[0], line[1], line[2], line[3], sidesOn, sidesIndirect, kAccentColor, kAccentColor);
    widgets_.drawLinkButton(
        450.0f, 94.0f, sidesOn, sidesIndirect, state_.hoverLinkButton == 0, kAccentColor, kAccentColor, 1.0f, 0.0f);

    font();
    align(kRightMiddle);
    vg_.fontSize(8.5f);
    vg_.textLetterSpacing(1.5f);
    fillText(sidesOn ? rgba(kAccentColor, 0.85f) : rgba(kDimTextColor));
    text(410.0f, 72.0f, "LINK SIDES");
    vg_.textLetterSpacing(0.0f);

    paintInvertToggle();
    paintAutoGainToggle();
}

void EditorPainter::paintInvertToggle()
{
    const bool armed = editor_.value(kParamInvertLr) > 0.5f;
    // Invert acts only while the sides are linked.
    const bool active = armed && editor_.value(kParamLinkLr) > 0.5f;
    const bool hovered = state_.hoverInvert;

    fillRoundedRect(490.0f, 64.5f, 66.0f, 18.0f, 9.0f, rgba(kBlack, 0.45f));
    const Rgb top = active ? kToggleOnTop : hovered ? kToggleHoverTop : kToggleOffTop;
    fillRoundedRectGradient(
        490.0f, 63.0f, 66.0f, 18.0f, 9.0f, 63.0f, 81.0f, rgba(top), rgba(active ? kToggleOnBottom : kToggleBottom));
    Color edge;
    if (active)
        edge = rgba(kWhite, hovered ? 0.6f : 0.3f);
    else
        edge = rgba(kAccentColor, armed ? 0.7f : hovered ? 0.55f : 0.35f);
    strokeRoundedRect(490.5f, 63.5f, 65.0f, 17.0f, 8.5f, edge);

    const Color icon = rgba(active ? kToggleOnText : hovered ? kTextColor : kDimTextColor);
    vg_.beginPath();
    vg_.moveTo(499.0f, 76.0f); // up arrow
    vg_.lineTo(499.0f, 68.0f);
    vg_.moveTo(496.5f, 70.5f);
    vg_.lineTo(499.0f, 68.0f);
    vg_.lineTo(501.5f, 70.5f);
    vg_.moveTo(505.0f, 68.0f); // down arrow
    vg_.lineTo(505.0f, 76.0f);
    vg_.moveTo(502.5f, 73.5f);
    vg_.lineTo(505.0f, 76.0f);
    vg_.lineTo(507.5f, 73.5f);
    vg_.strokeColor(icon);
    vg_.strokeWidth(1.4f);
    vg_.lineCap(NanoVG::ROUND);
    vg_.stroke();

    font();
    align(kLeftMiddle);
    vg_.fontSize(8.5f);
    vg_.textLetterSpacing(1.5f);
    fillText(icon);
    text(511.0f, 72.5f, "INVERT");
    vg_.textLetterSpacing(0.0f);
}

void EditorPainter::paintAutoGainToggle()
{
    const bool on = editor_.value(kParamAutoGain) > 0.5f;
    const bool hovered = state_.hoverAutoGain;
    fillRoundedRect(782.0f, 64.5f, 92.0f, 18.0f, 9.0f, rgba(kBlack, 0.45f));
    const Rgb top = on ? kToggleOnTop : hovered ? kToggleHoverTop : kToggleOffTop;
    fillRoundedRectGradient(
        782.0f, 63.0f, 92.0f, 18.0f, 9.0f, 63.0f, 81.0f, rgba(top), rgba(on ? kToggleOnBottom : kToggleBottom));
    const Color edge = on ? rgba(kWhite, hovered ? 0.6f : 0.3f) : rgba(kAccentColor, hovered ? 0.55f : 0.35f);
    strokeRoundedRect(782.5f, 63.5f, 91.0f, 17.0f, 8.5f, edge);

    font();
    align(kCentreMiddle);
    vg_.fontSize(8.5f);
    vg_.textLetterSpacing(1.5f);
    fillText(rgba(on ? kToggleOnText : hovered ? kTextColor : kDimTextColor));
    text(828.0f, 72.5f, "AUTOGAIN");
    vg_.textLetterSpacing(0.0f);
}

// ---------------------------------------------------------------------------------------------
// Channel panels

void EditorPainter::paintChannel(int channel)
{
    const float cx = kPanelCenterX[channel];
    const Rgb pc = panelColor(channel);

    roundedRect(cx - 131.0f, 132.0f, 262.0f, 516.0f, 9.0f);
    vg_.fillPaint(vg_.linearGradient(0.0f, 132.0f, 0.0f, 648.0f, rgba(kBlack, 0.16f), rgba(kBlack, 0.06f)));
    vg_.fill();
    roundedRect(cx - 130.5f, 132.5f, 261.0f, 515.0f, 8.5f);
    vg_.strokePaint(vg_.linearGradient(0.0f, 132.0f, 0.0f, 648.0f, rgba(kBlack, 0.35f), rgba(kWhite, 0.07f)));
    vg_.strokeWidth(1.0f);
    vg_.stroke();

    font();
    align(kCentreMiddle);
    vg_.fontSize(11.0f);
    vg_.textLetterSpacing(2.5f);
    fillText(rgba(pc));
    text(cx + 1.0f, 154.0f, kChannelTitles[channel]);
    vg_.textLetterSpacing(0.0f);

    paintEffectSelector(channel);
    paintMixKnob(channel);
    if (editor_.slotParameter(kSlotMix, channel) >= 0)
        paintEffectKnobs(channel);
    else
        paintNoEffect(channel);
    paintVolumeKnob(channel);
    paintOnSwitch(channel);
}

void EditorPainter::paintEffectSelector(int channel)
{
    const float cx = kPanelCenterX[channel];
    const Rgb pc = panelColor(channel);
    const int segment = state_.hoverEffectChannel == channel ? state_.hoverEffectSegment : -1;
    const int type = editor_.effectType(channel);
    const bool hasEffect = std::trunc(editor_.value(blockParamIndex(channel, kPosEffect)) + 0.5f) > 0.0f;

    fillRoundedRect(cx - 98.0f, 172.0f, 196.0f, 34.0f, 6.0f, rgba(kFieldColor));
    if (segment >= 0 && segment <= 2) {
        const float xs[3] = {cx - 98.0f, cx - 62.0f, cx + 62.0f};
        const float ws[3] = {32.0f, 120.0f, 32.0f};
        fillRoundedRect(xs[segment] + 2.0f, 174.0f, ws[segment], 30.0f, 4.5f, rgba(kWhite, 0.06f));
    }
    const bool highlighted = segment >= 0 || state_.effectListChannel == channel;
    strokeRoundedRect(cx - 97.5f, 172.5f, 195.0f, 33.0f, 5.5f, rgba(pc, highlighted ? 0.9f : 0.35f));

    font();
    align(kCentreMiddle);
    vg_.fontSize(15.0f);
    vg_.textLetterSpacing(3.0f);
    fillText(rgba(hasEffect ? kTextColor : kDimTextColor));
    text(cx + 1.5f, 189.5f, kEffectNames[type]);
    vg_.textLetterSpacing(0.0f);

    vg_.lineCap(NanoVG::ROUND);
    vg_.lineJoin(NanoVG::ROUND);
    vg_.strokeWidth(1.8f);
    for (int side : {-1, 1}) {
        const int arrowSegment = side < 0 ? 0 : 2;
        vg_.beginPath();
        vg_.moveTo(cx + side * 78.0f, 184.0f);
        vg_.lineTo(cx + side * 83.0f, 189.0f);
        vg_.lineTo(cx + side * 78.0f, 194.0f);
        vg_.strokeColor(rgba(kTextColor, segment == arrowSegment ? 1.0f : 0.55f));
        vg_.stroke();
    }
    vg_.lineJoin(NanoVG::MITER);
}

void EditorPainter::paintMixKnob(int channel)
{
    const float cx = kPanelCenterX[channel];
    const Rgb pc = panelColor(channel);
    const int type = editor_.effectType(channel);
    const int index = editor_.slotParameter(kSlotMix, channel);
    const bool hasEffect = index >= 0;
    const bool on = channelOn(channel);
    const int id = knobId(kSlotMix, channel);

    vg_.strokeColor(rgba(kDimTextColor, 0.7f));
    vg_.strokeWidth(1.4f);
    vg_.lineCap(NanoVG::ROUND);
    for (int i = 0; i < 5; ++i) {
        const float angle = 0.75f * kPi + i * 0.375f * kPi;
        vg_.beginPath();
        vg_.moveTo(cx + 59.0f * std::cos(angle), kMixY + 59.0f * std::sin(angle));
        vg_.lineTo(cx + 63.0f * std::cos(angle), kMixY + 63.0f * std::sin(angle));
        vg_.stroke();
    }

    const float position = hasEffect ? toPosition(kMixSpecs[type], editor_.value(index)) : 0.0f;
    KnobLook look;
    look.enabled = on && hasEffect;
    look.linked = linkedToActive(kSlotMix, channel);
    look.hovered = state_.activeKnob() == id;
    look.dragged = state_.dragKnob == id;
    widgets_.drawKnob(cx, kMixY, 52.0f, 37.0f, position, look, mixPalette(channel, look.hovered));

    font();
    align(kCentreMiddle);
    vg_.fontSize(9.0f);
    vg_.textLetterSpacing(1.5f);
    fillText(rgba(pc, 0.8f));
    text(cx + 0.5f, 226.0f, "MIX");
    vg_.textLetterSpacing(0.0f);

    vg_.fontSize(19.0f);
    fillText(rgba(on && hasEffect ? kTextColor : kDimTextColor));
    if (hasEffect)
        text(cx, 362.0f, formatValue(kMixSpecs[type], type, kControlMix, editor_.value(index)).c_str());
    else
        text(cx, 362.0f, "-");
}

void EditorPainter::paintEffectKnobs(int channel)
{
    const float cx = kPanelCenterX[channel];
    const int type = editor_.effectType(channel);
    const bool on = channelOn(channel);
    for (int slot = 1; slot <= 3; ++slot) {
        const float x = cx + (slot - 2) * 80.0f;
        const ParamSpec& spec = kEffectParamSpecs[type][slot - 1];
        const float value = editor_.value(editor_.slotParameter(slot, channel));
        const float position = toPosition(spec, value);
        const int id = knobId(slot, channel);
        KnobLook look;
        look.bipolar = spec.bipolar;
        look.enabled = on;
        look.linked = linkedToActive(slot, channel);
        look.hovered = state_.activeKnob() == id;
        look.dragged = state_.dragKnob == id;
        widgets_.drawKnob(x, kEffectKnobY, 28.0f, 19.0f, spec.bipolar ? 2.0f * position - 1.0f : position, look,
            effectPalette(look.hovered));

        font();
        align(kCentreMiddle);
        vg_.fontSize(8.5f);
        vg_.textLetterSpacing(1.3f);
        fillText(rgba(kParamLabelColor));
        text(x + 0.5f, 420.0f, spec.label);
        vg_.textLetterSpacing(0.0f);
        vg_.fontSize(12.0f);
        fillText(rgba(on ? kTextColor : kDimTextColor));
        text(x, 507.0f, formatValue(spec, type, slot, value).c_str());
    }
}

void EditorPainter::paintNoEffect(int channel)
{
    const float cx = kPanelCenterX[channel];
    font();
    align(kCentreMiddle);
    vg_.fontSize(10.0f);
    vg_.textLetterSpacing(2.0f);
    fillText(rgba(kDimTextColor, 0.7f));
    text(cx + 1.0f, 456.0f, "NO EFFECT");
    vg_.fontSize(9.0f);
    vg_.textLetterSpacing(1.0f);
    fillText(rgba(kDimTextColor, 0.5f));
    text(cx, 474.0f, "signal passes unchanged");
    vg_.textLetterSpacing(0.0f);
}

void EditorPainter::paintVolumeKnob(int channel)
{
    const float cx = kPanelCenterX[channel];
    const float value = editor_.value(blockParamIndex(channel, kPosVolume));
    const int id = knobId(kSlotVolume, channel);
    KnobLook look;
    look.linked = linkedToActive(kSlotVolume, channel);
    look.hovered = state_.activeKnob() == id;
    look.dragged = state_.dragKnob == id;
    widgets_.drawKnob(
        cx - 52.0f, kVolumeY, 22.0f, 15.0f, toPosition(kVolumeSpec, value), look, volumePalette(look.hovered));

    font();
    align(kLeftMiddle);
    vg_.fontSize(8.5f);
    vg_.textLetterSpacing(1.3f);
    fillText(rgba(kVolumeColor, 0.8f));
    text(cx - 22.0f, 577.0f, "VOL");
    vg_.textLetterSpacing(0.0f);
    vg_.fontSize(12.0f);
    fillText(rgba(kTextColor));
    text(cx - 22.0f, 593.0f, formatValue(kVolumeSpec, editor_.effectType(channel), kControlVolume, value).c_str());
}

void EditorPainter::paintOnSwitch(int channel)
{
    const float cx = kPanelCenterX[channel];
    const bool on = channelOn(channel);
    const bool hovered = state_.hoverOnChannel == channel;

    fillRoundedRect(cx + 42.0f, 575.5f, 50.0f, 20.0f, 10.0f, rgba(kBlack, 0.45f));
    Rgb top = hovered ? kToggleHoverTop : kToggleOffTop;
    Rgb bottom = kToggleBottom;
    if (on) {
        top = channel == 1 ? kMidOnTop : kToggleOnTop;
        bottom = channel == 1 ? kMidOnBottom : kToggleOnBottom;
    }
    fillRoundedRectGradient(cx + 42.0f, 574.0f, 50.0f, 20.0f, 10.0f, 574.0f, 594.0f, rgba(top), rgba(bottom));
    const Color edge = on ? rgba(kWhite, hovered ? 0.6f : 0.3f) : rgba(panelColor(channel), hovered ? 0.6f : 0.35f);
    strokeRoundedRect(cx + 42.5f, 574.5f, 49.0f, 19.0f, 9.5f, edge);

    font();
    align(kCentreMiddle);
    vg_.fontSize(9.0f);
    vg_.textLetterSpacing(1.5f);
    fillText(rgba(on ? kOnSwitchText : hovered ? kTextColor : kDimTextColor));
    text(cx + 67.5f, 584.5f, on ? "ON" : "OFF");
    vg_.textLetterSpacing(0.0f);
}

void EditorPainter::paintMidLinkButtons()
{
    const LinkVector midGroup = editor_.linkGroup(1);
    for (int k = 1; k <= 2; ++k) {
        const bool on = editor_.value(k) > 0.5f;
        const int side = k == 1 ? 0 : 2;
        const bool indirect = !on && midGroup[side] != 0;
        // The gradient runs from the panel on the button's left to the one on its right.
        const Rgb a = k == 1 ? kAccentColor : kMidColor;
        const Rgb b = k == 1 ? kMidColor : kAccentColor;
        widgets_.drawLinkButton(
            k == 1 ? 305.0f : 595.0f, kMixY, on, indirect, state_.hoverLinkButton == k, a, b, 1.0f, 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Overlays

void EditorPainter::paintEffectList()
{
    const int channel = state_.effectListChannel;
    const float cx = kPanelCenterX[channel];
    const Rgb pc = panelColor(channel);
    const int current = editor_.effectType(channel);

    widgets_.drawPopupBox(cx - 115.0f, 212.0f, 230.0f, 220.0f);
    font();
    for (int i = 0; i < kNumEffectTypes; ++i) {
        const float top = 217.0f + 30.0f * i;
        const float middle = 232.5f + 30.0f * i;
        const bool hovered = i == state_.effectListHover;
        if (i == current || hovered)
            fillRoundedRect(
                cx - 110.0f, top, 220.0f, 30.0f, 4.0f, i == current ? rgba(pc, 0.16f) : rgba(kWhite, 0.08f));
        align(kLeftMiddle);
        vg_.fontSize(12.0f);
        vg_.textLetterSpacing(2.0f);
        fillText(i == current ? rgba(pc) : rgba(kTextColor, hovered ? 1.0f : 0.85f));
        text(cx - 97.0f, middle, kEffectNames[i]);
        vg_.textLetterSpacing(0.0f);
        align(kRightMiddle);
        vg_.fontSize(9.5f);
        fillText(rgba(kDimTextColor, 0.9f));
        text(cx + 99.0f, middle, kEffectDescriptions[i]);
    }
}

void EditorPainter::paintAboutBox()
{
    widgets_.drawPopupBox(26.0f, 52.0f, 232.0f, 52.0f);
    font();
    align(kLeftMiddle);
    vg_.fontSize(13.0f);
    fillText(rgba(kTextColor));
    text(40.0f, 70.0f, kMakerName);
    vg_.fontSize(11.5f);
    fillText(rgba(kLogoColor));
    text(40.0f, 88.0f, kProductAndVersion);
}

void EditorPainter::paintPresetList()
{
    const int count = static_cast<int>(state_.presetEntries.size());
    const int visible = HitAreas::visiblePresetRows(count);
    const float boxHeight = 22.0f * visible + 8.0f;
    widgets_.drawPopupBox(556.0f, 49.0f, 318.0f, boxHeight);
    font();
    for (int row = 0; row < std::max(visible, 1); ++row) {
        const int index = state_.presetListScroll + row;
        if (index >= count)
            break;
        paintPresetRow(row, index);
    }
    if (count > visible) {
        const float length = boxHeight * visible / count;
        const float top = 52.0f + (22.0f * visible + 2.0f - length) * state_.presetListScroll / (count - visible);
        fillRoundedRect(869.0f, top, 2.5f, length, 1.2f, rgba(kWhite, 0.3f));
    }
}

void EditorPainter::paintPresetRow(int row, int index)
{
    const PresetEntry& entry = state_.presetEntries[static_cast<size_t>(index)];
    const float top = 53.0f + 22.0f * row;
    const float middle = 64.5f + 22.0f * row;
    const bool hovered = index == state_.presetListHover;
    if (hovered)
        fillRoundedRect(560.0f, top, 310.0f, 22.0f, 4.0f, rgba(kWhite, 0.09f));

    vg_.save();
    vg_.intersectScissor(564.0f, top, 248.0f, 22.0f);
    align(kLeftMiddle);
    vg_.fontSize(11.5f);
    if (entry.name == state_.presetName)
        fillText(rgba(kAccentColor));
    else
        fillText(rgba(kTextColor, hovered ? 1.0f : 0.85f));
    text(570.0f, middle, entry.name.c_str());
    vg_.restore();

    align(kRightMiddle);
    vg_.fontSize(8.5f);
    vg_.textLetterSpacing(1.0f);
    fillText(rgba(kDimTextColor, 0.8f));
    text(860.0f, middle, entry.factory ? "FACTORY" : "USER");
    vg_.textLetterSpacing(0.0f);
}

void EditorPainter::paintSaveDialog()
{
    fillRoundedRect(8.0f, 8.0f, 884.0f, 683.0f, 10.0f, rgba(kBlack, 0.5f));
    widgets_.drawPopupBox(260.0f, 220.0f, 380.0f, 140.0f);
    font();
    align(kLeftMiddle);
    vg_.fontSize(10.0f);
    vg_.textLetterSpacing(2.0f);
    if (state_.saveMessage.empty()) {
        fillText(rgba(kDimTextColor));
        text(280.0f, 244.0f, "SAVE PRESET  -  type a name");
    } else {
        fillText(rgba(kMidColor));
        text(280.0f, 244.0f, state_.saveMessage.c_str());
    }
    vg_.textLetterSpacing(0.0f);

    paintSaveNameField();

    widgets_.drawButton(280.0f, 312.0f, 162.0f, 30.0f, state_.saveDialogHover == 1, false);
    widgets_.drawButton(458.0f, 312.0f, 162.0f, 30.0f, state_.saveDialogHover == 2, true);
    font();
    align(kCentreMiddle);
    vg_.fontSize(10.5f);
    vg_.textLetterSpacing(2.0f);
    fillText(rgba(kTextColor));
    text(361.0f, 327.5f, "CANCEL");
    fillText(rgba(kSaveButtonText));
    text(539.0f, 327.5f, "SAVE");
    vg_.textLetterSpacing(0.0f);
}

// The caret always sits at the end of the name and does not blink.
void EditorPainter::paintSaveNameField()
{
    fillRoundedRect(280.0f, 262.0f, 340.0f, 32.0f, 5.0f, rgba(kFieldColor));
    strokeRoundedRect(280.5f, 262.5f, 339.0f, 31.0f, 4.5f, rgba(kAccentColor, 0.7f));

    vg_.save();
    vg_.intersectScissor(286.0f, 262.0f, 328.0f, 32.0f);
    font();
    align(kLeftMiddle);
    vg_.fontSize(14.0f);
    const char* name = state_.saveName.c_str();
    if (state_.saveNameSelected && !state_.saveName.empty()) {
        DGL_NAMESPACE::Rectangle<float> bounds;
        vg_.textBounds(292.0f, 278.5f, name, nullptr, bounds);
        fillRoundedRect(bounds.getX() - 3.0f, 268.0f, bounds.getWidth() + 6.0f, 20.0f, 3.0f, rgba(kAccentColor, 0.28f));
    }
    fillText(rgba(kTextColor));
    const float end = text(292.0f, 278.5f, name);
    const float caretX = state_.saveName.empty() ? 294.0f : end + 2.0f;
    vg_.beginPath();
    vg_.rect(caretX, 270.0f, 1.5f, 16.0f);
    vg_.fillColor(rgba(kAccentColor));
    vg_.fill();
    vg_.restore();
}

} // namespace mirrafex
