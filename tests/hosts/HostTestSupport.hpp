// What the tests that drive the console hosts as separate processes share: running a command,
// the test signal, and stereo WAV files.
#pragma once

#include <string>
#include <vector>

namespace mirrafex::hosttest {

using Stereo = std::vector<std::vector<float>>;

// The text in single quotes for the shell.
std::string quoted(const std::string& text);

// Runs a command line with its output in a file of its own in logDir (wine's helper processes
// would hold a pipe open) and returns that output; the exit status goes to status.
std::string run(const std::string& command, const std::string& logDir, int* status);

// Noise and two tones that differ between the channels, so mid and side both carry signal.
Stereo testSignal(int frames, int sampleRate);
// Writes the test signal to a WAV file of this process in dir and returns its path (ctest runs the
// tests of one program in parallel processes).
std::string writeTestSignal(const std::string& dir, int frames, int sampleRate);

void writeWav(const std::string& path, const Stereo& audio, int sampleRate);
// Empty when the file cannot be read or is not stereo.
Stereo readWav(const std::string& path);

} // namespace mirrafex::hosttest
