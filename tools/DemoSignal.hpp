// The demo's input: a few bars of drums and chords with a wide stereo image, so every strip
// (mid and both sides) has something to work on. Deterministic: no clock, no random device.
#pragma once

#include "tools/StereoBuffer.hpp"

#include <cstdint>

namespace mirrafex {

class DemoSignal {
public:
    static constexpr double kTempo = 120.0; // beats per minute, four beats a bar
    static constexpr double kPeak = 0.7; // about −3 dBFS, headroom for the effects

    // `seconds` of audio at `sampleRate`, normalised to kPeak.
    static StereoBuffer generate(double sampleRate, double seconds);

private:
    static void addKick(StereoBuffer& out, double sampleRate, double start);
    static void addSnare(StereoBuffer& out, double sampleRate, double start, uint32_t& noise);
    static void addHat(StereoBuffer& out, double sampleRate, double start, double pan, uint32_t& noise);
    static void addChord(StereoBuffer& out, double sampleRate, double start, double length, const double* notes);
    static void normalise(StereoBuffer& out);
};

} // namespace mirrafex
