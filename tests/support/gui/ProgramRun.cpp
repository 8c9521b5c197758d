/*
 * Drives the whole program from inside its own message loop. The main window is found by its tab
 * control, controls by their object names, and clicks go through QTest; most helpers then wait for
 * background work to end. ProgramRunTest installs GUI hooks in SetUp that answer file dialogs from
 * `answers`, record message boxes in `messages` and read ticks from `ticks`, and TearDown removes
 * them. runProgramWith posts the test body on a zero-delay timer so that it runs once runProgram's
 * loop starts. isolateDesktop moves HOME, the XDG folders and the session bus into a folder per
 * process, and it must run before the toolkit starts.
 */
#include "tests/support/gui/ProgramRun.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <utility>

#include "app/Program.h"
#include "platform/gui/BackgroundWork.h"
#include "platform/gui/EditBoxWidget.h"
#include "platform/gui/LabelWidget.h"
#include "platform/gui/PictureBoxWidget.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ShapeBoxWidget.h"
#include "platform/gui/TabControlWidget.h"
#include "platform/gui/TestHooks.h"
#include "tests/support/TestCertificates.h"
#include "vision/ServiceConfig.h"

namespace vd::test {

// A window counts as the main window only when it is visible and has a descendant named "高级选择夹1",
// so dialogs and hidden windows are skipped. The first such top-level widget wins.
QWidget* visibleMainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->findChild<QWidget*>(platform::toQString("高级选择夹1")) != nullptr) return widget;
    }
    return nullptr;
}

// The char8_t text is reinterpreted as char and copied up to its terminating zero, so the bytes
// stay UTF-8 unchanged.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

Text RunningWindow::caption() const { return platform::fromQString(top_->windowTitle()); }

Text RunningWindow::statusText() const {
    const auto* line = top_->findChild<QLabel*>(QStringLiteral("statusLine"));
    // EXPECT, not ASSERT: a missing label records a failure, and the test goes on with an empty
    // Text.
    EXPECT_NE(line, nullptr) << "no status line";
    return line != nullptr ? platform::fromQString(line->text()) : Text{};
}

QWidget* RunningWindow::find(const char* name) const {
    // findChild searches all descendants. A null result only records a failure and is returned, so
    // the typed wrappers below pass null on through their static_cast.
    QWidget* widget = top_->findChild<QWidget*>(platform::toQString(name));
    EXPECT_NE(widget, nullptr) << "no control " << name;
    return widget;
}

// The names are unique in the layout, so the kind follows from the name.
platform::Label RunningWindow::label(const char* name) const {
    return platform::Label(static_cast<platform::LabelWidget*>(find(name)));
}
platform::EditBox RunningWindow::editBox(const char* name) const {
    return platform::EditBox(static_cast<platform::EditBoxWidget*>(find(name)));
}
platform::PictureBox RunningWindow::pictureBox(const char* name) const {
    return platform::PictureBox(static_cast<platform::PictureBoxWidget*>(find(name)));
}
platform::ShapeBox RunningWindow::shapeBox(const char* name) const {
    return platform::ShapeBox(static_cast<platform::ShapeBoxWidget*>(find(name)));
}
platform::GroupBox RunningWindow::groupBox(const char* name) const {
    return platform::GroupBox(static_cast<QGroupBox*>(find(name)));
}
platform::TabControl RunningWindow::tabControl(const char* name) const {
    return platform::TabControl(static_cast<platform::TabControlWidget*>(find(name)));
}
platform::RadioButton RunningWindow::radioButton(const char* name) const {
    return platform::RadioButton(static_cast<QRadioButton*>(find(name)));
}

void RunningWindow::click(int page, const char* name) const {
    // The outer page is switched first so that the control can be visible; a control on another
    // page would fail the visibility check below.
    tabControl("高级选择夹1").setCurrentPage(page);
    QWidget* widget = find(name);
    if (widget == nullptr) return;
    EXPECT_TRUE(widget->isVisible()) << name << " is on the page shown";
    QTest::mouseClick(widget, Qt::LeftButton);
    // A false result of waitForBackgroundWork only records a failure; the click has already
    // happened.
    EXPECT_TRUE(waitForBackgroundWork()) << "the reply to " << name << " was shown";
}

