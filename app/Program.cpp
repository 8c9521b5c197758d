/*
 * Runs the program in a fixed order: GUI runtime, a possible capture handoff, global objects, exit
 * routine, window and handlers, instance channel, then message loop. All handlers and the Account
 * exist before window.open, so the created event finds everything connected.
 */
#include "app/Program.h"

#include "app/Account.h"
#include "app/BatchWindow.h"
#include "app/MainMenu.h"
#include "app/MainWindowLayout.h"
#include "app/PictureSelection.h"
#include "app/ScreenCapture.h"
#include "app/ServiceObjects.h"
#include "app/WorkflowHandlers.h"
#include "platform/gui/Environment.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/InstanceChannel.h"

namespace vd {
namespace {

#ifdef VD_CHECK_CONTROL_NAMES
// When defined, a control name the layout lacks is fatal instead of passing unnoticed.
constexpr bool kControlNamesChecked = true;
#else
constexpr bool kControlNamesChecked = false;
#endif

}  // namespace

int runProgram(AppState& state, const VisionClientFactory& makeVisionClient, const ProgramOptions& options) {
    platform::GuiRuntime gui("vision-desk");
    // Fails before any service object is created.
    if (!gui.initialise()) return 1;
    // If a running instance takes the request, this start ends with 0 and creates nothing.
    // Otherwise it carries on and starts the capture itself after the window opens.
    if (options.capture && platform::InstanceChannel::passToRunning(kCaptureRequest)) return 0;
    createGlobalObjects(state, makeVisionClient);
    // The routine refers to state, which must outlive the GUI runtime.
    gui.registerExitRoutine([&state] { exitCleanup(state); });

    platform::Window window(mainWindowLayout());
    window.setUnknownControlsFatal(kControlNamesChecked);
    App app{state, window};
    bindPictureHandlers(app);
    bindWorkflowHandlers(app);
    bindCaptureHandlers(app);
    Account account(app);
    bindMainMenu(app, account);
    // Later starts with --capture hand their request to this program.
    platform::InstanceChannel channel;
    // The listener and the window callbacks use app, account and channel. These locals live until
    // the message loop returns.
    channel.listen([&app](const std::string& request) {
        if (request == kCaptureRequest) startCapture(app);
    });
    window.open([&app, &account] { onMainWindowCreated(app, &account); });
    if (options.capture) startCapture(app);
    return gui.runMessageLoop(window);
}

void onMainWindowCreated(App& app, Account* account) {
    auto connect = [&app, account] {
        connectToService(app, [&app, account](const Text& result) {
            // With no account, only the dialog's folder is set after the reply.
            if (account != nullptr) account->afterStartConnection(result);
            app.window.fileDialog(control::kFileDialog).setInitialFolder(platform::desktopFolder());
        });
    };
    // The saved keys are read first, and connect runs as their continuation.
    if (account != nullptr) account->loadSaved(connect);
    else connect();
}

void exitCleanup(AppState& state) {
    state.batchWindow.reset();  // stops a batch under way while the windows still exist
    destroyVisionClient(state);
    // Shrinking releases the error texts' storage, not just their contents.
    state.lastErrorCode.clear();
    state.lastErrorCode.shrink_to_fit();
    state.lastErrorDescription.clear();
    state.lastErrorDescription.shrink_to_fit();
    state.lastErrorMessage.clear();
    state.lastErrorMessage.shrink_to_fit();
    // The JSON document goes last, after the vision client.
    destroyJsonDocument(state);
}

}  // namespace vd
