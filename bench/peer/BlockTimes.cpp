/*
 * Summarizes the recorded block times: total and mean by summing, worst by a linear scan, and a
 * percentile by nearest rank on a sorted copy, so the stored order is left as it is. With no
 * blocks recorded, every one of these returns 0.
 */
#include "bench/peer/BlockTimes.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace mirrafex::bench {

double BlockTimes::total() const
{
    return std::accumulate(seconds_.begin(), seconds_.end(), 0.0);
}

double BlockTimes::mean() const
{
    return seconds_.empty() ? 0.0 : total() / static_cast<double>(seconds_.size());
}

double BlockTimes::percentile(double fraction) const
{
    if (seconds_.empty())
        return 0.0;
    std::vector<double> sorted = seconds_;
    // Nearest rank: with 10 blocks and fraction 0.95, ceil(9.5) = 10, so index 9 is the largest
    // time; fraction 0 gives rank 0, which is clamped to 1 and returns the smallest.
    const auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    const size_t index = std::clamp<size_t>(rank, 1, sorted.size()) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index), sorted.end());
    return sorted[index];
}

double BlockTimes::worst() const
{
    return seconds_.empty() ? 0.0 : *std::max_element(seconds_.begin(), seconds_.end());
}

} // namespace mirrafex::bench
