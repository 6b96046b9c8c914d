// A one-line percentage on stderr for renders long enough to wait for.
#pragma once

#include <cstdint>

namespace mirrafex {

class ProgressDisplay {
public:
    // Shows anything only when `enabled`, stderr is a terminal and the render is at least
    // kMinimumSeconds of audio; shorter renders finish before a display would help.
    ProgressDisplay(bool enabled, double renderSeconds);

    void update(int64_t done, int64_t total);
    // Clears the line so later messages start clean.
    void finish();

    static constexpr double kMinimumSeconds = 10.0;

private:
    bool active_;
    int lastPercent_ = -1;
};

} // namespace mirrafex
