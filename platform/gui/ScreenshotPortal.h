#pragma once

#include "platform/gui/CapturedPicture.h"

class QWidget;

namespace vd::platform {

// Asks the desktop's screenshot portal (org.freedesktop.portal.Screenshot on the session bus)
// for a screenshot the user takes interactively, with the desktop's own region picker. `done`
// runs once, later, on the GUI thread: Taken with the picture as PNG bytes, Cancelled when the
// user cancelled, Unavailable when no portal answers (no session bus, no portal, an error reply,
// a picture that cannot be read). Once `owner` (the window asking) is gone, `done` no longer runs.
void captureThroughPortal(QWidget* owner, CaptureDone done);

}  // namespace vd::platform
