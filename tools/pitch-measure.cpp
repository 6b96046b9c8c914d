// The pitch report's measuring tool: writes the report's fixed test signals and measures what a
// pitch shifter made of them (ours or a peer's), one figure per call.
//   pitch-measure signal NAME OUT.wav
//   pitch-measure NAME SEMITONES INPUT.wav OUTPUT.wav
// Signals are 5 s at 48 kHz; figures come from the steady part between 1 and 4 s, the output taken
// as aligned with the input.
#include "tests/common/ToneMeasures.hpp"
#include "tools/AudioFile.hpp"
#include "tools/AudioFileWriter.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

using mirrafex::AudioFile;
using mirrafex::StereoBuffer;

constexpr double kRate = 48000.0;
// 240000 samples is 5 s at kRate; the steady window runs from sample 48000 (1 s) to 192000 (4 s).
constexpr size_t kLength = 240000;
constexpr size_t kSteadyBegin = 48000;
constexpr size_t kSteadyEnd = 192000;
constexpr double kChord[] = {220.0, 277.18, 329.63};
constexpr double kClose[] = {220.0, 261.63};
constexpr double kVowelF0 = 120.0;
// The stereo signal's right channel scales each kChord note by 392/220 so its root lands here,
// e.g. 277.18 Hz becomes about 493.9 Hz.
constexpr double kStereoRightRoot = 392.0;

std::complex<double> vowelResponse(double hz)
{
    return tone::vowelResponse(hz, kRate);
}

// Declared ahead because signal() normalises the vowel with it before its definition below.
double peak(const std::vector<float>& x, size_t begin, size_t end);

void addPartial(std::vector<float>& x, double hz, double amplitude, double phase)
{
    // Phase is counted from sample 0, so every partial starts at its given phase on the buffer's
    // first sample.
    for (size_t n = 0; n < x.size(); ++n)
        x[n] += static_cast<float>(amplitude * std::sin(2.0 * tone::kPi * hz * double(n) / kRate + phase));
}

// A sawtooth's 20 partials scaled to peak at -6 dBFS.
std::vector<float> sawtooth()
{
    std::vector<float> x(kLength, 0.0f);
    for (int k = 1; k <= 20; ++k)
        addPartial(x, 110.0 * k, 1.0 / k, 0.0);
    const float peak = *std::max_element(x.begin(), x.end());
    for (float& v : x)
        v *= 0.5f / peak;
    return x;
}

// A 220 Hz harmonic pluck (1 ms attack, 150 ms decay) at 1, 2, 3 and 4 s.
std::vector<float> plucks()
{
    std::vector<float> x(kLength, 0.0f);
    for (int at = 1; at <= 4; ++at) {
        const size_t start = static_cast<size_t>(at * kRate);
        // Each pluck lasts at most 48000 samples (1 s) and stops at the buffer's end, so the one
        // at 4 s fills exactly to kLength and none overlap.
        for (size_t n = 0; start + n < kLength && n < 48000; ++n) {
            const double t = double(n) / kRate;
            // A linear rise to 1 over 1 ms (48 samples) times an exponential fall with a 150 ms
            // time constant; at 150 ms the level is about 0.37.
            const double envelope = std::min(1.0, t / 0.001) * std::exp(-t / 0.15);
            double v = 0.0;
            // Ten harmonics of 220 Hz at 1/k, so the partial at 2200 Hz has a tenth of the
            // fundamental's amplitude.
            for (int k = 1; k <= 10; ++k)
                v += std::sin(2.0 * tone::kPi * 220.0 * k * t) / k;
            x[start + n] += static_cast<float>(0.3 * envelope * v);
        }
    }
    return x;
}

StereoBuffer signal(const std::string& name)
{
    StereoBuffer out(kLength);
    std::vector<float>& x = out.left;
    if (name == "sine110" || name == "sine440") {
        addPartial(x, name == "sine110" ? 110.0 : 440.0, 0.5, 0.0);
    } else if (name == "sawtooth") {
        x = sawtooth();
    } else if (name == "chord" || name == "stereo") {
        for (size_t i = 0; i < 3; ++i)
            addPartial(x, kChord[i], 0.2, 1.3 * double(i));
        for (size_t i = 0; name == "stereo" && i < 3; ++i)
            addPartial(out.right, kChord[i] * kStereoRightRoot / kChord[0], 0.2, 0.4 * double(i));
    } else if (name == "close") {
        for (size_t i = 0; i < 2; ++i)
            addPartial(x, kClose[i], 0.3, 1.3 * double(i));
    } else if (name == "vowel") {
        // Every 120 Hz harmonic below 8 kHz, 66 in all, gets the resonators' gain and phase from
        // vowelResponse; the extra pi/2 turns each sine into a cosine.
        for (double hz = kVowelF0; hz < 8000.0; hz += kVowelF0) {
            const std::complex<double> h = vowelResponse(hz);
            addPartial(x, hz, std::abs(h), std::arg(h) + tone::kPi / 2);
        }
        // Normalises the largest magnitude across the whole buffer to 0.5.
        const float top = peak(x, 0, x.size());
        for (float& v : x)
            v *= 0.5f / top;
    } else if (name == "plucks") {
        x = plucks();
    } else if (name == "noise") {
        uint32_t state = 1;
        for (float& v : x) {
            // A 32-bit linear congruential step from a fixed seed of 1, so the noise is identical
            // on every run; unsigned wrap-around supplies the modulo 2^32.
            state = state * 1664525u + 1013904223u;
            // The top 24 bits, 0 to 16777215, divided by 2^23 give [0, 2); minus 1 and times 0.2
            // gives noise in [-0.2, 0.2).
            v = 0.2f * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
        }
        addPartial(x, 330.0, 0.2, 0.0);
    } else {
        // Caught in main, so writing an unknown signal exits 1.
        throw std::runtime_error("unknown signal " + name);
    }
    // The stereo signal has a chord of its own on each side; the others are dual mono.
    if (name != "stereo")
        out.right = out.left;
    return out;
}

