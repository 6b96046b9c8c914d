// mirrafex-peer-bench: Mirrafex's LV2 build in each configuration side by side with a peer's LV2
// plug-in at comparable settings, in one process, through the same small LV2 host.
//
//   mirrafex-peer-bench [--seconds S] [--rounds R] [--block N] [--only NAME] [--input FILE] [--callgrind]
//
// Every processor plays the demo signal (drums and chords, stereo; or a 48 kHz file), looped.
// The rate is 48 kHz. The configurations
// take turns in rounds, so that a change in the machine's load touches all of them alike; each block
// is timed by the thread's CPU clock around the plug-in's run call alone. The report gives each
// processor's mean cost as a share of one core, its 99th-percentile and worst block as a share of
// the block's duration, and Mirrafex's cost over the peer's (overall, and the spread of the rounds).
//
// --callgrind counts instructions instead (steadier on a shared machine): run it under
// valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no; each processor's run calls
// land in a dump of their own named "<configuration>/mirrafex" or "<configuration>/peer".
// bench/peer-callgrind.sh does this and prints the table.
#include "bench/peer/BlockTimes.hpp"
#include "bench/peer/Lv2Host.hpp"
#include "bench/peer/PeerComparisons.hpp"
#include "tools/AudioFile.hpp"
#include "tools/DemoSignal.hpp"

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#ifndef MIRRAFEX_LV2_BUNDLE
#error "MIRRAFEX_LV2_BUNDLE must name the built LV2 bundle"
#endif

namespace {

using namespace mirrafex::bench;

constexpr double kSampleRate = 48000.0;
constexpr double kSignalSeconds = 8.0; // four bars of the demo, every chord once
constexpr double kWarmUpSeconds = 2.0; // past the fades and the pitch shifter's start-up
constexpr const char* kMirrafexUri = "urn:vordel92:mirrafex";

struct Options {
    double seconds = 60.0;
    int rounds = 12;
    int block = 256;
    std::string only;
    std::string input;
    bool callgrind = false;
};

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue)
            options.seconds = std::atof(argv[++i]);
        else if (arg == "--rounds" && hasValue)
            options.rounds = std::atoi(argv[++i]);
        else if (arg == "--block" && hasValue)
            options.block = std::atoi(argv[++i]);
        else if (arg == "--only" && hasValue)
            options.only = argv[++i];
        else if (arg == "--input" && hasValue)
            options.input = argv[++i];
        else if (arg == "--callgrind")
            options.callgrind = true;
        else
            return false;
    }
    return options.seconds > 0.0 && options.rounds > 0 && options.block > 0 && options.block <= 8192;
}

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// What two back-to-back clock readings cost, taken off every block's time.
double clockReadingCost()
{
    std::vector<double> samples(20001);
    for (double& s : samples) {
        const double start = threadCpuSeconds();
        s = threadCpuSeconds() - start;
    }
    std::nth_element(samples.begin(), samples.begin() + 10000, samples.end());
    return samples[10000];
}

// One plug-in instance with its own place in the looped input and its block times.
struct Contender {
    std::string label; // "<configuration>/mirrafex" or "<configuration>/peer"
    std::unique_ptr<Lv2Instance> plugin;
    size_t position = 0;
    BlockTimes times;
    std::vector<double> roundSeconds;
};

class Bench {
public:
    Bench(const Options& options, mirrafex::StereoBuffer signal)
        : options_(options)
        , host_(kSampleRate, options.block, MIRRAFEX_LV2_BUNDLE)
        , signal_(std::move(signal))
        , inL_(static_cast<size_t>(options.block))
        , inR_(inL_.size())
        , outL_(inL_.size())
        , outR_(inL_.size())
    {
    }

