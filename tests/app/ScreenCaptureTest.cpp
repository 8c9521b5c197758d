/*
 * Drives the whole program on its own X display and session bus, and compares what it captures,
 * sends and copies with known pictures. The Desktop is built once per suite before the GUI starts,
 * because the environment variables must name the new display and folders before Qt connects. It
 * is torn down after the GUI ends. PatternWidget covers the screen with a picture in which each
 * pixel can be told apart. DesktopServices runs the script that answers the portal and
 * notification calls and logs each call as a line. The fixture helpers read back the recognition
 * requests and the clipboard.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AutoCopySetting.h"
#include "platform/gui/BackgroundWork.h"
#include "platform/gui/InstanceChannel.h"
#include "platform/gui/QtText.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/gui/ProgramRun.h"

// Screen capture and copying on a real X server (Xvfb) with a private session bus, both started
// here: the program's own overlay driven with real input events (xdotool), the screenshot portal
// and the notification service answered by a stand-in on that bus (desktop_standin.py), the
// clipboard read back with xclip. Runs once more with QT_SCALE_FACTOR=2.
namespace vd {
namespace {

using test::ChildProcess;
using test::RunningWindow;
using Endpoint = test::VisionStandIn::Endpoint;

// One timeout, in milliseconds, serves every wait in this file.
constexpr int kWaitMs = 60000;

// Members are destroyed in reverse order: the home folder, then the bus, then the bus folder, and
// the X server last.
struct Desktop {
    ChildProcess xServer;
    test::ScratchFolder busFolder;
    test::SessionBus sessionBus;
    test::ScratchFolder home;  // XDG_RUNTIME_DIR and XDG_CONFIG_HOME
};

// A global because the suite hooks are static. It is created in SetUpTestSuite and deleted in
// TearDownTestSuite.
Desktop* desktop = nullptr;

// Fills the screen with a known picture, one picture pixel per device pixel: a colour for every
// pixel, with a panel of text lines.
class PatternWidget : public QWidget {
public:
    // Frameless and outside the window manager, so the widget sits exactly on the screen geometry
    // with nothing drawn over its edges.
    PatternWidget() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::BypassWindowManagerHint) {
        QScreen* screen = QGuiApplication::primaryScreen();
        const qreal ratio = screen->devicePixelRatio();
        // Sized in device pixels. With QT_SCALE_FACTOR=2, the 800x600 display reports a 400x300
        // geometry and a ratio of 2, which gives an 800x600 picture.
        pattern_ = QImage(qRound(screen->geometry().width() * ratio), qRound(screen->geometry().height() * ratio), QImage::Format_RGB32);
        for (int y = 0; y < pattern_.height(); ++y)
            for (int x = 0; x < pattern_.width(); ++x) pattern_.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
        QPainter painter(&pattern_);
        // Coordinates are device pixels. The panel and text give recognition something to read.
        painter.fillRect(QRect(90, 60, 330, 150), QColor(250, 250, 245));
        QFont font(QStringLiteral("WenQuanYi Zen Hei"));
        font.setPixelSize(22);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(110, 75, 300, 130), Qt::AlignLeft | Qt::AlignTop, test::qs(u8"青岛啤酒 TSINGTAO\n截图识别\n复制全部"));
        painter.end();
        // The shown copy carries the screen ratio, so drawing it at logical 0,0 maps one picture
        // pixel to each device pixel. pattern_ keeps ratio 1, so lookups by device coordinates
        // stay direct.
        shown_ = pattern_;
        shown_.setDevicePixelRatio(ratio);
        setGeometry(screen->geometry());
    }
    // The screen's picture in device pixels.
    const QImage& pattern() const { return pattern_; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, shown_); }

private:
    QImage pattern_;
    QImage shown_;
};

// A program run to its end while the event loop keeps running (the program may talk to us).
struct ToolRun {
    int exitCode = -1;
    QByteArray output;
};

// Waits with qWaitFor, not a blocking wait, so the event loop keeps serving the program while the
// tool runs. A timeout kills the tool and returns exit code -1 with no output. A crash also gives
// -1.
ToolRun runTool(const QString& program, const QStringList& args, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(program, args);
    const bool ended = QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, kWaitMs);
    if (!ended) {
        tool.kill();
        tool.waitForFinished(5000);
        return {};
    }
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, tool.readAllStandardOutput()};
}

// Found by object name among top-level widgets. Returns null when the overlay is absent or hidden.
QWidget* shownOverlay() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("captureOverlay") && widget->isVisible()) return widget;
    return nullptr;
}

// The stand-in portal and notification service, started on the test's bus.
class DesktopServices {
public:
    // The argument is either the picture to hand out as a screenshot or an option. started_ turns
    // true only if the script prints "ready" within the timeout.
    explicit DesktopServices(const QString& picture) {
        process_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VD_DESKTOP_STANDIN), picture});
        started_ = QTest::qWaitFor([&] { return lines().contains("ready"); }, kWaitMs);
    }
    // Asks the script to end, and kills it if it has not ended within 5 seconds.
    ~DesktopServices() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    bool started() const { return started_; }
    // Every line it printed so far.
    QList<QByteArray> lines() {
        // readAllStandardOutput drains what has arrived, so output is kept across calls. A last
        // line still being written shows up as its own partial element.
        output_ += process_.readAllStandardOutput();
        return output_.split('\n');
    }
    bool waitForLine(const QByteArray& line) {
        return QTest::qWaitFor([&] { return lines().contains(line); }, kWaitMs);
    }

private:
    QProcess process_;
    QByteArray output_;
    bool started_ = false;
};

class ScreenCaptureTest : public test::ProgramRunTest {
protected:
    // The X server and bus start first. The home folder is then set to owner-only access because
    // it also serves as XDG_RUNTIME_DIR. All variables are set before ensureGui, so Qt uses xcb on
    // this display.
    static void SetUpTestSuite() {
        desktop = new Desktop;
        ASSERT_TRUE(test::startXServer(desktop->xServer, "800x600x24")) << "Xvfb (package xvfb) reported no display";
        ASSERT_TRUE(test::startSessionBus(desktop->sessionBus, desktop->busFolder.path().string())) << "dbus-daemon (package dbus) reported no address";
        std::filesystem::permissions(desktop->home.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        ::setenv("XDG_RUNTIME_DIR", desktop->home.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", desktop->home.path().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        test::ensureGui();
    }

    static void TearDownTestSuite() {
        // The GUI ends first, while the X server it is connected to still runs.
        test::endGui();
        delete desktop;  // stops the session bus and the X server
        desktop = nullptr;
    }

    void TearDown() override {
        // Resets the stored auto-copy setting, so a test that turned it on does not carry it into
        // the next test.
        storeAutoCopy(false);
        test::ProgramRunTest::TearDown();
    }

    // The picture of the latest recognition request the stand-in received.
    QImage sentPicture() {
        const std::vector<test::VisionStandIn::Request> requests = service.requests();
        // Walks from the newest request backwards and skips any that are not general-text
        // requests. Returns an empty image if the newest match is not an image body.
        for (auto request = requests.rbegin(); request != requests.rend(); ++request) {
            if (request->path != test::VisionStandIn::path(Endpoint::generalText)) continue;
            const QByteArray body = QByteArray::fromStdString(request->body);
            if (!body.startsWith("image=")) return {};
            // mid(6) drops "image=". The rest is percent-decoded, then base64-decoded, then read
            // as PNG.
            return QImage::fromData(QByteArray::fromBase64(QByteArray::fromPercentEncoding(body.mid(6))), "PNG");
        }
        return {};
    }

    std::size_t recognitionRequests() const {
        std::size_t count = 0;
        // Only general-text requests are counted. Other endpoints are ignored.
        for (const auto& request : service.requests()) count += request.path == test::VisionStandIn::path(Endpoint::generalText) ? 1 : 0;
        return count;
    }

    // Waits until `count` recognitions have been sent and their replies shown.
    bool waitForRecognitions(std::size_t count) {
        // Also waits for background work to finish, so each reply has been shown and not just
        // sent.
        return QTest::qWaitFor([&] { return recognitionRequests() >= count && !platform::backgroundWorkPending(); }, kWaitMs);
    }

    // Read from outside the program with xclip, so the check is on what the X clipboard selection
    // really holds.
    static QByteArray clipboardText() { return runTool(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")}).output; }
};

// The recognised lines of the stand-in's general-text reply, one per line.
const QByteArray kReplyLines = QByteArray(" TSINGTAO\n") + QByteArray(reinterpret_cast<const char*>(u8"青島睥酒"));

TEST_F(ScreenCaptureTest, OverlayRegionHoldsExactlyTheDraggedPixels) {
    PatternWidget pattern;
    pattern.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pattern));
    const int status = runProgramWith([&](RunningWindow& window) {
        // Clear of the region, so that what the screen shows there never waits for a repaint.
        window.widget()->move(300, 250);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.widget()->pos() == QPoint(300, 250); }, kWaitMs));
        // Does not wait, so the test can act on the overlay while the capture is under way.
        window.clickWithoutWaiting(1, "截图识别");
        ASSERT_TRUE(QTest::qWaitFor([] { return shownOverlay() != nullptr; }, kWaitMs)) << "no portal answers: the overlay shows";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shownOverlay()));
        EXPECT_FALSE(window.widget()->isVisible()) << "the window stepped aside";
        // Device pixels: the region runs from the press up to, not including, the release point.
        const QRect region(QPoint(101, 77), QPoint(230, 162));
        // Moves through a middle point so the program sees motion with the button held, then stops
        // on the release point.
        const ToolRun drag = runTool(QStringLiteral("xdotool"), {"mousemove", "101", "77", "mousedown", "1", "mousemove", "160", "120",
                                                                  "mousemove", "231", "163"});
        ASSERT_EQ(drag.exitCode, 0) << "xdotool (package xdotool)";
        // While the button is down the region shows undimmed, the rest of the screen dimmed.
        QImage overlay;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                overlay = shownOverlay()->grab().toImage().convertToFormat(QImage::Format_RGB32);
                // Scales the region centre, (165, 119), from picture pixels to the grab's pixels.
                // The grab is retried until the overlay has repainted.
                const QPoint inside = region.center() * overlay.width() / pattern.pattern().width();
                return overlay.pixel(inside) == pattern.pattern().pixel(region.center());
            },
            kWaitMs))
            << "the dragged region shows as it is on the screen";
        // (600, 500) lies outside the region. It is scaled by the same width ratio on both axes.
        const QPoint outside(600 * overlay.width() / pattern.pattern().width(), 500 * overlay.width() / pattern.pattern().width());
        EXPECT_NE(overlay.pixel(outside), pattern.pattern().pixel(600, 500)) << "the rest is dimmed";
        // Saves the overlay grab as PNG when the variable names a file. An empty value saves
        // nothing.
        if (const char* target = std::getenv("VISION_DESK_CAPTURE_SCREENSHOT"); target != nullptr && *target != '\0') {
            EXPECT_TRUE(overlay.save(QString::fromLocal8Bit(target), "PNG"));
        }
        // The release ends the drag, which starts one recognition.
        ASSERT_EQ(runTool(QStringLiteral("xdotool"), {"mouseup", "1"}).exitCode, 0);
        ASSERT_TRUE(waitForRecognitions(1));
        EXPECT_EQ(shownOverlay(), nullptr);
        EXPECT_TRUE(window.widget()->isVisible()) << "the window came back";
        EXPECT_EQ(window.tabControl("高级选择夹1").currentPage(), 1);
        EXPECT_EQ(window.label("透明标签67").text(), "成功");

        const QImage sent = sentPicture().convertToFormat(QImage::Format_RGB32);
        // The size must match 130x86 exactly. Because every pixel's colour is unique, the pixel
        // comparison fails on any shift or scaling.
        ASSERT_EQ(sent.size(), region.size());
        EXPECT_EQ(sent, pattern.pattern().copy(region)) << "exactly the screen's pixels in the region";
        // The picture box holds PNG bytes, which are decoded before comparing with what was sent.
        const ByteArray shown = window.pictureBox("图片框5").picture();
        EXPECT_EQ(QImage::fromData(shown.data(), static_cast<int>(shown.size()), "PNG").convertToFormat(QImage::Format_RGB32), sent)
            << "图片框5 holds the region as PNG";
    });
    EXPECT_EQ(status, 0);
    // The fixture's message list stays empty through the run.
    EXPECT_TRUE(messages.empty());
}

TEST_F(ScreenCaptureTest, EscapeOnTheOverlayChangesNothing) {
    // A picture is picked first, so the test can check that it is left in place.
    const ByteArray picked = test::encodeImage(test::solidImage(60, 40, Qt::green), "PNG");
    const int status = runProgramWith([&](RunningWindow& window) {
        pick(window, 1, "按钮2", picked);
        const Text sizeBefore = window.label("透明标签65").text();
        window.clickWithoutWaiting(1, "截图识别");
        // Also waits for the keyboard grab, so the Escape that xdotool sends reaches the overlay.
        ASSERT_TRUE(QTest::qWaitFor([] { return shownOverlay() != nullptr && QWidget::keyboardGrabber() != nullptr; }, kWaitMs));
        ASSERT_EQ(runTool(QStringLiteral("xdotool"), {"key", "Escape"}).exitCode, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownOverlay() == nullptr && window.widget()->isVisible(); }, kWaitMs));
        EXPECT_EQ(window.pictureBox("图片框5").picture(), picked);
        EXPECT_EQ(window.label("透明标签65").text(), sizeBefore);
        EXPECT_EQ(recognitionRequests(), 0u);
    });
    EXPECT_EQ(status, 0);
}

TEST_F(ScreenCaptureTest, PortalPictureTakenByTheShortcutIsRecognised) {
    QImage shot = test::solidImage(90, 30, Qt::darkCyan);
    // One odd pixel in the middle, so a shifted or rescaled picture does not compare equal.
    shot.setPixel(45, 15, qRgb(1, 2, 3));
    const std::filesystem::path file = folder.write(u8"portal.png", test::encodeImage(shot, "PNG"));
    DesktopServices services(QString::fromStdString(file.string()));
    ASSERT_TRUE(services.started()) << "desktop_standin.py (packages python3-dbus, python3-gi)";
    const int status = runProgramWith([&](RunningWindow& window) {
        // From the other page, by the shortcut.
        window.tabControl("高级选择夹1").setCurrentPage(0);
        window.widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.widget()));
        // Ctrl+Alt+A, sent while the other page is current. The checks below expect page 1
        // afterwards.
        QTest::keyClick(window.widget(), Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_TRUE(waitForRecognitions(1));
        EXPECT_EQ(window.tabControl("高级选择夹1").currentPage(), 1);
        // The portal was asked for an interactive screenshot, and no overlay opened because the
        // portal answered.
        EXPECT_TRUE(services.lines().contains("screenshot interactive=1"));
        EXPECT_EQ(shownOverlay(), nullptr);
        EXPECT_EQ(sentPicture().convertToFormat(QImage::Format_RGB32), shot.convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(window.label("透明标签65").text(), "0KB");
        EXPECT_EQ(window.label("透明标签67").text(), "成功");
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ScreenCaptureTest, CancelledPortalCaptureChangesNothing) {
    // Started with --cancel: the capture is expected to end with no picture.
    DesktopServices services(QStringLiteral("--cancel"));
    ASSERT_TRUE(services.started());
    const ByteArray picked = test::encodeImage(test::solidImage(60, 40, Qt::green), "PNG");
    const int status = runProgramWith([&](RunningWindow& window) {
        pick(window, 1, "按钮2", picked);
        window.clickWithoutWaiting(1, "截图识别");
        ASSERT_TRUE(services.waitForLine("screenshot interactive=1"));
        // The cancel arrives after the call's reply. A capture under way ignores the button; once
        // the cancel has been handled, the button starts the next one.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Keeps clicking until the script logs a second screenshot call. That only happens
                // once the first capture has been handled.
                if (services.lines().count("screenshot interactive=1") == 2) return true;
                window.clickWithoutWaiting(1, "截图识别");
                return false;
            },
            kWaitMs))
            << "the first capture ended";
        EXPECT_EQ(shownOverlay(), nullptr);
        EXPECT_EQ(window.pictureBox("图片框5").picture(), picked);
        EXPECT_EQ(recognitionRequests(), 0u);
    });
    EXPECT_EQ(status, 0);
}

TEST_F(ScreenCaptureTest, CaptureOptionReachesTheRunningProgram) {
    const std::filesystem::path file = folder.write(u8"portal.png", test::encodeImage(test::solidImage(50, 20, Qt::blue), "PNG"));
    DesktopServices services(QString::fromStdString(file.string()));
    ASSERT_TRUE(services.started());
    const int status = runProgramWith([&](RunningWindow& window) {
        // The running program's socket must exist before a second one is started.
        ASSERT_TRUE(QFile::exists(QString::fromStdString(platform::InstanceChannel::socketPath()))) << "the program listens";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Should the request not be taken, the second program talks to no other host than this one.
        environment.insert(QStringLiteral("https_proxy"), QStringLiteral("http://127.0.0.1:9"));
        // The second run with --capture must exit 0 while the first program does the recognition.
        const ToolRun second = runTool(QStringLiteral(VD_PROGRAM), {QStringLiteral("--capture")}, environment);
        EXPECT_EQ(second.exitCode, 0);
        ASSERT_TRUE(waitForRecognitions(1));
        EXPECT_EQ(window.label("透明标签67").text(), "成功");
        EXPECT_EQ(sentPicture().size(), QSize(50, 20));
    });
    EXPECT_EQ(status, 0);
}

TEST_F(ScreenCaptureTest, CaptureOptionStartsTheProgramWhenNoneRuns) {
    const std::filesystem::path file = folder.write(u8"portal.png", test::encodeImage(test::solidImage(50, 20, Qt::blue), "PNG"));
    DesktopServices services(QString::fromStdString(file.string()));
    ASSERT_TRUE(services.started());
    // The program itself is started with the capture option, with no other instance to hand it to.
    options.capture = true;
    const int status = runProgramWith([&](RunningWindow& window) {
        ASSERT_TRUE(waitForRecognitions(1));
        EXPECT_EQ(window.tabControl("高级选择夹1").currentPage(), 1);
        EXPECT_EQ(window.label("透明标签67").text(), "成功");
        EXPECT_EQ(sentPicture().size(), QSize(50, 20));
    });
    EXPECT_EQ(status, 0);
}

TEST_F(ScreenCaptureTest, CopyAllPutsTheResultsOnTheClipboard) {
    const ByteArray picked = test::encodeImage(test::solidImage(60, 40, Qt::green), "PNG");
    const int status = runProgramWith([&](RunningWindow& window) {
        pick(window, 1, "按钮2", picked);
        // click waits for the reply. The general-text reply then copies as two lines.
        window.click(1, "开始文字识别");
        window.clickWithoutWaiting(1, "复制全部");
        EXPECT_EQ(window.statusText(), "已复制 2 行");
        EXPECT_EQ(clipboardText(), kReplyLines);

        // The second option changes the reply to a plate. It copies as three lines (colour,
        // number, region) joined by newlines.
        window.click(1, "单选框2");
        window.click(1, "开始文字识别");
        window.clickWithoutWaiting(1, "复制全部");
        EXPECT_EQ(window.statusText(), "已复制 3 行");
        EXPECT_EQ(clipboardText(), QByteArray(reinterpret_cast<const char*>(u8"蓝牌\n苏HS7766\n苏H")));
    });
    EXPECT_EQ(status, 0);
}

TEST_F(ScreenCaptureTest, AutoCopyCopiesAfterRecognitionAndNotifiesWhenTheWindowIsBehind) {
    // Started with --cancel because no screenshot is taken here. Only its notification log is
    // read.
    DesktopServices services(QStringLiteral("--cancel"));
    ASSERT_TRUE(services.started());
    // Stored before the program runs, so it is on from the first recognition.
    storeAutoCopy(true);
    const ByteArray picked = test::encodeImage(test::solidImage(60, 40, Qt::green), "PNG");
    const int status = runProgramWith([&](RunningWindow& window) {
        window.widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.widget()));
        pick(window, 1, "按钮2", picked);
        window.click(1, "开始文字识别");
        // The copy has already happened when the click returns. Nothing else was clicked.
        EXPECT_EQ(window.statusText(), "已复制 2 行");
        EXPECT_EQ(clipboardText(), kReplyLines);

        // Another window in front: the notice also goes to the desktop.
        QWidget other;
        other.setGeometry(500, 400, 100, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        window.click(1, "开始文字识别");
        const QByteArray notice = QByteArray("notify ") + QByteArray(reinterpret_cast<const char*>(u8"已复制 2 行"));
        EXPECT_TRUE(services.waitForLine(notice));
        // Exactly one notice: the earlier recognition, made while the program's window was active,
        // sent none to the desktop.
        EXPECT_EQ(services.lines().count(notice), 1) << "none while the window was in front";
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace vd
