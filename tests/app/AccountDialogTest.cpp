#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <string>

#include "app/Account.h"
#include "app/AutoCopySetting.h"
#include "app/BatchWindow.h"
#include "app/MainMenu.h"
#include "platform/gui/QtText.h"
#include "tests/support/gui/ProgramRun.h"
#include "vision/ServiceConfig.h"

// The menu bar and the account dialog of the running program (no session bus here: no secret
// store answers).
namespace vd {
namespace {

using test::RunningWindow;
using test::VisionStandIn;
using Endpoint = VisionStandIn::Endpoint;

// A port on 127.0.0.1 on which nothing listens: bound, read and closed again.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // The address is value-initialised, so its port is 0 and the kernel picks a free loopback port
    // on bind; getsockname then reads which one. Closing the socket leaves nothing listening
    // there. If bind or getsockname fails, 0 is returned.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

class AccountDialogTest : public test::ProgramRunTest {};

TEST_F(AccountDialogTest, TestConnectionSaysTheOutcomeInOneLine) {
    const std::string unreachable = "127.0.0.1:" + std::to_string(closedPort());
    struct Case {
        const char* name;
        std::string apiKey;
        std::optional<std::string> host;  // nullopt: as the dialog shows it (the service's)
        Text notice;
    } cases[] = {
        {"success", std::string(visionApiKey()), std::nullopt, kNoticeConnected},
        {"wrong key: HTTP 401 invalid_client", "WrongApiKey0123456789abc", std::nullopt, Text(kNoticeWrongKey) + "unknown client id"},
        {"unreachable host: a closed port", std::string(visionApiKey()), unreachable, kNoticeUnreachable + unreachable},
    };
    EXPECT_EQ(runProgramWith([&](RunningWindow& window) {
                  // Taken before any click, so the end of the body can show that testing a
                  // connection leaves the program's own client token as it was.
                  const Text token = state.visionClient->accessToken;
                  QWidget* dialog = window.openAccountDialog();
                  ASSERT_NE(dialog, nullptr);
                  EXPECT_EQ(test::dialogField(dialog, "host").toStdString(), service.host()) << "the service's host at first";
                  for (const Case& row : cases) {
                      SCOPED_TRACE(row.name);
                      // Cleared per row, so tokenRequestKeys sees only the requests of this row's
                      // click.
                      service.clearRequests();
                      test::setDialogField(dialog, "apiKey", QString::fromStdString(row.apiKey));
                      test::setDialogField(dialog, "secretKey", QString::fromStdString(std::string(visionSecretKey())));
                      test::setDialogField(dialog, "host", QString::fromStdString(row.host.value_or(service.host())));
                      test::clickDialogButton(dialog, "testConnection");
                      EXPECT_EQ(platform::fromQString(test::dialogNotice(dialog)), row.notice);
                      const auto keys = test::tokenRequestKeys(service);
                      if (!row.host) {
                          ASSERT_EQ(keys.size(), 1U);
                          EXPECT_EQ(keys[0].first, row.apiKey) << "the entered key";
                      } else {
                          EXPECT_TRUE(keys.empty());
                      }
                  }
                  EXPECT_EQ(state.visionClient->accessToken, token) << "the program's token stays";
                  // After the failing rows the caption still carries the connected suffix from
                  // start, so testing a connection does not change the window's connection status.
                  EXPECT_EQ(window.caption(), "人脸对比-百度API---与百度服务器连接成功");
              }),
              0);
}

// Only a 401 invalid_client reply to the start-up token request opens the account dialog. An HTTP
// 400 with another error, and a stopped service, show the same authorisation message but leave the
// dialog closed.
TEST_F(AccountDialogTest, AWrongKeyAtStartOpensTheDialogAfterTheMessage) {
    struct Case {
        const char* name;
        std::optional<VisionStandIn::Reply> tokenReply;
        bool serviceDown;
        bool dialogOpens;
    } cases[] = {
        {"invalid_client", VisionStandIn::Reply{401, "{\"error_description\":\"unknown client id\",\"error\":\"invalid_client\"}\n"}, false, true},
        {"another error", VisionStandIn::Reply{400, "{\"error\":\"unsupported_grant_type\"}\n"}, false, false},
        {"no server", std::nullopt, true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // messages belongs to the fixture and outlives each run, so it is emptied per row before
        // the body expects exactly one message.
        messages.clear();
        if (row.tokenReply) service.queueReply(Endpoint::token, *row.tokenReply);
        // Nothing in the loop starts the service again, so this row has to stay last.
        if (row.serviceDown) service.stop();
        bool opened = false;
        EXPECT_EQ(runProgramWith([&](RunningWindow&) {
                      // Recorded before the assertions. A failed ASSERT only returns from the
                      // lambda, so the outcome is still kept for the check after the run.
                      opened = test::visibleAccountDialog() != nullptr;
                      ASSERT_EQ(messages.size(), 1U);
                      EXPECT_EQ(messages[0].text, "服务器授权失败！请检查API KEY");
                  }),
                  0);
        EXPECT_EQ(opened, row.dialogOpens);
    }
}

// Checks the secret field's echo toggle, the accessible name of every line edit and button, the
// tab order from apiKey, and that Enter saves and Esc closes.
TEST_F(AccountDialogTest, SecretHiddenFieldsNamedKeyboardWorks) {
    EXPECT_EQ(runProgramWith([&](RunningWindow& window) {
                  QWidget* dialog = window.openAccountDialog();
                  ASSERT_NE(dialog, nullptr);
                  EXPECT_EQ(dialog->windowTitle(), test::qs(u8"账号设置"));
                  auto* secret = dialog->findChild<QLineEdit*>(QStringLiteral("secretKey"));
                  auto* show = dialog->findChild<QCheckBox*>(QStringLiteral("showSecret"));
                  ASSERT_NE(secret, nullptr);
                  ASSERT_NE(show, nullptr);
                  EXPECT_EQ(secret->echoMode(), QLineEdit::Password) << "hidden as typed";
                  show->click();
                  EXPECT_EQ(secret->echoMode(), QLineEdit::Normal) << "the toggle shows it";
                  show->click();
                  EXPECT_EQ(secret->echoMode(), QLineEdit::Password);

                  // findChildren searches recursively, so nested widgets count too. Only line
                  // edits and buttons, the checkbox included, must have an accessible name, and a
                  // failure names the widget by its objectName.
                  for (QWidget* field : dialog->findChildren<QWidget*>()) {
                      if (qobject_cast<QLineEdit*>(field) == nullptr && qobject_cast<QAbstractButton*>(field) == nullptr) continue;
                      EXPECT_FALSE(field->accessibleName().isEmpty()) << field->objectName().toStdString();
                  }
                  // Tab from the API Key visits the fields, then the buttons.
                  QStringList order{QStringLiteral("apiKey")};
                  QWidget* at = dialog->findChild<QWidget*>(QStringLiteral("apiKey"));
                  // Seven steps after apiKey collect the next seven tab stops, giving the eight
                  // names compared below. A null in the chain ends the walk early, and the joined
                  // list then comes up short.
                  for (int i = 0; i < 7 && at != nullptr; ++i) {
                      // Labels and other widgets without Qt::TabFocus sit in the focus chain but
                      // are never reached by Tab, so the inner loop skips them.
                      at = at->nextInFocusChain();
                      while (at != nullptr && (at->focusPolicy() & Qt::TabFocus) == 0) at = at->nextInFocusChain();
                      if (at != nullptr) order << at->objectName();
                  }
                  EXPECT_EQ(order.join(u' ').toStdString(), "apiKey secretKey showSecret host testConnection deleteAccount save cancel");

                  // Enter saves (no secret store answers here), Esc closes.
                  test::setDialogField(dialog, "apiKey", QStringLiteral("OwnApiKey0123456789abcde"));
                  test::setDialogField(dialog, "secretKey", QStringLiteral("OwnSecretKey0123456789abcdefghij"));
                  // Return in the host field triggers the dialog's default button, which the
                  // expected notice shows to be save.
                  QTest::keyClick(dialog->findChild<QWidget*>(QStringLiteral("host")), Qt::Key_Return);
                  // With no secret store answering, saving ends in kNoticeNoStore; up to 20
                  // seconds are allowed.
                  EXPECT_TRUE(QTest::qWaitFor([&] { return test::dialogNotice(dialog) == platform::toQString(kNoticeNoStore); }, 20000))
                      << test::dialogNotice(dialog).toStdString();
                  // Lets the save's background work end first, so Esc acts on a dialog with
                  // nothing pending.
                  EXPECT_TRUE(test::waitForBackgroundWork());
                  QTest::keyClick(dialog, Qt::Key_Escape);
                  EXPECT_EQ(test::visibleAccountDialog(), nullptr);
              }),
              0);
}

TEST_F(AccountDialogTest, MenusWorkFromTheKeyboard) {
    EXPECT_EQ(runProgramWith([&](RunningWindow& window) {
                  QWidget* top = window.widget();
                  // Keyboard shortcuts such as Alt+H reach only an active window, so the test
                  // waits until Qt reports it active.
                  top->activateWindow();
                  ASSERT_TRUE(QTest::qWaitForWindowActive(top));
                  auto* bar = top->findChild<QMenuBar*>(QStringLiteral("menuBar"));
                  ASSERT_NE(bar, nullptr);
                  QStringList titles;
                  for (QAction* action : bar->actions()) titles << action->text();
                  // The & before each letter makes Alt+F, Alt+S and Alt+H the keys that open these
                  // menus.
                  EXPECT_EQ(titles.join(u' '), test::qs(u8"文件(&F) 设置(&S) 帮助(&H)"));

                  QTest::keyClick(top, Qt::Key_H, Qt::AltModifier);
                  QMenu* help = nullptr;
                  ASSERT_TRUE(QTest::qWaitFor([&] {
                      help = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                      return help != nullptr;
                  }, 10000)) << "Alt+H opens the help menu";
                  // A menu opened from the keyboard has its first entry active, so Return triggers
                  // it. The message it shows must carry kAboutCaption.
                  QTest::keyClick(help, Qt::Key_Return);
                  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 10000));
                  EXPECT_EQ(messages.back().caption, kAboutCaption);

                  QTest::keyClick(top, Qt::Key_S, Qt::AltModifier);
                  QMenu* settings = nullptr;
                  ASSERT_TRUE(QTest::qWaitFor([&] {
                      settings = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                      return settings != nullptr;
                  }, 10000)) << "Alt+S opens the settings menu";
                  // The first entry is active once the menu opens from the keyboard; Down goes to the next.
                  QTest::keyClick(settings, Qt::Key_Down);
                  // Down has moved from 账号… to the second entry, so Return toggles auto-copy.
                  QTest::keyClick(settings, Qt::Key_Return);
                  // storedAutoCopy reads the persisted setting, so this shows the entry both
                  // toggled and stored it.
                  EXPECT_TRUE(QTest::qWaitFor([] { return storedAutoCopy(); }, 10000)) << "Down, Enter: 识别后自动复制 turned on";
                  // Turned off again, so later runs and tests start from the default.
                  storeAutoCopy(false);

                  QTest::keyClick(top, Qt::Key_S, Qt::AltModifier);
                  settings = nullptr;
                  ASSERT_TRUE(QTest::qWaitFor([&] {
                      settings = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                      return settings != nullptr;
                  }, 10000));
                  // Return on the first settings entry, 账号…, opens the account dialog.
                  QTest::keyClick(settings, Qt::Key_Return);
                  EXPECT_TRUE(QTest::qWaitFor([] { return test::visibleAccountDialog() != nullptr; }, 10000)) << "账号… opens the dialog";
              }),
              0);
}

TEST_F(AccountDialogTest, CaptureBatchAndAutoCopyAreInTheMenus) {
    EXPECT_EQ(runProgramWith([&](RunningWindow& window) {
                  auto* bar = window.widget()->findChild<QMenuBar*>(QStringLiteral("menuBar"));
                  ASSERT_NE(bar, nullptr);
                  // entry(menu, item) takes an item of a top-level menu by index; for example,
                  // entry(1, 1) is the second item of 设置.
                  auto entry = [bar](int menu, int item) { return bar->actions().at(menu)->menu()->actions().at(item); };

                  QAction* capture = entry(0, 0);
                  EXPECT_EQ(capture->text(), platform::toQString(kMenuCapture));
                  EXPECT_TRUE(capture->shortcut().isEmpty()) << "the window's own Ctrl+Alt+A starts it; one binding only";
                  capture->trigger();
                  // Neither a screenshot portal nor an X server here: the capture says why it cannot start.
                  EXPECT_TRUE(QTest::qWaitFor([&] { return window.statusText() == "无法截图：桌面没有提供截图服务"; }, 10000))
                      << platform::toQString(window.statusText()).toStdString();

                  QAction* batch = entry(0, 1);
                  EXPECT_EQ(batch->text(), platform::toQString(kMenuBatch));
                  // The batch window is created only when its menu entry is triggered, so none
                  // exists before.
                  EXPECT_EQ(state.batchWindow, nullptr);
                  batch->trigger();
                  ASSERT_NE(state.batchWindow, nullptr) << "批量识别… opens the batch window";
                  EXPECT_TRUE(state.batchWindow->widget().visible());
                  state.batchWindow->widget().widget()->close();

                  QAction* autoCopy = entry(1, 1);
                  EXPECT_EQ(autoCopy->text(), platform::toQString(kMenuAutoCopy));
                  ASSERT_TRUE(autoCopy->isCheckable());
                  EXPECT_FALSE(autoCopy->isChecked()) << "off when never set";
                  // Three triggers switch the setting on, off, then on. The odd count leaves it
                  // on, so the check after the run can show it was written to the settings file.
                  autoCopy->trigger();
                  EXPECT_TRUE(storedAutoCopy());
                  autoCopy->trigger();
                  EXPECT_FALSE(storedAutoCopy());
                  autoCopy->trigger();
              }),
              0);
    EXPECT_TRUE(storedAutoCopy()) << "kept in the settings file for the next start";
    EXPECT_EQ(runProgramWith([&](RunningWindow& window) {
                  auto* bar = window.widget()->findChild<QMenuBar*>(QStringLiteral("menuBar"));
                  ASSERT_NE(bar, nullptr);
                  // A fresh run reads the stored setting at start, so the entry comes up checked.
                  EXPECT_TRUE(bar->actions().at(1)->menu()->actions().at(1)->isChecked());
              }),
              0);
    // Reset, so the next test sees auto-copy off, as when it was never set.
    storeAutoCopy(false);
}

}  // namespace
}  // namespace vd
