#include "app/PictureFittingNotice.h"

#include <string>


namespace vd {

FittingReport reportFitting(std::initializer_list<const FittedPicture*> pictures) {
    FittingReport report;
    for (const FittedPicture* picture : pictures) {
        if (!picture->refitted) continue;
        if (!report.notice.empty()) report.notice += " ";
        report.notice += "图片较大，已缩小为 " + std::to_string(picture->width) + "×" + std::to_string(picture->height) + " 后发送";
        report.scaleX = static_cast<double>(picture->uprightWidth) / picture->width;
        report.scaleY = static_cast<double>(picture->uprightHeight) / picture->height;
    }
    return report;
}

void showFittingNotice(platform::Window& window, const FittingReport& report) { window.setStatusText(report.notice); }

std::optional<PlateOutline> outlineOnPicture(std::optional<PlateOutline> outline, const FittingReport& report) {
    if (!outline) return outline;
    for (platform::PicturePoint& point : *outline) {
        point.x *= report.scaleX;
        point.y *= report.scaleY;
    }
    return outline;
}

}  // namespace vd
