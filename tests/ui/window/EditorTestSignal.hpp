// The stereo signal the editor hosts play to show the meters: a 220 Hz sine at -12 dBFS in the
// mid (both channels alike) and noise at -26 dBFS RMS in the sides (the channels opposite).
#pragma once

#include <cmath>
#include <cstdint>

namespace mirrafex::test {

class EditorTestSignal {
public:
    explicit EditorTestSignal(double sampleRate)
        : step_(2.0 * 3.14159265358979323846 * 220.0 / sampleRate)
    {
    }

    void fill(float* left, float* right, uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i) {
            const float mid = 0.2512f * static_cast<float>(std::sin(phase_));
            phase_ = std::fmod(phase_ + step_, 2.0 * 3.14159265358979323846);
            noise_ = noise_ * 1664525u + 1013904223u;
            // Uniform in -1..1 has an RMS of 1/sqrt(3); scaled to -26 dBFS.
            const float side = 0.0871f * (static_cast<float>(noise_ >> 8) / 8388608.0f - 1.0f);
            left[i] = mid + side;
            right[i] = mid - side;
        }
    }

private:
    double step_;
    double phase_ = 0.0;
    uint32_t noise_ = 1;
};

} // namespace mirrafex::test
