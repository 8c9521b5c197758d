#pragma once

#include <cstdio>
#include <cstdint>
#include <string>

namespace vd::cli {

// One line on a terminal, redrawn in place: "[#####     ] 12/50  4.9/s  8s left  1 failed".
// Without a total (pictures read from standard input) only the count, rate and failures.
class ProgressBar {
public:
    // `out` is written only when `shown`.
    ProgressBar(std::FILE* out, bool shown, long long total);

    void update(long long done, long long failed);
    // Clears the line, so that another line can be written to the terminal.
    void clear();
    // Draws the last state and ends the line.
    void finish();

    // The line for a state, without the leading carriage return; elapsedSeconds > 0.
    static std::string line(long long done, long long total, long long failed, double elapsedSeconds);

private:
    std::FILE* out_;
    bool shown_;
    long long total_;
    long long done_ = 0;
    long long failed_ = 0;
    std::int64_t startNs_;
    bool drawn_ = false;
};

}  // namespace vd::cli
