// Host blocks of any size are cut into sub-blocks of at most kMaxSubBlock frames, so every
// DSP unit can rely on fixed-size work buffers.
#pragma once

#include "plugin/model/ParamSpecs.hpp"

#include <algorithm>
#include <cstdint>

namespace mirrafex {

// Calls process(offset, count) for consecutive chunks covering `frames`; nothing for 0 frames.
template <typename Process> void forEachSubBlock(uint32_t frames, Process&& process)
{
    for (uint32_t offset = 0; offset < frames;) {
        const uint32_t count = std::min<uint32_t>(kMaxSubBlock, frames - offset);
        process(offset, count);
        offset += count;
    }
}

} // namespace mirrafex
