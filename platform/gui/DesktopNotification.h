#pragma once

#include "common/Text.h"

namespace vd::platform {

// Shows a desktop notification (org.freedesktop.Notifications on the session bus) under the
// program's name and icon. Fire and forget: without a notification service nothing shows.
void notifyDesktop(const Text& summary, const Text& body = {});

}  // namespace vd::platform
