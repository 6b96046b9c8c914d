// make-demo-signal: writes the demo's input, a few bars of drums and chords, as a 32-bit float WAV.
#include "tools/AudioFileWriter.hpp"
#include "tools/DemoSignal.hpp"

#include <charconv>
#include <cstdio>
#include <exception>
#include <string>

namespace {

// All output is at 48 kHz; without SECONDS the signal lasts 8 s.
constexpr double kSampleRate = 48000.0;
constexpr double kDefaultSeconds = 8.0;

} // namespace

int main(int argc, char** argv)
{
    // One output path plus an optional duration; any other argument count is a usage error with
    // exit 2.
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make-demo-signal OUTPUT.wav [SECONDS]\n");
        return 2;
    }
    double seconds = kDefaultSeconds;
    if (argc == 3) {
        const std::string text = argv[2];
        const auto result = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // from_chars must consume the whole argument, so "8s" is rejected; the negated comparison
        // also rejects NaN along with zero and negatives.
        if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !(seconds > 0.0)) {
            std::fprintf(stderr, "make-demo-signal: SECONDS '%s' is not a positive number\n", argv[2]);
            return 2;
        }
    }
    try {
        // Any failure to create the writer, generate the signal or commit it exits 1, kept apart
        // from the usage exit 2.
        mirrafex::AudioFileWriter writer(argv[1], mirrafex::OutputFormat::Wav32Float, kSampleRate);
        writer.commit(mirrafex::DemoSignal::generate(kSampleRate, seconds));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-demo-signal: %s\n", error.what());
        return 1;
    }
    return 0;
}
