/*
 * Builds the demo input by adding instruments into one buffer. generate() sizes a silent stereo
 * buffer, places kicks, snares, hats and one chord per bar at fixed beat positions, then scales
 * the whole mix to kPeak. Every instrument writes through addPanned, which drops frames past the
 * buffer's end, so late events are cut off rather than overflowing. Snares and hats draw from one
 * shared noise state in call order. Reordering those calls changes the samples, though repeated
 * runs with the same arguments stay identical.
 */
#include "tools/DemoSignal.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mirrafex {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kChordVoices = 3;
constexpr int kHarmonics = 8;

// Am, F, C, G: one chord a bar, in Hz.
constexpr double kChords[][kChordVoices] = {
    {220.00, 261.63, 329.63},
    {174.61, 220.00, 261.63},
    {261.63, 329.63, 392.00},
    {196.00, 246.94, 293.66},
};
// Chord voices spread left, centre, right so the side signal carries harmony too.
constexpr double kVoicePans[kChordVoices] = {-0.8, 0.0, 0.8};

// A fixed linear congruential generator keeps the noise identical on every run.
double nextNoise(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    // state >> 8 keeps the top 24 bits, 0..16777215. Dividing by 2^23 gives 0 to just under 2, and
    // subtracting 1 gives [-1, 1).
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
}

// Constant-power pan law, −1 left … +1 right.
void addPanned(StereoBuffer& out, size_t frame, double sample, double pan)
{
    if (frame >= out.frames())
        return;
    // Maps pan -1..+1 to an angle of 0..pi/2. Pan -1 gives 0 (left only), pan 0 gives pi/4 (both
    // gains about 0.707) and pan +1 gives pi/2 (right only).
    const double angle = (pan + 1.0) * kTwoPi / 8.0;
    out.left[frame] += static_cast<float>(sample * std::cos(angle));
    out.right[frame] += static_cast<float>(sample * std::sin(angle));
}

size_t frameAt(double seconds, double sampleRate)
{
    return static_cast<size_t>(std::llround(seconds * sampleRate));
}

} // namespace

StereoBuffer DemoSignal::generate(double sampleRate, double seconds)
{
    StereoBuffer out(frameAt(seconds, sampleRate));
    // At 120 beats per minute a beat lasts 0.5 s and a bar 2 s.
    const double beat = 60.0 / kTempo;
    const double bar = 4.0 * beat;
    uint32_t noise = 12345u;
    // Rounded up so a partial last bar is still drawn: 5 seconds gives 3 bars, and addPanned cuts
    // the third one after 1 second.
    const int bars = static_cast<int>(std::ceil(seconds / bar));
    for (int b = 0; b < bars; ++b) {
        const double barStart = b * bar;
        addChord(out, sampleRate, barStart, bar, kChords[b % 4]);
        addKick(out, sampleRate, barStart);
        addKick(out, sampleRate, barStart + 2.0 * beat);
        if (b % 2 == 1)
            addKick(out, sampleRate, barStart + 2.5 * beat);
        addSnare(out, sampleRate, barStart + beat, noise);
        addSnare(out, sampleRate, barStart + 3.0 * beat, noise);
        for (int eighth = 0; eighth < 8; ++eighth)
            addHat(out, sampleRate, barStart + eighth * beat / 2.0, eighth % 2 == 0 ? -0.7 : 0.7, noise);
    }
    normalise(out);
    return out;
}

void DemoSignal::addKick(StereoBuffer& out, double sampleRate, double start)
{
    // A sine falling from 150 Hz to 50 Hz under a quick decay.
    const size_t first = frameAt(start, sampleRate);
    const size_t length = frameAt(0.4, sampleRate);
    double phase = 0.0;
    for (size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Starts at 150 Hz and falls toward 50 Hz. The phase is accumulated sample by sample so
        // the sweep stays continuous.
        const double frequency = 50.0 + 100.0 * std::exp(-t / 0.04);
        phase += kTwoPi * frequency / sampleRate;
        addPanned(out, first + i, 0.9 * std::sin(phase) * std::exp(-t / 0.12), 0.0);
    }
}

void DemoSignal::addSnare(StereoBuffer& out, double sampleRate, double start, uint32_t& noise)
{
    const size_t first = frameAt(start, sampleRate);
    const size_t length = frameAt(0.3, sampleRate);
    for (size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double body = 0.3 * std::sin(kTwoPi * 190.0 * t) * std::exp(-t / 0.05);
        const double rattle = 0.35 * nextNoise(noise) * std::exp(-t / 0.07);
        addPanned(out, first + i, body + rattle, 0.1);
    }
}

void DemoSignal::addHat(StereoBuffer& out, double sampleRate, double start, double pan, uint32_t& noise)
{
    // Differenced noise leans toward the top octaves.
    const size_t first = frameAt(start, sampleRate);
    const size_t length = frameAt(0.08, sampleRate);
    double previous = 0.0;
    for (size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double white = nextNoise(noise);
        addPanned(out, first + i, 0.15 * (white - previous) * std::exp(-t / 0.02), pan);
        previous = white;
    }
}

void DemoSignal::addChord(StereoBuffer& out, double sampleRate, double start, double length, const double* notes)
{
    // Band-limited sawtooth voices with a soft attack and release.
    const size_t first = frameAt(start, sampleRate);
    const size_t frames = frameAt(length, sampleRate);
    const double fade = 0.05 * sampleRate;
    for (int voice = 0; voice < kChordVoices; ++voice) {
        for (size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            double saw = 0.0;
            for (int k = 1; k <= kHarmonics; ++k)
                saw += std::sin(kTwoPi * k * notes[voice] * t) / k;
            // Ramps over 0.05 s at each end. At 48 kHz a voice reaches full level after 2400
            // frames and starts fading 2400 frames before the chord ends.
            const double envelope = std::min({1.0, i / fade, (static_cast<double>(frames) - i) / fade});
            addPanned(out, first + i, 0.08 * saw * envelope, kVoicePans[voice]);
        }
    }
}

void DemoSignal::normalise(StereoBuffer& out)
{
    float peak = 0.0f;
    for (size_t i = 0; i < out.frames(); ++i)
        peak = std::max({peak, std::fabs(out.left[i]), std::fabs(out.right[i])});
    // A silent buffer, such as one of zero frames, is left untouched instead of dividing by zero.
    if (peak <= 0.0f)
        return;
    // For example, a mix peaking at 2.0 gets a gain of 0.35, which brings the peak to 0.7.
    const float gain = static_cast<float>(kPeak) / peak;
    for (size_t i = 0; i < out.frames(); ++i) {
        out.left[i] *= gain;
        out.right[i] *= gain;
    }
}

} // namespace mirrafex