void RunningWindow::clickWithoutWaiting(int page, const char* name) const {
    tabControl("高级选择夹1").setCurrentPage(page);
    QWidget* widget = find(name);
    // This skips both the visibility check and the wait, so the test can act while the started
    // work is still pending.
    if (widget != nullptr) QTest::mouseClick(widget, Qt::LeftButton);
}

namespace {

ScratchFolder& processHome() {
    // A function-local static is created on the first call and lives until the process exits, so
    // every test in the process shares one HOME.
    static ScratchFolder home;
    return home;
}

}  // namespace

std::filesystem::path isolatedHome() { return processHome().path(); }

void isolateDesktop() {
    namespace fs = std::filesystem;
    const fs::path home = isolatedHome();
    const std::pair<const char*, fs::path> folders[] = {{"HOME", home},
                                                        {"XDG_CONFIG_HOME", home / ".config"},
                                                        {"XDG_DATA_HOME", home / ".local/share"},
                                                        {"XDG_CACHE_HOME", home / ".cache"},
                                                        {"XDG_RUNTIME_DIR", home / "runtime"}};
    for (const auto& [name, folder] : folders) {
        // Each folder is created before its variable is set, so the variable never names a missing
        // folder.
        fs::create_directories(folder);
        ::setenv(name, folder.c_str(), 1);
    }
    // The XDG base directory spec requires the runtime folder to be accessible to its owner only
    // (0700); replace drops any other permission bits.
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home / "no-session-bus").string()).c_str(), 1);
}

void RunningWindow::chooseMenu(const char* menu, const char* item) const {
    // Menu titles and item texts are compared exactly, "&" included. The first matching item is
    // triggered, and a failure is recorded only after every menu has been searched.
    auto* bar = top_->findChild<QMenuBar*>(QStringLiteral("menuBar"));
    EXPECT_NE(bar, nullptr) << "the window has a menu bar";
    if (bar == nullptr) return;
    for (QAction* title : bar->actions()) {
        if (title->text() != platform::toQString(menu) || title->menu() == nullptr) continue;
        for (QAction* action : title->menu()->actions()) {
            if (action->text() == platform::toQString(item)) {
                action->trigger();
                return;
            }
        }
    }
    ADD_FAILURE() << "no menu command " << platform::toQString(item).toStdString();
}

QWidget* RunningWindow::openAccountDialog() const {
    chooseMenu("设置(&S)", "账号(&A)…");
    QWidget* dialog = nullptr;
    // qWaitFor processes events between polls for up to 10000 ms. The assignment inside the lambda
    // keeps the dialog that was found; after a timeout the result is null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (dialog = visibleAccountDialog()) != nullptr; }, 10000)) << "the account dialog is shown";
    return dialog;
}

QWidget* visibleAccountDialog() {
    // allWidgets is searched, not only the top-level widgets, so a dialog with a parent is found
    // too.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == QStringLiteral("accountDialog") && widget->isVisible()) return widget;
    }
    return nullptr;
}

void setDialogField(QWidget* dialog, const char* name, const QString& text) {
    auto* field = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    // ASSERT_NE in a void helper returns only from this helper; the calling test keeps running.
    ASSERT_NE(field, nullptr) << "no field " << name;
    field->setText(text);
}

