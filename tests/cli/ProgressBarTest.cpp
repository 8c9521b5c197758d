/*
 * Checks ProgressBar::line as a pure function of counts and elapsed seconds. For example, 10 of 50
 * done in 2 s gives 5.0/s, 40 left at 5/s gives 8s, and 10/50 of a 24-wide bar gives 4 '#'. Time
 * left is omitted when nothing is done or everything is done, and a total of -1 drops the bar.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/ProgressBar.h"

namespace vd::cli {
namespace {

TEST(ProgressBar, LineSaysDoneOfTotalRateTimeLeftAndFailures) {
    struct Case {
        long long done;
        long long total;
        long long failed;
        double seconds;
        std::string line;
    };
    const std::vector<Case> cases = {
        {0, 50, 0, 0.5, "[                        ] 0/50  0.0/s  0 failed"},
        {10, 50, 1, 2.0, "[####                    ] 10/50  5.0/s  8s left  1 failed"},
        {25, 100, 0, 10.0, "[######                  ] 25/100  2.5/s  30s left  0 failed"},
        {1, 400, 0, 1.0, "[                        ] 1/400  1.0/s  6m39s left  0 failed"},
        {50, 50, 2, 10.0, "[########################] 50/50  5.0/s  2 failed"},
        {7, -1, 0, 2.0, "7 done  3.5/s  0 failed"},  // paths from standard input: no total
    };
    for (const Case& c : cases) EXPECT_EQ(ProgressBar::line(c.done, c.total, c.failed, c.seconds), c.line) << c.line;
}

}  // namespace
}  // namespace vd::cli
