// Effect type 4: pre-delay with 30 ms crossfades on change, four diffusing allpasses
// and an eight-line feedback delay network with Hadamard mixing and one-pole damping per line.
#pragma once

#include "dsp/common/StartFade.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace mirrafex {

class ReverbEffect {
public:
    static constexpr int kNumLines = 8;
    static constexpr int kNumAllpasses = 4;

    void prepare(double sampleRate);
    void reset();
    // p1 DECAY (s), p2 PRE-DLY (ms), p3 TONE (Hz); raw, unclamped values.
    void setParameters(float p1, float p2, float p3);
    void process(const float* input, float* output, int frameCount);

    // Sizes as computed by prepare (for inspection).
    int32_t lineLength(int k) const { return lineLength_[k]; }
    int32_t allpassLength(int k) const { return allpassLength_[k]; }
    int32_t preDelayLength() const { return preDelayLength_; }

private:
    template <bool kFilling> void render(const float* input, float* output, int frameCount);

    double sampleRate_ = 48000.0;
    std::vector<float> lines_[kNumLines];
    int32_t lineLength_[kNumLines] = {};
    std::array<int32_t, kNumLines> linePos_ {};
    std::array<float, kNumLines> damp_ {};
    float lineGain_[kNumLines] = {};
    std::vector<float> allpass_[kNumAllpasses];
    int32_t allpassLength_[kNumAllpasses] = {};
    std::array<int32_t, kNumAllpasses> allpassPos_ {};
    std::vector<float> preDelay_;
    int32_t preDelayLength_ = 0;
    uint64_t writeIndex_ = 0;
    // Frames processed since the last reset, counted until every buffer has been written round.
    uint64_t framesSinceReset_ = 0;
    StartFade startFade_;
    int32_t currentTap_ = 0;
    int32_t nextTap_ = 0;
    int32_t targetTap_ = 0;
    float crossfade_ = 1.0f;
    float crossfadeIncrement_ = 0.00069444446f; // 33.333333333333336 / 48000
    float outputGain_ = 0.0f;
    float cachedDecay_ = -1.0f;
    float dampingCoef_ = 1.0f;
    float offset_ = 1e-18f;
    bool snap_ = true;
};

} // namespace mirrafex
