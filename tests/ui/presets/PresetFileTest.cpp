#include "ui/presets/PresetFile.hpp"

#include "tests/ui/presets/PresetTestSupport.hpp"
#include "ui/presets/FactoryPresets.hpp"
#include "ui/presets/PresetKeys.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef __linux__
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace mirrafex {
namespace {

// The file format's keys, as existing preset files spell them.
const char* const kFileKeys[kNumParams] = {"link_lr", "link_ml", "link_mr", "invert_lr", "side_l_type", "side_l_vol",
    "side_l_on", "side_l_pitch_mix", "side_l_pitch_pitch", "side_l_pitch_fine", "side_l_pitch_formant",
    "side_l_filter_mix", "side_l_filter_cutoff", "side_l_filter_reso", "side_l_filter_mode", "side_l_amp_mix",
    "side_l_amp_drive", "side_l_amp_tone", "side_l_amp_output", "side_l_reverb_mix", "side_l_reverb_decay",
    "side_l_reverb_predelay", "side_l_reverb_tone", "side_l_delay_mix", "side_l_delay_time", "side_l_delay_feedback",
    "side_l_delay_tone", "side_l_phaser_mix", "side_l_phaser_rate", "side_l_phaser_depth", "side_l_phaser_feedback",
    "mid_type", "mid_vol", "mid_on", "mid_pitch_mix", "mid_pitch_pitch", "mid_pitch_fine", "mid_pitch_formant",
    "mid_filter_mix", "mid_filter_cutoff", "mid_filter_reso", "mid_filter_mode", "mid_amp_mix", "mid_amp_drive",
    "mid_amp_tone", "mid_amp_output", "mid_reverb_mix", "mid_reverb_decay", "mid_reverb_predelay", "mid_reverb_tone",
    "mid_delay_mix", "mid_delay_time", "mid_delay_feedback", "mid_delay_tone", "mid_phaser_mix", "mid_phaser_rate",
    "mid_phaser_depth", "mid_phaser_feedback", "side_r_type", "side_r_vol", "side_r_on", "side_r_pitch_mix",
    "side_r_pitch_pitch", "side_r_pitch_fine", "side_r_pitch_formant", "side_r_filter_mix", "side_r_filter_cutoff",
    "side_r_filter_reso", "side_r_filter_mode", "side_r_amp_mix", "side_r_amp_drive", "side_r_amp_tone",
    "side_r_amp_output", "side_r_reverb_mix", "side_r_reverb_decay", "side_r_reverb_predelay", "side_r_reverb_tone",
    "side_r_delay_mix", "side_r_delay_time", "side_r_delay_feedback", "side_r_delay_tone", "side_r_phaser_mix",
    "side_r_phaser_rate", "side_r_phaser_depth", "side_r_phaser_feedback", "auto_gain"};

int keyIndex(const char* key)
{
    for (int i = 0; i < kNumParams; ++i) {
        if (std::string(kFileKeys[i]) == key)
            return i;
    }
    ADD_FAILURE() << "no key " << key;
    return 0;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size())
        result.push_back(text.substr(start)); // an unterminated last line
    return result;
}

class PresetFileTest : public ::testing::Test {
protected:
    // Reads `text` as the contents of a preset file.
    PresetValues readText(const std::string& text)
    {
        home.writePreset("probe", text);
        const std::optional<PresetValues> values = PresetFile::read(home.file("probe").u8string());
        EXPECT_TRUE(values.has_value());
        return values.value_or(PresetValues {});
    }

    test::PresetHome home;
};

TEST(PresetKeys, EveryIndexHasTheFilesKeyAndOnlyExactTextFindsIt)
{
    for (int i = 0; i < kNumParams; ++i) {
        EXPECT_STREQ(presetKey(i), kFileKeys[i]) << i;
        EXPECT_EQ(findPresetKey(kFileKeys[i], std::strlen(kFileKeys[i])), i);
    }
    EXPECT_EQ(presetKey(kNumParams), nullptr);
    for (const char* other : {"SIDE_L_VOL", "side_l_vol ", " side_l_vol", "side_l_volume", "side_l_vo", ""})
        EXPECT_EQ(findPresetKey(other, std::strlen(other)), -1) << other;
}

TEST_F(PresetFileTest, TheBaseValuesWriteTheseLines)
{
    const std::string text = PresetFile::format(basePresetValues());
    const std::vector<std::string> fileLines = lines(text);
    ASSERT_EQ(fileLines.size(), 87u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(fileLines[0], "# Mirrafex preset");
    for (int i = 0; i < kNumParams; ++i)
        EXPECT_EQ(fileLines[i + 1].substr(0, fileLines[i + 1].find('=') + 1), std::string(kFileKeys[i]) + "=");
    const char* expected[] = {"link_lr=1", "link_ml=0", "link_mr=0", "invert_lr=0", "side_l_type=0", "side_l_vol=0",
        "side_l_on=1", "side_l_pitch_mix=100", "side_l_filter_cutoff=1000", "side_l_reverb_decay=2",
        "side_l_phaser_rate=0.4", "mid_reverb_mix=35", "side_r_delay_time=375", "auto_gain=1"};
    for (const char* line : expected) {
        const std::string key = std::string(line).substr(0, std::string(line).find('='));
        EXPECT_EQ(fileLines[keyIndex(key.c_str()) + 1], line);
    }
}

// Six significant digits in the shortest form, and a full stop under any locale.
TEST_F(PresetFileTest, ValuesAreWrittenWithSixDigitsAndAFullStop)
{
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {{2.6f, "2.6"}, {-6.0f, "-6"}, {20000.0f, "20000"}, {0.4f, "0.4"}, {-6.5f, "-6.5"},
        {1234567.0f, "1.23457e+06"}, {0.0001234f, "0.0001234"}, {1.0f / 3.0f, "0.333333"}};
    for (const bool comma : {false, true}) {
        if (comma && !test::useDecimalCommaLocale())
            break;
        for (const Case& c : cases) {
            PresetValues values = basePresetValues();
            values[keyIndex("mid_vol")] = c.value;
            EXPECT_EQ(lines(PresetFile::format(values))[keyIndex("mid_vol") + 1], std::string("mid_vol=") + c.text)
                << (comma ? "decimal-comma locale" : "C locale");
        }
    }
    std::setlocale(LC_ALL, "C");
}

TEST_F(PresetFileTest, ReadingStartsFromTheBaseValues)
{
    const PresetValues values = readText("mid_type=2\n");
    PresetValues expected = basePresetValues();
    expected[keyIndex("mid_type")] = 2.0f;
    EXPECT_EQ(values, expected);
    EXPECT_EQ(values[keyIndex("link_lr")], 1.0f);
    EXPECT_EQ(values[keyIndex("auto_gain")], 1.0f);
}

// The value of side_l_vol after reading one file, in the C locale and in a decimal-comma one.
TEST_F(PresetFileTest, LinesReadTheSameInEveryLocale)
{
    struct Case {
        const char* text;
        float volume;
    };
    const Case cases[] = {
        {"side_l_vol=-6,5\n", -6.5f},
        {"side_l_vol=-6.5\n", -6.5f},
        {"side_l_vol=,5\n", 0.5f},
        {"side_l_vol=abc\n", 0.0f}, // not a number reads as 0
        {"side_l_vol=\n", 0.0f},
        {"side_l_vol=  3\n", 3.0f}, // leading blanks skipped
        {"side_l_vol=3 dB\n", 3.0f}, // the rest of the line ignored
        {"side_l_vol=3\r\n", 3.0f},
        {"side_l_vol=1e1", 10.0f}, // no line feed at the end
        {"side_l_vol=3\nside_l_vol=4\n", 4.0f}, // the later line wins
        {"SIDE_L_VOL=3\n", 0.0f}, // keys are case-sensitive: ignored, base value kept
        {"side_l_vol =3\n", 0.0f}, // no trimming of keys
        {"#side_l_vol=3\n", 0.0f}, // comment
        {"side_l_vol 3\n", 0.0f}, // no "="
        {"side_l_volume=3\n", 0.0f},
        {"mid_vol=3\n", 0.0f},
    };
    for (const bool comma : {false, true}) {
        if (comma && !test::useDecimalCommaLocale())
            break;
        for (const Case& c : cases)
            EXPECT_EQ(readText(c.text)[keyIndex("side_l_vol")], c.volume) << c.text << (comma ? " (comma)" : "");
    }
    std::setlocale(LC_ALL, "C");
}

// Cleaning happens when a preset is loaded: out-of-range values clamp, integer steps round.
TEST_F(PresetFileTest, LoadedValuesAreCleaned)
{
    struct Case {
        const char* line;
        const char* key;
        float cleaned;
    };
    const Case cases[] = {
        {"side_l_type=2.6", "side_l_type", 3.0f},
        {"side_l_type=2.5", "side_l_type", 3.0f}, // halves away from zero
        {"side_l_type=9", "side_l_type", 6.0f},
        {"side_l_filter_cutoff=5", "side_l_filter_cutoff", 20.0f},
        {"side_l_filter_cutoff=25000", "side_l_filter_cutoff", 20000.0f},
        {"side_l_pitch_pitch=-7.4", "side_l_pitch_pitch", -7.0f},
        {"side_l_pitch_fine=-7.4", "side_l_pitch_fine", -7.4f}, // not integer steps: kept
        {"mid_vol=nan", "mid_vol", 12.0f}, // not a number ends at the top
        {"mid_vol=-1e300", "mid_vol", -60.0f}, // beyond the float range
        {"mid_vol=1e300", "mid_vol", 12.0f},
        {"link_ml=0.7", "link_ml", 1.0f},
        {"invert_lr=-3", "invert_lr", 0.0f},
        {"auto_gain=0.4", "auto_gain", 0.0f},
        {"auto_gain=5", "auto_gain", 1.0f},
        {"mid_on=0.5", "mid_on", 1.0f},
    };
    for (const Case& c : cases) {
        const PresetValues cleaned = cleanPresetValues(readText(std::string(c.line) + "\n"));
        EXPECT_FLOAT_EQ(cleaned[keyIndex(c.key)], c.cleaned) << c.line;
    }
    EXPECT_EQ(cleanPresetValues(basePresetValues()), basePresetValues());
}

// Lines are read in pieces of 199 bytes and every piece counts as a line of its own.
TEST_F(PresetFileTest, ALongLineIsReadInPiecesOf199Bytes)
{
    // The comment fills the first piece exactly; the key starts the second.
    const std::string keyStartsAPiece = "#" + std::string(198, 'x') + "mid_type=2\n";
    EXPECT_EQ(readText(keyStartsAPiece)[keyIndex("mid_type")], 2.0f);
    // One byte less and the second piece begins inside the key.
    const std::string keySplit = "#" + std::string(197, 'x') + "mid_type=2\n";
    EXPECT_EQ(readText(keySplit)[keyIndex("mid_type")], 0.0f);
    // A value cut after 199 bytes: the digits beyond form a line without "=".
    const std::string longValue = "mid_vol=" + std::string(189, ' ') + "-6" + "5\n";
    EXPECT_EQ(readText(longValue)[keyIndex("mid_vol")], -6.0f);
}

TEST_F(PresetFileTest, EmptyAndBinaryFilesGiveDefinedValues)
{
    EXPECT_EQ(readText(""), basePresetValues());

    std::string binary;
    for (int repeat = 0; repeat < 40; ++repeat) {
        for (int byte = 0; byte < 256; ++byte)
            binary += static_cast<char>((byte * 37 + repeat) & 0xff);
    }
    EXPECT_EQ(readText(binary), basePresetValues());

    // A zero byte ends what the line holds: after "=" the value is cut, before it the key has no "=".
    const PresetValues withZeros = readText(std::string("mid_type=2\0garbage\nmid_on\0=0\n", 29));
    EXPECT_EQ(withZeros[keyIndex("mid_type")], 2.0f);
    EXPECT_EQ(withZeros[keyIndex("mid_on")], 1.0f);
}

TEST_F(PresetFileTest, AMissingFileCannotBeRead)
{
    EXPECT_FALSE(PresetFile::read((home.folder() / "absent.mxp").u8string()).has_value());
}

TEST_F(PresetFileTest, FactoryPresetsSurviveAWriteAndRead)
{
    std::filesystem::create_directories(home.folder());
    for (int number = 0; number < kNumFactoryPresets; ++number) {
        const std::string path = home.file("round trip").u8string();
        ASSERT_TRUE(PresetFile::write(path, factoryPresetValues(number)));
        EXPECT_EQ(PresetFile::read(path), factoryPresetValues(number)) << factoryPresetName(number);
    }
}

TEST_F(PresetFileTest, WritingReplacesTheOldFileAndLeavesNothingElse)
{
    home.writePreset("Bass", "old contents\n");
    PresetValues values = basePresetValues();
    values[keyIndex("mid_type")] = 4.0f;
    ASSERT_TRUE(PresetFile::write(home.file("Bass").u8string(), values));
    EXPECT_EQ(home.readPreset("Bass"), PresetFile::format(values));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home.folder()))
        names.push_back(entry.path().filename().u8string());
    EXPECT_EQ(names, std::vector<std::string> {"Bass.mxp"});
}

