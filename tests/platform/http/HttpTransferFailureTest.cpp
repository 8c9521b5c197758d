/*
 * Checks that HttpTransfer::perform reports the right ExchangeFailure, and whether response
 * headers arrived, for each way an exchange can end. Each case pairs one raw-socket handler, or a
 * port where nothing listens, with a TransferRequest to it. A fresh server and a fresh
 * HttpTransfer are used for every case.
 */
#include "platform/http/HttpTransfer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/support/RawSocketServer.h"

namespace vd::platform {
namespace {

using test::RawConnection;
using test::RawSocketServer;

const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// A port on 127.0.0.1 where nothing listens: a server's, after it has stopped.
int closedPort() {
    // The server is created only to obtain a port and is destroyed at once, so nothing listens
    // there afterwards.
    auto server = std::make_unique<RawSocketServer>(RawSocketServer::replyToEach(kOk));
    const int port = server->port();
    server.reset();
    return port;
}

void stallAfterRequest(RawConnection& c) {
    std::string request;
    // The 60 s stall outlasts every timeout used here.
    if (c.readRequest(request)) c.stall(60000);
}

void closeAfterRequest(RawConnection& c) {
    std::string request;
    if (c.readRequest(request)) c.close();
}

// Plain HTTP bytes as soon as the connection is made, whatever the peer sends.
void answerAtOnce(RawConnection& c) {
    // For the TLS case, the client's handshake gets plain HTTP bytes back.
    c.write(kOk);
    c.stall(60000);
}

void closeMidBody(RawConnection& c) {
    std::string request;
    if (c.readRequest(request)) {
        // The response promises 100 body bytes but sends 9 before closing. Its headers arrived, so
        // answered() is expected to be true alongside Dropped.
        c.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part");
        c.close();
    }
}

TEST(HttpTransferFailureTest, CauseOfEachFailure) {
    struct Case {
        const char* name;
        RawSocketServer::Handler handler;  // none: a closed port
        bool secure;
        int receiveTimeoutMs;
        bool abandon;
        bool answered;  // the response's headers arrived
        ExchangeFailure expected;
    };
    const Case cases[] = {
        {"an answered request", RawSocketServer::replyToEach(kOk), false, 5000, false, true, ExchangeFailure::None},
        {"a closed port", nullptr, false, 5000, false, false, ExchangeFailure::Connect},
        {"TLS to a plain server", answerAtOnce, true, 5000, false, false, ExchangeFailure::Tls},
        {"no answer within the timeout", stallAfterRequest, false, 50, false, false, ExchangeFailure::Timeout},
        {"the connection closed without an answer", closeAfterRequest, false, 5000, false, false,
         ExchangeFailure::Dropped},
        {"the connection closed in the body", closeMidBody, false, 5000, false, true, ExchangeFailure::Dropped},
        {"transfers abandoned", stallAfterRequest, false, 5000, true, false, ExchangeFailure::Aborted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RawSocketServer> server;
        int port = 0;
        if (c.handler) {
            server = std::make_unique<RawSocketServer>(c.handler);
            port = server->port();
        } else {
            port = closedPort();
        }
        TransferRequest request;
        request.url = (c.secure ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port) + "/";
        // The last value is the receive timeout. The 50 ms case expires against the stalling
        // handler.
        request.timeouts = {0, 5000, 5000, c.receiveTimeoutMs};
        HttpTransfer transfer;
        // Abandoning before perform makes the exchange end as Aborted, without headers.
        if (c.abandon) transfer.abandon();
        const TransferResult result = transfer.perform(request);
        EXPECT_EQ(result.answered(), c.answered);
        EXPECT_EQ(result.failure, c.expected);
    }
}

}  // namespace
}  // namespace vd::platform