    bool setUp()
    {
        for (const PeerComparison& c : peerComparisons()) {
            if (!options_.only.empty() && c.name != options_.only)
                continue;
            rows_.push_back({&c, add(c.name + "/mirrafex", kMirrafexUri, c.mirrafex), nullptr});
            if (!c.peerUri.empty())
                rows_.back().peer = add(c.name + "/peer", c.peerUri, c.peer);
        }
        if (!error_.empty()) {
            std::fprintf(stderr, "%s\n", error_.c_str());
            return false;
        }
        if (rows_.empty()) {
            std::fprintf(stderr, "no configuration named '%s'\n", options_.only.c_str());
            return false;
        }
        for (auto& contender : contenders_)
            process(*contender, blocksFor(kWarmUpSeconds), false);
        return true;
    }

    void measureTimes()
    {
        clockCost_ = clockReadingCost();
        const size_t perRound = blocksFor(options_.seconds / options_.rounds);
        for (auto& contender : contenders_)
            contender->times.reserve(perRound * static_cast<size_t>(options_.rounds));
        for (int round = 0; round < options_.rounds; ++round) {
            // A different processor opens each round, so no one always follows the same neighbour.
            for (size_t k = 0; k < contenders_.size(); ++k) {
                Contender& contender = *contenders_[(k + static_cast<size_t>(round)) % contenders_.size()];
                const double before = contender.times.total();
                process(contender, perRound, true);
                contender.roundSeconds.push_back(contender.times.total() - before);
            }
        }
    }

    void countInstructions()
    {
        const size_t blocks = blocksFor(options_.seconds);
        CALLGRIND_START_INSTRUMENTATION;
        for (auto& contender : contenders_) {
            CALLGRIND_ZERO_STATS;
            processCounted(*contender, blocks);
            CALLGRIND_DUMP_STATS_AT(contender->label.c_str());
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        std::printf("instruction counts of %zu blocks of %d frames per processor are in the callgrind dumps\n", blocks,
            options_.block);
    }

    void report() const;

    bool workRequested() const { return host_.workRequested(); }

private:
    struct Row {
        const PeerComparison* comparison;
        Contender* mirrafex;
        Contender* peer;
    };

    Contender* add(const std::string& label, const std::string& uri, const std::vector<ControlSetting>& settings)
    {
        auto contender = std::make_unique<Contender>();
        contender->label = label;
        std::string error;
        contender->plugin = host_.instantiate(uri, error);
        if (contender->plugin == nullptr) {
            error_ += error + "\n";
            return nullptr;
        }
        for (const ControlSetting& s : settings) {
            if (!contender->plugin->setControl(s.symbol, s.value))
                error_ += label + ": no control port '" + s.symbol + "'\n";
        }
        contender->plugin->connectAudio(inL_.data(), inR_.data(), outL_.data(), outR_.data());
        contender->plugin->activate();
        contenders_.push_back(std::move(contender));
        return contenders_.back().get();
    }

    size_t blocksFor(double seconds) const
    {
        return std::max<size_t>(1, static_cast<size_t>(seconds * kSampleRate / options_.block + 0.5));
    }

    // The next block of the looped input into the shared input buffers; not part of any cost.
    void feed(Contender& contender)
    {
        const size_t frames = signal_.frames();
        for (size_t i = 0; i < inL_.size(); ++i) {
            const size_t at = (contender.position + i) % frames;
            inL_[i] = signal_.left[at];
            inR_[i] = signal_.right[at];
        }
        contender.position = (contender.position + inL_.size()) % frames;
        contender.plugin->beginBlock();
    }

    void process(Contender& contender, size_t blocks, bool timed)
    {
        const auto frames = static_cast<uint32_t>(options_.block);
        for (size_t b = 0; b < blocks; ++b) {
            feed(contender);
            const double start = threadCpuSeconds();
            contender.plugin->run(frames);
            const double elapsed = threadCpuSeconds() - start;
            if (timed)
                contender.times.add(std::max(0.0, elapsed - clockCost_));
        }
    }

    void processCounted(Contender& contender, size_t blocks)
    {
        const auto frames = static_cast<uint32_t>(options_.block);
        for (size_t b = 0; b < blocks; ++b) {
            feed(contender);
            CALLGRIND_TOGGLE_COLLECT;
            contender.plugin->run(frames);
            CALLGRIND_TOGGLE_COLLECT;
        }
    }

    Options options_;
    Lv2Host host_;
    mirrafex::StereoBuffer signal_;
    std::vector<float> inL_, inR_, outL_, outR_;
    std::vector<std::unique_ptr<Contender>> contenders_;
    std::vector<Row> rows_;
    std::string error_;
    double clockCost_ = 0.0;
};

std::string processorModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    }
    return "unknown processor";
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void Bench::report() const
{
    const double blockSeconds = options_.block / kSampleRate;
    std::printf("%g kHz, %d-frame blocks, %g s of %s per processor in %d interleaved rounds; "
                "thread CPU time of the run call; %s\n\n",
        kSampleRate / 1000.0, options_.block, options_.seconds,
        options_.input.empty() ? "the demo signal" : options_.input.c_str(), options_.rounds, processorModel().c_str());
    std::printf("| Mirrafex | %% core | p99 block | worst block | peer | %% core | p99 block | ratio | "
                "rounds: median (min-max) |\n|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows_) {
        const BlockTimes& m = row.mirrafex->times;
        std::printf("| %s | %.3f | %.1f %% | %.1f %% |", row.comparison->name.c_str(), 100.0 * m.mean() / blockSeconds,
            100.0 * m.percentile(0.99) / blockSeconds, 100.0 * m.worst() / blockSeconds);
        if (row.peer == nullptr) {
            std::printf(" none | | | | |\n");
            continue;
        }
        const BlockTimes& p = row.peer->times;
        std::vector<double> roundRatios;
        for (size_t r = 0; r < row.mirrafex->roundSeconds.size(); ++r)
            roundRatios.push_back(row.mirrafex->roundSeconds[r] / row.peer->roundSeconds[r]);
        std::printf(" %s | %.3f | %.1f %% | **%.2f** | %.2f (%.2f-%.2f) |\n", row.comparison->peerName.c_str(),
            100.0 * p.mean() / blockSeconds, 100.0 * p.percentile(0.99) / blockSeconds, m.total() / p.total(),
            median(roundRatios), *std::min_element(roundRatios.begin(), roundRatios.end()),
            *std::max_element(roundRatios.begin(), roundRatios.end()));
    }
}

