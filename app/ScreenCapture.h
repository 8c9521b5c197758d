#pragma once

#include "app/App.h"

namespace vd {

// The name a file-name label shows for a captured region.
inline constexpr const char* kCapturedPictureName = "截图.png";

// The request a second start with --capture hands to the running program.
inline constexpr const char* kCaptureRequest = "capture";

// 截图识别 (button, 文件 › 截图识别, Ctrl+Alt+A): the user captures a region of the screen,
// through the desktop's screenshot portal where one answers, else on X11 with the program's own
// overlay while the window steps aside. The region becomes the picture of 图片框5 (as a paste:
// the same size test), the window comes back to the front with the page "文字识别" shown, and
// recognition starts with the radio buttons' choice. A cancelled capture changes nothing. A
// capture under way ignores a second start.
void startCapture(App& app);

// What startCapture does with a captured region (PNG bytes).
void takeCapturedRegion(App& app, const ByteArray& png);

// Connects 截图识别, 复制全部 and the shortcut Ctrl+Alt+A, and reads 识别后自动复制 from the
// settings file.
void bindCaptureHandlers(App& app);

}  // namespace vd
