/*
 * Runs the whole program on a private session bus where saving an account reaches no usable secret
 * store. In the default build no secret service is present. When VD_LOCKED_KEYRING is defined,
 * gnome-keyring-daemon answers but holds a keyring that stays locked. VD_STORE_FIXTURE gives the
 * same fixture and test a suite name per build. Suite setup starts the bus, points
 * DBUS_SESSION_BUS_ADDRESS at it and, in the locked build, waits for a Peer.Ping reply before the
 * GUI starts; teardown ends the GUI before deleting the desktop. The test checks that an account
 * entered after a refused start works only for that run.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Account.h"
#include "platform/gui/QtText.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/gui/ProgramRun.h"
#include "vision/ServiceConfig.h"

// The whole program on a session bus of the test's own on which no secret service answers; built
// with VD_LOCKED_KEYRING, a keyring daemon answers whose keyring stays locked (it was never
// unlocked, and no prompt can ask the user).
namespace vd {
namespace {

using test::RunningWindow;

struct Desktop {
    test::SessionBus bus;
    test::ChildProcess keyringDaemon;
};

Desktop* desktop = nullptr;

#ifdef VD_LOCKED_KEYRING
#define VD_STORE_FIXTURE LockedKeyringTest
#else
#define VD_STORE_FIXTURE WithoutKeyringTest
#endif

class VD_STORE_FIXTURE : public test::ProgramRunTest {
protected:
    static void SetUpTestSuite() {
        test::isolateDesktop();
        desktop = new Desktop;
        const std::string bus = desktop->bus.start(test::isolatedHome().string());
        ASSERT_FALSE(bus.empty()) << "the session bus (dbus-daemon, package dbus) reported no address";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
#ifdef VD_LOCKED_KEYRING
        // An empty password on standard input and no --unlock leave the daemon's keyring locked.
        const std::string noPassword;
        ASSERT_TRUE(desktop->keyringDaemon.start({"gnome-keyring-daemon", "--foreground", "--components=secrets"}, true, &noPassword))
            << "gnome-keyring-daemon (package gnome-keyring)";
        // Pings the secret service's name round after round until it answers, for at most 20
        // seconds in all. Each dbus-send gets 5 seconds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool answers = false;
        while (!answers && std::chrono::steady_clock::now() < end) {
            test::ChildProcess ask;
            ASSERT_TRUE(ask.start({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                                   "org.freedesktop.DBus.Peer.Ping"},
                                  true));
            answers = ask.waitFor(std::chrono::seconds(5)) == 0;
        }
        ASSERT_TRUE(answers) << "the keyring daemon did not take the secret service's name";
#endif
        test::ensureGui();
    }

    static void TearDownTestSuite() {
        test::endGui();
        delete desktop;  // stops the keyring daemon and the session bus
        desktop = nullptr;
    }
};

TEST_F(VD_STORE_FIXTURE, AccountIsUsedForThisRunOnlyAndNothingIsWritten) {
    const std::string ownApiKey = "OwnApiKey0123456789abcde";
    const std::string ownSecretKey = "OwnSecretKey0123456789abcdefghij";
    const Text connected = "人脸对比-百度API---与百度服务器连接成功";
    // The built-in keys are refused at start: after the message the dialog opens, and the saved
    // account's token replaces the caption's suffix.
    service.queueReply(test::VisionStandIn::Endpoint::token,
                       {401, "{\"error_description\":\"unknown client id\",\"error\":\"invalid_client\"}\n"});
    EXPECT_EQ(runProgramWith([&](RunningWindow& window) {
                  // The refused built-in keys leave the caption with the lost-connection suffix.
                  EXPECT_EQ(window.caption(), "人脸对比-百度API---与百度服务器失去连接");
                  EXPECT_EQ(messages.size(), 1U);
                  QWidget* dialog = test::visibleAccountDialog();
                  ASSERT_NE(dialog, nullptr) << "opened after the message";
                  test::setDialogField(dialog, "apiKey", QString::fromStdString(ownApiKey));
                  test::setDialogField(dialog, "secretKey", QString::fromStdString(ownSecretKey));
                  service.acceptKeys(ownApiKey, ownSecretKey);
                  test::clickDialogButton(dialog, "save");
                  // kNoticeNoStore says the account could not be stored; the caption check below
                  // shows it is used all the same.
                  EXPECT_TRUE(QTest::qWaitFor([&] { return test::dialogNotice(dialog) == platform::toQString(kNoticeNoStore); }, 20000))
                      << test::dialogNotice(dialog).toStdString();
                  EXPECT_TRUE(test::waitForBackgroundWork());
                  EXPECT_EQ(window.caption(), connected) << "the suffix replaced";
              }),
              0);
    EXPECT_EQ(messages.size(), 1U) << "saving shows no message";
    messages.clear();
    auto keys = test::tokenRequestKeys(service);
    // There are two token requests: the refused start-up one with the built-in keys, then the one
    // made on save with the own keys.
    ASSERT_EQ(keys.size(), 2U);
    EXPECT_EQ(keys[1], std::make_pair(ownApiKey, ownSecretKey)) << "the account works for this run";
    EXPECT_FALSE(test::anyFileHolds(test::isolatedHome(), ownSecretKey)) << "no file holds the secret key";
    // No settings folder exists at all, so not even the host was written.
    EXPECT_FALSE(std::filesystem::exists(test::isolatedHome() / ".config/vision-desk")) << "no settings written";

    service.clearRequests();
    service.acceptKeys(std::string(visionApiKey()), std::string(visionSecretKey()));
    EXPECT_EQ(runProgramWith([&](RunningWindow& window) { EXPECT_EQ(window.caption(), connected); }), 0);
    keys = test::tokenRequestKeys(service);
    ASSERT_EQ(keys.size(), 1U);
    // The second run asks with the built-in keys, which shows the own account was kept nowhere.
    EXPECT_EQ(keys[0], std::make_pair(std::string(visionApiKey()), std::string(visionSecretKey()))) << "the next start: built-in keys";
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace vd
