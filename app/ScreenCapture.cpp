/*
 * Captures a region of the screen and feeds it to recognition. startCapture sets the capturing
 * flag and asks the portal. When the portal is unavailable and the screen is readable, the window
 * steps aside and the overlay captures instead. Both paths end in finishCapture. It clears the
 * flag, raises the window and passes a taken PNG to takeCapturedRegion, which stores it like a
 * paste and schedules startRecognition.
 */
#include "app/ScreenCapture.h"

#include "app/AutoCopySetting.h"
#include "app/MainWindowLayout.h"
#include "app/PictureSelection.h"
#include "app/Recognition.h"
#include "app/ResultCopy.h"
#include "platform/gui/RegionOverlay.h"
#include "platform/gui/ScreenshotPortal.h"

namespace vd {

namespace {

using platform::CapturedPicture;

void finishCapture(App& app, const CapturedPicture& picture) {
    // Cleared for every result, including cancellation, so a new capture can start.
    app.state.capturing = false;
    app.window.bringToFront();
    if (picture.result == CapturedPicture::Result::Taken) {
        takeCapturedRegion(app, picture.png);
    } else if (picture.result == CapturedPicture::Result::Unavailable) {
        // Other results, such as cancellation, change nothing further.
        app.window.setStatusText("无法截图：桌面没有提供截图服务");
    }
}

}  // namespace

void startCapture(App& app) {
    // A capture still under way ignores this start.
    if (app.state.capturing) return;
    app.state.capturing = true;
    platform::captureThroughPortal(app.window.widget(), [&app](const CapturedPicture& picture) {
        // Any result other than Unavailable finishes here, and so does Unavailable when the screen
        // cannot be read.
        if (picture.result != CapturedPicture::Result::Unavailable || !platform::screenReadable()) {
            finishCapture(app, picture);
            return;
        }
        app.window.stepAside();
        platform::captureWithOverlay(app.window.widget(), [&app](const CapturedPicture& region) { finishCapture(app, region); });
    });
}

void takeCapturedRegion(App& app, const ByteArray& png) {
    // A picture the size test refuses stops here, before the page switch and the recognition.
    if (!takePictureBytes(app, recognitionPictureTarget(), png, kCapturedPictureName)) return;
    app.window.tabControl(control::kTabs).setCurrentPage(1);
    // A request under way (the token at start) finishes first.
    app.window.runWhenIdle([&app] { startRecognition(app); });
}

void bindCaptureHandlers(App& app) {
    // The stored setting is read before any recognition can run.
    app.state.autoCopy = storedAutoCopy();
    app.window.button(control::kCapture).onClicked([&app] { startCapture(app); });
    app.window.button(control::kCopyAll).onClicked([&app] { copyAllResults(app); });
    app.window.addShortcut("Ctrl+Alt+A", [&app] { startCapture(app); });
}

}  // namespace vd
