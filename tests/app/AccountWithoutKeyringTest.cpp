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

// The whole program on a session bus of the test's own on which no secret service answers.
namespace vd {
namespace {

using test::RunningWindow;

test::SessionBus* sessionBus = nullptr;

class WithoutKeyringTest : public test::ProgramRunTest {
protected:
    static void SetUpTestSuite() {
        test::isolateDesktop();
        sessionBus = new test::SessionBus;
        const std::string bus = sessionBus->start(test::isolatedHome().string());
        ASSERT_FALSE(bus.empty()) << "the session bus (dbus-daemon, package dbus) reported no address";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        test::ensureGui();
    }

    static void TearDownTestSuite() {
        test::endGui();
        delete sessionBus;
        sessionBus = nullptr;
    }
};

TEST_F(WithoutKeyringTest, AccountIsUsedForThisRunOnlyAndNothingIsWritten) {
    const std::string ownApiKey = "OwnApiKey0123456789abcde";
    const std::string ownSecretKey = "OwnSecretKey0123456789abcdefghij";
    const Text connected = "人脸对比-百度API---与百度服务器连接成功";
    EXPECT_EQ(runProgramWith([&](RunningWindow& window) {
                  QWidget* dialog = window.openAccountDialog();
                  ASSERT_NE(dialog, nullptr);
                  test::setDialogField(dialog, "apiKey", QString::fromStdString(ownApiKey));
                  test::setDialogField(dialog, "secretKey", QString::fromStdString(ownSecretKey));
                  service.acceptKeys(ownApiKey, ownSecretKey);
                  test::clickDialogButton(dialog, "save");
                  EXPECT_TRUE(QTest::qWaitFor([&] { return test::dialogNotice(dialog) == platform::toQString(kNoticeNoStore); }, 20000))
                      << test::dialogNotice(dialog).toStdString();
                  EXPECT_TRUE(test::waitForBackgroundWork());
                  EXPECT_EQ(window.caption(), connected);
              }),
              0);
    auto keys = test::tokenRequestKeys(service);
    ASSERT_EQ(keys.size(), 2U);
    EXPECT_EQ(keys[1], std::make_pair(ownApiKey, ownSecretKey)) << "the account works for this run";
    EXPECT_FALSE(test::anyFileHolds(test::isolatedHome(), ownSecretKey)) << "no file holds the secret key";
    EXPECT_FALSE(std::filesystem::exists(test::isolatedHome() / ".config/vision-desk")) << "no settings written";

    service.clearRequests();
    service.acceptKeys(std::string(visionApiKey()), std::string(visionSecretKey()));
    EXPECT_EQ(runProgramWith([&](RunningWindow& window) { EXPECT_EQ(window.caption(), connected); }), 0);
    keys = test::tokenRequestKeys(service);
    ASSERT_EQ(keys.size(), 1U);
    EXPECT_EQ(keys[0], std::make_pair(std::string(visionApiKey()), std::string(visionSecretKey()))) << "the next start: built-in keys";
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace vd
