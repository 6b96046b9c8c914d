// The engine driven the way the plug-in drives it for a host: host blocks of any size cut into
// sub-blocks, raw parameter values written between blocks. Every sub-block's output is checked.
#pragma once

#include "dsp/engine/MidSideEngine.hpp"
#include "tests/torture/TortureSupport.hpp"

#include <memory>
#include <vector>

namespace mirrafex::torture {

class EngineHost {
public:
    // `inputPeak`: the loudest storm input level.
    EngineHost(double sampleRate, uint64_t seed, float inputPeak = kStormInputPeak);

    MidSideEngine& engine() { return *engine_; }
    double sampleRate() const { return sampleRate_; }
    void set(const std::vector<std::pair<int, float>>& values);

    // One host block of storm input (0 frames: the host only delivers parameter changes). Each
    // sub-block's output must stay within the soft clipper's ceiling while an effect is in use,
    // and within what the dry path can reach (+12 dB on the input) otherwise.
    void stormBlock(int frames, OutputCheck& check);
    // Random automation for one host block: a few raw values, now and then a type switch.
    void automate(Random& random);
    // Values automate() has sent, and how many of them were outside their range or not finite.
    long valuesSent() const { return valuesSent_; }
    long hostileSent() const { return hostileSent_; }
    // `in` through the engine in host blocks of random sizes (up to 1024 frames).
    void run(const std::vector<float> in[2], std::vector<float> out[2], Random& random);

private:
    void processHostBlock(const float* inL, const float* inR, float* outL, float* outR, int frames, OutputCheck* check);
    bool clipperOn() const;
    void send(int index, float value);

    double sampleRate_;
    std::unique_ptr<MidSideEngine> engine_;
    StormInput input_;
    std::vector<float> inL_, inR_, outL_, outR_;
    long valuesSent_ = 0;
    long hostileSent_ = 0;
};

} // namespace mirrafex::torture
