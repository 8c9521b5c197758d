/*
 * Tests HttpRequest against a raw socket server that records each request's bytes and replies with
 * canned text. The tests cover header lines in the order given, a large upload without headers
 * added by the stack, the raw header block of the final response after interim 1xx replies,
 * stopping a body read from the reader's callback, and refusal of malformed inputs. Exchange
 * builds the session, connection and request in that order. Each test calls run before reading the
 * response or the body.
 */
#include "platform/http/HttpRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/http/HttpConnection.h"
#include "platform/http/HttpConstants.h"
#include "platform/http/HttpSession.h"
#include "tests/support/HttpExchangeTexts.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RawSocketServer.h"

namespace vd::platform {
namespace {

using test::RawConnection;
using test::RawSocketServer;

using test::kOk;

// The rest of the request's body; "failed" when it could not be read whole.
std::string bodyOf(HttpRequest& request) {
    std::string out;
    // readBody hands the body over piece by piece. The callback returns true to ask for the next
    // piece.
    const bool whole = request.readBody([&out](const std::uint8_t* data, std::size_t length) {
        out.append(reinterpret_cast<const char*>(data), length);
        return true;
    });
    return whole ? out : "failed";
}

// Members are initialised in declaration order, so the session exists before the constructor body
// connects through it. The connection and request start empty and are assigned there.
struct Exchange {
    HttpSession session = HttpSession::open("agent");
    HttpConnection connection;
    HttpRequest request;

