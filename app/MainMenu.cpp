#include "app/MainMenu.h"

#include "app/Account.h"
#include "platform/gui/MessageBox.h"

namespace vd {

void bindMainMenu(App& app, Account& account) {
    app.window.addMenu(kMenuFile, {{kMenuQuit, [&app] { app.window.close(); }}});
    app.window.addMenu(kMenuSettings, {{kMenuAccount, [&account] { account.openDialog(); }}});
    app.window.addMenu(kMenuHelp, {{kMenuAbout, [] { platform::messageBox(kAboutText, kAboutCaption); }}});
}

}  // namespace vd