bool loadSignal(const Options& options, mirrafex::StereoBuffer& signal)
{
    if (options.input.empty()) {
        signal = mirrafex::DemoSignal::generate(kSampleRate, kSignalSeconds);
        return true;
    }
    try {
        mirrafex::AudioFile file = mirrafex::AudioFile::read(options.input);
        if (file.sampleRate != kSampleRate || file.audio.frames() == 0) {
            std::fprintf(stderr, "%s: not 48 kHz audio\n", options.input.c_str());
            return false;
        }
        signal = std::move(file.audio);
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
            "usage: %s [--seconds S] [--rounds R] [--block N] [--only NAME] [--input FILE] [--callgrind]\n", argv[0]);
        return 2;
    }
    if (options.callgrind && !RUNNING_ON_VALGRIND) {
        std::fprintf(stderr,
            "--callgrind counts instructions under valgrind --tool=callgrind --instr-atstart=no "
            "--collect-atstart=no (see bench/peer-callgrind.sh)\n");
        return 2;
    }
    mirrafex::StereoBuffer signal;
    if (!loadSignal(options, signal))
        return 1;
    Bench bench(options, std::move(signal));
    if (!bench.setUp())
        return 1;
    if (options.callgrind) {
        bench.countInstructions();
    } else {
        bench.measureTimes();
        bench.report();
    }
    if (bench.workRequested()) {
        std::fprintf(stderr, "a plug-in scheduled work, which this host refuses: its figures may be off\n");
        return 1;
    }
    return 0;
}
