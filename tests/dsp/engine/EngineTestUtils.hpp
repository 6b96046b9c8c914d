// Drives a MidSideEngine over whole signals the way a host does (sub-blocks of <= 256 frames).
#pragma once

#include "ParameterModel.hpp"
#include "engine/MidSideEngine.hpp"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirrafex::test {

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

inline void setParam(MidSideEngine& engine, const std::string& symbol, float value)
{
    const int index = findParameterBySymbol(symbol);
    if (index < 0)
        throw std::runtime_error("unknown symbol " + symbol);
    engine.params[index] = value;
}

inline Stereo runEngine(MidSideEngine& engine, const Stereo& in, int block = 256)
{
    Stereo out {std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    for (size_t offset = 0; offset < in.left.size(); offset += static_cast<size_t>(block)) {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), in.left.size() - offset));
        engine.process(
            in.left.data() + offset, in.right.data() + offset, out.left.data() + offset, out.right.data() + offset, n);
    }
    return out;
}

// Deterministic broadband noise in [-amplitude, amplitude].
inline std::vector<float> noise(size_t frames, float amplitude, uint32_t seed)
{
    std::vector<float> out(frames);
    uint32_t state = seed;
    for (float& x : out) {
        state = state * 1664525u + 1013904223u;
        x = amplitude * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

inline std::vector<float> sine(size_t frames, double hz, double sampleRate, float amplitude)
{
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = amplitude * static_cast<float>(std::sin(6.283185307179586 * hz * static_cast<double>(i) / sampleRate));
    return out;
}

inline double rms(const std::vector<float>& x, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

} // namespace mirrafex::test
