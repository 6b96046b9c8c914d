// Turns the spectrum of each analysed frame into the spectrum to synthesise: moves partials by a
// pitch ratio through a peak-anchored frequency map, optionally keeps or moves the spectral
// envelope by its own ratio, and gives every output bin a phase that continues the previous output
// frame (horizontally) and agrees with its neighbours (vertically).
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mirrafex {

struct SpectralBin {
    std::complex<float> current; // analysis of the newest frame
    std::complex<float> previous; // analysis one hop earlier
    std::complex<float> synth; // output bin; the starting point of the next frame's prediction
    float energy = 0.0f; // |current|^2, later scaled by the envelope correction
};

struct BinPrediction {
    float energy = 0.0f; // target energy of the output bin this frame
    std::complex<float> value; // the analysis interpolated at the bin's source position
};

struct BinMapping {
    float sourceBin = 0.0f; // fractional input bin feeding this output bin
    float slope = 1.0f; // d(sourceBin)/d(output bin)
};

struct SpectralPeak {
    float sourceBin = 0.0f; // energy centroid of the peak, in input bins
    float targetBin = 0.0f; // where it goes, in output bins
};

// Set by the pitch shifter before each frame.
struct MapperSettings {
    float pitchRatio = 1.0f;
    // Normalised frequency up to which frequencies are multiplied; above it they are shifted.
    float ratioLimit = 0.5f;
    float formantRatio = 1.0f;
    float formantRatioInverse = 1.0f;
    bool anchorFormants = false;
};

class SpectralMapper {
public:
    // Seeds the random generator from the operating system's non-deterministic source.
    SpectralMapper();

    // Sizes every array for `binCount` bins of a transform of `fftSize`; the only allocation.
    void setup(size_t binCount, size_t fftSize, size_t hop);
    void clear();
    void clearBins();
    void seed(uint32_t value);

    void loadPrevious(const std::complex<float>* spectrum);
    void loadCurrent(const std::complex<float>* spectrum);
    void storeOutput(std::complex<float>* spectrum) const;
    // `hopRatio`: hop over the input samples since the previous frame (1 in steady state).
    void processFrame(float hopRatio);
    // The frames of several mappers that fall on the same sample, each with its own hop ratio.
    // Each mapper ends exactly as its own processFrame would leave it; up to kMaxGroup mappers
    // set up alike run side by side, which is faster than one after the other.
    static void processFrames(SpectralMapper* const* mappers, const float* hopRatios, size_t count);
    static constexpr size_t kMaxGroup = 3;
    // Rescales bin energies so the output envelope is the input's moved by formantRatio: the
    // formant stage on its own. processFrame runs the same stage with its smoothing passes sharing
    // the loops of the peak smoothing.
    void correctFormants();

    MapperSettings settings;

    const std::vector<SpectralBin>& bins() const { return bins_; }
    const std::vector<BinPrediction>& predictions() const { return predictions_; }
    const std::vector<BinMapping>& binMap() const { return binMap_; }
    const std::vector<SpectralPeak>& peaks() const { return peaks_; }
    float fundamentalBin() const { return fundamentalBin_; }
    uint32_t rngState() const { return rngState_; }

private:
    float mapFrequency(float f) const;
    static void processGroup(SpectralMapper* const* mappers, const float* hopRatios, size_t count);
    static void smoothGroup(SpectralMapper* const* mappers, size_t count);
    static void predictGroup(SpectralMapper* const* mappers, const float* hopRatios, size_t count);
    template <size_t K> static void predictSteadily(SpectralMapper* const* mappers, const float* reach);
    void beginFrame();
    void mapAndCorrect();
    void rotatePhases();
    void computeEnergies();
    void findPeaks();
    void buildMap();
    void setIdentityMap();
    void loadEnvelope();
    void applyEnvelopeCorrection();
    bool envelopeSourcesFitSettings() const;
    void locateEnvelopeSources();
    void predictHorizontally(size_t b);
    void predictNeighbourTerms(size_t b, float reach);
    void prepareFourBins(size_t b, float reach);
    void predictVertically(size_t b);
    void predictWithDraws(float reach);
    float estimateFundamental();
    size_t clampToBins(float index) const;

    size_t binCount_ = 0;
    size_t fftSize_ = 0;
    size_t hop_ = 0;
    bool mapped_ = false; // this frame moves partials (pitch ratio not 1)
    bool formants_ = false; // this frame corrects the envelope
    std::vector<SpectralBin> bins_;
    std::vector<BinPrediction> predictions_;
    std::vector<BinMapping> binMap_;
    std::vector<SpectralPeak> peaks_;
    std::vector<float> energySum_;
    std::vector<float> energySmooth_;
    std::vector<float> envelope_;
    size_t farNeighbour_ = 1; // W, the transform size over the hop, rounded
    // Copies of `current`, `previous` and `energy` with a zero bin on either side, so interpolation
    // needs no bounds checks.
    std::vector<std::complex<float>> paddedCurrent_;
    std::vector<std::complex<float>> paddedPrevious_;
    std::vector<float> paddedEnergy_;
    // The per-bin phase advance over one hop, e^(i 2 pi f(b) H), accumulated once at setup.
    std::vector<std::complex<float>> hopRotation_;
    // Without random draws the look-up and look-down distances are the same for every bin, so the
    // product a bin contributes looking down is, conjugated, the one its lower neighbour uses
    // looking up: value(b) * conj(current at source(b) - d), and the same at W * d.
    std::vector<std::complex<float>> nearTerm_;
    std::vector<std::complex<float>> farTerm_;
    std::vector<uint32_t> runStarts_;
    // Per bin, the envelope position its corrected energy is read from, for the ratios in
    // envelopeSourcesSettings_.
    std::vector<uint32_t> envelopeSourceIndex_;
    std::vector<float> envelopeSourceFraction_;
    MapperSettings envelopeSourcesSettings_;
    bool envelopeSourcesValid_ = false;
    float fundamentalWeighted_ = 0.0f;
    float fundamentalWeight_ = 0.0f;
    float fundamentalBin_ = 0.0f;
    uint32_t rngState_ = 1;
};

} // namespace mirrafex
