// The spectrum of the analysis window: what one steady sinusoid looks like across the bins around
// its frequency. A partial at fractional bin c with complex amplitude a shows a * shape(b - c) in
// bin b; the pitch shifter uses it to tell a partial's own lobe from what lies beside it.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace mirrafex {

class WindowLobe {
public:
    // Tabulates the transform of `window` (peak at `peak`) for a transform of `fftSize`, relative to
    // its value at 0, up to the first zero of the main lobe. May allocate.
    void setup(const std::vector<float>& window, size_t peak, size_t fftSize);
    // shape(u) for u bins from the centre; 0 beyond the main lobe.
    float shape(float u) const
    {
        const float x = std::fabs(u) * kStepsPerBin;
        if (!(x < lastStep_))
            return 0.0f;
        // Signed conversions: those of unsigned 64-bit integers take several instructions.
        const long step = static_cast<long>(x);
        const size_t i = static_cast<size_t>(step);
        const float r = x - static_cast<float>(step);
        return table_[i] + (table_[i + 1] - table_[i]) * r;
    }
    // Bins from the centre to the first zero.
    float halfWidth() const { return halfWidth_; }
    bool operator==(const WindowLobe& other) const { return table_ == other.table_; }

private:
    static constexpr float kStepsPerBin = 32.0f;
    std::vector<float> table_;
    // The table's last index, where the lobe has reached zero.
    float lastStep_ = 0.0f;
    float halfWidth_ = 0.0f;
};

} // namespace mirrafex
