#include "bench/peer/PeerComparisons.hpp"

namespace mirrafex::bench {
namespace {

const std::string kCalf = "http://calf.sourceforge.net/plugins/";

// Calf's filter as a 12 dB/octave high-pass at 1 kHz: the same job as Mirrafex's filter at its
// defaults (two-pole high-pass, 1 kHz).
const std::vector<ControlSetting> kCalfHighPass = {{"mode", 3.0f}, {"freq", 1000.0f}};

} // namespace

// Mirrafex: one effect on the mid strip at its defaults, the sides Off. Peers are set where their
// defaults differ from Mirrafex's in a way that changes their work (time, rate, decay).
const std::vector<PeerComparison>& peerComparisons()
{
    static const std::vector<PeerComparison> comparisons = {
        {"Off", {}, "Calf Filter", kCalf + "Filter", kCalfHighPass},
        {"Filter", {{"mid_effect", 2.0f}}, "Calf Filter", kCalf + "Filter", kCalfHighPass},
        // 3 sixteenths at 120 BPM: 375 ms on both sides, as Mirrafex's default time.
        {"Delay", {{"mid_effect", 5.0f}}, "Calf Vintage Delay", kCalf + "VintageDelay",
            {{"timing", 0.0f}, {"bpm", 120.0f}, {"subdiv", 4.0f}, {"time_l", 3.0f}, {"time_r", 3.0f},
                {"feedback", 0.35f}}},
        {"Phaser", {{"mid_effect", 6.0f}}, "Calf Phaser", kCalf + "Phaser",
            {{"mod_rate", 0.4f}, {"feedback", 0.45f}, {"stages", 6.0f}}},
        {"Reverb", {{"mid_effect", 4.0f}}, "Calf Reverb", kCalf + "Reverb",
            {{"decay_time", 2.0f}, {"predelay", 20.0f}}},
        {"Amp", {{"mid_effect", 3.0f}}, "Calf Saturator", kCalf + "Saturator", {}},
        // Three shifters at work: the sides apart, each strip at its own shift.
        {"Pitch x3",
            {{"link_lr", 0.0f}, {"mid_effect", 1.0f}, {"mid_pitch", -5.0f}, {"side_l_effect", 1.0f},
                {"side_l_pitch", 7.0f}, {"side_r_effect", 1.0f}, {"side_r_pitch", -12.0f}},
            "", "", {}},
        // The sides linked at one shift, as the plug-in starts: the Side R shifter may rest.
        {"Pitch x3 linked",
            {{"mid_effect", 1.0f}, {"mid_pitch", -5.0f}, {"side_l_effect", 1.0f}, {"side_l_pitch", 7.0f},
                {"side_r_effect", 1.0f}, {"side_r_pitch", 7.0f}},
            "", "", {}},
    };
    return comparisons;
}

} // namespace mirrafex::bench
