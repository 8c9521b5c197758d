/*
 * Tests how HttpClient follows redirects in its cookie modes: the hop limit and what each mode
 * leaves when it is reached, which status codes turn POST into GET, the refusal to go from HTTPS
 * to HTTP, turning following off, and how redirectLocation reads and resolves a Location header.
 * The receive helper gives a client one fixed reply from a raw server, so later lookups see
 * exactly those header lines.
 */
#include "http/HttpClient.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/LocalHttpServer.h"
#include "tests/support/RawSocketServer.h"
#include "tests/support/TestCertificates.h"

namespace vd {
namespace {

using test::LocalHttpServer;
using test::RawSocketServer;

// The client's last response is `reply` (status line and header lines), from a local server.
void receive(HttpClient& client, const std::string& reply) {
    // The server lives only for this call, so callers read only what the client stored from its
    // one reply.
    const RawSocketServer server(RawSocketServer::replyOnceAndClose(reply));
    ASSERT_TRUE(client.open("GET", server.url("/")));
    ASSERT_TRUE(client.send());
}

TEST(HttpClientRedirectTest, ChainsAndTheirLimit) {
    struct Case {
        const char* name;
        int cookieMode;
        int hops;
        bool sendSucceeds;
        int status;
        std::string location;  // of the response left as the result
    };
    // /redirect/N answers with Location /redirect/N-1, so 10 takes ten hops to a 200. At 11, mode
    // 0 fails the send and leaves status 0, while modes 1 and 2 stop after the tenth hop, at
    // /redirect/1, and keep its 302 whose Location is /redirect/0.
    const Case cases[] = {
        {"stack follows 10", 0, 10, true, 200, ""},
        {"stack fails on the 11th", 0, 11, false, 0, ""},
        {"object follows 10", 1, 10, true, 200, ""},
        {"object stops after the 10th hop", 1, 11, true, 302, "/redirect/0"},
        {"object in store mode stops likewise", 2, 11, true, 302, "/redirect/0"},
    };
    LocalHttpServer server;
    for (const Case& c : cases) {
        HttpClient client;
        client.setCookieMode(c.cookieMode);
        ASSERT_TRUE(client.open("GET", server.url("/redirect/" + std::to_string(c.hops)))) << c.name;
        EXPECT_EQ(client.send(), c.sendSucceeds) << c.name;
        EXPECT_EQ(client.statusCode(), c.status) << c.name;
        EXPECT_EQ(client.redirectLocation(), c.location) << c.name;
        EXPECT_EQ(client.redirectCount(), 0) << c.name;
    }
}

TEST(HttpClientRedirectTest, StackTurnsPostIntoGetFor301To303Only) {
    struct Case {
        int code;
        std::string expectedPrefix;
    };
    // The reply starts with the method the server got, then the content type and the body, joined
    // by '|': 301 to 303 arrive as "GET|" with the body gone, so the reply ends in '|', while 307
    // and 308 repeat "POST|application/json|{}".
    const Case cases[] = {
        {301, "GET|"}, {302, "GET|"}, {303, "GET|"}, {307, "POST|application/json|{}"}, {308, "POST|application/json|{}"},
    };
    LocalHttpServer server;
    HttpClient client;
    for (const Case& c : cases) {
        ASSERT_TRUE(client.open("POST", server.url("/redirect-post/" + std::to_string(c.code)))) << c.code;
        ASSERT_TRUE(client.setContentType("application/json"));
        ASSERT_TRUE(client.send("{}")) << c.code;
        const Text text = client.responseText();
        EXPECT_EQ(text.substr(0, c.expectedPrefix.size()), c.expectedPrefix) << c.code << ": " << text;
        if (c.code < 307) {
            EXPECT_EQ(text.back(), '|') << c.code << ": the body is dropped";
        }
    }
}

TEST(HttpClientRedirectTest, StackNeverGoesFromHttpsToHttp) {
    RawSocketServer plain(RawSocketServer::replyToEach("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    LocalHttpServer secure(LocalHttpServer::Scheme::Https, [&plain](httplib::Server& s) {
        s.Get("/downgrade", [&plain](const httplib::Request&, httplib::Response& res) {
            res.status = 301;
            res.set_header("Location", plain.url("/hello"));
            res.set_content("moved to plain http", "text/plain");
        });
    });
    HttpClient client;
    ASSERT_TRUE(client.setTrustedCaFile(test::caCertificate()));
    ASSERT_TRUE(client.open("GET", secure.url("/downgrade")));
    ASSERT_TRUE(client.send()) << "the refused redirect is the response";
    // Zero accepted connections shows the plain server was never even tried, not just that the hop
    // failed.
    EXPECT_EQ(plain.acceptedConnections(), 0);
    EXPECT_EQ(client.statusCode(), 301);
    EXPECT_EQ(client.statusText(), "Moved Permanently");
    EXPECT_EQ(client.redirectLocation(), plain.url("/hello"));
    EXPECT_EQ(client.responseHeader("Content-Type"), "text/plain");
    // "moved to plain http" is 19 bytes, the whole body of the refused 301.
    EXPECT_EQ(client.contentLength(), 19);
    EXPECT_EQ(client.responseText(), "moved to plain http");
    ASSERT_TRUE(client.open("GET", secure.url("/location?to=" + secure.url("/hello"))));
    ASSERT_TRUE(client.send()) << "HTTPS to HTTPS is followed";
    EXPECT_EQ(client.statusCode(), 200);
    EXPECT_EQ(client.responseText(), "hello");
}

TEST(HttpClientRedirectTest, NoFollowingWhenRedirectsAreOff) {
    LocalHttpServer server;
    for (int mode : {0, 1, 2}) {
        HttpClient client;
        client.setCookieMode(mode);
        // Passing 2 turns following off in every mode, and the call with no argument turns it back
        // on.
        client.setFollowRedirects(2);
        EXPECT_TRUE(client.redirectsDisabled());
        ASSERT_TRUE(client.open("GET", server.url("/redirect/2")));
        ASSERT_TRUE(client.send()) << "mode " << mode;
        EXPECT_EQ(client.statusCode(), 302) << "mode " << mode;
        EXPECT_EQ(client.statusText(), "Found") << "mode " << mode;
        EXPECT_EQ(client.redirectLocation(), "/redirect/1") << "mode " << mode;
        client.setFollowRedirects();
        EXPECT_FALSE(client.redirectsDisabled());
    }
}

TEST(HttpClientRedirectTest, ObjectFollowsAnyResponseWithALocation) {
    LocalHttpServer server;
    HttpClient client;
    client.setCookieMode(1);
    // In mode 1 a 201 with a Location is followed like a redirect, and currentUrl moves to the
    // last hop's URL.
    ASSERT_TRUE(client.open("GET", server.url("/location?code=201&to=/hello")));
    ASSERT_TRUE(client.send());
    EXPECT_EQ(client.statusCode(), 200);
    EXPECT_EQ(client.responseText(), "hello");
    EXPECT_EQ(client.currentUrl(), server.url("/hello"));
}

TEST(HttpClientRedirectTest, LocationResolution) {
    struct Case {
        const char* name;
        std::string path;  // of the URL that gave the redirect
        std::string location;
        std::string resolved;  // a path on the same server, or (onServer false) the whole URL
        bool onServer;
    };
    // With redirectLocation(true), "/x?y" from "/a/b.html" takes the server's scheme, host and
    // port; "next.html" replaces what follows the last slash, giving /a/next.html; an absolute URL
    // comes back as written, capitals kept; blanks around the value are trimmed.
    const Case cases[] = {
        {"path from the root gets scheme, host and port", "/a/b.html", "/x?y", "/x?y", true},
        {"relative goes after the last slash", "/a/b.html", "next.html", "/a/next.html", true},
        {"absolute is unchanged", "/a", "HTTPS://other/z", "HTTPS://other/z", false},
        {"blanks around are removed", "/a", "  /x  ", "/x", true},
    };
    for (const Case& c : cases) {
        // No space follows "Location:", so each case's value reaches the client exactly as listed,
        // blanks included.
        const RawSocketServer server(RawSocketServer::replyOnceAndClose("HTTP/1.1 302 Found\r\nLocation:" + c.location + "\r\n\r\n"));
        HttpClient client;
        client.setFollowRedirects(0);
        ASSERT_TRUE(client.open("GET", server.url(c.path))) << c.name;
        ASSERT_TRUE(client.send()) << c.name;
        EXPECT_EQ(client.redirectLocation(true), c.onServer ? server.url(c.resolved) : c.resolved) << c.name;
    }
    LocalHttpServer secure(LocalHttpServer::Scheme::Https);
    HttpClient client;
    // Before any response the resolved location is the empty text.
    EXPECT_EQ(client.redirectLocation(true), "");
    ASSERT_TRUE(client.setTrustedCaFile(test::caCertificate()));
    client.setFollowRedirects(0);
    ASSERT_TRUE(client.open("GET", secure.url("/location?to=/x")));
    ASSERT_TRUE(client.send());
    EXPECT_EQ(client.redirectLocation(true), secure.url("/x")) << "https keeps its scheme";
    // Content-Location comes first and also ends in "Location"; getting /second shows the header
    // is matched on its whole name.
    receive(client, "HTTP/1.1 302 Found\r\nContent-Location: /first\r\nLocation: /second\r\n\r\n");
    EXPECT_EQ(client.redirectLocation(), "/second") << "the Location header by its name";
}

TEST(HttpClientRedirectTest, ResponseHeaderLookup) {
    HttpClient client;
    EXPECT_EQ(client.responseHeader("Server"), "");
    // The reply is built to catch a loose lookup: "Server: fake" sits inside another header's
    // value, the first real match is in lower case with two blanks, and a second Server line
    // follows.
    receive(client, "HTTP/1.1 200 OK\r\nX-Note: Server: fake\r\nserver:  real one\r\nServer: second\r\n"
                    "Content-Type: text/plain\r\n\r\n");
    struct Case {
        const char* name;
        std::string expected;
    };
    // Names match without regard to case, the first matching line wins with its leading blanks
    // dropped, the status line is no header, and an unknown name gives the empty text.
    const Case cases[] = {{"SERVER", "real one"}, {"Content-Type", "text/plain"}, {"HTTP/1.1 200 OK", ""}, {"Missing", ""}};
    for (const Case& c : cases) EXPECT_EQ(client.responseHeader(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace vd
