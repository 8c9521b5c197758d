/*
 * Draws one status line on a terminal stream, erasing it with a carriage return and the erase-line
 * escape before each redraw. The last counts are kept so that finish can draw them once more and
 * end the line. drawn_ lets clear skip the erase when nothing is on screen. line depends only on
 * its arguments, so it can be checked without a terminal.
 */
#include "cli/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "platform/system/MonotonicClock.h"

namespace vd::cli {
namespace {

constexpr int kBarWidth = 24;

std::string duration(double seconds) {
    const long long s = std::llround(seconds);
    if (s < 60) return std::to_string(s) + "s";
    // For example, 125 s gives 2m5s; from one hour on, seconds are dropped, so 3725 s gives 1h2m.
    if (s < 3600) return std::to_string(s / 60) + "m" + std::to_string(s % 60) + "s";
    return std::to_string(s / 3600) + "h" + std::to_string(s % 3600 / 60) + "m";
}

}  // namespace

ProgressBar::ProgressBar(std::FILE* out, bool shown, long long total)
    : out_(out), shown_(shown), total_(total), startNs_(platform::monotonicNanoseconds()) {}

std::string ProgressBar::line(long long done, long long total, long long failed, double elapsedSeconds) {
    const double rate = elapsedSeconds > 0 ? static_cast<double>(done) / elapsedSeconds : 0;
    char rateText[32];
    std::snprintf(rateText, sizeof rateText, "%.1f/s", rate);
    std::string text;
    if (total > 0) {
        // For example, 12 of 50 done fills 12*24/50 = 5 cells; min caps the bar if done exceeds
        // total.
        const int filled = static_cast<int>(std::min<long long>(kBarWidth, done * kBarWidth / total));
        text = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, ' ') + "] ";
        text += std::to_string(done) + "/" + std::to_string(total) + "  " + rateText;
        // The remaining count divided by the mean rate: 38 left at 4.9/s gives about 8s.
        if (done < total && rate > 0) text += "  " + duration(static_cast<double>(total - done) / rate) + " left";
    } else {
        text = std::to_string(done) + " done  " + rateText;
    }
    text += "  " + std::to_string(failed) + " failed";
    return text;
}

void ProgressBar::update(long long done, long long failed) {
    done_ = done;
    failed_ = failed;
    if (!shown_) return;
    const double elapsed = static_cast<double>(platform::monotonicNanoseconds() - startNs_) * 1e-9;
    std::fprintf(out_, "\r\033[K%s", line(done, total_, failed, elapsed).c_str());
    std::fflush(out_);
    drawn_ = true;
}

void ProgressBar::clear() {
    if (!shown_ || !drawn_) return;
    std::fputs("\r\033[K", out_);
    drawn_ = false;
}

void ProgressBar::finish() {
    if (!shown_) return;
    update(done_, failed_);
    std::fputs("\n", out_);
    std::fflush(out_);
}

}  // namespace vd::cli
