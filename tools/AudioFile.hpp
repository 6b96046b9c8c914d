// An audio file read whole into memory through libsndfile.
#pragma once

#include "tools/StereoBuffer.hpp"

#include <string>

namespace mirrafex {

struct AudioFile {
    double sampleRate = 0.0;
    // Channels in the file; a mono file fills both sides of `audio` (dual mono).
    int channels = 0;
    StereoBuffer audio;

    // Any format libsndfile reads, mono or stereo. Throws std::runtime_error naming the file.
    static AudioFile read(const std::string& path);
};

} // namespace mirrafex
