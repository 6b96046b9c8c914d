// The CPU time of every block one processor ran, for its mean and its worst blocks.
#pragma once

#include <cstddef>
#include <vector>

namespace mirrafex::bench {

class BlockTimes {
public:
    void reserve(size_t blocks) { seconds_.reserve(blocks); }
    void add(double seconds) { seconds_.push_back(seconds); }
    size_t count() const { return seconds_.size(); }
    double total() const;
    double mean() const;
    // The time that `fraction` (0..1) of the blocks did not exceed.
    double percentile(double fraction) const;
    double worst() const;

private:
    std::vector<double> seconds_;
};

} // namespace mirrafex::bench
