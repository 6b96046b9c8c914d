// What the tests that drive the console hosts as separate processes share: running a command,
// the test signal, and stereo WAV files.
#pragma once

#include <string>
#include <vector>

namespace mirrafex::hosttest {

using Stereo = std::vector<std::vector<float>>;

// The text in single quotes for the shell.
std::string quoted(const std::string& text);

// Runs a command line with its output in a file (wine's helper processes would hold a pipe open)
// and returns that output; the exit status goes to status. logPath names the file.
std::string run(const std::string& command, const std::string& logPath, int* status);

// Noise and two tones that differ between the channels, so mid and side both carry signal.
Stereo testSignal(int frames, int sampleRate);

void writeWav(const std::string& path, const Stereo& audio, int sampleRate);
// Empty when the file cannot be read or is not stereo.
Stereo readWav(const std::string& path);

} // namespace mirrafex::hosttest
