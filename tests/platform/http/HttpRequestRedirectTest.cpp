/*
 * Checks how HttpRequest follows redirects from a local test server: which caller headers and
 * credentials reach each hop, how each Location is resolved against the hop that gave it, and that
 * a redirect whose body never ends does not block the exchange. The helper opens a session, then a
 * connection, then a request, sets headers and then optional credentials, sends, waits for the
 * response and drains the body. Each check therefore sees only the final response's text. The
 * tests expect /headers to echo the request headers it received and /location to redirect to its
 * "to" value.
 */
#include "platform/http/HttpRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/http/HttpConnection.h"
#include "platform/http/HttpConstants.h"
#include "platform/http/HttpSession.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RawSocketServer.h"

namespace vd::platform {
namespace {

using test::LocalHttpServer;

// One GET through redirects that the stack follows; the body of the final response.
std::string followed(int port, const Text& path, const std::vector<std::string>& headerLines, int serverAuthScheme = 0) {
    HttpSession session = HttpSession::open("agent");
    HttpConnection connection = HttpConnection::connect(session, "127.0.0.1", port);
    HttpRequest request = HttpRequest::open(connection, "GET", path, false);
    std::vector<RequestHeader> headers;
    for (const std::string& line : headerLines) {
        const std::size_t colon = line.find(':');
        // Each line is split at its first colon, and the value keeps everything after it
        // unchanged, so "Cookie: sid=1" gives name "Cookie" and value " sid=1". A line without a
        // colon becomes a name with an empty value.
        headers.push_back({line.substr(0, colon), colon == std::string::npos ? "" : line.substr(colon + 1)});
    }
    // A refusal returns a marker string instead of a body, so the failing expectation prints the
    // marker.
    if (!request.setHeaders(std::move(headers))) return "header refused";
    if (serverAuthScheme != 0 && !request.setCredentials(kAuthTargetServer, serverAuthScheme, "user", "pass")) {
        return "credentials refused";
    }
    if (!request.send(nullptr, 0) || !request.receiveResponse()) return "failed";
    // At most 4096 bytes are kept. Reading stops on a failed read or a zero-length read, and the
    // remaining room shrinks to zero once the buffer is full.
    std::string body(4096, '\0');
    std::size_t total = 0;
    std::size_t read = 0;
    while (request.readData(body.data() + total, body.size() - total, read) && read > 0) total += read;
    body.resize(total);
    return body;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Credential headers must go only to the request's own origin. X-Kept is not a credential header,
// so it must reach every hop.
TEST(HttpRequestRedirectTest, CredentialsAndTheirHeadersStayWithTheRequestsOrigin) {
    LocalHttpServer first;
    LocalHttpServer second;
    const std::vector<std::string> headers = {"Authorization: Bearer secret", "Cookie: sid=1", "X-Kept: yes"};

    const std::string same = followed(first.port(), "/location?to=/headers", headers);
    EXPECT_TRUE(has(same, "Authorization: Bearer secret")) << same;
    EXPECT_TRUE(has(same, "Cookie: sid=1")) << same;
    EXPECT_TRUE(has(same, "X-Kept: yes")) << same;

    // An absolute URL on the second server moves the final request to another origin, so
    // Authorization and Cookie must be dropped there.
    const std::string other = followed(first.port(), "/location?to=" + second.url("/headers"), headers);
    EXPECT_FALSE(has(other, "Authorization")) << other;
    EXPECT_FALSE(has(other, "Cookie")) << other;
    EXPECT_TRUE(has(other, "X-Kept: yes")) << other;

    // The inner query's "?" and "=" escaped, so that it stays one value of the outer one.
    const std::string back = followed(
        first.port(), "/location?to=" + second.url("/location%3Fto%3D" + first.url("/headers")), headers);
    // The chain is first, then second, then first again. The final request is back at the origin,
    // so the credential headers must reappear: what decides is the final request's origin, not
    // whether a hop left it.
    EXPECT_TRUE(has(back, "Authorization: Bearer secret")) << "back at the origin: " << back;

    // Credentials given through setCredentials rather than as a header follow the same origin
    // rule.
    const std::string basic = followed(first.port(), "/location?to=" + second.url("/headers"), {}, kAuthSchemeBasic);
    EXPECT_FALSE(has(basic, "Authorization")) << basic;
    const std::string basicSame = followed(first.port(), "/location?to=/headers", {}, kAuthSchemeBasic);
    EXPECT_TRUE(has(basicSame, "Authorization: Basic")) << basicSame;
}

// Each Location is resolved against the URL of the hop that sent it.
TEST(HttpRequestRedirectTest, LocationsAreReadAgainstTheHopThatGaveThem) {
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
    // "hello" from /location resolves to /hello. An ftp Location is not followed, so the redirect
    // itself is the final response, and the test expects its body to be empty.
    for (const Case& c : cases) EXPECT_EQ(followed(server.port(), c.path, {}), c.body) << c.name;
    const std::string chain = followed(server.port(), "/redirect/3", {});
    // Each hop of /redirect/3 sets one cookie, and the final echo must contain all three. This
    // shows cookies set on earlier hops travel on to later ones.
    for (const char* cookie : {"hop1=1", "hop2=1", "hop3=1"}) EXPECT_TRUE(has(chain, cookie)) << chain;
}

// The handler stops reading after the 302, so /next can only be answered on a later connection.
TEST(HttpRequestRedirectTest, AnEndlessRedirectBodyDoesNotHoldTheExchange) {
    test::RawSocketServer server([](test::RawConnection& conn) {
        std::string request;
        while (conn.readRequest(request)) {
            if (request.rfind("GET /next ", 0) == 0) {
                conn.write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
                continue;
            }
            // The response claims 10^9 body bytes. Only 64 × 65536 = 4 MiB follow, and then the
            // connection stalls for 60 s, well past the 3000 ms limit set below. The test passes
            // only if the stack moves on to /next without draining this body.
            conn.write("HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 1000000000\r\n\r\n");
            const std::string piece(65536, 'x');
            for (int i = 0; i < 64; ++i) {
                if (!conn.write(piece)) return;
            }
            conn.stall(60000);
            return;
        }
    });
    HttpSession session = HttpSession::open("agent");
    ASSERT_TRUE(session.setTimeouts(0, 5000, 5000, 3000));
    HttpConnection connection = HttpConnection::connect(session, "127.0.0.1", server.port());
    HttpRequest request = HttpRequest::open(connection, "GET", "/", false);
    ASSERT_TRUE(request.send(nullptr, 0));
    ASSERT_TRUE(request.receiveResponse());
    // The 200 of /next is the final status, not the 302.
    EXPECT_EQ(request.statusCode().value_or(""), "200");
    char body[8] = {};
    std::size_t read = 0;
    ASSERT_TRUE(request.readData(body, sizeof body, read));
    EXPECT_EQ(std::string(body, read), "ok");
}

}  // namespace
}  // namespace vd::platform
