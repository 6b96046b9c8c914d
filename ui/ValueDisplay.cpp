/*
 * Maps values to knob travel and to text by the spec's unit and scale. toPosition and fromPosition
 * are inverses over linear, logarithmic and integer scales. roundToResolution picks whole units,
 * tenths or three significant digits by unit. formatValue hands each unit to its own formatter,
 * and picks out the filter's mode control by position and the volume by spec identity. Every text
 * goes into a fixed ValueText buffer.
 */
#include "ui/ValueDisplay.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace mirrafex {
namespace {

constexpr double kLog2Of10 = 3.321928094887362;
constexpr float kSmallValue = 0.05f; // below this a signed value reads as zero
constexpr float kSilentVolume = -59.95f; // the volume's bottom end reads as silence

bool unitIs(const ParamSpec& spec, const char* unit)
{
    return std::strcmp(spec.unit, unit) == 0;
}

bool isVolumeSpec(const ParamSpec& spec)
{
    // Compares addresses, so only the kVolumeSpec object itself counts, not another spec with
    // equal values.
    return &spec == &kVolumeSpec;
}

// Three significant digits. The step is a power of two's exponent rounded to single precision,
// so 0.01 is the float just below it and a stored 2.345 still rounds up to 2.35.
float roundToThreeDigits(const ParamSpec& spec, float value)
{
    // Zero, negatives and NaN are returned unchanged, since log10 cannot place them.
    if (!(value > 0.0f))
        return value;
    const double exponent = std::floor(std::log10(value));
    // The step is 10^(exponent − 2): 456.7 has exponent 2 and step 1, giving 457; 0.01234 has
    // exponent −2 and step 0.0001, giving 0.0123.
    const float step = static_cast<float>(std::exp2(exponent * kLog2Of10 - 2.0 * kLog2Of10));
    const float rounded = std::round(value / step) * step;
    // Rounding may step past the range, so the result is clamped to min..max.
    return std::fmax(spec.min, std::fmin(spec.max, rounded));
}

ValueText print(const char* format, double value)
{
    ValueText out;
    // snprintf truncates to the 31 characters the buffer leaves and terminates the text.
    std::snprintf(out.text, sizeof(out.text), format, value);
    return out;
}

ValueText printInt(const char* format, int value)
{
    ValueText out;
    std::snprintf(out.text, sizeof(out.text), format, value);
    return out;
}

ValueText literal(const char* text)
{
    ValueText out;
    std::snprintf(out.text, sizeof(out.text), "%s", text);
    return out;
}

ValueText formatFilterMode(float value)
{
    // Rounds half up and clamps to 0..2, so the index stays inside the three labels: 1.6 shows
    // label 2, and −1 shows label 0.
    const float clamped = std::fmax(0.0f, std::fmin(2.0f, std::trunc(value + 0.5f)));
    return literal(kFilterModeLabels[static_cast<int>(clamped)]);
}

ValueText formatSeconds(float value)
{
    // 9.5 shows "9.50 s", and 12.34 shows "12.3 s".
    return print(value >= 10.0f ? "%.1f s" : "%.2f s", value);
}

ValueText formatSemitones(const ParamSpec& spec, float value)
{
    // Near-zero values print as a plain "0 st" rather than a signed zero.
    if (std::fabs(value) < kSmallValue)
        return literal("0 st");
    if (spec.scale == kScaleInteger)
        return printInt("%+d st", static_cast<int>(std::round(value)));
    return print("%+.1f st", value);
}

ValueText formatCents(float value)
{
    // Below half a cent the rounded value would be zero, so "0 ct" is printed without a sign; 3.6
    // gives "+4 ct".
    if (std::fabs(value) >= 0.5f)
        return printInt("%+d ct", static_cast<int>(std::round(value)));
    return literal("0 ct");
}

ValueText formatHertz(float value)
{
    // 2500 gives "2.5 kHz", 440 gives "440 Hz", 55.5 gives "55.5 Hz" and 0.3 gives "0.30 Hz".
    if (value >= 1000.0f)
        return print("%.1f kHz", value * 0.001f);
    if (value >= 100.0f)
        return print("%.0f Hz", value);
    if (value >= 10.0f)
        return print("%.1f Hz", value);
    return print("%.2f Hz", value);
}

ValueText formatDecibels(const ParamSpec& spec, float value)
{
    // The negated comparison also sends NaN to "-inf dB".
    if (isVolumeSpec(spec) && !(value > kSilentVolume))
        return literal("-inf dB");
    if (std::fabs(value) < kSmallValue)
        return literal("0.0 dB");
    return print("%+.1f dB", value);
}

ValueText formatOther(const ParamSpec& spec, float value)
{
    // Milliseconds of a second or more switch to seconds: 1500 shows "1.50 s", which
    // parseValueEntry reads back through its seconds-to-milliseconds factor.
    if (unitIs(spec, "ms"))
        return value >= 1000.0f ? print("%.2f s", value * 0.001f) : print("%.0f ms", value);
    if (unitIs(spec, "%"))
        return print("%.0f %%", value);
    return print("%.2f", value);
}

} // namespace

float toPosition(const ParamSpec& spec, float value)
{
    // The negated test sends NaN to 0 as well.
    if (!(value > spec.min))
        return 0.0f;
    if (value >= spec.max)
        return 1.0f;
    if (spec.scale == kScaleLog)
        return std::log(value / spec.min) / std::log(spec.max / spec.min);
    return (value - spec.min) / (spec.max - spec.min);
}

float fromPosition(const ParamSpec& spec, float position)
{
    // Position 0.5 on 20..20000 gives 20·e^(0.5·ln 1000) ≈ 632.
    if (spec.scale == kScaleLog)
        return spec.min * std::exp(std::log(spec.max / spec.min) * position);
    const float value = spec.min + (spec.max - spec.min) * position;
    return spec.scale == kScaleInteger ? std::round(value) : value;
}

float roundToResolution(const ParamSpec& spec, float value)
{
    // Cents, milliseconds and percent take whole units, decibels and semitones take tenths (−3.27
    // → −3.3), and other units take three significant digits.
    if (unitIs(spec, "ct") || unitIs(spec, "ms") || unitIs(spec, "%"))
        return std::round(value);
    if (unitIs(spec, "dB") || unitIs(spec, "st"))
        return std::round(value * 10.0f) * 0.1f;
    return roundToThreeDigits(spec, value);
}

ValueText formatValue(const ParamSpec& spec, int effectType, int controlIndex, float value)
{
    // The filter's mode control shows a label, so it is tested before any unit.
    if (effectType == kEffectFilter && controlIndex == 3)
        return formatFilterMode(value);
    if (unitIs(spec, "s"))
        return formatSeconds(value);
    if (unitIs(spec, "st"))
        return formatSemitones(spec, value);
    if (unitIs(spec, "ct"))
        return formatCents(value);
    if (unitIs(spec, "Hz"))
        return formatHertz(value);
    if (unitIs(spec, "dB"))
        return formatDecibels(spec, value);
    return formatOther(spec, value);
}

} // namespace mirrafex
