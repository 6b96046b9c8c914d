/*
 * Reads a mono or stereo file through libsndfile into an AudioFile, and throws std::runtime_error
 * prefixed with the input path for other channel counts or a bad sample rate. Frames arrive in
 * fixed chunks of interleaved floats and are split into the left and right vectors of the
 * StereoBuffer; a mono file's single channel goes into both.
 */
#include "tools/AudioFile.hpp"

#include <sndfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace mirrafex {
namespace {

constexpr sf_count_t kChunkFrames = 65536;
// A header claiming 2^31 frames or more reserves nothing, so an overstated count cannot force a
// huge allocation before any data is read.
constexpr sf_count_t kMaxReservedFrames = sf_count_t {1} << 31;

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

[[noreturn]] void fail(const std::string& path, const std::string& reason)
{
    throw std::runtime_error("INPUT '" + path + "': " + reason);
}

} // namespace

AudioFile AudioFile::read(const std::string& path)
{
    // libsndfile words a missing file as a "System error"; say it plainly.
    if (access(path.c_str(), F_OK) != 0)
        fail(path, std::strerror(errno));
    SF_INFO info {};
    SndfileHandle file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file)
        fail(path, sf_strerror(nullptr));
    if (info.channels < 1 || info.channels > 2)
        fail(path, std::to_string(info.channels) + " channels; only mono and stereo can be rendered");
    if (info.samplerate <= 0)
        fail(path, "no valid sample rate");

    AudioFile result;
    result.sampleRate = info.samplerate;
    result.channels = info.channels;
    // Frame counts can be unknown or overstated (streamed formats), so the count only reserves and
    // the buffers grow as data arrives.
    if (info.frames > 0 && info.frames < kMaxReservedFrames) {
        result.audio.left.reserve(static_cast<size_t>(info.frames));
        result.audio.right.reserve(static_cast<size_t>(info.frames));
    }
    std::vector<float> interleaved(static_cast<size_t>(kChunkFrames * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), interleaved.data(), kChunkFrames);
        if (got <= 0)
            break;
        for (sf_count_t frame = 0; frame < got; ++frame) {
            const float left = interleaved[static_cast<size_t>(frame * info.channels)];
            // Picks the frame's last channel: for stereo, frame 3 reads index 7; for mono it reads
            // index 3 again, the same sample as left.
            const float right = interleaved[static_cast<size_t>(frame * info.channels + info.channels - 1)];
            result.audio.left.push_back(left);
            result.audio.right.push_back(right);
        }
    }
    // The loop stops once a read returns no frames, so sf_error tells a read error apart from the
    // end of the data.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
        fail(path, sf_strerror(file.get()));
    return result;
}

} // namespace mirrafex
