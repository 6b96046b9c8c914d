/*
 * Writes stereo float audio through libsndfile so that the target path never holds a partial file.
 * The constructor checks the target and the format, then creates a hidden temporary file beside it
 * with mkstemp and keeps the descriptor. commit() hands that descriptor to libsndfile, writes
 * interleaved chunks, closes the file and renames it over the target. The destructor closes any
 * descriptor commit() never took over and deletes the temporary file unless the rename succeeded.
 */
#include "tools/AudioFileWriter.hpp"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace mirrafex {
namespace {

constexpr size_t kChunkFrames = 65536;
constexpr int kChannels = 2;

// Only Flac24 maps to FLAC with 24-bit samples; Wav32Float and any other value fall through to
// 32-bit float WAV.
int sndfileFormat(OutputFormat format)
{
    switch (format) {
    case OutputFormat::Flac24:
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    case OutputFormat::Wav32Float:
        break;
    }
    return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
}

// The temporary file lives in the target's folder so the final rename stays on one file system.
std::string temporaryTemplateFor(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // For "out/mix.wav" this gives "out/.mix.wav.partial-XXXXXX", and mkstemp replaces the six X
    // characters.
    return folder + "." + name + ".partial-XXXXXX";
}

// mkstemp creates files readable by the owner only; a finished render gets the usual permissions.
mode_t regularFileMode()
{
    // umask can only be read by setting it, so it is set to 0 and restored at once; a mask of 022
    // yields mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

AudioFileWriter::AudioFileWriter(const std::string& path, OutputFormat format, double sampleRate)
    : path_(path)
    , format_(format)
    , sampleRate_(sampleRate)
{
    struct stat target { };
    // An empty path, a trailing slash or an existing folder is rejected before any file is
    // created.
    if (path_.empty() || path_.back() == '/' || (stat(path_.c_str(), &target) == 0 && S_ISDIR(target.st_mode)))
        fail("is a folder, not a file name");

    SF_INFO info {};
    info.samplerate = static_cast<int>(sampleRate_);
    info.channels = kChannels;
    info.format = sndfileFormat(format_);
    // The rate is truncated to int, and sf_format_check rejects combinations the chosen container
    // cannot store.
    if (!sf_format_check(&info))
        fail("this file type cannot store a sample rate of " + std::to_string(info.samplerate) + " Hz");

    std::string pattern = temporaryTemplateFor(path_);
    descriptor_ = mkstemp(pattern.data());
    if (descriptor_ < 0)
        fail(std::string("cannot create a file there: ") + std::strerror(errno));
    // Copied only after mkstemp, which rewrites the pattern in place with the real name.
    tempPath_ = pattern;
    fchmod(descriptor_, regularFileMode());
}

AudioFileWriter::~AudioFileWriter()
{
    if (descriptor_ >= 0)
        close(descriptor_);
    if (!committed_ && !tempPath_.empty())
        std::remove(tempPath_.c_str());
}

void AudioFileWriter::commit(const StereoBuffer& audio)
{
    SF_INFO info {};
    info.samplerate = static_cast<int>(sampleRate_);
    info.channels = kChannels;
    info.format = sndfileFormat(format_);
    // libsndfile closes the descriptor with the file from here on.
    SNDFILE* file = sf_open_fd(descriptor_, SFM_WRITE, &info, SF_TRUE);
    if (file == nullptr)
        fail(sf_strerror(nullptr));
    // libsndfile now owns the descriptor, so the destructor must not close it. If sf_open_fd
    // failed, the descriptor stays set and the destructor closes it.
    descriptor_ = -1;
    // Integer formats clip overs instead of wrapping them around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The peak chunk carries a timestamp; without it equal renders give byte-identical files.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);

    std::vector<float> interleaved(kChunkFrames * kChannels);
    for (size_t start = 0; start < audio.frames(); start += kChunkFrames) {
        // The last chunk may be short: 100000 frames go out as 65536 and then 34464.
        const size_t frames = std::min(kChunkFrames, audio.frames() - start);
        for (size_t i = 0; i < frames; ++i) {
            interleaved[i * kChannels] = audio.left[start + i];
            interleaved[i * kChannels + 1] = audio.right[start + i];
        }
        if (sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames))
            != static_cast<sf_count_t>(frames)) {
            const std::string reason = sf_strerror(file);
            sf_close(file);
            fail("write failed: " + reason);
        }
    }
    if (sf_close(file) != 0)
        fail("write failed while closing the file");
    // Runs only after sf_close reported success, so a file that failed to flush never replaces the
    // target.
    if (std::rename(tempPath_.c_str(), path_.c_str()) != 0)
        fail(std::string("cannot rename the finished file into place: ") + std::strerror(errno));
    committed_ = true;
}

void AudioFileWriter::fail(const std::string& reason) const
{
    throw std::runtime_error("OUTPUT '" + path_ + "': " + reason);
}

} // namespace mirrafex
