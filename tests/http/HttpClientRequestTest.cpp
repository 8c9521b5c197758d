/*
 * Tests what HttpClient sends and keeps around one request: the exact bytes of each request, how
 * open reads a URL's scheme, host and port, reuse of one connection per host and port, what a
 * failed send or open leaves behind, which calls need a request or a session, the starting state,
 * and what copy carries into a new client. Raw socket servers record each request they get, so
 * whole requests are compared byte for byte.
 */
#include "http/HttpClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/HttpExchangeTexts.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RawSocketServer.h"

namespace vd {
namespace {

using test::LocalHttpServer;
using test::RawSocketServer;

using test::kOk;
// Default lines the client adds to each request: the agent line right after Host, and kBlock,
// whose place relative to Content-Type each case shows.
const std::string kAgent = "User-Agent: Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.2)\r\n";
const std::string kBlock = "Accept:*/*\r\nAccept-Language:zh-cn\r\nCache-Control:no-cache\r\n";

// Replaces every "{port}"; each search starts over from the beginning, which ends because the
// inserted digits never form the mark again.
std::string replacePort(std::string text, int port) {
    const std::string mark = "{port}";
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), std::to_string(port));
    return text;
}

TEST(HttpClientRequestTest, RequestBytesOnTheWire) {
    struct Case {
        const char* name;
        std::optional<Text> method;
        std::string path;
        std::optional<Text> contentType;
        std::string body;
        std::string expected;
    };
    // The port is only known once each case's server is up, so the expected text holds "{port}"
    // until then.
    const std::string host = "Host: 127.0.0.1:{port}\r\n";
    // Expected order: Host, agent, a Content-Type set by hand, kBlock, then for POST the form type
    // when none was set, and Content-Length; both bodies here are 9 bytes, [{"a":1}] and
    // image=abc. A query without a path goes out as "/" alone, and the Chinese path and query
    // value as percent-encoded UTF-8.
    const Case cases[] = {
        {"GET without body", "GET", "/a/b?x=1&y=2", std::nullopt, "", "GET /a/b?x=1&y=2 HTTP/1.1\r\n" + host + kAgent + kBlock + "\r\n"},
        {"POST with application/json", "POST", "/rest/2.0/face/v3/match?access_token=t", "application/json", "[{\"a\":1}]",
         "POST /rest/2.0/face/v3/match?access_token=t HTTP/1.1\r\n" + host + kAgent +
             "Content-Type:application/json\r\n" + kBlock + "Content-Length: 9\r\n\r\n[{\"a\":1}]"},
        {"POST without content type gets the form type", "POST", "/f", std::nullopt, "image=abc",
         "POST /f HTTP/1.1\r\n" + host + kAgent + kBlock +
             "Content-Type:application/x-www-form-urlencoded\r\nContent-Length: 9\r\n\r\nimage=abc"},
        {"POST without body", "POST", "/f", std::nullopt, "",
         "POST /f HTTP/1.1\r\n" + host + kAgent + kBlock +
             "Content-Type:application/x-www-form-urlencoded\r\nContent-Length: 0\r\n\r\n"},
        {"lower-case post is sent upper-cased", "post", "/f", std::nullopt, "",
         "POST /f HTTP/1.1\r\n" + host + kAgent + kBlock +
             "Content-Type:application/x-www-form-urlencoded\r\nContent-Length: 0\r\n\r\n"},
        {"omitted method is GET", std::nullopt, "/g", std::nullopt, "", "GET /g HTTP/1.1\r\n" + host + kAgent + kBlock + "\r\n"},
        {"empty method is GET", "", "/g", std::nullopt, "", "GET /g HTTP/1.1\r\n" + host + kAgent + kBlock + "\r\n"},
        {"no path sends / and drops the query", "GET", "?q=1", std::nullopt, "", "GET / HTTP/1.1\r\n" + host + kAgent + kBlock + "\r\n"},
        {"Chinese path goes out as UTF-8, percent-encoded", "GET", "/图?q=片", std::nullopt, "",
         "GET /%E5%9B%BE?q=%E7%89%87 HTTP/1.1\r\n" + host + kAgent + kBlock + "\r\n"},
    };
    for (const Case& c : cases) {
        // A new server per case, so requests()[0] is that case's only request.
        RawSocketServer server(RawSocketServer::replyToEach(kOk));
        HttpClient client;
        // The method is optional: none or an empty text gives GET, and "post" goes out as POST.
        ASSERT_TRUE(client.open(c.method, server.url(c.path))) << c.name;
        if (c.contentType) {
            ASSERT_TRUE(client.setContentType(*c.contentType)) << c.name;
        }
        ASSERT_TRUE(client.send(c.body)) << c.name;
        EXPECT_EQ(client.responseText(), "ok") << c.name;
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0], replacePort(c.expected, server.port())) << c.name;
    }
}

