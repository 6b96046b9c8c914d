// The window's codes for input events: modifier bits, mouse buttons and the keys the editor
// handles, and what each platform makes of them.
#pragma once

namespace mirrafex {

inline constexpr unsigned kShiftModifier = 1u;
inline constexpr unsigned kControlModifier = 2u;
inline constexpr unsigned kSuperModifier = 8u; // Command on macOS, the Windows key elsewhere

inline constexpr int kPrimaryButton = 1;
inline constexpr int kSecondaryButton = 2; // the right button

inline constexpr unsigned kKeyBackspaceCode = 8;
inline constexpr unsigned kKeyEnterCode = 13;
inline constexpr unsigned kKeyEscapeCode = 27;
inline constexpr unsigned kKeyDeleteCode = 127;

// The modifier whose click resets a knob, as in other audio software of each platform.
#ifdef __APPLE__
inline constexpr unsigned kResetClickModifier = kSuperModifier;
#else
inline constexpr unsigned kResetClickModifier = kControlModifier;
#endif

// A horizontal wheel delta as the vertical one it stands for: with Shift held, some systems send
// the wheel as a horizontal scroll, wheel up turning into scroll left, which the window reports
// as a negative delta on Linux and Windows and as a positive one on macOS.
constexpr double verticalFromHorizontalWheel(double deltaX)
{
#ifdef __APPLE__
    return deltaX;
#else
    return -deltaX;
#endif
}

} // namespace mirrafex
