// The editor's colours, 8-bit RGB; alpha is given where a colour is used.
#pragma once

namespace mirrafex {

struct Rgb {
    int r, g, b;
};

inline constexpr Rgb kWhite {255, 255, 255};
inline constexpr Rgb kBlack {0, 0, 0};
inline constexpr Rgb kTextColor {232, 234, 238};
inline constexpr Rgb kDimTextColor {132, 138, 150};
inline constexpr Rgb kAccentColor {62, 214, 196};
inline constexpr Rgb kMidColor {255, 176, 66};
inline constexpr Rgb kLogoColor {168, 158, 245};
inline constexpr Rgb kParamColor {224, 152, 106};
inline constexpr Rgb kParamLabelColor {168, 122, 94};
inline constexpr Rgb kVolumeColor {244, 186, 146};
inline constexpr Rgb kFieldColor {8, 9, 11}; // text fields, selectors, knob tracks

// Gradient ends shared by the toggles and buttons.
inline constexpr Rgb kToggleOnTop {92, 232, 214};
inline constexpr Rgb kToggleOnBottom {40, 168, 154};
inline constexpr Rgb kToggleHoverTop {66, 71, 83};
inline constexpr Rgb kToggleOffTop {58, 62, 73};
inline constexpr Rgb kToggleBottom {30, 32, 39};
inline constexpr Rgb kToggleOnText {14, 30, 28};

// Colours handed to drawKnob.
struct KnobPalette {
    Rgb arc;
    Rgb capTop, capBottom;
    Rgb rimTop, rimBottom;
    Rgb faceTop, faceBottom;
    Rgb pointer;
};

// Panel colour of a channel: the mid stands out from the two sides.
constexpr Rgb panelColor(int channel)
{
    return channel == 1 ? kMidColor : kAccentColor;
}

} // namespace mirrafex
