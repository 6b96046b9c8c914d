/*
 * Turns command-line arguments into RenderOptions. parseRenderOptions walks the arguments once and
 * passes each option to applyOption, which finds it in kOptions and calls that row's apply
 * function with the value and an error context. Other arguments are collected as positional paths.
 * Numbers are parsed independently of locale, and each problem throws std::invalid_argument naming
 * the option. The two paths and the output format are checked last, and only when the action is
 * still Render.
 */
#include "tools/RenderOptions.hpp"

#include "plugin/model/ParameterModel.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace mirrafex {
namespace {

// The help text; the options it lists are the same as the rows of kOptions below.
const char* const kUsage = R"(Usage: mirrafex-render [options] INPUT OUTPUT
Renders INPUT through the Mirrafex engine into OUTPUT (.wav: 32-bit float, .flac: 24-bit).

  -p, --preset NAME|FILE        start from a preset: a factory preset by its name, a preset file
                                (.mxp), or a user preset by its name; --set values apply after it
  -s, --set SYMBOL=VALUE        set a parameter by its symbol (e.g. mid_effect=4,
                                side_l_reverb_decay=3.5); repeatable; later wins
  -a, --at SECONDS:SYMBOL=VALUE change a parameter during the render, at the first host block that
                                starts at or after that time (as host automation arrives); repeatable
  -b, --block N                 host block size in frames, 1..65536 (default 512)
  -t, --tail SECONDS            render this much silence after the input (default 0)
  -c, --compensate              drop the plug-in's latency so output frame n lines up with input
                                frame n; the output then has input length + tail
      --seed N                  accepted for older scripts; renders are reproducible without it
                                (the pitch shifter draws no random numbers)
  -q, --quiet                   no progress display
      --list-params             print one line per parameter: index, symbol, name, unit, min, max,
                                default (tab-separated), then exit
      --list-presets            print one line per preset: name, then "factory" or the user
                                preset's file (tab-separated), then exit
  -h, --help
)";

[[noreturn]] void fail(const std::string& message)
{
    throw std::invalid_argument(message);
}

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// from_chars takes no leading '+', but people write "+7" for a pitch up.
std::string_view withoutPlusSign(std::string_view text)
{
    // "+7" becomes "7". A lone "+", "++7" and "+-7" keep their sign, so from_chars rejects them
    // instead of reading "+-7" as -7.
    if (text.size() > 1 && text[0] == '+' && text[1] != '+' && text[1] != '-')
        text.remove_prefix(1);
    return text;
}

