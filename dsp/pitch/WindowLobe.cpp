#include "dsp/pitch/WindowLobe.hpp"

#include <cmath>

namespace mirrafex {

namespace {
constexpr double kTwoPi = 6.283185307179586;
// Far enough to hold the main lobe of any window the shifter uses.
constexpr float kSearchBins = 16.0f;
} // namespace

void WindowLobe::setup(const std::vector<float>& window, size_t peak, size_t fftSize)
{
    table_.clear();
    const size_t steps = static_cast<size_t>(kSearchBins * kStepsPerBin);
    double atZero = 0.0;
    for (float w : window)
        atZero += w;
    for (size_t i = 0; i <= steps; ++i) {
        // sum of w[j] cos(2 pi u (j - peak) / N), by the cosine recurrence from the peak outwards
        const double x = kTwoPi * (static_cast<double>(i) / kStepsPerBin) / static_cast<double>(fftSize);
        const double twoCos = 2.0 * std::cos(x);
        double sum = window[peak];
        double before = 1.0, now = std::cos(x);
        for (size_t m = 1; m <= peak || peak + m < window.size(); ++m) {
            const double left = m <= peak ? window[peak - m] : 0.0;
            const double right = peak + m < window.size() ? window[peak + m] : 0.0;
            sum += (left + right) * now;
            const double next = twoCos * now - before;
            before = now;
            now = next;
        }
        const float value = static_cast<float>(sum / atZero);
        if (!(value > 0.0f))
            break;
        table_.push_back(value);
    }
    table_.push_back(0.0f);
    lastStep_ = static_cast<float>(table_.size() - 1);
    halfWidth_ = lastStep_ / kStepsPerBin;
}

} // namespace mirrafex
