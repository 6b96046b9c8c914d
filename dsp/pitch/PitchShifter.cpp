#include "PitchShifter.hpp"

#include <algorithm>

namespace mirrafex {

void PitchShifter::prepare(double sampleRate)
{
    sampleRate_ = sampleRate;
    frameLength_ = static_cast<int>(0.12 * sampleRate);
}

void PitchShifter::reset() {}

void PitchShifter::setParameters(float, float, float) {}

void PitchShifter::process(const float* input, float* output, int frameCount)
{
    std::copy(input, input + frameCount, output);
}

}  // namespace mirrafex
