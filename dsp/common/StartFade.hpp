// Fades in the input of a freshly reset unit that keeps what it hears in delay lines. A tone that
// was already playing when the unit started would otherwise enter the lines mid-waveform, and
// every echo and reflection of that entry would start with a click. The rise is a smoothstep
// (continuous slope at both ends) over kStartFadeSeconds; after it the input passes untouched.
#pragma once

#include <algorithm>

namespace mirrafex {

inline constexpr double kStartFadeSeconds = 0.005;

class StartFade {
public:
    void prepare(double sampleRate) { step_ = static_cast<float>(1.0 / (kStartFadeSeconds * sampleRate)); }
    void restart() { position_ = 0.0f; }

    // The input to use for this call: `input` itself once the fade is over, else `scratch` (n
    // floats) holding the faded input.
    const float* apply(const float* input, float* scratch, int n)
    {
        if (position_ >= 1.0f)
            return input;
        for (int i = 0; i < n; ++i) {
            position_ = std::min(position_ + step_, 1.0f);
            scratch[i] = input[i] * (position_ * position_ * (3.0f - 2.0f * position_));
        }
        return scratch;
    }

private:
    float step_ = 1.0f / 240.0f; // 5 ms at 48 kHz
    float position_ = 1.0f;
};

} // namespace mirrafex
