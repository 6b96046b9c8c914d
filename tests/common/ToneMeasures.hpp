// Measurements of tones in double precision, for the pitch tests and the pitch report: the level
// and precise frequency of a sinusoid (a Blackman-Harris windowed DTFT searched by golden section),
// the strongest line outside a set of expected ones (a zero-padded FFT of the same window), the
// energy beside a line; and the envelope of the synthetic vowel both use.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace tone {

inline constexpr double kPi = 3.141592653589793;

inline double db(double amplitude)
{
    return 20.0 * std::log10(amplitude + 1e-30);
}

inline double cents(double measured, double expected)
{
    return 1200.0 * std::log2(measured / expected);
}

// In-place radix-2 FFT of a power-of-two length, e^(-i) kernel.
inline void fft(std::vector<std::complex<double>>& x)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * kPi / static_cast<double>(len);
        for (size_t i = 0; i < n; i += len) {
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> w = std::polar(1.0, angle * static_cast<double>(k));
                const std::complex<double> u = x[i + k], v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
            }
        }
    }
}

struct Line {
    double hz = 0.0;
    double amplitude = 0.0;
};

// A synthetic vowel's envelope: three two-pole resonators (700, 1220 and 2600 Hz, 80 to 120 Hz
// wide) in cascade, their response at `hz` for a sample rate `rate`.
inline std::complex<double> vowelResponse(double hz, double rate)
{
    struct Resonance {
        double hz, bandwidth;
    };
    const Resonance resonances[] = {{700.0, 80.0}, {1220.0, 90.0}, {2600.0, 120.0}};
    const std::complex<double> z = std::polar(1.0, -2.0 * kPi * hz / rate);
    std::complex<double> h = 1.0;
    for (const Resonance& r : resonances) {
        const double radius = std::exp(-kPi * r.bandwidth / rate);
        const double angle = 2.0 * kPi * r.hz / rate;
        h /= 1.0 - 2.0 * radius * std::cos(angle) * z + radius * radius * z * z;
    }
    return h;
}

// A stretch of signal under a 4-term Blackman-Harris window (side lobes below -92 dB, main lobe
// four bins of the stretch wide on either side).
class ToneSpectrum {
public:
    template <typename Signal>
    ToneSpectrum(const Signal& x, size_t begin, size_t end, double rate)
        : rate_(rate)
    {
        const size_t length = end - begin;
        double sum = 0.0;
        for (size_t n = 0; n < length; ++n) {
            const double p = 2.0 * kPi * (static_cast<double>(n) + 0.5) / static_cast<double>(length);
            const double w
                = 0.35875 - 0.48829 * std::cos(p) + 0.14128 * std::cos(2.0 * p) - 0.01168 * std::cos(3.0 * p);
            windowed_.push_back(w * static_cast<double>(x[begin + n]));
            window_.push_back(w);
            sum += w;
            squares_ += w * w;
        }
        gain_ = 0.5 * sum;
    }

    // Energy left when the sinusoid at line.hz (amplitude and phase fitted) is taken away, under
    // the same window, relative to that sinusoid's energy, in dB.
    double spuriousDb(const Line& line) const
    {
        const std::complex<double> step = std::polar(1.0, -2.0 * kPi * line.hz / rate_);
        std::complex<double> sum, turn = 1.0;
        for (size_t n = 0; n < windowed_.size(); ++n) {
            sum += windowed_[n] * turn;
            turn *= step;
            if ((n & 1023) == 1023)
                turn /= std::abs(turn);
        }
        const std::complex<double> amplitude = sum / gain_;
        double residual = 0.0;
        turn = 1.0;
        for (size_t n = 0; n < windowed_.size(); ++n) {
            const double fitted = window_[n] * (amplitude * std::conj(turn)).real();
            residual += (windowed_[n] - fitted) * (windowed_[n] - fitted);
            turn *= step;
            if ((n & 1023) == 1023)
                turn /= std::abs(turn);
        }
        const double power = 0.5 * std::norm(amplitude);
        return 10.0 * std::log10(std::max(residual / squares_, 1e-30) / power);
    }

    double duration() const { return static_cast<double>(windowed_.size()) / rate_; }

    // Amplitude of a sinusoid at `hz`.
    double level(double hz) const
    {
        const std::complex<double> step = std::polar(1.0, -2.0 * kPi * hz / rate_);
        std::complex<double> sum, turn = 1.0;
        size_t n = 0;
        for (double v : windowed_) {
            sum += v * turn;
            turn *= step;
            if ((++n & 1023) == 0)
                turn /= std::abs(turn);
        }
        return std::abs(sum) / gain_;
    }

    // The strongest line within `range` Hz of `hz`: a scan at a quarter of the main lobe, then a
    // golden-section search on the peak.
    Line peakNear(double hz, double range) const
    {
        const double step = 0.25 / duration();
        double best = hz, bestLevel = -1.0;
        for (double f = std::max(hz - range, step); f <= hz + range; f += step) {
            const double l = level(f);
            if (l > bestLevel) {
                bestLevel = l;
                best = f;
            }
        }
        double a = best - step, b = best + step;
        const double golden = 0.6180339887498949;
        for (int i = 0; i < 40; ++i) {
            const double c = b - golden * (b - a), d = a + golden * (b - a);
            if (level(c) > level(d))
                b = d;
            else
                a = c;
        }
        const double f = 0.5 * (a + b);
        return {f, level(f)};
    }

    // The strongest line between loHz and hiHz that lies more than `distance` Hz from every expected
    // frequency, from a 4x zero-padded FFT.
    Line strongestAwayFrom(const std::vector<double>& expected, double distance, double loHz, double hiHz) const
    {
        size_t n = 1;
        while (n < 4 * windowed_.size())
            n <<= 1;
        std::vector<std::complex<double>> x(n);
        std::copy(windowed_.begin(), windowed_.end(), x.begin());
        fft(x);
        Line best;
        const double binHz = rate_ / static_cast<double>(n);
        for (size_t k = 1; k + 1 < n / 2; ++k) {
            const double hz = binHz * static_cast<double>(k);
            if (hz < loHz || hz > hiHz)
                continue;
            const double a = std::abs(x[k]);
            if (a < std::abs(x[k - 1]) || a < std::abs(x[k + 1]))
                continue;
            bool near = false;
            for (double e : expected)
                near = near || std::fabs(hz - e) <= distance;
            if (!near && a / gain_ > best.amplitude)
                best = {hz, a / gain_};
        }
        return best;
    }

private:
    double rate_;
    double gain_ = 1.0;
    double squares_ = 0.0;
    std::vector<double> windowed_;
    std::vector<double> window_;
};

} // namespace tone
