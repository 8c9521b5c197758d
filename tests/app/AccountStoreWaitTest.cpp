#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "platform/gui/BackgroundWork.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/gui/ProgramRun.h"

// The whole program while the secret store does not answer: a session bus of the test's own on
// which a secret service owns its name and drops every call (silent_secret_service.py, Debian's
// python3 with python3-gi).
namespace vd {
namespace {

using test::RunningWindow;

struct Desktop {
    test::SessionBus bus;
    test::ChildProcess silentService;
};

Desktop* desktop = nullptr;

class SilentStoreTest : public test::ProgramRunTest {
protected:
    static void SetUpTestSuite() {
        test::isolateDesktop();
        desktop = new Desktop;
        const std::string bus = desktop->bus.start(test::isolatedHome().string());
        ASSERT_FALSE(bus.empty()) << "the session bus (dbus-daemon, package dbus) reported no address";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        test::LinePipe ready;
        ASSERT_TRUE(desktop->silentService.start({"/usr/bin/python3", VD_SILENT_SECRET_SERVICE_SCRIPT, ready.writeEnd()}));
        ASSERT_EQ(ready.readLine(std::chrono::seconds(20)), "ready") << "the silent secret service owns its name";
        test::ensureGui();
    }

    static void TearDownTestSuite() {
        test::endGui();
        delete desktop;  // stops the silent service and the session bus
        desktop = nullptr;
    }
};

TEST_F(SilentStoreTest, TheWindowIsServicedWhileTheStoreHasNotAnsweredAndClosingEndsTheWait) {
    EXPECT_EQ(runProgramWith(
                  [&](RunningWindow& window) {
                      EXPECT_TRUE(platform::backgroundWorkPending()) << "the window takes no input until the store answers";
                      bool fired = false;
                      QTimer::singleShot(50, [&fired] { fired = true; });
                      EXPECT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 10000)) << "the message loop runs meanwhile";
                      EXPECT_TRUE(platform::backgroundWorkPending());
                      EXPECT_EQ(service.requestCount(), 0U) << "the token step waits for the saved account";
                      EXPECT_EQ(window.caption(), "人脸对比-百度API");
                  },
                  false),
              0)
        << "closing the window ends the wait";
    EXPECT_EQ(service.requestCount(), 0U);
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace vd
