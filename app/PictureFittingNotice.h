#pragma once

#include <initializer_list>
#include <optional>

#include "app/PlateOutline.h"
#include "platform/gui/Window.h"
#include "vision/PictureFitting.h"

namespace vd {

// What the worker that fitted a request's pictures hands to the GUI thread.
struct FittingReport {
    // "图片较大，已缩小为 W×H 后发送" for every picture sent scaled down, joined by a blank; empty when none was.
    Text notice;
    // Picture pixels per pixel of what was sent (1 when sent as it is): the service's coordinates
    // refer to what it got.
    double scaleX = 1;
    double scaleY = 1;
};

FittingReport reportFitting(std::initializer_list<const FittedPicture*> pictures);

// Puts the notice in the status line, or clears an earlier fitting notice there when there is
// none. Runs after the exchange's transport cause was stated: a cause stays, the notice yields.
void showFittingNotice(platform::Window& window, const FittingReport& report);

// The outline in the picture's own pixels.
std::optional<PlateOutline> outlineOnPicture(std::optional<PlateOutline> outline, const FittingReport& report);

}  // namespace vd
