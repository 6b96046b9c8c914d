// Runs the built mirrafex-render as a user would and checks files, exit codes and messages.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A full turn in radians, used for the phases in testSignal().
constexpr double kTwoPi = 6.283185307179586;

// What one run of the program left behind: its exit code, which is -1 when it ended by a signal,
// and everything it wrote to standard output and standard error.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Decoded audio with one vector per channel; format keeps libsndfile's format word so a test can
// check the container and sample type that were chosen.
struct Audio {
    int sampleRate = 0;
    int format = 0;
    std::vector<std::vector<float>> channels;
    size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// The plug-in's latency: one pitch-shifter frame of 120 ms.
int expectedLatency(int sampleRate)
{
    // Truncated to whole frames: 8000 Hz gives 960 and 44100 Hz gives 5292.
    return static_cast<int>(0.12 * sampleRate);
}

std::string readText(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text)
{
    // The temporary stream is flushed and closed at the end of the statement, before the program
    // under test reads the file.
    std::ofstream(path) << text;
}

class MirrafexRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh folder from mkdtemp. Inputs and outputs go in its files subfolder
        // while the captured streams stay one level up, so filesInDir() sees only what the tests
        // and the program create.
        std::string pattern = ::testing::TempDir() + "mirrafex-render-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dir_ = root_ + "/files";
        ASSERT_EQ(mkdir(dir_.c_str(), 0755), 0);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    std::set<std::string> filesInDir() const
    {
        // A sorted set, so two listings compare equal whatever order readdir returns the entries
        // in.
        std::set<std::string> names;
        DIR* listing = opendir(dir_.c_str());
        while (const dirent* entry = readdir(listing))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(listing);
        return names;
    }