// A save that cannot even start must not touch the preset it would replace.
TEST_F(PresetFileTest, AFailedWriteKeepsTheOldFile)
{
    home.writePreset("Bass", "old contents\n");
    // The temporary file's place is taken by a folder, so it cannot be opened.
    std::filesystem::create_directories(home.folder() / "Bass.mxp.tmp");
    EXPECT_FALSE(PresetFile::write(home.file("Bass").u8string(), basePresetValues()));
    EXPECT_EQ(home.readPreset("Bass"), "old contents\n");
    EXPECT_FALSE(PresetFile::write((home.folder() / "no such folder" / "x.mxp").u8string(), basePresetValues()));
}

#ifdef __linux__
// A full disk shows only when the buffered text is flushed on close; the old preset must survive
// it. The file size limit stands in for the full disk, in a child process so the limit stays there.
TEST_F(PresetFileTest, ADiskFullOnCloseKeepsTheOldFile)
{
    const std::string old = PresetFile::format(factoryPresetValues(1));
    home.writePreset("Bass", old);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of killing the process
        const rlimit limit {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(PresetFile::write(home.file("Bass").u8string(), basePresetValues()) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the write should have failed";
    EXPECT_EQ(home.readPreset("Bass"), old);
    EXPECT_FALSE(std::filesystem::exists(home.folder() / "Bass.mxp.tmp"));
}
#endif

} // namespace
} // namespace mirrafex
