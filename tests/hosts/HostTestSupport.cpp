/*
 * Runs shell commands and captures their output through log files, builds a repeatable stereo test
 * signal, and moves stereo audio to and from 32-bit float WAV files with libsndfile. Each log file
 * path combines the process id with a per-process counter, so parallel test processes and
 * successive commands write to separate files. The files written by writeWav are the ones readWav
 * expects: two channels, interleaved left then right.
 */
#include "tests/hosts/HostTestSupport.hpp"

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace mirrafex::hosttest {

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

std::string run(const std::string& command, const std::string& logDir, int* status)
{
    // The counter is shared by every call in this process. For example, the third command run by
    // process 1234 logs to log-1234-3.txt.
    static int commands = 0;
    const std::string logPath = logDir + "/log-" + std::to_string(getpid()) + "-" + std::to_string(++commands) + ".txt";
    *status = std::system((command + " </dev/null >" + quoted(logPath) + " 2>&1").c_str());
    // The log is read only after std::system has returned, so it holds the command's complete
    // stdout and stderr.
    std::ifstream log(logPath);
    std::stringstream output;
    output << log.rdbuf();
    return output.str();
}

Stereo testSignal(int frames, int sampleRate)
{
    // The fixed seed makes every call produce the same signal in every process, so renders of the
    // same input can be compared sample by sample.
    std::mt19937 random(99);
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    Stereo audio(2, std::vector<float>(static_cast<size_t>(frames)));
    for (size_t i = 0; i < audio[0].size(); ++i) {
        // Each channel peaks at no more than 0.5: a 0.4 or 0.3 sine plus noise within ±0.1. Both
        // channels draw from one generator in turn, so the order of these two lines decides which
        // noise each channel gets.
        const double t = static_cast<double>(i) / sampleRate;
        audio[0][i] = 0.4f * static_cast<float>(std::sin(2 * M_PI * 220 * t)) + noise(random);
        audio[1][i] = 0.3f * static_cast<float>(std::sin(2 * M_PI * 330 * t)) + noise(random);
    }
    return audio;
}

std::string writeTestSignal(const std::string& dir, int frames, int sampleRate)
{
    // Naming the file by process id gives parallel test processes separate input files.
    const std::string path = dir + "/input-" + std::to_string(getpid()) + ".wav";
    writeWav(path, testSignal(frames, sampleRate), sampleRate);
    return path;
}

void writeWav(const std::string& path, const Stereo& audio, int sampleRate)
{
    SF_INFO info {};
    info.samplerate = sampleRate;
    info.channels = 2;
    // Samples are stored as float, so values are written and read back without quantisation.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    std::vector<float> interleaved;
    // The frame count comes from the left channel, and the right channel must be at least as long.
    for (size_t i = 0; i < audio[0].size(); ++i) {
        interleaved.push_back(audio[0][i]);
        interleaved.push_back(audio[1][i]);
    }
    sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(audio[0].size()));
    sf_close(file);
}

Stereo readWav(const std::string& path)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    if (info.channels != 2) {
        sf_close(file);
        return {};
    }
    // Two floats per frame, since only stereo files get this far.
    std::vector<float> interleaved(static_cast<size_t>(info.frames) * 2);
    sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    Stereo audio(2);
    for (size_t i = 0; i < interleaved.size(); i += 2) {
        audio[0].push_back(interleaved[i]);
        audio[1].push_back(interleaved[i + 1]);
    }
    return audio;
}

} // namespace mirrafex::hosttest