void clickDialogButton(QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << "no button " << name;
    EXPECT_TRUE(button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(waitForBackgroundWork()) << "the work of " << name << " has ended";
}

QString dialogField(QWidget* dialog, const char* name) {
    auto* field = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    // The placeholder text makes a comparison in the test fail with a readable value instead of a
    // crash.
    return field != nullptr ? field->text() : QStringLiteral("(no field)");
}

QString dialogNotice(QWidget* dialog) {
    auto* notice = dialog->findChild<QLabel*>(QStringLiteral("notice"));
    return notice != nullptr ? notice->text() : QStringLiteral("(no notice line)");
}

std::string queryParameter(const std::string& query, const std::string& name) {
    std::size_t at = 0;
    // With "<=", the empty segment after a trailing '&' is still visited. After the last segment,
    // at becomes size()+1 and the loop ends. For "a=1&b=2" and name "b": "a=1" does not start with
    // "b=", at becomes 4, and "b=2" yields "2". Values are not percent-decoded. A missing
    // parameter and an empty value both give an empty string.
    while (at <= query.size()) {
        std::size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(at, end - at);
        if (pair.compare(0, name.size() + 1, name + "=") == 0) return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> tokenRequestKeys(const VisionStandIn& service) {
    std::vector<std::pair<std::string, std::string>> keys;
    // Requests are chosen by path alone, so every recorded token request contributes its raw query
    // values, whatever its method or reply.
    for (const VisionStandIn::Request& request : service.requests()) {
        if (request.path == VisionStandIn::path(VisionStandIn::Endpoint::token))
            keys.emplace_back(queryParameter(request.query, "client_id"), queryParameter(request.query, "client_secret"));
    }
    return keys;
}

bool anyFileHolds(const std::filesystem::path& folder, const std::string& bytes) {
    std::error_code error;
    // The error_code overloads avoid exceptions. An error while iterating ends the loop and yields
    // false, while a per-file error just skips that file, because increment resets the error.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error); !error && it != std::filesystem::end(it); it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const auto size = it->file_size(error);
        if (error) continue;
        std::string content(static_cast<std::size_t>(size), '\0');
        std::ifstream(it->path(), std::ios::binary).read(content.data(), static_cast<std::streamsize>(size));
        // Each file is read whole into memory. An empty `bytes` matches the first regular file
        // found.
        if (content.find(bytes) != std::string::npos) return true;
    }
    return false;
}

void ProgramRunTest::SetUp() {
    platform::installGuiHooks(platform::GuiHooks{
        .openFile =
            [this](const platform::FileDialogRequest&) {
                std::optional<std::filesystem::path> answer;
                // Answers are used front first. An empty deque gives nullopt, which the program
                // receives as a cancelled dialog.
                if (!answers.empty()) {
                    answer = answers.front();
                    answers.pop_front();
                }
                return answer;
            },
        .messageBox =
            [this](const Text& text, const Text& caption) {
                // windowShown is true only when the main window is visible and no background work
                // is pending at the moment the box opens.
                messages.push_back({caption, text, visibleMainWindow() != nullptr && !platform::backgroundWorkPending()});
            },
        .tickCount =
            [this] {
                if (ticks.empty()) return std::uint32_t{0};
                const std::uint32_t value = ticks.front();
                ticks.pop_front();
                return value;
            }});
}

void ProgramRunTest::TearDown() { platform::removeGuiHooks(); }

int ProgramRunTest::runProgramWith(const std::function<void(RunningWindow&)>& body, bool afterTokenReply) {
    bool ran = false;
    // The timer fires once runProgram's message loop starts, so the body runs inside that loop.
    // When no window is found, quit() ends the loop and `ran` stays false.
    QTimer::singleShot(0, [&] {
        QWidget* top = visibleMainWindow();
        if (top == nullptr) {
            ADD_FAILURE() << "no main window is shown";
            QCoreApplication::quit();
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(top));
        if (afterTokenReply) {
            EXPECT_TRUE(waitForBackgroundWork()) << "the token reply was shown";
        }
        RunningWindow window(top);
        body(window);
        ran = true;
        top->close();
    });
    const int status = runProgram(state, [this] {
        ++clientsMade;
        if (makeClient) return makeClient();
        return std::make_unique<VisionApiClient>(service.host(), test::caCertificate());
    }, options);
    EXPECT_TRUE(ran) << "the test ran inside the program's message loop";
    return status;
}

void ProgramRunTest::stopService() {
    if (state.visionClient) state.visionClient->http.resetSession();
    service.stop();
}

void ProgramRunTest::pick(RunningWindow& window, int page, const char* button, const ByteArray& bytes) {
    // The counter gives each pick its own file name ("picture-1", "picture-2", ...). An empty
    // `answers` after the click shows that the dialog hook took the path.
    const std::string name = "picture-" + std::to_string(++picked_);
    answers.push_back(folder.write(std::u8string(name.begin(), name.end()), bytes));
    window.click(page, button);
    EXPECT_TRUE(answers.empty()) << button << " opened the file dialog";
}

}  // namespace vd::test
