// The fundamental from a handful of spectral lines: the octave it picks when lines are missing or
// unevenly loud.
#include "dsp/pitch/FundamentalEstimator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mirrafex {
namespace {

struct Line {
    double harmonic;
    double db;
};

struct Case {
    const char* name;
    double f0;
    std::vector<Line> lines;
};

TEST(FundamentalEstimator, FindsTheFundamentalOfHarmonicLines)
{
    const Case cases[] = {
        {"falling harmonics", 120.0, {{1, 0}, {2, -6}, {3, -9}, {4, -12}, {5, -14}, {6, -16}}},
        {"second harmonic strongest", 110.0, {{1, -10}, {2, 0}, {3, -4}, {4, -8}, {5, -9}, {6, -12}}},
        {"formant on the fifth", 90.0, {{1, -20}, {2, -18}, {3, -12}, {4, -4}, {5, 0}, {6, -5}, {7, -15}, {8, -22}}},
        {"odd harmonics only", 150.0, {{1, 0}, {3, -9}, {5, -14}, {7, -17}, {9, -19}}},
        {"high voice", 400.0, {{1, 0}, {2, -3}, {3, -8}, {4, -10}}},
        {"lone line", 300.0, {{1, 0}}},
    };
    for (const Case& c : cases) {
        FundamentalEstimator estimator;
        estimator.setup(50.0f, 1000.0f);
        for (const Line& line : c.lines) {
            // Slightly off the exact harmonic, as measured lines are.
            const double hz = c.f0 * line.harmonic * (1.0 + 0.0005 * std::sin(line.harmonic));
            estimator.addLine(static_cast<float>(hz), static_cast<float>(line.db * std::log(10.0) / 10.0));
        }
        EXPECT_NEAR(estimator.estimate() / c.f0, 1.0, 0.01) << c.name;
    }
}

TEST(FundamentalEstimator, KeepsTheLoudestLinesAndForgetsThemAfterEachEstimate)
{
    FundamentalEstimator estimator;
    estimator.setup(50.0f, 1000.0f);
    EXPECT_EQ(estimator.estimate(), 0.0f);
    // Many quiet lines of a wrong fundamental do not push out the loud ones of the right one.
    for (int k = 1; k <= 6; ++k)
        estimator.addLine(static_cast<float>(100.0 * k), 0.0f);
    for (int k = 1; k <= 60; ++k)
        estimator.addLine(static_cast<float>(70.0 * k + 13.0), -20.0f);
    EXPECT_NEAR(estimator.estimate(), 100.0f, 1.0f);
    EXPECT_EQ(estimator.estimate(), 0.0f);
}

} // namespace
} // namespace mirrafex
