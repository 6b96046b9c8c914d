// Two non-interleaved channels of equal length, the form the engine consumes and produces.
#pragma once

#include <cstddef>
#include <vector>

namespace mirrafex {

struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;

    StereoBuffer() = default;
    explicit StereoBuffer(size_t frames)
        : left(frames, 0.0f)
        , right(frames, 0.0f)
    {
    }

    size_t frames() const { return left.size(); }
};

} // namespace mirrafex
