/*
 * Starts a virtual X server, a session D-Bus in a scratch folder and the AT-SPI accessibility bus
 * once for the whole suite, then runs the program and reads its accessibility tree from a separate
 * python3 process. The test drives both pages of the window and fixes the clock through queued
 * ticks. After each result it checks that the shown labels, the result texts and the picture's
 * description appear in the tree as a reader sees them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/QtText.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/gui/ProgramRun.h"

// The real program on an X server (Xvfb) with a session D-Bus and the accessibility bus, read
// from outside through AT-SPI (python3-pyatspi), as a screen reader reads it.
namespace vd {
namespace {

using test::ChildProcess;
using test::RunningWindow;

// The members stop in reverse order when the Desktop is deleted: the accessibility bus, the
// session bus, its folder, and then the X server.
struct Desktop {
    ChildProcess xServer;
    test::ScratchFolder busFolder;
    test::SessionBus sessionBus;
    ChildProcess accessibilityBus;
};

// Held on the heap from SetUpTestSuite to TearDownTestSuite, so the desktop outlives every test in
// the suite.
Desktop* desktop = nullptr;

// True once the accessibility bus gives its address, within 20 seconds.
bool accessibilityBusAnswers() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        // Each try is one dbus-send call on the session bus, given 5 seconds; a call that cannot
        // even start ends the wait at once.
        ChildProcess ask;
        if (!ask.start({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"}, true))
            return false;
        if (ask.waitFor(std::chrono::seconds(5)) == 0) return true;
        // The pause keeps a bus that is still starting from being asked in a tight loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

class AccessibilityBusTest : public test::ProgramRunTest {
protected:
    static void SetUpTestSuite() {
        test::isolateDesktop();
        desktop = new Desktop;
        ASSERT_TRUE(test::startXServer(desktop->xServer, "800x600x24")) << "Xvfb (package xvfb) reported no display";
        ASSERT_TRUE(test::startSessionBus(desktop->sessionBus, desktop->busFolder.path().string()))
            << "the session bus (dbus-daemon, package dbus) reported no address";

        ASSERT_TRUE(desktop->accessibilityBus.start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}))
            << "at-spi-bus-launcher (package at-spi2-core)";
        ASSERT_TRUE(accessibilityBusAnswers()) << "the accessibility bus did not start";

        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
        test::ensureGui();
    }

    static void TearDownTestSuite() {
        test::endGui();
        delete desktop;  // stops the accessibility bus, the session bus and the X server
        desktop = nullptr;
    }

    // The running program's tree as AT-SPI shows it; the loop keeps running meanwhile, so that
    // the program answers the reader.
    std::vector<std::string> readTree() {
        QProcess reader;
        // Debian's own python3, which python3-pyatspi installs into.
        reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VD_ATSPI_TREE_SCRIPT), QCoreApplication::applicationName(), QStringLiteral("30")});
        // qWaitFor keeps processing events while it waits, for up to 90 seconds; a reader still
        // running after that is killed, and the test fails with its error output.
        const bool ended = QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 90000);
        if (!ended) {
            reader.kill();
            reader.waitForFinished(5000);
        }
        EXPECT_TRUE(ended && reader.exitCode() == 0) << reader.readAllStandardError().toStdString();
        std::vector<std::string> lines;
        // Each non-empty output line is one node, given as role, name and description separated by
        // tabs.
        for (const QByteArray& line : reader.readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) lines.push_back(line.toStdString());
        return lines;
    }

    static bool holds(const std::vector<std::string>& tree, const std::string& role, const QString& name, const QString& description = {}) {
        // Only a whole line matches, so a node that has a description is found only when the same
        // description is given.
        const std::string line = role + "\t" + name.toStdString() + "\t" + description.toStdString();
        for (const std::string& node : tree)
            if (node == line) return true;
        return false;
    }

    // Every label is in the tree as a label named by the text the window shows.
    void expectLabels(const std::vector<std::string>& tree, RunningWindow& window, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // The expected name is read from the running window, so the check holds whatever text
            // the label shows.
            const QString shown = platform::toQString(window.label(name).text());
            EXPECT_TRUE(holds(tree, "label", shown)) << name << " reads " << shown.toStdString();
        }
    }
};

TEST_F(AccessibilityBusTest, ResultsAreReadThroughTheAccessibilityTree) {
    const ByteArray first = test::encodeImage(test::solidImage(200, 150, Qt::red), "PNG");
    ByteArray second = test::encodeImage(test::solidImage(100, 80, Qt::blue), "JPEG");
    // The zero bytes follow the end of the JPEG data, so the file size changes but the picture
    // does not.
    second.resize(second.size() + 3000, 0);  // another size in KB
    const int status = runProgramWith([&](RunningWindow& window) {
        pick(window, 0, "打开对比图1", first);
        pick(window, 0, "打开对比图2", second);
        // The two ticks are 1234 apart, which the window shows as the 1.234秒 checked below.
        queueTicks({1000, 2234});
        window.click(0, "对比人脸");
        ASSERT_EQ(window.label("透明标签77").text(), "1.234秒");
        const std::vector<std::string> compared = readTree();
        ASSERT_FALSE(compared.empty());
        expectLabels(compared, window, {"透明标签14", "透明标签17", "透明标签9", "透明标签12", "透明标签77", "透明标签7", "透明标签8",
                                        "透明标签10", "透明标签11"});
        EXPECT_TRUE(holds(compared, "label", QString::fromUtf16(u"两张图片一定是同一个人！")));
        EXPECT_TRUE(holds(compared, "label", QStringLiteral("807547e2f5ba96826c08b74420a2dca6")));
        EXPECT_TRUE(holds(compared, "image", QString::fromUtf16(u"图片框1"), QString::fromUtf16(u"图片 200×150 像素")));

        pick(window, 1, "按钮2", first);
        queueTicks({0, 700});
        window.click(1, "开始文字识别");
        const std::vector<std::string> text = readTree();
        expectLabels(text, window, {"透明标签67", "透明标签81", "透明标签65"});
        EXPECT_TRUE(holds(text, "label", QString::fromUtf16(u"成功")));

        window.click(1, "单选框2");
        queueTicks({0, 800});
        window.click(1, "开始文字识别");
        const std::vector<std::string> plate = readTree();
        expectLabels(plate, window, {"透明标签67", "透明标签71", "透明标签72", "透明标签73", "透明标签81"});
        EXPECT_TRUE(holds(plate, "label", QString::fromUtf16(u"苏HS7766")));
        EXPECT_TRUE(holds(plate, "label", QString::fromUtf16(u"蓝牌")));
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace vd
