// Header-only helpers for the DSP tests: signal generation, block-wise rendering through an
// effect unit, and measurements in double precision (tone amplitude, RMS, Schroeder decay).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsig {

inline constexpr double kPi = 3.141592653589793;

inline std::vector<float> sine(double freq, double sampleRate, size_t n, double amplitude = 1.0)
{
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * freq * static_cast<double>(i) / sampleRate));
    return out;
}

inline std::vector<float> impulse(size_t n, size_t position = 0, float value = 1.0f)
{
    std::vector<float> out(n, 0.0f);
    if (position < n)
        out[position] = value;
    return out;
}

// Deterministic uniform noise in [-amplitude, amplitude] (64-bit LCG, top bits).
inline std::vector<float> noise(size_t n, double amplitude = 1.0, uint64_t seed = 12345)
{
    std::vector<float> out(n);
    uint64_t s = seed;
    for (size_t i = 0; i < n; ++i) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0); // [0, 1)
        out[i] = static_cast<float>(amplitude * (2.0 * u - 1.0));
    }
    return out;
}

// Runs `in` through `unit` the way the channel strip does: setParameters, then process, per block.
template <typename Unit>
std::vector<float> render(Unit& unit, const std::vector<float>& in, float p1, float p2, float p3, int blockSize = 256)
{
    std::vector<float> out(in.size());
    for (size_t pos = 0; pos < in.size(); pos += static_cast<size_t>(blockSize)) {
        const int n = static_cast<int>(std::min(static_cast<size_t>(blockSize), in.size() - pos));
        unit.setParameters(p1, p2, p3);
        unit.process(in.data() + pos, out.data() + pos, n);
    }
    return out;
}

inline double rms(const std::vector<float>& x, size_t start = 0, size_t count = SIZE_MAX)
{
    const size_t end = count == SIZE_MAX ? x.size() : std::min(x.size(), start + count);
    double sum = 0.0;
    for (size_t i = start; i < end; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return end > start ? std::sqrt(sum / static_cast<double>(end - start)) : 0.0;
}

inline double maxAbs(const std::vector<float>& x, size_t start = 0, size_t count = SIZE_MAX)
{
    const size_t end = count == SIZE_MAX ? x.size() : std::min(x.size(), start + count);
    double m = 0.0;
    for (size_t i = start; i < end; ++i)
        m = std::max(m, std::fabs(static_cast<double>(x[i])));
    return m;
}

// Amplitude of the component at `freq` in x[start, start + count): least-squares fit of
// c0 cos + c1 sin + c2 (a DC term), exact for a pure tone whatever the window length.
// At freq 0 it returns |mean|.
inline double toneAmplitude(const std::vector<float>& x, size_t start, size_t count, double freq, double sampleRate)
{
    if (freq == 0.0) {
        double sum = 0.0;
        for (size_t i = start; i < start + count; ++i)
            sum += x[i];
        return std::fabs(sum / static_cast<double>(count));
    }
    // Normal equations of the 3-parameter fit.
    double m[3][4] = {};
    for (size_t i = start; i < start + count; ++i) {
        const double w = 2.0 * kPi * freq * static_cast<double>(i) / sampleRate;
        const double b[3] = {std::cos(w), std::sin(w), 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m[r][c] += b[r] * b[c];
            m[r][3] += b[r] * x[i];
        }
    }
    for (int p = 0; p < 3; ++p) { // Gaussian elimination (the matrix is positive definite)
        for (int r = p + 1; r < 3; ++r) {
            const double f = m[r][p] / m[p][p];
            for (int c = p; c < 4; ++c)
                m[r][c] -= f * m[p][c];
        }
    }
    double coef[3];
    for (int r = 2; r >= 0; --r) {
        double s = m[r][3];
        for (int c = r + 1; c < 3; ++c)
            s -= m[r][c] * coef[c];
        coef[r] = s / m[r][r];
    }
    return std::hypot(coef[0], coef[1]);
}

// Reverberation time from an impulse response: Schroeder backward integral of the energy,
// straight-line fit of its level (dB) between `fromDb` and `toDb`, extrapolated to -60 dB.
inline double schroederDecayTime(
    const std::vector<float>& ir, double sampleRate, double fromDb = -5.0, double toDb = -35.0)
{
    std::vector<double> edc(ir.size() + 1, 0.0);
    for (size_t i = ir.size(); i-- > 0;)
        edc[i] = edc[i + 1] + static_cast<double>(ir[i]) * ir[i];
    const double total = edc[0];
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    double count = 0.0;
    for (size_t i = 0; i < ir.size(); ++i) {
        const double level = 10.0 * std::log10(edc[i] / total);
        if (level > fromDb)
            continue;
        if (level < toDb)
            break;
        const double t = static_cast<double>(i) / sampleRate;
        sx += t;
        sy += level;
        sxx += t * t;
        sxy += t * level;
        count += 1.0;
    }
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx); // dB per second
    return -60.0 / slope;
}

} // namespace testsig