double ratioOf(double semitones)
{
    // Equal-tempered ratio: +12 gives 2, -12 gives 0.5, +7 about 1.498.
    return std::pow(2.0, semitones / 12.0);
}

tone::ToneSpectrum steady(const std::vector<float>& x)
{
    // The window end is clamped to the buffer's length for output shorter than 4 s.
    return tone::ToneSpectrum(x, kSteadyBegin, std::min(kSteadyEnd, x.size()), kRate);
}

// The worst tuning error in cents over the given input frequencies.
double worstCents(const std::vector<float>& out, const std::vector<double>& inputHz, double ratio)
{
    const tone::ToneSpectrum spectrum = steady(out);
    double worst = 0.0;
    for (double hz : inputHz) {
        const double expected = hz * ratio;
        // Each partial is sought around its shifted frequency, e.g. 220 Hz at +12 semitones near
        // 440 Hz.
        const tone::Line line = spectrum.peakNear(expected, 4.0);
        // Absolute cents, so sharp and flat errors count alike; a perfect match leaves worst at 0.
        worst = std::max(worst, std::fabs(tone::cents(line.hz, expected)));
    }
    return worst;
}

double rms(const std::vector<float>& x, size_t begin, size_t end)
{
    double sum = 0.0;
    // Samples past the end of x are skipped but still counted in the divisor, so they weigh as
    // silence.
    for (size_t n = begin; n < end && n < x.size(); ++n)
        sum += double(x[n]) * x[n];
    return std::sqrt(sum / double(end - begin));
}

double peak(const std::vector<float>& x, size_t begin, size_t end)
{
    double p = 0.0;
    // Absolute peak; a window wholly past the end gives 0.
    for (size_t n = begin; n < end && n < x.size(); ++n)
        p = std::max(p, double(std::fabs(x[n])));
    return p;
}

