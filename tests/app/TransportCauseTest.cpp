/*
 * Checks that when an exchange with the service gets no reply, the status line names the cause:
 * certificate faults, a refused port, a connect timeout or a dropped reply. Each row either swaps
 * the client factory to point at a failing host or tells the service to drop its replies.
 * expectCauseShown then runs start-up and one face comparison and checks the status line after
 * each, plus the error panel, the caption and the single authorisation message. Another test shows
 * that an answered exchange, even a refusal, clears the cause. A last test drives
 * showTransportCause directly through a table of earlier status texts and causes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/MainWindowLayout.h"
#include "app/TransportCauseNotice.h"
#include "platform/gui/Window.h"
#include "tests/support/RawSocketServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/UnansweredListener.h"
#include "tests/support/gui/ProgramRun.h"
#include "vision/ServiceConfig.h"

namespace vd {
namespace {

using test::RunningWindow;
using test::VisionStandIn;
using Endpoint = VisionStandIn::Endpoint;

// This is the fill value expected on 外形框2 after a failed comparison.
constexpr std::uint32_t kRed = 255;

// "127.0.0.1:PORT" where nothing listens: a server's, after it has stopped.
std::string closedHost() {
    // The server exists only to obtain a free port. Destroying it closes the port, so a later
    // connection there is refused unless another program takes the port in between.
    auto server = std::make_unique<test::RawSocketServer>(test::RawSocketServer::replyToEach(""));
    const std::string host = "127.0.0.1:" + std::to_string(server->port());
    server.reset();
    return host;
}

class TransportCauseTest : public test::ProgramRunTest {
protected:
    // Start-up and one face comparison: the status line states `cause` after each, beside the
    // message box and the error panel that an empty reply shows.
    void expectCauseShown(const Text& cause) {
        // The placeholder stays if the callback never ran, so the check after the run catches
        // that.
        Text afterStartUp = "(not read)";
        runProgramWith([&](RunningWindow& window) {
            afterStartUp = window.statusText();
            pick(window, 0, "打开对比图1", picture);
            pick(window, 0, "打开对比图2", picture);
            window.click(0, "对比人脸");
            EXPECT_EQ(window.statusText(), cause) << "after the comparison";
            EXPECT_TRUE(window.groupBox("错误框2").visible());
            // No reply means there is no error code or text to show, yet the panel still appears
            // with empty boxes.
            EXPECT_EQ(window.editBox("错误代码框2").text(), "");
            EXPECT_EQ(window.editBox("错误描述框2").text(), "");
            EXPECT_EQ(window.editBox("错误信息框2").text(), "");
            EXPECT_EQ(window.shapeBox("外形框2").fillColour(), kRed);
            EXPECT_EQ(window.caption(), "人脸对比-百度API---与百度服务器失去连接");
        });
        EXPECT_EQ(afterStartUp, cause) << "after the token request";
        ASSERT_EQ(messages.size(), 1U);
        EXPECT_EQ(messages[0].caption, "信息：");
        EXPECT_EQ(messages[0].text, "服务器授权失败！请检查API KEY");
    }

    // A 64 by 48 red PNG is used for both pictures; its content is irrelevant because the
    // comparison never gets an answer.
    const ByteArray picture = test::encodeImage(test::solidImage(64, 48, Qt::red), "PNG");
};

TEST_F(TransportCauseTest, TheStatusLineStatesWhyNoReplyCame) {
    struct Case {
        const char* name;
        const char* certificate;  // of a server in place of the stand-in; nullptr: another fault
        std::function<std::string()> host;  // with no certificate: where the client goes, or nothing for the stand-in
        int connectTimeoutMs;
        Text cause;
    };
    test::UnansweredListener unanswered;
    // The timeout row connects to this listener's port, so the listener must be ready first.
    ASSERT_TRUE(unanswered.ready());
    const Case cases[] = {
        {"expired certificate", "expired", nullptr, 60000, "无法连接服务器：证书不受信任（已过期）"},
        {"self-signed certificate", "self-signed", nullptr, 60000, "无法连接服务器：证书不受信任（颁发者未知）"},
        {"certificate of another host", "other-host", nullptr, 60000, "无法连接服务器：证书不受信任（主机名不符）"},
        {"closed port", nullptr, closedHost, 60000, "无法连接服务器：连接被拒绝"},
        {"unanswered connect", nullptr, [&] { return "127.0.0.1:" + std::to_string(unanswered.port()); }, 100,
         "无法连接服务器：连接超时"},
        {"connection dropped in the reply", nullptr, nullptr, 60000, "无法连接服务器：连接中断"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        messages.clear();
        std::unique_ptr<VisionStandIn> other;
        std::string host = service.host();
        // A certificate row runs a second service with that certificate and points the client at
        // it.
        if (row.certificate != nullptr) {
            const std::string name = row.certificate;
            other = std::make_unique<VisionStandIn>(std::string(visionApiKey()), std::string(visionSecretKey()), test::testCertPath((name + ".pem").c_str()),
                                                    test::testCertPath((name + "-key.pem").c_str()), 0);
            host = other->host();
        } else if (row.host) {
            host = row.host();
        } else {
            // With neither a certificate nor a host, the row keeps the service but drops two
            // replies: the next token reply (start-up) and the next face-match reply (the
            // comparison).
            service.dropNextReply(Endpoint::token);
            service.dropNextReply(Endpoint::faceMatch);
        }
        // The factory captures the host and timeout by value because makeClient outlives this loop
        // iteration. The row's connect timeout goes in the second argument of setTimeouts.
        makeClient = [host, timeout = row.connectTimeoutMs] {
            auto client = std::make_unique<VisionApiClient>(host, test::caCertificate());
            client->http.setTimeouts(0, timeout, 30000, 30000);
            return client;
        };
        expectCauseShown(row.cause);
    }
}

TEST_F(TransportCauseTest, AnAnsweredExchangeClearsTheCause) {
    service.dropNextReply(Endpoint::token);
    // The token asked for anew when the comparison is refused is refused too: the refusal stands.
    // (The dropped reply takes the first queued one.)
    for (int i = 0; i < 2; ++i)
        service.queueReply(Endpoint::token, {401, "{\"error_description\":\"unknown client id\",\"error\":\"invalid_client\"}\n"});
    runProgramWith([&](RunningWindow& window) {
        EXPECT_EQ(window.statusText(), "无法连接服务器：连接中断");
        pick(window, 0, "打开对比图1", picture);
        pick(window, 0, "打开对比图2", picture);
        window.click(0, "对比人脸");
        // Any answered exchange clears a transport cause, even one that refuses the request.
        EXPECT_EQ(window.statusText(), "") << "the service answered (refusing the missing token)";
        EXPECT_EQ(window.editBox("错误代码框2").text(), "110");
    });
}

TEST(TransportCauseNotice, ACauseReplacesAnyNoticeAndAnAnswerClearsOnlyACause) {
    test::ensureGui();
    const Text timedOut = "无法连接服务器：连接超时";
    const Text otherNotice = "图片已保存";
    struct Case {
        const char* name;
        Text before;
        TransferCause cause;
        Text after;
    } cases[] = {
        {"a failure states its cause", "", TransferCause::Timeout, timedOut},
        {"a failure replaces another notice", otherNotice, TransferCause::Dropped, "无法连接服务器：连接中断"},
        {"a TLS failure that is not the certificate's", "", TransferCause::Tls, "无法连接服务器：安全连接失败"},
        {"an answer clears a cause", timedOut, TransferCause::None, ""},
        {"an answer leaves another notice", otherNotice, TransferCause::None, otherNotice},
        {"an abandoned exchange says nothing", timedOut, TransferCause::Aborted, timedOut},
        {"nor over nothing", "", TransferCause::Aborted, ""},
    };
    platform::Window window(mainWindowLayout());
    // One window is reused; each row sets its own starting status so the rows stay independent of
    // one another.
    for (const Case& row : cases) {
        window.setStatusText(row.before);
        showTransportCause(window, row.cause);
        EXPECT_EQ(window.statusText(), row.after) << row.name;
    }
    // None and Aborted both map to empty text, so showTransportCause needs separate rules for
    // them. None clears only a cause text and leaves other notices, while Aborted changes nothing.
    EXPECT_EQ(transportCauseText(TransferCause::None), "");
    EXPECT_EQ(transportCauseText(TransferCause::Aborted), "");
}

}  // namespace
}  // namespace vd
