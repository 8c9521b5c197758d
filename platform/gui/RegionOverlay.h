#pragma once

#include "platform/gui/CapturedPicture.h"

class QWidget;

namespace vd::platform {

// True when the program itself can read the screen: on X11, not on Wayland.
bool screenReadable();

// Grabs every screen and covers each with a full-screen overlay that shows what was grabbed;
// the user drags a region on one of them (Esc cancels). The region is cut from the grab in the
// screen's device pixels, whatever the scale factor. Call it once the program's own windows
// have stepped aside: the screens are grabbed a moment later, when they are drawn without them.
// `done` runs once, later, on the GUI thread: Taken with the region as PNG bytes, Cancelled,
// or Unavailable when the screens cannot be read. When `owner` (the window asking) goes away, the
// overlays close and `done` does not run.
void captureWithOverlay(QWidget* owner, CaptureDone done);

}  // namespace vd::platform