int measure(const std::string& name, double semitones, const StereoBuffer& in, const StereoBuffer& out)
{
    const double ratio = ratioOf(semitones);
    // Every figure but the stereo leakage reads only the left output channel.
    const std::vector<float>& y = out.left;
    if (name == "sine110" || name == "sine440") {
        const double hz = (name == "sine110" ? 110.0 : 440.0) * ratio;
        const tone::ToneSpectrum spectrum = steady(y);
        const tone::Line line = spectrum.peakNear(hz, 4.0);
        std::printf("%+.2f ct, spurious %.0f dB\n", tone::cents(line.hz, hz), spectrum.spuriousDb(line));
    } else if (name == "sawtooth") {
        std::vector<double> partials;
        for (int k = 1; k <= 20; ++k)
            partials.push_back(110.0 * k);
        // The first second, onset included, against the 2 to 4 s stretch, so a positive figure
        // means the start overshoots the steady level.
        const double start = peak(y, 0, 48000), later = peak(y, 96000, 192000);
        std::printf("worst %.2f ct, start peak %+.1f dB\n", worstCents(y, partials, ratio), tone::db(start / later));
    } else if (name == "chord") {
        // The array's three notes copied into a vector of input frequencies.
        std::printf("worst %.2f ct\n", worstCents(y, {kChord, kChord + 3}, ratio));
    } else if (name == "close") {
        const tone::ToneSpectrum spectrum = steady(y);
        std::vector<double> expected;
        // The weaker of the two shifted notes is the reference, so the ghost is read against the
        // quieter wanted line.
        double weakest = 1e30;
        for (double hz : kClose) {
            expected.push_back(hz * ratio);
            weakest = std::min(weakest, spectrum.peakNear(hz * ratio, 4.0).amplitude);
        }
        // The strongest line strongestAwayFrom finds apart from the two shifted notes, within the
        // bounds passed here.
        const tone::Line ghost = spectrum.strongestAwayFrom(expected, 8.0, 20.0, 20000.0);
        std::printf("ghost %.0f dB at %.0f Hz\n", tone::db(ghost.amplitude / weakest), ghost.hz);
    } else if (name == "stereo") {
        // Each side's partials in the other output, against the same partials in their own output.
        const tone::ToneSpectrum left = steady(out.left), right = steady(out.right);
        // Starts far below any real ratio so the first comparison always replaces it.
        double worst = -1e30;
        for (double hz : kChord) {
            // A left note and its right counterpart, both shifted; for 220 Hz at +12 these are 440
            // Hz and 784 Hz.
            const double fromLeft = hz * ratio, fromRight = hz * kStereoRightRoot / kChord[0] * ratio;
            // A left partial's level in the right output over its level in the left output; the
            // largest of both directions over all notes is reported.
            worst = std::max(worst, tone::db(right.level(fromLeft) / left.level(fromLeft)));
            worst = std::max(worst, tone::db(left.level(fromRight) / right.level(fromRight)));
        }
        std::printf("leakage %.0f dB\n", worst);
    } else if (name == "vowel") {
        // The envelope's level is taken from the input's harmonics, its shape from the resonators;
        // harmonics where it lies more than 50 dB below its top are left out (any shifter's floor).
        const tone::ToneSpectrum input = steady(in.left), spectrum = steady(y);
        double top = 0.0;
        // Highest resonator level over the input harmonics below 5 kHz, the reference for the 50
        // dB cutoff.
        for (double hz = kVowelF0; hz < 5000.0; hz += kVowelF0)
            top = std::max(top, tone::db(std::abs(vowelResponse(hz))));
        double offset = 0.0;
        int harmonics = 0;
        // Mean gap between the measured input harmonics and the resonators over 41 harmonics (120
        // to 4920 Hz), which takes the normalisation gain and any fixed level offset out of the
        // comparison.
        for (double hz = kVowelF0; hz < 5000.0; hz += kVowelF0, ++harmonics)
            offset += tone::db(input.level(hz)) - tone::db(std::abs(vowelResponse(hz)));
        offset /= harmonics;
        double sum = 0.0;
        int count = 0;
        // Harmonics of the shifted fundamental are checked against the unmoved resonator curve; at
        // +12 semitones they step by 240 Hz, 20 of them below 5 kHz.
        for (double hz = kVowelF0 * ratio; hz < 5000.0; hz += kVowelF0 * ratio) {
            if (tone::db(std::abs(vowelResponse(hz))) < top - 50.0)
                continue;
            ++count;
            // Each shifted harmonic's distance from where the envelope puts it, after the offset;
            // squared and averaged into an RMS.
            const double d
                = tone::db(spectrum.peakNear(hz, 2.0).amplitude) - tone::db(std::abs(vowelResponse(hz))) - offset;
            sum += d * d;
        }
        std::printf("%.1f dB RMS\n", std::sqrt(sum / count));
    } else if (name == "plucks") {
        // Energy in the 55 ms before each onset (ending 5 ms early) against the 55 ms after it.
        double before = 0.0, after = 0.0;
        // Only the onsets at 2, 3 and 4 s are used; 2880 samples is 60 ms, 240 is 5 ms and 2640 is
        // 55 ms.
        for (int at = 2; at <= 4; ++at) {
            const size_t onset = static_cast<size_t>(at * kRate);
            before += std::pow(rms(y, onset - 2880, onset - 240), 2.0);
            // A squared RMS is mean power, and the three windows have equal length, so the sums
            // stay a power ratio, hence 10 log10.
            after += std::pow(rms(y, onset, onset + 2640), 2.0);
        }
        std::printf("pre-echo %.0f dB\n", 10.0 * std::log10(before / after));
    } else if (name == "noise") {
        double residual = 0.0;
        // Skips the first 0.5 s (24000 samples) and last 0.2 s (9600), leaving 206400 samples, the
        // kLength - 33600 used for the level.
        for (size_t n = 24000; n < kLength - 9600; ++n)
            residual += std::pow(double(y[n]) - in.left[n], 2.0);
        // Mean input power times the sample count gives the input's energy over the same stretch
        // as the residual.
        const double level = std::pow(rms(in.left, 24000, kLength - 9600), 2.0) * double(kLength - 33600);
        // The 1e-30 floor keeps log10 finite when output and input match exactly.
        std::printf("null %.0f dB\n", 10.0 * std::log10(std::max(residual, 1e-30) / level));
    } else {
        std::fprintf(stderr, "unknown signal %s\n", name.c_str());
        // An unknown name exits 2 when measuring, unlike the signal path.
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        // Exactly four arguments starting with "signal" write a test signal; exactly five measure.
        if (argc == 4 && std::string(argv[1]) == "signal") {
            mirrafex::AudioFileWriter writer(argv[3], mirrafex::OutputFormat::Wav32Float, kRate);
            writer.commit(signal(argv[2]));
            return 0;
        }
        if (argc == 5) {
            const AudioFile in = AudioFile::read(argv[3]);
            const AudioFile out = AudioFile::read(argv[4]);
            // std::atof yields 0 for a SEMITONES that doesn't parse, so it is measured as no
            // shift.
            return measure(argv[1], std::atof(argv[2]), in.audio, out.audio);
        }
        std::fprintf(
            stderr, "usage: pitch-measure signal NAME OUT.wav | pitch-measure NAME SEMITONES IN.wav OUT.wav\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pitch-measure: %s\n", e.what());
        return 1;
    }
}
