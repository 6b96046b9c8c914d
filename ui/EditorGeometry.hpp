// Fixed sizes of the editor's design canvas and its window.
#pragma once

namespace mirrafex {

inline constexpr float kDesignWidth = 900.0f;
inline constexpr float kDesignHeight = 700.0f;
inline constexpr float kMinWindowWidth = 540.0f; // 0.6 of the design size
inline constexpr float kMinWindowHeight = 420.0f;
inline constexpr float kMinSizeRatio = 0.6f;
inline constexpr float kMaxSizeRatio = 3.0f;
inline constexpr float kHeightPerWidth = 0.7777778f; // 7 : 9

} // namespace mirrafex