TEST(HttpClientRequestTest, UrlSchemeRules) {
    LocalHttpServer server;
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
    struct Case {
        const char* name;
        std::string url;
        bool opens;
        std::string currentUrl;
        int scheme;
    };
    const Case cases[] = {
        {"bare host gets http://", hostPort + "/hello", true, "http://" + hostPort + "/hello", 1},
        {"HTTP:// in capitals is kept", "HTTP://" + hostPort + "/hello", true, "HTTP://" + hostPort + "/hello", 1},
        {"HTTPS:// in capitals is kept and secure", "HTTPS://" + hostPort + "/hello", true, "HTTPS://" + hostPort + "/hello", 2},
        {"short text always gets the prefix", "http://", true, "http://http://", 1},
        {"another scheme is taken for a host name", "ftp://" + hostPort + "/x", true, "http://ftp://" + hostPort + "/x", 1},
        {"empty host does not parse", "http://:80/x", false, "http://:80/x", 0},
        {"port out of range does not parse", "http://127.0.0.1:99999/x", false, "http://127.0.0.1:99999/x", 0},
        {"port that is not a number does not parse", "http://127.0.0.1:8a/x", false, "http://127.0.0.1:8a/x", 0},
    };
    for (const Case& c : cases) {
        HttpClient client;
        EXPECT_EQ(client.open("GET", c.url), c.opens) << c.name;
        EXPECT_EQ(client.currentUrl(), c.currentUrl) << c.name;
        EXPECT_EQ(client.currentScheme(), c.scheme) << c.name;
        // Only a successful open leaves a request handle.
        EXPECT_EQ(client.requestHandle() != nullptr, c.opens) << c.name;
    }
    HttpClient client;
    ASSERT_TRUE(client.open("GET", hostPort + "/hello"));
    ASSERT_TRUE(client.send());
    EXPECT_EQ(client.responseText(), "hello");
}

TEST(HttpClientRequestTest, UnparsableUrlLeavesThePreviousResponseReadable) {
    LocalHttpServer server;
    HttpClient client;
    ASSERT_TRUE(client.open("GET", server.url("/hello")));
    ASSERT_TRUE(client.send());
    // A failed open leaves the status, body and headers of the earlier exchange in place.
    EXPECT_FALSE(client.open("GET", "http://:1/"));
    EXPECT_EQ(client.statusCode(), 200);
    EXPECT_EQ(client.responseText(), "hello");
    EXPECT_NE(client.responseHeaders().find("HTTP/1.1 200 OK\r\n"), std::string::npos);
}

TEST(HttpClientRequestTest, ConsecutiveRequestsToOneHostAndPortShareOneTcpConnection) {
    RawSocketServer first(RawSocketServer::replyToEach(kOk));
    RawSocketServer second(RawSocketServer::replyToEach(kOk));
    HttpClient client;
    // Three requests go to first, one to second, then one back to first: first gets all four on a
    // single accepted connection, so using second meanwhile does not close first's connection.
    for (const std::string& url : {first.url("/1"), first.url("/2"), first.url("/3"), second.url("/4"), first.url("/5")}) {
        ASSERT_TRUE(client.open("GET", url)) << url;
        ASSERT_TRUE(client.send()) << url;
        EXPECT_EQ(client.responseText(), "ok") << url;
    }
    EXPECT_EQ(first.requests().size(), 4u);
    EXPECT_EQ(first.acceptedConnections(), 1);
    EXPECT_EQ(second.acceptedConnections(), 1);
}

TEST(HttpClientRequestTest, AnUnreadBodyDoesNotLeakIntoTheNextResponse) {
    LocalHttpServer server;
    HttpClient client;
    // The 300000-byte body is never read by the test and is larger than the 10240-byte buffer the
    // client starts with; the next response must still be exactly "hello".
    ASSERT_TRUE(client.open("GET", server.url("/bytes/300000")));
    ASSERT_TRUE(client.send());
    ASSERT_TRUE(client.open("GET", server.url("/hello")));
    ASSERT_TRUE(client.send());
    EXPECT_EQ(client.responseText(), "hello");
}

