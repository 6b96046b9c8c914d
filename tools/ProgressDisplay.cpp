/*
 * Remembers the last percentage printed, so update() writes to stderr only when the whole percent
 * changes.
 */
#include "tools/ProgressDisplay.hpp"

#include <unistd.h>

#include <cstdio>

namespace mirrafex {

ProgressDisplay::ProgressDisplay(bool enabled, double renderSeconds)
    : active_(enabled && renderSeconds >= kMinimumSeconds && isatty(STDERR_FILENO) == 1)
{
}

void ProgressDisplay::update(int64_t done, int64_t total)
{
    if (!active_ || total <= 0)
        return;
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == lastPercent_)
        return;
    lastPercent_ = percent;
    std::fprintf(stderr, "\rrendering %3d%%", percent);
    std::fflush(stderr);
}

void ProgressDisplay::finish()
{
    if (active_ && lastPercent_ >= 0)
        std::fprintf(stderr, "\r              \r");
}

} // namespace mirrafex