    Exchange(int port, const Text& verb, const Text& path) {
        connection = HttpConnection::connect(session, "127.0.0.1", port);
        request = HttpRequest::open(connection, verb, path, false);
    }
    // An empty body is sent as a pointer with length zero. The result is false if either sending
    // or receiving fails.
    bool run(const std::string& body = {}) {
        return request.send(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()) && request.receiveResponse();
    }
    std::string readAll() { return bodyOf(request); }
};

using test::headerLines;

TEST(HttpRequestTest, HeadersGoOutAsGiven) {
    struct Case {
        const char* name;
        std::vector<RequestHeader> headers;
        bool taken;
        std::string expected;  // header lines after Host and User-Agent
    };
    const Case cases[] = {
        {"in order, duplicates kept", {{"A", "1"}, {"B", "2"}, {"A", "3"}}, true, "A:1\r\nB:2\r\nA:3\r\n"},
        {"value kept exactly as given", {{"A", "  spaced "}}, true, "A:  spaced \r\n"},
        {"an empty value sends the name alone", {{"A", ""}}, true, "A:\r\n"},
        {"a name that is no token is refused", {{"A B", "1"}}, false, ""},
        {"own Accept, Content-Type and Expect replace the stack's", {{"Accept", "x/y"}, {"Content-Type", "a/b"}, {"Expect", "nothing"}},
         true, "Accept:x/y\r\nContent-Type:a/b\r\nExpect:nothing\r\n"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh server, so requests() holds only that case's single request.
        RawSocketServer server(RawSocketServer::replyToEach(kOk));
        Exchange e(server.port(), "GET", "/");
        // The request is run even when setHeaders refuses. The expected lines are then empty, so a
        // refused list must leave none of its headers on the request.
        EXPECT_EQ(e.request.setHeaders(c.headers), c.taken) << c.name;
        ASSERT_TRUE(e.run()) << c.name;
        // Host with the port and the session's user agent always come first, ahead of the caller's
        // lines.
        const std::string prefix = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\nUser-Agent: agent\r\n";
        ASSERT_EQ(server.requests().size(), 1u) << c.name;
        EXPECT_EQ(headerLines(server.requests()[0]), prefix + c.expected) << c.name;
    }
}

TEST(HttpRequestTest, LargeBodyGoesOutWholeWithoutHeadersOfTheStacksOwn) {
    std::string received;
    RawSocketServer server([&received](RawConnection& c) {
        std::string request;
        if (c.readRequest(request)) {
            received = request;
            c.write(kOk);
        }
    });
    // The body is 3 × 1024 × 1024 + 7 = 3145735 bytes, which is the Content-Length expected in the
    // head.
    const std::string body(3 * 1024 * 1024 + 7, 'b');
    Exchange e(server.port(), "POST", "/upload");
    ASSERT_TRUE(e.run(body));
    EXPECT_EQ(e.readAll(), "ok");
    // The head runs through the first blank line, and everything after it must equal the body byte
    // for byte.
    const std::string head = received.substr(0, received.find("\r\n\r\n") + 4);
    EXPECT_EQ(head, "POST /upload HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                        "\r\nUser-Agent: agent\r\nContent-Length: 3145735\r\n\r\n")
        << "no Expect, Accept or Content-Type";
    EXPECT_EQ(received.substr(received.find("\r\n\r\n") + 4), body);
}

TEST(HttpRequestTest, RawHeaderBlockOfTheFinalResponse) {
    // Two interim replies come before the final one, and one of its lines ends with a bare "\n".
    const std::string reply = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
                              "HTTP/1.1 404 Not Found Here\r\nX-A: 1\nContent-Length: 3\r\n\r\nabc";
    RawSocketServer server(RawSocketServer::replyOnceAndClose(reply));
    Exchange e(server.port(), "GET", "/");
    EXPECT_FALSE(e.request.rawHeaders().has_value()) << "before the exchange";
    ASSERT_TRUE(e.run());
    // Only the final 404 block is kept, with the bare "\n" rewritten as "\r\n". The status text
    // keeps every word after the code.
    EXPECT_EQ(e.request.rawHeaders().value_or("none"), "HTTP/1.1 404 Not Found Here\r\nX-A: 1\r\nContent-Length: 3\r\n\r\n");
    EXPECT_EQ(e.request.statusCode().value_or("none"), "404");
    EXPECT_EQ(e.request.statusText().value_or("none"), "Not Found Here");
    EXPECT_EQ(e.readAll(), "abc");
}

TEST(HttpRequestTest, BodyTakenWholeOrUntilTheReaderRefuses) {
    test::LocalHttpServer server;
    Exchange e(server.port(), "GET", "/chunked/50000");
    ASSERT_TRUE(e.run());
    const std::string body = e.readAll();
    ASSERT_EQ(body.size(), 50000u);
    bool same = true;
    // The server's chunked body is expected to follow test::bytePattern at every position.
    for (std::size_t i = 0; i < body.size(); ++i) same = same && body[i] == test::bytePattern(i);
    EXPECT_TRUE(same);

    Exchange refused(server.port(), "GET", "/chunked/50000");
    ASSERT_TRUE(refused.run());
    int pieces = 0;
    // The first call makes pieces 1 and returns true. The second makes it 2 and returns false,
    // which ends the read with false.
    EXPECT_FALSE(refused.request.readBody([&pieces](const std::uint8_t*, std::size_t) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2) << "no piece after the refused one";
    // A refusal by the reader does not count as an exchange failure.
    EXPECT_EQ(refused.request.failure(), ExchangeFailure::None);
}

TEST(HttpRequestTest, RefusedInputs) {
    HttpSession session = HttpSession::open("agent");
    EXPECT_FALSE(HttpConnection::connect(HttpSession(), "h", 80));
    EXPECT_FALSE(HttpConnection::connect(session, "", 80));
    EXPECT_FALSE(HttpConnection::connect(session, "h", 0));
    // Connecting to port 9 still yields a valid object, so connect does not need a listener. The
    // following checks test only the validation done by open and the setters.
    HttpConnection connection = HttpConnection::connect(session, "127.0.0.1", 9);
    ASSERT_TRUE(connection);
    EXPECT_FALSE(HttpRequest::open(connection, "G T", "/", false)) << "verb with a blank";
    EXPECT_FALSE(HttpRequest::open(connection, "", "/", false));
    // A path must start with "/".
    EXPECT_FALSE(HttpRequest::open(connection, "GET", "no-slash", false));
    EXPECT_FALSE(HttpRequest::open(HttpConnection(), "GET", "/", false));
    HttpRequest request = HttpRequest::open(connection, "GET", "/", false);
    ASSERT_TRUE(request);
    EXPECT_FALSE(request.setCertificateExemptions(0x4)) << "an unknown check";
    // Passport is a refused scheme, and 7 is not an accepted target.
    EXPECT_FALSE(request.setCredentials(kAuthTargetServer, kAuthSchemePassport, "u", "p"));
    EXPECT_FALSE(request.setCredentials(7, kAuthSchemeBasic, "u", "p"));
    // Reading a body from a request that was never sent fails.
    EXPECT_EQ(bodyOf(request), "failed") << "nothing sent";
    EXPECT_FALSE(session.setTimeouts(-2, 0, 0, 0));
    EXPECT_FALSE(session.setTrustedCaFile(""));
}

}  // namespace
}  // namespace vd::platform
