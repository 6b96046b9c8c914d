// Writes the rendered audio to a temporary file beside the target and renames it into place only
// when everything succeeded, so a failed render never leaves a partial file or clobbers an old one.
#pragma once

#include "tools/OutputFormat.hpp"
#include "tools/StereoBuffer.hpp"

#include <string>

namespace mirrafex {

class AudioFileWriter {
public:
    // Creates the temporary file at once, so an unwritable target fails before a long render.
    // Throws std::runtime_error naming the file.
    AudioFileWriter(const std::string& path, OutputFormat format, double sampleRate);
    // Removes the temporary file unless commit() succeeded.
    ~AudioFileWriter();

    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    // Writes all frames, closes the file and renames it to the target path.
    void commit(const StereoBuffer& audio);

    // Where the frames go until commit(); for cleanup when the program is interrupted.
    const std::string& temporaryPath() const { return tempPath_; }

private:
    [[noreturn]] void fail(const std::string& reason) const;

    std::string path_;
    std::string tempPath_;
    OutputFormat format_;
    double sampleRate_;
    int descriptor_ = -1;
    bool committed_ = false;
};

} // namespace mirrafex
