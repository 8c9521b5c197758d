/*
 * Builds the report for the pictures fitted before sending, shows its notice on the status line,
 * and maps a plate outline back to the picture's own pixels.
 */
#include "app/PictureFittingNotice.h"

#include <string>
#include <string_view>

namespace vd {

namespace {
// This prefix also identifies an earlier fitting notice on the status line, which
// showFittingNotice may replace.
constexpr std::string_view kNoticeStart = "图片较大，已缩小为 ";
}

FittingReport reportFitting(std::initializer_list<const FittedPicture*> pictures) {
    FittingReport report;
    for (const FittedPicture* picture : pictures) {
        if (!picture->refitted) continue;
        if (!report.notice.empty()) report.notice += " ";
        report.notice += Text(kNoticeStart) + std::to_string(picture->width) + "×" + std::to_string(picture->height) + " 后发送";
        // Each refitted picture overwrites both scales, so the last refitted one decides them. An
        // upright width of 4000 sent as 2000 gives scaleX 2.
        report.scaleX = static_cast<double>(picture->uprightWidth) / picture->width;
        report.scaleY = static_cast<double>(picture->uprightHeight) / picture->height;
    }
    return report;
}

void showFittingNotice(platform::Window& window, const FittingReport& report) {
    const Text shown = window.statusText();
    // Other status text stays. An earlier notice is replaced, or cleared when the report's notice
    // is empty.
    if (shown.empty() || shown.starts_with(kNoticeStart)) window.setStatusText(report.notice);
}

std::optional<PlateOutline> outlineOnPicture(std::optional<PlateOutline> outline, const FittingReport& report) {
    if (!outline) return outline;
    for (platform::PicturePoint& point : *outline) {
        point.x *= report.scaleX;
        point.y *= report.scaleY;
    }
    return outline;
}

}  // namespace vd