// Locale-independent: the decimal separator is always a full stop.
std::optional<double> parseFiniteNumber(std::string_view text)
{
    text = withoutPlusSign(text);
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars accepts "inf" and "nan", which isfinite then rejects. The ptr != end test rejects
    // trailing text such as "3.5s".
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> parseWholeNumber(std::string_view text)
{
    text = withoutPlusSign(text);
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Anything after the digits, as in "1.5", leaves ptr short of end, so the text is rejected.
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

// SYMBOL=VALUE; `context` is the option and its argument, for the error message.
ParameterChange parseParameterChange(const std::string& text, const std::string& context)
{
    // Splits at the first '=', so "mid_effect=4" gives the symbol "mid_effect" and the value text
    // "4".
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        fail(context + ": expected SYMBOL=VALUE");
    const std::string symbol = text.substr(0, equals);
    const std::string valueText = text.substr(equals + 1);
    const int index = findParameterBySymbol(symbol);
    if (index < 0)
        fail(context + ": unknown parameter " + quoted(symbol) + " (see --list-params)");
    const std::optional<double> value = parseFiniteNumber(valueText);
    if (!value)
        fail(context + ": " + quoted(valueText) + " is not a number");
    // A finite double beyond the float range, such as 1e39, would become infinity when narrowed,
    // so it is rejected here.
    if (std::fabs(*value) > std::numeric_limits<float>::max())
        fail(context + ": " + quoted(valueText) + " is out of range");
    return {index, static_cast<float>(*value)};
}

void applyPreset(RenderOptions& options, const std::string& value, const std::string& context)
{
    if (value.empty())
        fail(context + ": the preset needs a name or a file");
    options.preset = value;
}

void applySet(RenderOptions& options, const std::string& value, const std::string& context)
{
    options.parameters.push_back(parseParameterChange(value, context));
}

void applyAt(RenderOptions& options, const std::string& value, const std::string& context)
{
    // The time ends at the first colon: "1.5:mid_effect=4" gives 1.5 seconds and the change
    // "mid_effect=4".
    const size_t colon = value.find(':');
    if (colon == std::string::npos)
        fail(context + ": expected SECONDS:SYMBOL=VALUE");
    const std::string timeText = value.substr(0, colon);
    const std::optional<double> seconds = parseFiniteNumber(timeText);
    if (!seconds)
        fail(context + ": " + quoted(timeText) + " is not a number");
    if (*seconds < 0.0)
        fail(context + ": the time must not be negative");
    options.automation.push_back({*seconds, parseParameterChange(value.substr(colon + 1), context)});
}

void applyBlock(RenderOptions& options, const std::string& value, const std::string& context)
{
    // Parsed as long long, so a value too big for int, such as 99999999999, reaches the range
    // check instead of overflowing.
    const std::optional<long long> frames = parseWholeNumber(value);
    if (!frames)
        fail(context + ": not a whole number");
    if (*frames < 1 || *frames > RenderOptions::kMaxBlockSize)
        fail(context + ": the block size must be 1.." + std::to_string(RenderOptions::kMaxBlockSize));
    options.blockSize = static_cast<int>(*frames);
}

void applyTail(RenderOptions& options, const std::string& value, const std::string& context)
{
    const std::optional<double> seconds = parseFiniteNumber(value);
    if (!seconds)
        fail(context + ": not a number");
    if (*seconds < 0.0 || *seconds > RenderOptions::kMaxTailSeconds)
        fail(context + ": the tail must be 0..86400 seconds");
    options.tailSeconds = *seconds;
}

void applySeed(RenderOptions& options, const std::string& value, const std::string& context)
{
    const std::optional<long long> seed = parseWholeNumber(value);
    // Parsed wide so that negative values and values above 4294967295 are rejected before the cast
    // to uint32_t.
    if (!seed || *seed < 0 || *seed > std::numeric_limits<uint32_t>::max())
        fail(context + ": the seed must be a whole number 0..4294967295");
    options.seed = static_cast<uint32_t>(*seed);
}

void applyCompensate(RenderOptions& options, const std::string&, const std::string&)
{
    options.compensate = true;
}

void applyQuiet(RenderOptions& options, const std::string&, const std::string&)
{
    options.quiet = true;
}

void applyListParameters(RenderOptions& options, const std::string&, const std::string&)
{
    options.action = RenderOptions::Action::ListParameters;
}

void applyListPresets(RenderOptions& options, const std::string&, const std::string&)
{
    options.action = RenderOptions::Action::ListPresets;
}

void applyHelp(RenderOptions& options, const std::string&, const std::string&)
{
    options.action = RenderOptions::Action::Help;
}

// One row per option; the apply functions of options without a value ignore both strings they
// receive.
struct OptionSpec {
    char shortName; // '\0' when the option has only a long name
    const char* longName;
    bool takesValue;
    void (*apply)(RenderOptions&, const std::string& value, const std::string& context);
};

// Long names are unique, and short names are matched only when non-zero, so each argument matches
// at most one row.
constexpr OptionSpec kOptions[] = {
    {'p', "preset", true, applyPreset},
    {'s', "set", true, applySet},
    {'a', "at", true, applyAt},
    {'b', "block", true, applyBlock},
    {'t', "tail", true, applyTail},
    {'c', "compensate", false, applyCompensate},
    {'\0', "seed", true, applySeed},
    {'q', "quiet", false, applyQuiet},
    {'\0', "list-params", false, applyListParameters},
    {'\0', "list-presets", false, applyListPresets},
    {'h', "help", false, applyHelp},
};

const OptionSpec* findLongOption(const std::string& name)
{
    for (const OptionSpec& spec : kOptions)
        if (name == spec.longName)
            return &spec;
    return nullptr;
}

const OptionSpec* findShortOption(char name)
{
    for (const OptionSpec& spec : kOptions)
        if (spec.shortName != '\0' && name == spec.shortName)
            return &spec;
    return nullptr;
}

bool isOption(const std::string& arg)
{
    // A lone "-" is too short to count as an option, so it is taken as a positional argument.
    return arg.size() > 1 && arg[0] == '-';
}

// Applies the option at args[i] ("--name", "--name=value", "-x", "-xvalue"), consuming a separate
// value argument when the option takes one.
void applyOption(RenderOptions& options, const std::vector<std::string>& args, size_t& i)
{
    const std::string& arg = args[i];
    const bool isLong = arg.compare(0, 2, "--") == 0;
    const size_t equals = isLong ? arg.find('=') : std::string::npos;
    // For a long option without '=', equals is npos and the name is the whole argument. A short
    // option's name is its first two characters.
    const std::string name = isLong ? arg.substr(0, equals) : arg.substr(0, 2);
    const OptionSpec* spec = isLong ? findLongOption(name.substr(2)) : findShortOption(arg[1]);
    // Short options cannot be bundled: "-cq" finds compensate, which takes no value, so it is
    // reported as unknown.
    if (spec == nullptr || (!isLong && !spec->takesValue && arg.size() > 2))
        fail("unknown option " + quoted(isLong ? name : arg) + " (see --help)");

    std::optional<std::string> value;
    if (isLong && equals != std::string::npos)
        value = arg.substr(equals + 1);
    else if (!isLong && arg.size() > 2)
        value = arg.substr(2);

    if (!spec->takesValue) {
        if (value)
            fail("option " + quoted(name) + " takes no value");
        spec->apply(options, {}, name);
        return;
    }
    if (!value) {
        if (i + 1 >= args.size())
            fail("option " + quoted(name) + " needs a value");
        // The next argument is taken as the value whatever it looks like, so "-s --quiet" tries to
        // parse "--quiet" as SYMBOL=VALUE.
        value = args[++i];
    }
    // For example, "--tail=2" and "-t2" both reach applyTail with the value "2", with contexts
    // "--tail '2'" and "-t '2'".
    spec->apply(options, *value, name + " " + quoted(*value));
}

void takePaths(RenderOptions& options, const std::vector<std::string>& positional)
{
    if (positional.empty())
        fail("missing INPUT and OUTPUT (see --help)");
    if (positional.size() == 1)
        fail("missing OUTPUT (see --help)");
    if (positional.size() > 2)
        fail("unexpected argument " + quoted(positional[2]) + " (only INPUT and OUTPUT are taken)");
    options.inputPath = positional[0];
    options.outputPath = positional[1];
    // The format comes from the output extension, so a path other than .wav or .flac fails here
    // even when every option is valid.
    const std::optional<OutputFormat> format = outputFormatForPath(options.outputPath);
    if (!format)
        fail("OUTPUT " + quoted(options.outputPath) + ": unsupported file type (use .wav or .flac)");
    options.outputFormat = *format;
}

} // namespace

RenderOptions parseRenderOptions(const std::vector<std::string>& args)
{
    RenderOptions options;
    std::vector<std::string> positional;
    bool onlyPositional = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // After "--", every remaining argument is positional, including those that start with '-'.
        if (onlyPositional || !isOption(args[i])) {
            positional.push_back(args[i]);
        } else if (args[i] == "--") {
            onlyPositional = true;
        } else {
            applyOption(options, args, i);
            // Help returns at once, skipping the remaining arguments and the path checks. The list
            // actions keep parsing, so a later bad option still throws.
            if (options.action == RenderOptions::Action::Help)
                return options;
        }
    }
    // Paths are required only for a render, so "--list-params" on its own succeeds.
    if (options.action == RenderOptions::Action::Render)
        takePaths(options, positional);
    return options;
}

const char* renderUsage()
{
    // Returns the static usage text, whose pointer stays valid for the whole program.
    return kUsage;
}

} // namespace mirrafex
