#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/Account.h"
#include "platform/gui/QtText.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/gui/ProgramRun.h"
#include "vision/ServiceConfig.h"

// The whole program with a real Secret Service: a session bus and gnome-keyring-daemon (secrets
// component, unlocked with a test password) of the test's own, in a HOME of its own.
namespace vd {
namespace {

using test::RunningWindow;

const std::string kOwnApiKey = "OwnApiKey0123456789abcde";
const std::string kOwnSecretKey = "OwnSecretKey0123456789abcdefghij";

struct Keyring {
    test::SessionBus bus;
    test::ChildProcess daemon;
};

Keyring* keyring = nullptr;

// True once the secret service answers on the session bus, within 20 seconds.
bool secretServiceAnswers() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        test::ChildProcess ask;
        if (!ask.start({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                        "org.freedesktop.DBus.Peer.Ping"},
                       true))
            return false;
        if (ask.waitFor(std::chrono::seconds(5)) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// vision-desk-cli account, with other keys in the environment (which a saved account outranks):
// what it prints.
std::string cliAccount() {
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VISION_DESK_API_KEY"), QStringLiteral("EnvApiKey0123456789abcdef"));
    environment.insert(QStringLiteral("VISION_DESK_SECRET_KEY"), QStringLiteral("EnvSecretKey0123456789abcdefghi"));
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(VD_CLI_PROGRAM), {QStringLiteral("account"), QStringLiteral("--cacert"), QString::fromStdString(test::VisionStandIn::caFile())});
    if (!cli.waitForFinished(60000)) cli.kill();
    return cli.readAllStandardOutput().toStdString();
}

class KeyringTest : public test::ProgramRunTest {
protected:
    static void SetUpTestSuite() {
        test::isolateDesktop();
        keyring = new Keyring;
        const std::string bus = keyring->bus.start(test::isolatedHome().string());
        ASSERT_FALSE(bus.empty()) << "the session bus (dbus-daemon, package dbus) reported no address";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        // --unlock reads the password of the login keyring (made with it) from standard input.
        const std::string password = "test password";
        ASSERT_TRUE(keyring->daemon.start({"gnome-keyring-daemon", "--foreground", "--components=secrets", "--unlock"}, true, &password))
            << "gnome-keyring-daemon (package gnome-keyring)";
        ASSERT_TRUE(secretServiceAnswers()) << "the keyring daemon did not take the secret service's name";
        test::ensureGui();
    }

    static void TearDownTestSuite() {
        test::endGui();
        delete keyring;  // stops the keyring daemon and the session bus
        keyring = nullptr;
    }

    // The client's keys of every token request of one run of the program.
    std::vector<std::pair<std::string, std::string>> run(const std::function<void(RunningWindow&)>& body) {
        service.clearRequests();
        EXPECT_EQ(runProgramWith(body), 0);
        return test::tokenRequestKeys(service);
    }
};

TEST_F(KeyringTest, SavedAccountIsUsedAtTheNextStartUntilDeleted) {
    const std::pair<std::string, std::string> builtIn{std::string(visionApiKey()), std::string(visionSecretKey())};
    const std::pair<std::string, std::string> own{kOwnApiKey, kOwnSecretKey};
    const Text connected = "人脸对比-百度API---与百度服务器连接成功";

    // An account on another host (a second stand-in that accepts only the own keys).
    test::VisionStandIn other{kOwnApiKey, kOwnSecretKey};

    // Saved through the dialog: the token is fetched again at once with the saved keys.
    auto keys = run([&](RunningWindow& window) {
        EXPECT_EQ(window.caption(), connected);
        QWidget* dialog = window.openAccountDialog();
        ASSERT_NE(dialog, nullptr);
        test::setDialogField(dialog, "apiKey", QString::fromStdString(kOwnApiKey));
        test::setDialogField(dialog, "secretKey", QString::fromStdString(kOwnSecretKey));
        test::setDialogField(dialog, "host", QString::fromStdString(other.host()));
        test::clickDialogButton(dialog, "save");
        EXPECT_TRUE(QTest::qWaitFor([] { return test::visibleAccountDialog() == nullptr; }, 20000))
            << "saved, the dialog closes; notice: " << test::dialogNotice(dialog).toStdString();
        EXPECT_TRUE(test::waitForBackgroundWork());
        EXPECT_EQ(window.caption(), connected) << "the suffix is replaced, not appended";
    });
    ASSERT_EQ(keys.size(), 1U);
    EXPECT_EQ(keys[0], builtIn);
    ASSERT_EQ(test::tokenRequestKeys(other).size(), 1U);
    EXPECT_EQ(test::tokenRequestKeys(other)[0], own) << "a token fetched at once with the saved keys on the saved host";
    EXPECT_TRUE(messages.empty());

    // The next start reads the saved account before its token request.
    other.clearRequests();
    keys = run([&](RunningWindow& window) { EXPECT_EQ(window.caption(), connected); });
    EXPECT_TRUE(keys.empty()) << "nothing asked of the built-in host";
    ASSERT_EQ(test::tokenRequestKeys(other).size(), 1U);
    EXPECT_EQ(test::tokenRequestKeys(other)[0], own);
    EXPECT_TRUE(test::anyFileHolds(test::isolatedHome() / ".config/vision-desk", other.host())) << "the host is a setting";
    EXPECT_FALSE(test::anyFileHolds(test::isolatedHome(), kOwnSecretKey)) << "no file holds the secret key";
    EXPECT_FALSE(test::anyFileHolds(test::isolatedHome(), kOwnApiKey)) << "no file holds the API key";

    // The command line takes the saved account too, on its host, before the environment's keys.
    other.clearRequests();
    const std::string saved = cliAccount();
    EXPECT_NE(saved.find("account: saved account\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("host: " + other.host() + "\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("token: fetched"), std::string::npos) << saved;
    ASSERT_EQ(test::tokenRequestKeys(other).size(), 1U);
    EXPECT_EQ(test::tokenRequestKeys(other)[0], own);

    // Deleted: the account dialog says so, and the next start uses the built-in keys again.
    run([&](RunningWindow& window) {
        QWidget* dialog = window.openAccountDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(test::dialogField(dialog, "apiKey").toStdString(), kOwnApiKey)
            << "the dialog shows the saved account";
        test::clickDialogButton(dialog, "deleteAccount");
        EXPECT_TRUE(QTest::qWaitFor([&] { return test::dialogNotice(dialog) == platform::toQString(kNoticeDeleted); }, 20000))
            << test::dialogNotice(dialog).toStdString();
    });
    keys = run([&](RunningWindow& window) { EXPECT_EQ(window.caption(), connected); });
    ASSERT_EQ(keys.size(), 1U);
    EXPECT_EQ(keys[0], builtIn) << "the built-in keys on the built-in host";
    EXPECT_FALSE(test::anyFileHolds(test::isolatedHome() / ".config/vision-desk", other.host())) << "the host setting is gone";
    const std::string deleted = cliAccount();
    EXPECT_NE(deleted.find("account: environment\n"), std::string::npos) << deleted;
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace vd
