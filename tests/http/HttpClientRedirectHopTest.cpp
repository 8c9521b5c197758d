/*
 * Checks, in cookie mode 0, what a request carries on each redirect hop and where each hop lands.
 * Hand-set Authorization and Cookie headers, and credentials from setCredentials, are expected
 * only on hops to the request's own origin, while other headers go everywhere. Locations resolve
 * against the hop that gave them, and a redirect whose body never ends must not hold up the
 * exchange. The followed helper runs one whole GET and returns the last body, or a short text
 * naming the step that refused.
 */
#include "http/HttpClient.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/http/HttpConstants.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RawSocketServer.h"

// Redirects in cookie mode 0, hop by hop: what each hop carries and where it goes.
namespace vd {
namespace {

using test::LocalHttpServer;

// One GET through the redirects of cookie mode 0; the body of the last response.
std::string followed(int port, const Text& path, const std::vector<std::pair<Text, Text>>& headers,
                     int serverAuthScheme = 0) {
    // Each call builds its own client, so no case sees another case's connection, headers or
    // credentials.
    HttpClient client;
    if (!client.open("GET", "http://127.0.0.1:" + std::to_string(port) + path)) return "open failed";
    for (const auto& [name, value] : headers) {
        if (!client.setHeader(name, value)) return "header refused";
    }
    // A scheme of 0 skips setCredentials; any other value is passed as the server authentication
    // scheme.
    if (serverAuthScheme != 0 &&
        !client.setCredentials("user", "pass", platform::kAuthTargetServer, serverAuthScheme)) {
        return "credentials refused";
    }
    if (!client.send()) return "failed";
    return client.responseRawText();
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(HttpClientRedirectHopTest, CredentialsAndTheirHeadersStayWithTheRequestsOrigin) {
    LocalHttpServer first;
    LocalHttpServer second;
    // Each value starts with a space because the client writes a header as "Name:value", as the
    // request-bytes test shows, and these checks look for "Name: value".
    const std::vector<std::pair<Text, Text>> headers = {
        {"Authorization", " Bearer secret"}, {"Cookie", " sid=1"}, {"X-Kept", " yes"}};

    const std::string same = followed(first.port(), "/location?to=/headers", headers);
    EXPECT_TRUE(has(same, "Authorization: Bearer secret")) << same;
    EXPECT_TRUE(has(same, "Cookie: sid=1")) << same;
    EXPECT_TRUE(has(same, "X-Kept: yes")) << same;

    const std::string other = followed(first.port(), "/location?to=" + second.url("/headers"), headers);
    EXPECT_FALSE(has(other, "Authorization")) << other;
    EXPECT_FALSE(has(other, "Cookie")) << other;
    EXPECT_TRUE(has(other, "X-Kept: yes")) << other;

    // The inner query's "?" and "=" escaped, so that it stays one value of the outer one.
    const std::string back = followed(
        first.port(), "/location?to=" + second.url("/location%3Fto%3D" + first.url("/headers")), headers);
    // Here a second hop through second leads back to first, and Authorization is expected again,
    // so the origin check is made on every hop rather than lost for good after one crossing.
    EXPECT_TRUE(has(back, "Authorization: Bearer secret")) << "back at the origin: " << back;

    // Basic credentials set with setCredentials follow the same rule as the hand-set header.
    const std::string basic =
        followed(first.port(), "/location?to=" + second.url("/headers"), {}, platform::kAuthSchemeBasic);
    EXPECT_FALSE(has(basic, "Authorization")) << basic;
    const std::string basicSame = followed(first.port(), "/location?to=/headers", {}, platform::kAuthSchemeBasic);
    EXPECT_TRUE(has(basicSame, "Authorization: Basic")) << basicSame;
}

TEST(HttpClientRedirectHopTest, ASecondSendAfterARedirectToAnotherOriginCarriesNoCredentials) {
    LocalHttpServer first;
    LocalHttpServer second;
    HttpClient client;
    ASSERT_TRUE(client.open("GET", first.url("/location?to=" + second.url("/headers"))));
    ASSERT_TRUE(client.setCredentials("user", "pass", platform::kAuthTargetServer, platform::kAuthSchemeBasic));
    ASSERT_TRUE(client.send());
    // The repeated send is aimed at second's origin, where the last hop went, so its Host names
    // second's port and the credentials given for first stay off.
    ASSERT_TRUE(client.send()) << "the same request again, aimed where its last hop went";
    const std::string again = client.responseRawText();
    EXPECT_TRUE(has(again, "Host: 127.0.0.1:" + std::to_string(second.port()))) << again;
    EXPECT_FALSE(has(again, "Authorization")) << again;
}

TEST(HttpClientRedirectHopTest, LocationsAreReadAgainstTheHopThatGaveThem) {
    LocalHttpServer server;
    struct Case {
        const char* name;
        std::string path;
        std::string body;
    };
    const Case cases[] = {
        {"relative to the path", "/location?to=hello", "hello"},
        {"absolute path", "/location?to=/hello", "hello"},
        {"absolute URL", "/location?to=" + server.url("/hello"), "hello"},
        {"another scheme is the final response", "/location?to=ftp://127.0.0.1/x", ""},
    };
    // An ftp Location is not followed: the redirect itself is the final response, and its text is
    // expected empty.
    for (const Case& c : cases) EXPECT_EQ(followed(server.port(), c.path, {}), c.body) << c.name;
    // /redirect/3 makes three hops, and the final body must name a cookie from each, hop1 to hop3.
    const std::string chain = followed(server.port(), "/redirect/3", {});
    for (const char* cookie : {"hop1=1", "hop2=1", "hop3=1"}) EXPECT_TRUE(has(chain, cookie)) << chain;
}

TEST(HttpClientRedirectHopTest, AnEndlessRedirectBodyDoesNotHoldTheExchange) {
    test::RawSocketServer server([](test::RawConnection& conn) {
        std::string request;
        while (conn.readRequest(request)) {
            // rfind from position 0 is a prefix test: only a request line that starts "GET /next "
            // gets the short 200.
            if (request.rfind("GET /next ", 0) == 0) {
                conn.write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
                continue;
            }
            // The 64 pieces of 65536 bytes make 4194304 bytes, far below the 1000000000 announced,
            // and then the stall sends nothing more; the exchange can only end with "ok" if the
            // client leaves this body and goes on to /next.
            conn.write("HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 1000000000\r\n\r\n");
            const std::string piece(65536, 'x');
            for (int i = 0; i < 64; ++i) {
                if (!conn.write(piece)) return;
            }
            conn.stall(60000);
            return;
        }
    });
    HttpClient client;
    ASSERT_TRUE(client.setTimeouts(0, 5000, 5000, 3000));
    ASSERT_TRUE(client.open("GET", server.url("/")));
    ASSERT_TRUE(client.send());
    EXPECT_EQ(client.statusCode(), 200);
    EXPECT_EQ(client.responseRawText(), "ok");
}

}  // namespace
}  // namespace vd
