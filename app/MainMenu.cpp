/*
 * Builds the menu bar's three menus and binds their items to the program's actions.
 */
#include "app/MainMenu.h"

#include "app/Account.h"
#include "app/BatchWindow.h"
#include "app/ResultCopy.h"
#include "app/ScreenCapture.h"
#include "platform/gui/MessageBox.h"

namespace vd {

void bindMainMenu(App& app, Account& account) {
    // The lambdas hold app and account by reference, so both must outlive the window's menus. The
    // auto-copy item starts checked as autoCopy(app) says.
    app.window.addMenu(kMenuFile, {{kMenuCapture, [&app] { startCapture(app); }},
                                   {kMenuBatch, [&app] { openBatchDialog(app); }},
                                   {kMenuQuit, [&app] { app.window.close(); }}});
    app.window.addMenu(kMenuSettings, {{kMenuAccount, [&account] { account.openDialog(); }},
                                       platform::MenuItem::checkable(kMenuAutoCopy, autoCopy(app), [&app](bool on) { setAutoCopy(app, on); })});
    app.window.addMenu(kMenuHelp, {{kMenuAbout, [] { platform::messageBox(kAboutText, kAboutCaption); }}});
}

}  // namespace vd
