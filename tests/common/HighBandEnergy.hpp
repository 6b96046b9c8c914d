// The loudest short stretch of a signal's energy above a corner frequency, in double precision:
// what a click leaves of a steady low tone once the tone itself is filtered away.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace testsig {

// An 8th-order Butterworth high-pass (four bilinear-transformed sections with the Butterworth
// Qs), so a tone a decade below the corner is some 160 dB down.
inline std::vector<double> butterworthHighPass(const std::vector<float>& x, double corner, double sampleRate)
{
    constexpr int kOrder = 8;
    constexpr double kPi = 3.141592653589793;
    std::vector<double> y(x.begin(), x.end());
    const double w0 = 2.0 * kPi * corner / sampleRate;
    for (int k = 0; k < kOrder / 2; ++k) {
        const double q = 1.0 / (2.0 * std::cos(kPi * (2 * k + 1) / (2.0 * kOrder)));
        const double alpha = std::sin(w0) / (2.0 * q);
        const double c = std::cos(w0);
        const double a0 = 1.0 + alpha;
        const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0;
        const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
        double s1 = 0.0, s2 = 0.0; // transposed direct form II
        for (double& v : y) {
            const double in = v;
            v = b0 * in + s1;
            s1 = b1 * in - a1 * v + s2;
            s2 = b2 * in - a2 * v;
        }
    }
    return y;
}

// Largest energy (sum of squares) of `window` consecutive samples of y[from...].
inline double loudestWindowEnergy(const std::vector<double>& y, size_t from, size_t window)
{
    double sum = 0.0, loudest = 0.0;
    for (size_t i = from; i < y.size(); ++i) {
        sum += y[i] * y[i];
        if (i >= from + window)
            sum -= y[i - window] * y[i - window];
        loudest = std::max(loudest, sum);
    }
    return loudest;
}

} // namespace testsig
