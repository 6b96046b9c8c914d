// The offset-bin transform at the 48 kHz frame size, beside FFTW's single-precision real transform
// of the same size when FFTW is available (reference only; never linked into the plug-in).
#include "dsp/pitch/OffsetBinFft.hpp"

#include <benchmark/benchmark.h>

#include <complex>
#include <random>
#include <vector>

#ifdef MIRRAFEX_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

// The frame length of both transforms. The offset-bin spectrum holds 6144 / 2 = 3072 values.
constexpr size_t kFftSize = 6144;

// The fixed seed gives every benchmark, and the FFTW arrays, the same frame.
std::vector<float> randomFrame(size_t size)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(size);
    for (float& v : x)
        v = dist(rng);
    return x;
}

void BM_OffsetBinFftForward(benchmark::State& state)
{
    mirrafex::OffsetBinFft fft;
    fft.resize(kFftSize);
    const std::vector<float> time = randomFrame(kFftSize);
    // N/2 complex values, one fewer than FFTW's N/2 + 1 in the reference below.
    std::vector<std::complex<float>> spectrum(kFftSize / 2);
    for (auto _ : state) {
        fft.forward(time.data(), spectrum.data());
        benchmark::DoNotOptimize(spectrum.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OffsetBinFftForward);

void BM_OffsetBinFftForwardInverse(benchmark::State& state)
{
    mirrafex::OffsetBinFft fft;
    fft.resize(kFftSize);
    std::vector<float> time = randomFrame(kFftSize);
    std::vector<std::complex<float>> spectrum(kFftSize / 2);
    for (auto _ : state) {
        fft.forward(time.data(), spectrum.data());
        // The inverse writes back into `time`, so each iteration transforms the previous
        // iteration's output.
        fft.inverse(spectrum.data(), time.data());
        benchmark::DoNotOptimize(time.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OffsetBinFftForwardInverse);

#ifdef MIRRAFEX_HAVE_FFTW
// FFTW_MEASURE planning: FFTW's best plan for this size on this machine.
struct FftwPlans {
    float* time;
    fftwf_complex* spectrum;
    fftwf_plan forward;
    fftwf_plan inverse;

    // FFTW_MEASURE planning runs trial transforms that overwrite the arrays. For that reason, the
    // test frame is copied into `time` only after both plans exist.
    FftwPlans()
    {
        time = fftwf_alloc_real(kFftSize);
        // The real-to-complex transform needs N/2 + 1 = 3073 bins.
        spectrum = fftwf_alloc_complex(kFftSize / 2 + 1);
        forward = fftwf_plan_dft_r2c_1d(static_cast<int>(kFftSize), time, spectrum, FFTW_MEASURE);
        inverse = fftwf_plan_dft_c2r_1d(static_cast<int>(kFftSize), spectrum, time, FFTW_MEASURE);
        const std::vector<float> x = randomFrame(kFftSize);
        std::copy(x.begin(), x.end(), time);
    }
    ~FftwPlans()
    {
        // The plans are destroyed before the arrays they were made for are freed.
        fftwf_destroy_plan(forward);
        fftwf_destroy_plan(inverse);
        fftwf_free(time);
        fftwf_free(spectrum);
    }
};

void BM_FftwR2cForward(benchmark::State& state)
{
    FftwPlans plans;
    for (auto _ : state) {
        fftwf_execute(plans.forward);
        benchmark::DoNotOptimize(plans.spectrum);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FftwR2cForward);

void BM_FftwR2cForwardInverse(benchmark::State& state)
{
    FftwPlans plans;
    for (auto _ : state) {
        fftwf_execute(plans.forward);
        fftwf_execute(plans.inverse);
        benchmark::DoNotOptimize(plans.time);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FftwR2cForwardInverse);
#endif

} // namespace
