/*
 * Turns the meter display's readings into bars. Levels are mapped to 0..1 by
 * MeterDisplay::levelPosition and then scaled to the bar's width. A strip meter stacks the track,
 * a lighter band from RMS to peak, the RMS bar, the hold mark, ticks and the hold value. The
 * correlation and M/S balance meters fill from their middle and skip the fill while the output is
 * silent. Captions and values set their own text style each time.
 */
#include "ui/window/MeterPainter.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace mirrafex {

using DGL_NAMESPACE::Color;
using DGL_NAMESPACE::NanoVG;
using namespace layout;

namespace {

// Corner radius shared by the tracks and the RMS bar.
constexpr float kBarRadius = 2.0f;
constexpr float kLevelTicksDb[] = {-48.0f, -36.0f, -24.0f, -12.0f, -6.0f, 0.0f};
constexpr float kCorrelationTicks[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
constexpr float kBalanceTicks[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
// Captions left of the bars, values right of them (inside the meters' hit areas).
constexpr float kStripCaptionX = -112.0f;
// Strip captions and values are offsets from the panel's centre, 112 units to either side.
constexpr float kStripValueX = 112.0f;
// The global meters' captions and values are at absolute canvas x.
constexpr float kCorrelationCaptionX = 30.0f;
constexpr float kCorrelationValueX = 276.0f;
constexpr float kBalanceCaptionX = 574.0f;
constexpr float kBalanceValueX = 770.0f;

// A linear map from the meter floor to its ceiling: the floor gives 0, the ceiling 1, and a level
// halfway between them 0.5.
float levelTickPosition(float db)
{
    return (db - MeterDisplay::kFloorDb) / (MeterDisplay::kCeilingDb - MeterDisplay::kFloorDb);
}

} // namespace

MeterPainter::MeterPainter(NanoVG& vg, const EditorState& state, const LinkedEditor& editor, const MeterDisplay& meters)
    : RegionPainter(vg, state, editor)
    , meters_(meters)
{
}

void MeterPainter::paintStripMeter(int channel)
{
    const MeterReadings& r = meters_.readings();
    // The strip meter's box, moved into the given channel's panel.
    const Box bar = inPanel(kStripMeter, channel).drawn;
    const float cx = kPanelCenterX[channel];
    const float middle = bar.y + bar.h * 0.5f;
    const Rgb pc = panelColor(channel);
    caption(cx + kStripCaptionX, middle, "OUT", rgba(pc, 0.8f));
    paintTrack(bar);

    // Positions are in canvas units from the bar's left end.
    const float rms = MeterDisplay::levelPosition(r.stripRms[channel]) * bar.w;
    const float peak = MeterDisplay::levelPosition(r.stripPeak[channel]) * bar.w;
    const float hold = MeterDisplay::levelPosition(r.stripHold[channel]) * bar.w;
    // The peak band is drawn only where the peak goes past the RMS, from the RMS end to the peak.
    if (peak > rms) {
        vg_.beginPath();
        vg_.rect(bar.x + rms, bar.y, peak - rms, bar.h);
        vg_.fillColor(rgba(pc, 0.35f));
        vg_.fill();
    }
    // An RMS bar narrower than half a unit is not drawn.
    if (rms > 0.5f)
        fillRoundedRect(bar.x, bar.y, rms, bar.h, kBarRadius, rgba(pc, 0.85f));
    // A hold at or above 0 dB turns the mark and the value to the mid colour.
    const bool over = MeterDisplay::decibels(r.stripHold[channel]) >= 0.0f;
    if (hold > 0.5f) {
        vg_.beginPath();
        // A 2-unit mark centred on the hold, one unit taller than the bar above and below.
        vg_.rect(bar.x + hold - 1.0f, bar.y - 1.0f, 2.0f, bar.h + 2.0f);
        vg_.fillColor(over ? rgba(kMidColor) : rgba(kTextColor, 0.9f));
        vg_.fill();
    }

    // Tick positions are worked out from the dB list on each paint.
    float ticks[std::size(kLevelTicksDb)];
    for (std::size_t i = 0; i < std::size(kLevelTicksDb); ++i)
        ticks[i] = levelTickPosition(kLevelTicksDb[i]);
    paintTicks(bar, ticks, static_cast<int>(std::size(ticks)));
    // Silent exactly when the hold mark is not drawn; the value is then dimmed.
    const bool silent = hold <= 0.5f;
    // The number shows the hold, not the RMS.
    value(cx + kStripValueX, middle, MeterDisplay::levelText(r.stripHold[channel]),
        over ? rgba(kMidColor) : rgba(silent ? kDimTextColor : kTextColor));
}

void MeterPainter::paintGlobalMeters()
{
    const MeterReadings& r = meters_.readings();
    // Silence is judged from the output's mid and side RMS, and it decides both the value colour
    // and whether either fill is drawn.
    const bool silent = MeterDisplay::silent(r.outputMidRms, r.outputSideRms);
    const Color valueColour = rgba(silent ? kDimTextColor : kTextColor);

    const Box correlation = kCorrelationMeter.drawn;
    const float correlationMiddle = correlation.y + correlation.h * 0.5f;
    caption(kCorrelationCaptionX, correlationMiddle, "CORR", rgba(kDimTextColor));
    paintTrack(correlation);
    // Out of phase is the warning colour.
    if (!silent)
        paintCentredFill(correlation, MeterDisplay::correlationPosition(r.correlation), kMidColor, kAccentColor);
    // Ticks at quarter steps across the bar.
    paintTicks(correlation, kCorrelationTicks, static_cast<int>(std::size(kCorrelationTicks)));
    value(kCorrelationValueX, correlationMiddle, MeterDisplay::correlationText(r), valueColour);

    const Box balance = kBalanceMeter.drawn;
    const float balanceMiddle = balance.y + balance.h * 0.5f;
    caption(kBalanceCaptionX, balanceMiddle, "M/S", rgba(kDimTextColor));
    paintTrack(balance);
    // The mid's colour toward the mid's end, the sides' toward the side's.
    if (!silent)
        paintCentredFill(
            balance, MeterDisplay::balancePosition(r.outputMidRms, r.outputSideRms), kMidColor, kAccentColor);
    // Ticks at quarter steps across the bar.
    paintTicks(balance, kBalanceTicks, static_cast<int>(std::size(kBalanceTicks)));
    value(kBalanceValueX, balanceMiddle, MeterDisplay::balanceText(r), valueColour);
}

void MeterPainter::paintTrack(const Box& bar)
{
    fillRoundedRect(bar, kBarRadius, rgba(kFieldColor));
    // A half-unit outline just outside the track, with the radius widened to match.
    strokeRoundedRect(bar.inset(-0.5f), kBarRadius + 0.5f, rgba(kWhite, 0.07f));
}

void MeterPainter::paintTicks(const Box& bar, const float* positions, int count)
{
    vg_.beginPath();
    for (int i = 0; i < count; ++i) {
        const float x = bar.x + positions[i] * bar.w;
        // Each tick runs from 2 to 4 units below the bar; all of them are stroked as one path.
        vg_.moveTo(x, bar.bottom() + 2.0f);
        vg_.lineTo(x, bar.bottom() + 4.0f);
    }
    vg_.strokeColor(rgba(kDimTextColor, 0.55f));
    vg_.strokeWidth(1.0f);
    vg_.stroke();
}

void MeterPainter::paintCentredFill(const Box& bar, float position, Rgb left, Rgb right)
{
    // For a bar 100 wide, a position of 0.3 puts the end at 30, so the fill covers 30..50 in the
    // left colour; 0.8 covers 50..80 in the right colour; 0.5 leaves no width.
    const float middle = bar.x + bar.w * 0.5f;
    const float end = bar.x + bar.w * position;
    vg_.beginPath();
    vg_.rect(std::min(middle, end), bar.y, std::fabs(end - middle), bar.h);
    vg_.fillColor(rgba(end < middle ? left : right, 0.85f));
    vg_.fill();
    // The middle mark stays visible over the fill.
    vg_.beginPath();
    // A 1-unit mark at the middle, drawn after the fill so it stays visible.
    vg_.rect(middle - 0.5f, bar.y, 1.0f, bar.h);
    vg_.fillColor(rgba(kWhite, 0.3f));
    vg_.fill();
}

void MeterPainter::caption(float x, float y, const char* string, Color colour)
{
    font();
    align(kLeftMiddle);
    fontSize(8.5f);
    vg_.textLetterSpacing(1.3f);
    fillText(colour);
    text(x, y, string);
    // Letter spacing goes back to zero for the text drawn next.
    vg_.textLetterSpacing(0.0f);
}

void MeterPainter::value(float x, float y, const std::string& string, Color colour)
{
    font();
    // Values are right-aligned so their right edge sits at x.
    align(kRightMiddle);
    fontSize(9.0f);
    fillText(colour);
    text(x, y, string.c_str());
}

} // namespace mirrafex
