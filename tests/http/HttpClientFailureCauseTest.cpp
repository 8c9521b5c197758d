/*
 * Checks failureCause, the reason the last exchange failed. The rows cover an answered request,
 * certificate faults, a closed port, an unanswered connect, a connection dropped in the body and a
 * transfer abandoned before send. Each row picks an HTTPS server with a named certificate, an
 * UnansweredListener, or a RawSocketServer with a handler. The client trusts the test CA, sends
 * and reads responseText before the cause is checked. A POST exchange that follows on the same
 * client and URL must report the same cause.
 */
#include "http/HttpClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/support/HttpExchangeTexts.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RawSocketServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/UnansweredListener.h"

// Why an exchange failed, as the caller reads it after the response operations.
namespace vd {
namespace {

using test::LocalHttpServer;
using test::RawConnection;
using test::RawSocketServer;

// Promises 100 bytes, writes 9 and closes. The client keeps "only part" as the text and reports
// Dropped.
void closeMidBody(RawConnection& c) {
    std::string request;
    if (c.readRequest(request)) {
        c.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part");
        c.close();
    }
}

TEST(HttpClientFailureCauseTest, EachFailureHasItsCause) {
    struct Case {
        const char* name;
        const char* certificate;  // of an HTTPS server, or nullptr
        RawSocketServer::Handler handler;  // of a plain server, when there is no certificate
        bool closedPort;
        bool unanswered;
        bool abandon;
        Text text;  // what responseText gives
        TransferCause cause;
    };
    const Case cases[] = {
        {"an answered request", "server", nullptr, false, false, false, "hello", TransferCause::None},
        {"an expired certificate", "expired", nullptr, false, false, false, "", TransferCause::CertificateExpired},
        {"a self-signed certificate", "self-signed", nullptr, false, false, false, "", TransferCause::CertificateUnknownIssuer},
        {"a certificate of another host", "other-host", nullptr, false, false, false, "", TransferCause::CertificateWrongHost},
        {"a closed port", nullptr, nullptr, true, false, false, "", TransferCause::Connect},
        {"an unanswered connect", nullptr, nullptr, false, true, false, "", TransferCause::Timeout},
        {"a connection closed in the body", nullptr, closeMidBody, false, false, false, "only part", TransferCause::Dropped},
        {"an answered plain request", nullptr, RawSocketServer::replyToEach(test::kOk), false, false, false, "ok",
         TransferCause::None},
        {"abandoned transfers", "server", nullptr, false, false, true, "", TransferCause::Aborted},
    };
    const test::UnansweredListener unanswered;
    ASSERT_TRUE(unanswered.ready());
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<LocalHttpServer> https;
        std::unique_ptr<RawSocketServer> plain;
        std::string url;
        if (row.certificate != nullptr) {
            const std::string name = row.certificate;
            https = std::make_unique<LocalHttpServer>(LocalHttpServer::Scheme::Https, LocalHttpServer::Routes{},
                                                      test::testCertPath((name + ".pem").c_str()),
                                                      test::testCertPath((name + "-key.pem").c_str()));
            url = https->url("/hello");
        } else if (row.unanswered) {
            url = unanswered.url("/");
        } else {
            // A row without its own handler gets a server that answers each request with kOk.
            plain = std::make_unique<RawSocketServer>(row.handler ? row.handler : RawSocketServer::replyToEach(test::kOk));
            url = plain->url("/hello");
            // The server exists only to yield a URL with a real port. Destroying it leaves nothing
            // listening there, which gives the Connect cause.
            if (row.closedPort) plain.reset();
        }
        HttpClient client;
        ASSERT_TRUE(client.setTrustedCaFile(test::caCertificate()));
        // A short connect time only where the connection is never answered, lest a slow handshake time out.
        ASSERT_TRUE(client.setTimeouts(std::nullopt, row.unanswered ? 100 : 30000));
        EXPECT_EQ(client.failureCause(), TransferCause::None) << "nothing sent yet";
        ASSERT_TRUE(client.open("GET", url));
        // The transfer is aborted after open and before send. The second check shows the Aborted
        // cause also covers the next open and send.
        if (row.abandon) client.abortTransfer();
        // The result of send is ignored, because the text and cause carry each row's expectation.
        client.send();
        EXPECT_EQ(client.responseText(), row.text);
        EXPECT_EQ(client.failureCause(), row.cause);
        // The next exchange of the same object, as a caller that goes on after a failure makes it.
        ASSERT_TRUE(client.open("POST", url));
        ASSERT_TRUE(client.setContentType("application/json"));
        client.send("{}");
        client.responseText();
        EXPECT_EQ(client.failureCause(), row.cause) << "the second exchange";
    }
}

}  // namespace
}  // namespace vd
