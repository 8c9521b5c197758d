/*
 * Runs the same header, upload and raw-header checks as the HttpRequest tests, this time through
 * HttpTransfer::perform. Here a TransferRequest goes in and a TransferResult comes out, carrying
 * the body, raw headers, status and failure. It also covers the body limit, requests that must be
 * rejected before any byte is sent, and the free helpers holdsCertificates,
 * credentialSchemeSupported and wireUrl.
 */
#include "platform/http/HttpTransfer.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/http/HttpConstants.h"
#include "tests/support/HttpExchangeTexts.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RawSocketServer.h"

namespace vd::platform {
namespace {

using test::RawConnection;
using test::RawSocketServer;

using test::kOk;

// Only the verb, the URL and the user agent are set. "agent" makes the Host and User-Agent prefix
// match the one the tests expect.
TransferRequest requestTo(int port, const Text& verb, const Text& path) {
    TransferRequest request;
    request.verb = verb;
    request.url = "http://127.0.0.1:" + std::to_string(port) + path;
    request.userAgent = "agent";
    return request;
}

std::string bodyOf(const TransferResult& result) { return std::string(result.body.begin(), result.body.end()); }

using test::headerLines;

TEST(HttpTransferTest, HeadersGoOutAsGiven) {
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
        RawSocketServer server(RawSocketServer::replyToEach(kOk));
        TransferRequest request = requestTo(server.port(), "GET", "/");
        request.headers = c.headers;
        HttpTransfer transfer;
        const TransferResult result = transfer.perform(request);
        // Unlike HttpRequest::setHeaders, a refused header list fails the whole transfer.
        EXPECT_EQ(result.answered(), c.taken) << c.name;
        if (!c.taken) {
            EXPECT_EQ(result.failure, ExchangeFailure::Other) << c.name;
            // A rejected request must not reach the server at all.
            EXPECT_TRUE(server.requests().empty()) << c.name << ": nothing goes out";
            continue;
        }
        const std::string prefix = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\nUser-Agent: agent\r\n";
        ASSERT_EQ(server.requests().size(), 1u) << c.name;
        EXPECT_EQ(headerLines(server.requests()[0]), prefix + c.expected) << c.name;
    }
}

TEST(HttpTransferTest, LargeBodyGoesOutWholeWithoutHeadersOfTheStacksOwn) {
    std::string received;
    RawSocketServer server([&received](RawConnection& c) {
        std::string request;
        if (c.readRequest(request)) {
            received = request;
            c.write(kOk);
        }
    });
    const std::string body(3 * 1024 * 1024 + 7, 'b');
    TransferRequest request = requestTo(server.port(), "POST", "/upload");
    // The span points into the local string, which lives until perform has returned.
    request.body = std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
    const TransferResult result = HttpTransfer().perform(request);
    EXPECT_EQ(bodyOf(result), "ok");
    const std::string head = received.substr(0, received.find("\r\n\r\n") + 4);
    EXPECT_EQ(head, "POST /upload HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                        "\r\nUser-Agent: agent\r\nContent-Length: 3145735\r\n\r\n")
        << "no Expect, Accept or Content-Type";
    EXPECT_EQ(received.substr(received.find("\r\n\r\n") + 4), body);
}

TEST(HttpTransferTest, RawHeaderBlockOfTheFinalResponse) {
    const std::string reply = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
                              "HTTP/1.1 404 Not Found Here\r\nX-A: 1\nContent-Length: 3\r\n\r\nabc";
    RawSocketServer server(RawSocketServer::replyOnceAndClose(reply));
    const TransferResult result = HttpTransfer().perform(requestTo(server.port(), "GET", "/"));
    // As with HttpRequest, only the final block is kept, and its bare "\n" becomes "\r\n".
    EXPECT_EQ(result.rawHeaders, "HTTP/1.1 404 Not Found Here\r\nX-A: 1\r\nContent-Length: 3\r\n\r\n");
    EXPECT_EQ(result.statusCode, "404");
    EXPECT_EQ(result.statusText, "Not Found Here");
    EXPECT_EQ(bodyOf(result), "abc");
    EXPECT_EQ(result.failure, ExchangeFailure::None);
}

TEST(HttpTransferTest, BodyTakenWholeOrUpToItsLimit) {
    test::LocalHttpServer server;
    HttpTransfer transfer;
    const TransferResult whole = transfer.perform(requestTo(server.port(), "GET", "/chunked/50000"));
    ASSERT_EQ(whole.body.size(), 50000u);
    bool same = true;
    for (std::size_t i = 0; i < whole.body.size(); ++i) same = same && static_cast<char>(whole.body[i]) == test::bytePattern(i);
    EXPECT_TRUE(same);

    TransferRequest limited = requestTo(server.port(), "GET", "/chunked/50000");
    // The limit cuts the 50000-byte body at 1000 bytes. The response still counts as answered, but
    // the failure is reported as Other.
    limited.bodyLimit = 1000;
    const TransferResult cut = transfer.perform(limited);
    EXPECT_TRUE(cut.answered());
    EXPECT_EQ(cut.body.size(), 1000u) << "no byte past the limit is kept";
    EXPECT_EQ(cut.failure, ExchangeFailure::Other);
}

TEST(HttpTransferTest, MalformedRequestsNeverGoOut) {
    RawSocketServer server(RawSocketServer::replyToEach(kOk));
    struct Case {
        const char* name;
        std::function<void(TransferRequest&)> spoil;
    };
    const Case cases[] = {
        {"a verb with a blank", [](TransferRequest& r) { r.verb = "G T"; }},
        {"an empty verb", [](TransferRequest& r) { r.verb = ""; }},
        {"no scheme", [](TransferRequest& r) { r.url = "127.0.0.1/"; }},
        {"another scheme", [](TransferRequest& r) { r.url = "ftp://127.0.0.1/"; }},
        {"an unknown certificate check", [](TransferRequest& r) { r.certificateExemptions = 0x4; }},
        {"an unsupported credential scheme", [](TransferRequest& r) { r.server = TransferCredentials{kAuthSchemePassport, "u", "p"}; }},
    };
    HttpTransfer transfer;
    for (const Case& c : cases) {
        TransferRequest request = requestTo(server.port(), "GET", "/");
        // Each case spoils exactly one field of an otherwise valid request.
        c.spoil(request);
        const TransferResult result = transfer.perform(request);
        EXPECT_FALSE(result.answered()) << c.name;
        EXPECT_EQ(result.failure, ExchangeFailure::Other) << c.name;
    }
    // No case may put a request on the wire.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(holdsCertificates(""));
    EXPECT_FALSE(credentialSchemeSupported(0));
    // A combination of supported schemes is accepted, while 0 (no scheme at all) is refused.
    EXPECT_TRUE(credentialSchemeSupported(kAuthSchemeBasic | kAuthSchemeDigest));
}

TEST(HttpTransferTest, WireUrlEncodesOnlyPastTheHost) {
    // Only the part after the host is escaped: a space becomes %20 and 0x01 becomes %01.
    EXPECT_EQ(wireUrl("http://h:1/a b?q=\x01"), "http://h:1/a%20b?q=%01");
    EXPECT_EQ(wireUrl("http://h:1/\xd6\xd0"), "http://h:1/%E4%B8%AD") << "GBK goes out as UTF-8";
    EXPECT_EQ(wireUrl("http://h:1"), "http://h:1");
    // An existing escape is not escaped again.
    EXPECT_EQ(wireUrl("http://h:1/%41"), "http://h:1/%41") << "escapes kept as given";
}

}  // namespace
}  // namespace vd::platform
