/*
 * Reads a value a person typed for a knob. parseValueEntry trims spaces and tries the words that
 * value texts use, then a number followed by an optional unit. unitFactor turns that unit into a
 * multiplier for the spec's own unit, or refuses it. The result is clamped to the spec's range and
 * rounded as a knob edit is, with whole numbers for integer specs. Numbers are read by hand, so no
 * locale setting changes what is accepted.
 */
#include "ui/ValueEntry.hpp"

#include "ui/ValueDisplay.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mirrafex {
namespace {

// A sixteenth digit, before or after the separator, refuses the whole text.
constexpr int kMostDigits = 15; // a double holds them exactly
constexpr int kFilterModeControl = 3;

std::string_view trim(std::string_view text)
{
    // Only spaces are trimmed; a tab stays and makes the text unreadable.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

char lower(char c)
{
    // Folds case for ASCII only, independent of the locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameWord(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

struct Number {
    double value;
    std::string_view rest; // what follows the number
};

// A sign, digits and at most one decimal separator ("." or ","), at least one digit.
std::optional<Number> readNumber(std::string_view text)
{
    size_t i = 0;
    // A lone sign with no digits is refused below, since no digit is counted.
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        ++i;
    double digitsValue = 0.0;
    double divisor = 1.0;
    int digits = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (++digits > kMostDigits)
                return std::nullopt;
            digitsValue = digitsValue * 10.0 + (c - '0');
            // Digits after the separator raise the divisor: "2,5 kHz" gives 25/10 = 2.5 with rest
            // " kHz", and "-.5" gives −0.5.
            if (separator)
                divisor *= 10.0;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
        } else {
            // A second separator ends the number, so "1.2.3" leaves ".3" as its unit and is
            // refused.
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    const double value = digitsValue / divisor;
    return Number {negative ? -value : value, text.substr(i)};
}

// What a number followed by `unit` is in the control's own unit: the factor, or 0 for a unit
// the control does not take. Kilohertz for frequencies, seconds and milliseconds for times.
double unitFactor(const ParamSpec& spec, std::string_view unit)
{
    unit = trim(unit);
    // No unit, or the spec's own unit in any case, means the number is already in the control's
    // unit.
    if (unit.empty() || (spec.unit[0] != '\0' && sameWord(unit, spec.unit)))
        return 1.0;
    // "2.5k" on a hertz control gives 2500, "250 ms" on a seconds control gives 0.25, and "1.50 s"
    // on a milliseconds control gives 1500.
    if (std::strcmp(spec.unit, "Hz") == 0 && (sameWord(unit, "k") || sameWord(unit, "kHz")))
        return 1000.0;
    if (std::strcmp(spec.unit, "ms") == 0 && sameWord(unit, "s"))
        return 1000.0;
    if (std::strcmp(spec.unit, "s") == 0 && sameWord(unit, "ms"))
        return 0.001;
    return 0.0;
}

std::optional<double> readWord(const ParamSpec& spec, int effectType, int controlIndex, std::string_view text)
{
    if (effectType == kEffectFilter && controlIndex == kFilterModeControl) {
        for (int mode = 0; mode < 3; ++mode) {
            // A filter mode label returns its index 0..2 as the value.
            if (sameWord(text, kFilterModeLabels[mode]))
                return mode;
        }
    }
    // The volume's bottom reads "-inf dB".
    if (&spec == &kVolumeSpec && sameWord(text.substr(0, 4), "-inf") && unitFactor(spec, text.substr(4)) == 1.0)
        return spec.min;
    return std::nullopt;
}

} // namespace

std::optional<float> parseValueEntry(const ParamSpec& spec, int effectType, int controlIndex, std::string_view text)
{
    text = trim(text);
    // Words are tried first, so "-inf" and the mode labels never reach the number reader.
    std::optional<double> typed = readWord(spec, effectType, controlIndex, text);
    if (!typed) {
        const std::optional<Number> number = readNumber(text);
        if (!number)
            return std::nullopt;
        const double factor = unitFactor(spec, number->rest);
        if (factor == 0.0)
            return std::nullopt;
        typed = number->value * factor;
    }
    // The value is clamped in double before the float conversion, so a number past the range, such
    // as "99999 Hz" on a smaller hertz range, becomes the spec's max.
    const float value = static_cast<float>(std::clamp(*typed, double(spec.min), double(spec.max)));
    // Integer specs round to whole numbers; all others round as roundToResolution does.
    if (spec.scale == kScaleInteger)
        return std::round(value);
    return roundToResolution(spec, value);
}

} // namespace mirrafex