TEST(HttpClientRequestTest, FailedSendGivesTheEmptyText) {
    // Leaving the block destroys the server, and the send to its old port is expected to fail.
    int closedPort;
    {
        RawSocketServer gone(RawSocketServer::replyToEach(kOk));
        closedPort = gone.port();
    }
    HttpClient client;
    ASSERT_TRUE(client.open("POST", "http://127.0.0.1:" + std::to_string(closedPort) + "/x"));
    // A failed send leaves length 0, empty text and bytes, status 0 and no status text.
    EXPECT_FALSE(client.send("body"));
    EXPECT_EQ(client.contentLength(), 0);
    EXPECT_EQ(client.responseText(), "");
    EXPECT_TRUE(client.responseBytes().empty());
    EXPECT_EQ(client.statusCode(), 0);
    EXPECT_EQ(client.statusText(), "");

    // A server that closes without replying also fails the send, leaving the text empty.
    RawSocketServer closesAtOnce([](test::RawConnection& c) { c.close(); });
    ASSERT_TRUE(client.open("GET", closesAtOnce.url("/")));
    EXPECT_FALSE(client.send());
    EXPECT_EQ(client.responseText(), "");
}

TEST(HttpClientRequestTest, OperationsThatNeedARequestOrSessionRefuseWithout) {
    LocalHttpServer server;
    HttpClient client;
    // Without an open request, request calls refuse and send fails.
    EXPECT_FALSE(client.setContentType("application/json"));
    EXPECT_FALSE(client.setHeader("X-A", "1"));
    EXPECT_FALSE(client.send());
    EXPECT_FALSE(client.setAccept());
    EXPECT_FALSE(client.setOption(2, 31, 0, 4));
    EXPECT_TRUE(client.responseBytes().empty());
    // After closeSession even open refuses, as do the session settings, and the response buffer is
    // gone; resetSession brings back a working session.
    client.closeSession();
    EXPECT_FALSE(client.open("GET", "http://127.0.0.1:1/"));
    EXPECT_FALSE(client.setTimeouts());
    EXPECT_FALSE(client.setProxy());
    EXPECT_EQ(client.responseBuffer().data(), nullptr);
    client.resetSession();
    ASSERT_TRUE(client.open("GET", server.url("/hello")));
    ASSERT_TRUE(client.send());
    EXPECT_EQ(client.responseText(), "hello");
}

TEST(HttpClientRequestTest, InitialiserAndDefaults) {
    HttpClient client;
    // A new client has a session but no connection or request.
    EXPECT_TRUE(client.sessionHandle() != nullptr);
    EXPECT_FALSE(client.connectionHandle() != nullptr);
    EXPECT_FALSE(client.requestHandle() != nullptr);
    EXPECT_EQ(client.responseBuffer().size(), 10240u);
    EXPECT_TRUE(client.autoDefaultHeaders());
    EXPECT_EQ(client.cookieMode(), 0);
    // The empty cookie jar is "; ", two characters; the copy test shows a cookie kept between such
    // separators, "a=1" becoming "; a=1; ".
    EXPECT_EQ(client.cookieJar(), "; ");
    EXPECT_EQ(client.cookieJarLength(), 2);
    EXPECT_FALSE(client.ignoreCertErrorsPending());
    EXPECT_EQ(client.contentLength(), 0);
    EXPECT_EQ(client.receivedLength(), 0);
}

TEST(HttpClientRequestTest, CopyOpensASessionOfItsOwn) {
    LocalHttpServer server;
    HttpClient original;
    original.setCookieMode(1);
    original.cookieJarText("a=1");
    ASSERT_TRUE(original.open("GET", server.url("/hello")));
    ASSERT_TRUE(original.send());
    // The copy gets its own session and response buffer, no connection or request, and the
    // original's cookie jar, URL, response headers and cookie mode.
    const std::unique_ptr<HttpClient> copy = original.copy();
    EXPECT_TRUE(copy->sessionHandle() != nullptr);
    EXPECT_FALSE(copy->requestHandle() != nullptr);
    EXPECT_FALSE(copy->connectionHandle() != nullptr);
    EXPECT_NE(copy->responseBuffer().data(), original.responseBuffer().data());
    EXPECT_EQ(copy->cookieJar(), "; a=1; ");
    EXPECT_EQ(copy->currentUrl(), original.currentUrl());
    EXPECT_EQ(copy->responseHeaders(), original.responseHeaders());
    EXPECT_EQ(copy->cookieMode(), 1);
    EXPECT_EQ(original.responseText(), "hello");
    ASSERT_TRUE(copy->open("GET", server.url("/hello")));
    ASSERT_TRUE(copy->send());
    EXPECT_EQ(copy->responseText(), "hello");
    // The copy still sends after the original's session is closed.
    original.closeSession();
    ASSERT_TRUE(copy->open("GET", server.url("/hello")));
    ASSERT_TRUE(copy->send());
    EXPECT_EQ(copy->responseText(), "hello");
}

}  // namespace
}  // namespace vd
