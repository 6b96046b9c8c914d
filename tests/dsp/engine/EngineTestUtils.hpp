// Drives a MidSideEngine over whole signals the way a host does (sub-blocks of <= 256 frames).
#pragma once

#include "dsp/engine/MidSideEngine.hpp"
#include "plugin/model/ParameterModel.hpp"
#include "tests/common/TestSignals.hpp"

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

// Signals and measures shared with the effect tests.
using testsig::noise;
using testsig::rms;
using testsig::sine;

} // namespace mirrafex::test
