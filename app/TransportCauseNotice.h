#pragma once

#include "common/Text.h"
#include "http/HttpClient.h"
#include "platform/gui/Window.h"

namespace vd {

// What the status line says about an exchange's transport cause: "无法连接服务器：..." for a
// failure, the empty text when there is nothing to say (none, or abandoned as the window closes).
Text transportCauseText(TransferCause cause);

// After an exchange: states its failure in the window's status line, or clears a failure stated
// there before when it was answered. Abandoned work changes nothing.
void showTransportCause(platform::Window& window, TransferCause cause);

}  // namespace vd
