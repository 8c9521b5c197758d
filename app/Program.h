#pragma once

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/ServiceObjects.h"

namespace vd {

// The program from start to end: GUI run time, service objects, exit routine, main window,
// message loop. Returns the exit status: 0, or 1 when no window can be shown. The program passes
// no factory and gets the built-in client (createGlobalObjects). With options.capture a program
// already running in the session takes the capture (0 at once, no window); otherwise the window
// opens and the capture starts.
int runProgram(AppState& state, const VisionClientFactory& makeVisionClient = {}, const ProgramOptions& options = {});

class Account;

// The main window's "created" event: with an account, its saved keys are read first; then
// connectToService, then, once its reply is in, the account's step after it and the file
// dialog's initial folder.
void onMainWindowCreated(App& app, Account* account = nullptr);

// Registered with the GUI run time at start; it calls this once when the program ends.
void exitCleanup(AppState& state);

}  // namespace vd