    // fileSizeLimit > 0 makes every write past that many bytes fail, as on a full disk.
    RunResult run(const std::vector<std::string>& args, long fileSizeLimit = 0) const
    {
        const std::string outPath = root_ + "/stdout.txt";
        const std::string errPath = root_ + "/stderr.txt";
        // The child sends its standard output and error to files that are read back after it
        // exits, then replaces itself with the program.
        const pid_t child = fork();
        if (child == 0) {
            dup2(open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
            dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
            if (fileSizeLimit > 0) {
                // A write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default.
                // With the signal ignored, the write fails with EFBIG instead, so the program sees
                // an ordinary write error and can report it.
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit {static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            // argv[0] is the program's own path, and the list ends with a null pointer as execv
            // requires.
            std::vector<char*> argv {const_cast<char*>(MIRRAFEX_RENDER_EXE)};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(MIRRAFEX_RENDER_EXE, argv.data());
            // Reached only if execv fails. _exit skips the atexit handlers and buffered output the
            // child inherited from the test process, and 127 marks a program that could not be
            // started.
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        RunResult result;
        // A child killed by a signal reports -1, which no expected exit code matches.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readText(outPath);
        result.err = readText(errPath);
        return result;
    }

    // Writes 32-bit float WAV, interleaving frame by frame; every channel must be as long as the
    // first.
    static void writeAudio(const std::string& file, int sampleRate, const std::vector<std::vector<float>>& channels)
    {
        SF_INFO info {};
        info.samplerate = sampleRate;
        info.channels = static_cast<int>(channels.size());
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
        ASSERT_NE(handle, nullptr) << sf_strerror(nullptr);
        std::vector<float> interleaved;
        for (size_t i = 0; i < channels[0].size(); ++i)
            for (const std::vector<float>& channel : channels)
                interleaved.push_back(channel[i]);
        sf_writef_float(handle, interleaved.data(), static_cast<sf_count_t>(channels[0].size()));
        sf_close(handle);
    }

    static Audio readAudio(const std::string& file)
    {
        Audio audio;
        SF_INFO info {};
        SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
        // This helper returns a value, so it uses EXPECT rather than ASSERT. A failed open yields
        // an empty Audio with zero frames.
        EXPECT_NE(handle, nullptr) << file << ": " << sf_strerror(nullptr);
        if (handle == nullptr)
            return audio;
        std::vector<float> interleaved(static_cast<size_t>(info.frames * info.channels));
        sf_readf_float(handle, interleaved.data(), info.frames);
        sf_close(handle);
        audio.sampleRate = info.samplerate;
        audio.format = info.format;
        audio.channels.assign(static_cast<size_t>(info.channels), std::vector<float>(static_cast<size_t>(info.frames)));
        // Sample i of the interleaved data is frame i / channels of channel i % channels; in
        // stereo, i = 5 is frame 2 of the right channel.
        for (size_t i = 0; i < interleaved.size(); ++i)
            audio.channels[i % static_cast<size_t>(info.channels)][i / static_cast<size_t>(info.channels)]
                = interleaved[i];
        return audio;
    }

    // Distinct, non-periodic signals in the two channels, so a swap or a shift shows.
    static std::vector<std::vector<float>> testSignal(int sampleRate, double seconds)
    {
        const size_t frames = static_cast<size_t>(seconds * sampleRate);
        std::vector<std::vector<float>> channels(2, std::vector<float>(frames));
        for (size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            // The left channel is a chirp whose frequency rises from 440 Hz. The right is a 97 Hz
            // tone plus a cosine whose phase grows with the square of the sample index.
            channels[0][i] = static_cast<float>(0.5 * std::sin(kTwoPi * 440.0 * t * (1.0 + t)));
            channels[1][i] = static_cast<float>(0.3 * std::sin(kTwoPi * 97.0 * t) + 0.2 * std::cos(0.01 * i * i));
        }
        return channels;
    }

    std::string root_;
    std::string dir_;
};

TEST_F(MirrafexRender, BadInvocationsFailWithOneLineAndTheirExitCode)
{
    writeAudio(path("stereo.wav"), 8000, testSignal(8000, 0.1));
    // Inputs that trip each file check: three channels, text posing as WAV, rates below and above
    // the supported range, and a folder where the output should go.
    writeAudio(path("three.wav"), 8000, {{0.0f, 0.1f}, {0.0f, 0.2f}, {0.0f, 0.3f}});
    writeText(path("text.wav"), "not audio at all\n");
    writeAudio(path("slow.wav"), 50, testSignal(50, 0.1));
    writeAudio(path("fast.wav"), 800000, testSignal(800000, 0.01));
    const std::string in = path("stereo.wav");
    const std::string out = path("out.wav");
    ASSERT_EQ(mkdir(path("folder.wav").c_str(), 0755), 0);

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Usage mistakes exit with 2 and problems with the files themselves exit with 1. A trailing
    // slash leaves the output path with no usable extension, so that case is a usage error.
    const Case cases[] = {
        {{"--frobnicate", in, out}, 2, "unknown option '--frobnicate'"},
        {{"-s", "mid_wobble=1", in, out}, 2, "unknown parameter 'mid_wobble'"},
        {{"-s", "mid_volume=loud", in, out}, 2, "'loud' is not a number"},
        {{"-a", "1,5:mid_volume=-3", in, out}, 2, "'1,5' is not a number"},
        {{"-b", "0", in, out}, 2, "-b '0'"},
        {{"--block", "70000", in, out}, 2, "--block '70000'"},
        {{}, 2, "missing INPUT and OUTPUT"},
        {{in}, 2, "missing OUTPUT"},
        {{in, path("out.ogg")}, 2, "unsupported file type"},
        {{path("absent.wav"), out}, 1, "INPUT '" + path("absent.wav") + "'"},
        {{path("text.wav"), out}, 1, "INPUT '" + path("text.wav") + "'"},
        {{path("three.wav"), out}, 1, "3 channels"},
        {{path("slow.wav"), out}, 1, "sample rate 50 Hz is outside the supported range of 8000 to 768000 Hz"},
        {{path("fast.wav"), out}, 1, "sample rate 800000 Hz is outside the supported range"},
        {{in, path("no/such/folder/out.wav")}, 1, "OUTPUT '" + path("no/such/folder/out.wav") + "'"},
        {{in, path("folder.wav")}, 1, "OUTPUT '" + path("folder.wav") + "': is a folder"},
        {{in, path("sub.wav") + "/"}, 2, "unsupported file type"},
    };
    // Taken after the inputs exist, so any file a failed run creates or leaves behind shows up as
    // a difference.
    const std::set<std::string> before = filesInDir();
    for (const Case& c : cases) {
        const RunResult result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        // Every message starts with the program's name at position 0 and fills exactly one line.
        EXPECT_EQ(result.err.find("mirrafex-render: "), 0u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << "expected '" << c.message << "' in " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(filesInDir(), before) << "a failed render left a file behind: " << result.err;
    }
}

TEST_F(MirrafexRender, AFailedRenderKeepsTheExistingOutputAndLeavesNoPartialFile)
{
    writeAudio(path("in.wav"), 8000, testSignal(8000, 2.0));
    writeText(path("out.wav"), "the previous render");
    const std::set<std::string> before = filesInDir();

    // An unreadable input fails before anything is written...
    EXPECT_EQ(run({path("absent.wav"), path("out.wav")}).exitCode, 1);
    // ...and a full disk fails in the middle of writing (the output would be about 128 kB).
    const RunResult diskFull = run({"-q", path("in.wav"), path("out.wav")}, 16384);
    EXPECT_EQ(diskFull.exitCode, 1) << diskFull.err;
    // The disk-full failure must name the output file in its message.
    EXPECT_NE(diskFull.err.find("OUTPUT '" + path("out.wav") + "'"), std::string::npos) << diskFull.err;

    // Both the old output's content and the folder listing must stay as they were.
    EXPECT_EQ(readText(path("out.wav")), "the previous render");
    EXPECT_EQ(filesInDir(), before);
}

TEST_F(MirrafexRender, ReplacesAnExistingOutputOnSuccess)
{
    writeAudio(path("in.wav"), 8000, testSignal(8000, 0.2));
    writeText(path("out.wav"), "the previous render");
    ASSERT_EQ(run({"-c", path("in.wav"), path("out.wav")}).exitCode, 0);
    // 0.2 s at 8000 Hz is 1600 frames, so with -c the output has the input's length.
    EXPECT_EQ(readAudio(path("out.wav")).frames(), 1600u);
    EXPECT_EQ(filesInDir(), (std::set<std::string> {"in.wav", "out.wav"}));

    // A finished render gets ordinary file permissions, not those of a private temporary file.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat info { };
    ASSERT_EQ(stat(path("out.wav").c_str(), &info), 0);
    // With a mask of 022, the expected permission bits are 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(MirrafexRender, WithAllStripsOffTheCompensatedOutputEqualsTheInput)
{
    struct Case {
        int sampleRate;
        const char* block;
    };
    // Block sizes from a single frame up to 1000, at two sample rates.
    for (const Case& c : {Case {8000, "1000"}, Case {22050, "64"}, Case {8000, "1"}}) {
        const std::vector<std::vector<float>> input = testSignal(c.sampleRate, 0.5);
        writeAudio(path("in.wav"), c.sampleRate, input);
        const RunResult result = run({"-c", "-b", c.block, "--tail", "0.2", path("in.wav"), path("out.wav")});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The program reports the latency on standard error, on a line of its own.
        EXPECT_NE(
            result.err.find("latency: " + std::to_string(expectedLatency(c.sampleRate)) + "\n"), std::string::npos)
            << result.err;

        const Audio output = readAudio(path("out.wav"));
        EXPECT_EQ(output.sampleRate, c.sampleRate);
        ASSERT_EQ(output.channels.size(), 2u);
        // --tail 0.2 adds a fifth of a second: 1600 frames at 8000 Hz, or 4410 at 22050 Hz.
        ASSERT_EQ(output.frames(), input[0].size() + static_cast<size_t>(c.sampleRate / 5));
        // The input must come back unchanged within 1e-6, and the tail must be silence.
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t n = 0; n < output.frames(); ++n)
                ASSERT_NEAR(output.channels[ch][n], n < input[ch].size() ? input[ch][n] : 0.0f, 1e-6)
                    << c.sampleRate << " Hz, block " << c.block << ", channel " << ch << ", frame " << n;
    }
}

TEST_F(MirrafexRender, WithoutCompensationTheOutputIsDelayedByTheLatency)
{
    const int sampleRate = 8000;
    const int latency = expectedLatency(sampleRate);
    const std::vector<std::vector<float>> input = testSignal(sampleRate, 0.5);
    writeAudio(path("in.wav"), sampleRate, input);
    // Without -c the output keeps the input's length, so the last latency frames of the input are
    // cut off.
    ASSERT_EQ(run({"-b", "300", path("in.wav"), path("out.wav")}).exitCode, 0);

    const Audio output = readAudio(path("out.wav"));
    ASSERT_EQ(output.frames(), input[0].size());
    // Frame n carries input frame n - latency, so at 8000 Hz the first 960 frames are silence.
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t n = 0; n < output.frames(); ++n)
            ASSERT_NEAR(output.channels[ch][n], n >= static_cast<size_t>(latency) ? input[ch][n - latency] : 0.0f, 1e-6)
                << "channel " << ch << ", frame " << n;
}

TEST_F(MirrafexRender, MonoInputIsRenderedAsDualMono)
{
    const std::vector<std::vector<float>> stereo = testSignal(8000, 0.5);
    writeAudio(path("mono.wav"), 8000, {stereo[0]});
    const RunResult result = run({"-c", path("mono.wav"), path("out.wav")});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const Audio output = readAudio(path("out.wav"));
    ASSERT_EQ(output.channels.size(), 2u);
    ASSERT_EQ(output.frames(), stereo[0].size());
    for (size_t n = 0; n < output.frames(); ++n) {
        // Both output channels must equal the one input channel.
        ASSERT_NEAR(output.channels[0][n], stereo[0][n], 1e-6) << n;
        ASSERT_NEAR(output.channels[1][n], stereo[0][n], 1e-6) << n;
    }
}

TEST_F(MirrafexRender, AutomationArrivesAtTheFirstHostBlockAtOrAfterItsTime)
{
    // A constant level through the mid strip; muting the mid starts its 15 ms volume glide in the
    // very frame the change arrives, so the first frame off the level marks the arrival.
    const int sampleRate = 8000;
    const float level = 0.5f;
    // 1.5 s of a constant 0.5 in both channels, which is 12000 frames.
    writeAudio(path("dc.wav"), sampleRate, {std::vector<float>(12000, level), std::vector<float>(12000, level)});
    struct Case {
        const char* at;
        const char* block;
        size_t expectedFrame;
    };
    // 0.7 s is frame 5600, and blocks of 1000 start at 5000 and 6000, so the change lands at 6000.
    // 0.75 s is frame 6000 itself, a block start. Blocks of 300 start at 5400 and 5700, so 0.7 s
    // lands at 5700.
    const Case cases[] = {
        {"0.7:mid_volume=-60", "1000", 6000},
        {"0.75:mid_volume=-60", "1000", 6000},
        {"0.7:mid_volume=-60", "300", 5700},
    };
    for (const Case& c : cases) {
        const RunResult result = run({"-b", c.block, "--at", c.at, path("dc.wav"), path("out.wav")});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Audio output = readAudio(path("out.wav"));
        const size_t latency = static_cast<size_t>(expectedLatency(sampleRate));
        // The scan starts at the latency, because the frames before it hold the delay's silence
        // rather than the level.
        size_t firstChanged = latency;
        while (firstChanged < output.frames() && std::fabs(output.channels[0][firstChanged] - level) < 1e-3f)
            ++firstChanged;
        EXPECT_EQ(firstChanged, c.expectedFrame) << c.at << " with block " << c.block;
        // 200 frames, or 25 ms, after the arrival the 15 ms glide is over, so the right channel
        // must be well below the level.
        EXPECT_LT(output.channels[1][c.expectedFrame + 200], 0.5f * level) << c.at;
    }
}

TEST_F(MirrafexRender, OutputTypeFollowsTheExtension)
{
    const int sampleRate = 22050;
    const std::vector<std::vector<float>> input = testSignal(sampleRate, 0.2);
    writeAudio(path("in.wav"), sampleRate, input);
    struct Case {
        const char* name;
        int format;
        float tolerance;
    };
    // The extension picks the output type whatever its case. FLAC is written as 24-bit PCM, so its
    // tolerance is one 24-bit step, 1 / 2^23.
    const Case cases[] = {
        {"out.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1e-6f},
        {"out.FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1.0f / 8388608.0f},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run({"-c", path("in.wav"), path(c.name)}).exitCode, 0);
        const Audio output = readAudio(path(c.name));
        EXPECT_EQ(output.format, c.format) << c.name;
        EXPECT_EQ(output.sampleRate, sampleRate) << c.name;
        ASSERT_EQ(output.frames(), input[0].size()) << c.name;
        for (size_t n = 0; n < output.frames(); ++n)
            ASSERT_NEAR(output.channels[1][n], input[1][n], c.tolerance) << c.name << ", frame " << n;
    }
}

TEST_F(MirrafexRender, ASeedMakesPitchShiftedRendersRepeatable)
{
    writeAudio(path("in.wav"), 8000, testSignal(8000, 0.5));
    // Both sides are switched to pitch shifting, by 24 and 19 semitones.
    const std::vector<std::string> pitchOnSides
        = {"-s", "side_l_effect=1", "-s", "side_r_effect=1", "-s", "side_l_pitch=24", "-s", "side_r_pitch=19"};
    for (const char* name : {"a.wav", "b.wav"}) {
        std::vector<std::string> args = pitchOnSides;
        args.insert(args.end(), {"--seed", "42", path("in.wav"), path(name)});
        ASSERT_EQ(run(args).exitCode, 0);
    }
    // The two files are compared byte for byte as text, so the same seed must give identical
    // output.
    EXPECT_EQ(readText(path("a.wav")), readText(path("b.wav")));
    const Audio rendered = readAudio(path("a.wav"));
    ASSERT_EQ(rendered.frames(), 4000u);
    // A clearly audible left channel keeps two silent renders from passing as repeatable.
    EXPECT_GT(*std::max_element(rendered.channels[0].begin(), rendered.channels[0].end()), 0.05f);
}

TEST_F(MirrafexRender, HelpAndParameterListGoToStandardOutput)
{
    const RunResult help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--compensate"), std::string::npos);

    const RunResult list = run({"--list-params"});
    EXPECT_EQ(list.exitCode, 0);
    std::istringstream lines(list.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // Each line has seven tab-separated fields: index, symbol, name, unit, minimum, maximum
        // and default, with indices numbered from 0.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 6) << line;
        EXPECT_EQ(line.substr(0, line.find('\t')), std::to_string(count)) << line;
        ++count;
    }
    EXPECT_EQ(count, 86);
    EXPECT_NE(
        list.out.find("\n21\tside_l_reverb_pre_delay\tSide L Reverb Pre-Delay\tms\t0\t200\t20\n"), std::string::npos);
    EXPECT_NE(list.out.find("\n47\tmid_reverb_decay\tMid Reverb Decay\ts\t0.3\t10\t2\n"), std::string::npos);
    // Auto Gain has no unit, hence the two tabs in a row.
    EXPECT_NE(list.out.find("\n85\tauto_gain\tAuto Gain\t\t0\t1\t1\n"), std::string::npos);
}

// Presets: a factory preset by its name, a preset file or a user preset by its name, under the
// --set values. Mono input keeps the side silent, so the mid volume alone scales the output.
TEST_F(MirrafexRender, APresetSetsTheStartingValuesAndSetValuesGoOverIt)
{
    const std::vector<std::vector<float>> stereo = testSignal(8000, 0.5);
    writeAudio(path("mono.wav"), 8000, {stereo[0]});
    writeText(path("quiet.mxp"), "# Mirrafex preset\nmid_vol=-6\n");
    // -6 dB is a gain of about 0.501.
    const double minus6dB = std::pow(10.0, -6.0 / 20.0);

    struct Case {
        std::vector<std::string> args;
        double gain;
    };
    // Expected gains: the preset file's -6 dB, brought back to 0 dB by a --set value, and Init
    // giving 0 dB unless --set lowers it.
    const Case cases[] = {
        {{"-p", path("quiet.mxp")}, minus6dB},
        {{"-p", path("quiet.mxp"), "-s", "mid_volume=0"}, 1.0},
        {{"-s", "mid_volume=0", "--preset", path("quiet.mxp")}, 1.0}, // the preset always goes first
        {{"-p", "Init", "-s", "mid_volume=-6"}, minus6dB},
        {{"-p", "Init"}, 1.0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-c", "-q", path("mono.wav"), path("out.wav")});
        const RunResult result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Audio output = readAudio(path("out.wav"));
        ASSERT_EQ(output.frames(), stereo[0].size());
        // Past the first tenth, where a volume change may still glide.
        for (size_t n = output.frames() / 10; n < output.frames(); ++n)
            ASSERT_NEAR(output.channels[0][n], c.gain * stereo[0][n], 2e-3) << c.args[1] << ", frame " << n;
    }

    const RunResult unknown = run({"-p", "No Such Preset", path("mono.wav"), path("out2.wav")});
    // An unknown preset name fails with exit code 1, names the preset in its message and writes no
    // output.
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("preset 'No Such Preset'"), std::string::npos) << unknown.err;
    EXPECT_FALSE(std::filesystem::exists(path("out2.wav")));
}

TEST_F(MirrafexRender, ListsTheFactoryPresetsThenTheUsers)
{
    // The program reads user presets from this folder under XDG_DATA_HOME; the variable is set in
    // the test process and inherited by the forked program.
    const std::string folder = root_ + "/data/VORDEL92/Mirrafex/Presets";
    std::filesystem::create_directories(folder);
    writeText(folder + "/b.mxp", "mid_vol=-6\n");
    writeText(folder + "/A.mxp", "");
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    const RunResult list = run({"--list-presets"});
    EXPECT_EQ(list.exitCode, 0);
    // Factory presets come first, in a fixed order and marked factory, followed by user presets
    // with their file paths, A before b although b was written first.
    EXPECT_EQ(list.out,
        "Init\tfactory\nWide Reverb Sides\tfactory\nAmped Mid, Wet Sides\tfactory\nPhased Sides\tfactory\n"
        "Clean Low End\tfactory\nOctave Sides\tfactory\nA\t"
            + folder + "/A.mxp\nb\t" + folder + "/b.mxp\n");

    // A user preset by its name.
    writeAudio(path("in.wav"), 8000, testSignal(8000, 0.1));
    EXPECT_EQ(run({"-p", "b", "-q", path("in.wav"), path("out.wav")}).exitCode, 0);
    // Unset again so that later tests in this process do not see the temporary folder.
    unsetenv("XDG_DATA_HOME");
}

} // namespace
