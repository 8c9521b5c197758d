/*
 * Covers the client's three cookie modes. Mode 0 leaves cookies to the HTTP stack's session, mode
 * 1 keeps them in the object's own jar text, and mode 2 puts them in a shared store read with
 * storedCookies and emptied with clearStoredCookies. The tests drive real exchanges, either
 * against LocalHttpServer routes that set and echo cookies or against raw replies through receive.
 * They then read the jar, the response's Set-Cookie values and the store. The jar is framed as ";
 * name=value; ...; ", and the tests pin how replies add, replace and delete items in it.
 */
#include "http/HttpClient.h"

#include <gtest/gtest.h>

#include <string>

#include "http/HttpOptions.h"
#include "http/SharedCookieStore.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RawSocketServer.h"

namespace vd {
namespace {

using test::LocalHttpServer;
using test::RawSocketServer;

// The client's last response is `reply` (status line and header lines), from a local server.
void receive(HttpClient& client, const std::string& reply) {
    // The server lives only for this call, so callers check only what send took from the reply
    // headers.
    const RawSocketServer server(RawSocketServer::replyOnceAndClose(reply));
    ASSERT_TRUE(client.open("GET", server.url("/")));
    ASSERT_TRUE(client.send());
}

TEST(HttpClientCookieTest, JarAndStoreKeepTheCookiesOfARedirectChain) {
    struct Case {
        const char* name;
        int mode;
        std::string expectedBody;
    };
    // Modes 1 and 2 list the newest hop first, while mode 0 lists the hops in the order they were
    // set. The redirects are followed inside send, so the status is 200 and redirectCount stays 0.
    const Case cases[] = {
        {"mode 1: the object's jar", 1, "arrived:hop3=1; hop2=1; hop1=1"},
        {"mode 2: the shared store", 2, "arrived:hop3=1; hop2=1; hop1=1"},
        {"mode 0: the stack's own cookies", 0, "arrived:hop1=1; hop2=1; hop3=1"},
    };
    LocalHttpServer server;
    for (const Case& c : cases) {
        clearStoredCookies();
        HttpClient client;
        client.setCookieMode(c.mode);
        ASSERT_TRUE(client.open("GET", server.url("/redirect/3"))) << c.name;
        ASSERT_TRUE(client.send()) << c.name;
        EXPECT_EQ(client.statusCode(), 200) << c.name;
        EXPECT_EQ(client.responseText(), c.expectedBody) << c.name;
        EXPECT_EQ(client.redirectCount(), 0) << c.name;
        if (c.mode == 1) {
            EXPECT_EQ(client.cookieJarText(), "hop3=1; hop2=1; hop1=1") << c.name;
        }
        if (c.mode == 2) {
            // Stored without attributes: for the directory of each URL, /redirect.
            EXPECT_EQ(storedCookies(server.url("/redirect/x")), "hop3=1; hop2=1; hop1=1") << c.name;
            EXPECT_EQ(storedCookies(server.url("/other")), "") << c.name;
        } else {
            // Modes 0 and 1 must leave the shared store empty.
            EXPECT_EQ(storedCookies(server.url("/redirect/x")), "") << c.name;
        }
    }
}

TEST(HttpClientCookieTest, CookiesOfAJarGoOutOnEveryRequestAndComeBackInIt) {
    LocalHttpServer server;
    HttpClient client;
    // With no argument, setCookieMode selects mode 1, as the next check confirms.
    client.setCookieMode();
    EXPECT_EQ(client.cookieMode(), 1);
    ASSERT_TRUE(client.open("GET", server.url("/set-cookie?sid=abc")));
    ASSERT_TRUE(client.send());
    EXPECT_EQ(client.cookieJar(), "; sid=abc; ");
    EXPECT_EQ(client.responseCookies(), "sid=abc");
    EXPECT_EQ(client.responseCookie("sid"), "abc");
    // The extra header is sent with the jar's cookies, so the server echoes both values.
    ASSERT_TRUE(client.setCookieHeader("x=9"));
    ASSERT_TRUE(client.open("GET", server.url("/cookies")));
    ASSERT_TRUE(client.send());
    EXPECT_EQ(client.responseText(), "sid=abc; x=9");
}

// In mode 0, setCookieHeader fails before any request exists. Called after open, it replaces the
// stack's a=1 with b=2 for that request.
TEST(HttpClientCookieTest, ModeZeroCookieHeaderReplacesTheStacksCookies) {
    LocalHttpServer server;
    HttpClient client;
    EXPECT_FALSE(client.setCookieHeader("x=1")) << "no request yet";
    ASSERT_TRUE(client.open("GET", server.url("/set-cookie?a=1")));
    ASSERT_TRUE(client.send());
    ASSERT_TRUE(client.open("GET", server.url("/cookies")));
    ASSERT_TRUE(client.send());
    EXPECT_EQ(client.responseText(), "a=1");
    ASSERT_TRUE(client.open("GET", server.url("/cookies")));
    ASSERT_TRUE(client.setCookieHeader("b=2"));
    ASSERT_TRUE(client.send());
    EXPECT_EQ(client.responseText(), "b=2");
}

TEST(HttpClientCookieTest, ResponseCookiesGoIntoTheJar) {
    struct Case {
        const char* name;
        std::string jar;
        std::string headers;
        std::string expectedJar;
    };
    const std::string status = "HTTP/1.1 200 OK\r\n";
    // The value "deleted" in lower or upper case removes the name, but mixed case is stored as a
    // value. The xa case shows a name matches only at the start of an item. A Set-Cookie with no
    // ';' ends its item at the end of its own line.
    const Case cases[] = {
        {"new cookie", "; ", status + "Set-Cookie: a=1; path=/\r\n\r\n", "; a=1; "},
        {"replaced", "; a=1; ", status + "Set-Cookie: a=2; path=/\r\n\r\n", "; a=2; "},
        {"deleted", "; a=1; ", status + "Set-Cookie: a=deleted; path=/\r\n\r\n", "; "},
        {"deleted among others", "; a=1; b=2; c=3; ", status + "Set-Cookie: b=DELETED; path=/\r\n\r\n", "; a=1; c=3; "},
        {"deleted that the jar lacks", "; a=1; ", status + "Set-Cookie: z=Deleted;\r\n\r\n", "; a=1; "},
        {"mixed-case DeLeTeD is a value", "; ", status + "Set-Cookie: a=DeLeTeD;\r\n\r\n", "; a=DeLeTeD; "},
        {"header names in any case", "; ", status + "set-cookie: a=1;\r\nSET-COOKIE:b=2;\r\n\r\n", "; a=1; b=2; "},
        {"one name is not the end of a longer one", "; xa=1; ", status + "Set-Cookie: a=2;\r\n\r\n", "; xa=1; a=2; "},
        {"no ; ends the item at its line end", "; ", status + "Set-Cookie: a=1\r\nX: y;\r\n\r\n", "; a=1; "},
        {"no ; at all, last header", "; ", status + "Set-Cookie: a=1\r\n\r\n", "; a=1; "},
        {"no ; before a later cookie", "; ", status + "Set-Cookie: a=1\r\nSet-Cookie: b=deleted\r\n\r\n", "; a=1; "},
        {"item without = is skipped", "; ", status + "Set-Cookie: flag;\r\nSet-Cookie: b=2;\r\n\r\n", "; b=2; "},
    };
    for (const Case& c : cases) {
        HttpClient client;
        // The jar's cookies without its "; " frame.
        const std::string cookies = c.jar.size() > 4 ? c.jar.substr(2, c.jar.size() - 4) : "";
        client.cookieJarText(cookies);
        ASSERT_EQ(client.cookieJar(), c.jar) << c.name;
        // The mode is set after seeding so the seeded jar text is what the reply is applied to.
        client.setCookieMode(1);
        receive(client, c.headers);
        EXPECT_EQ(client.cookieJar(), c.expectedJar) << c.name;
        // cookieJarLength counts the framed text, frame included.
        EXPECT_EQ(client.cookieJarLength(), static_cast<int>(client.cookieJar().size())) << c.name;
    }
}

// Before any exchange both readers return empty. responseCookies joins name=value pairs without
// attributes and omits a deleted cookie, which responseCookie still reports by name.
TEST(HttpClientCookieTest, ResponseCookieReading) {
    HttpClient client;
    EXPECT_EQ(client.responseCookies(), "");
    EXPECT_EQ(client.responseCookie("a"), "");
    receive(client, "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie:b=2; path=/\r\n"
                    "Set-Cookie: gone=deleted; path=/\r\n\r\n");
    EXPECT_EQ(client.responseCookies(), "a=1; b=2");
    EXPECT_EQ(client.responseCookie("a"), "1");
    EXPECT_EQ(client.responseCookie("b"), "2");
    EXPECT_EQ(client.responseCookie("gone"), "deleted");
    EXPECT_EQ(client.responseCookie("c"), "");
}

// Pins the jar editors. jarCookie matches whole names only, so "a" does not match inside "ab".
// With true it returns name=value. mergeIntoJar returns false when nothing changes or the text is
// empty, and keeps "deleted" as a plain value. removeFromJar takes names, ignores anything after
// '=', and returns false when no name is found.
TEST(HttpClientCookieTest, JarOperations) {
    HttpClient client;
    EXPECT_EQ(client.cookieJarText("a=1; b=2"), "a=1; b=2");
    EXPECT_EQ(client.cookieJar(), "; a=1; b=2; ");
    EXPECT_EQ(client.cookieJarText(), "a=1; b=2");
    client.cookieJarText("a=1 ");
    EXPECT_EQ(client.cookieJar(), "; a=1 ;");
    client.cookieJarText("");
    EXPECT_EQ(client.cookieJar(), "; ");
    EXPECT_EQ(client.cookieJarText(), "");

    client.cookieJarText("ab=1; a=2");
    EXPECT_EQ(client.jarCookie("a"), "2");
    EXPECT_EQ(client.jarCookie("a", true), "a=2");
    EXPECT_EQ(client.jarCookie("ab"), "1");
    EXPECT_EQ(client.jarCookie("b"), "");
    EXPECT_EQ(client.jarCookie(""), "");

    client.cookieJarText("a=1; b=2");
    EXPECT_TRUE(client.mergeIntoJar("a=5; c=3"));
    EXPECT_EQ(client.cookieJar(), "; a=5; b=2; c=3; ");
    EXPECT_FALSE(client.mergeIntoJar("a=5"));
    EXPECT_FALSE(client.mergeIntoJar(""));
    EXPECT_TRUE(client.mergeIntoJar("d=deleted"));
    EXPECT_EQ(client.jarCookie("d"), "deleted");
    EXPECT_TRUE(client.removeFromJar("b; c=9; d"));
    EXPECT_EQ(client.cookieJar(), "; a=5; ");
    // The 7 is the size of "; a=5; ".
    EXPECT_EQ(client.cookieJarLength(), 7);
    EXPECT_FALSE(client.removeFromJar("zz"));
    EXPECT_FALSE(client.removeFromJar(""));

    // Values outside 0 to 2 fall back to mode 0. applyDefaults resets both the mode and the jar.
    client.setCookieMode(7);
    EXPECT_EQ(client.cookieMode(), 0);
    client.setCookieMode(-1);
    EXPECT_EQ(client.cookieMode(), 0);
    client.setCookieMode(2);
    EXPECT_EQ(client.cookieMode(), 2);
    client.applyDefaults();
    EXPECT_EQ(client.cookieMode(), 0);
    EXPECT_EQ(client.cookieJar(), "; ");
}

// The second argument of send drops empty-valued cookies such as "e=" from the store only when
// true. storeCookies skips an item without '=' and returns false for a text made only of such an
// item.
TEST(HttpClientCookieTest, StoreModeSkipsEmptyCookiesOnlyWhenAsked) {
    LocalHttpServer server;
    for (const bool skip : {false, true}) {
        clearStoredCookies();
        HttpClient client;
        client.setCookieMode(2);
        ASSERT_TRUE(client.open("GET", server.url("/set-cookie?e=&f=1")));
        ASSERT_TRUE(client.send({}, skip));
        EXPECT_EQ(storedCookies(server.url("/")), skip ? "f=1" : "e=; f=1") << "skip " << skip;
        EXPECT_TRUE(client.storeCookies("g=7; bad; h=8"));
        EXPECT_FALSE(client.storeCookies("nothing"));
        ASSERT_TRUE(client.open("GET", server.url("/cookies")));
        ASSERT_TRUE(client.send());
        EXPECT_EQ(client.responseText(), skip ? "f=1; g=7; h=8" : "e=; f=1; g=7; h=8") << "skip " << skip;
    }
    // Emptying the store again keeps this test's cookies out of any later test.
    clearStoredCookies();
}

// In mode 0, turning cookies off on a request stops the cookies both from being stored and from
// being sent. Another client has its own session, and resetSession starts this client's session
// over with no cookies.
TEST(HttpClientCookieTest, SessionModeKeepsCookiesPerSessionUnlessSwitchedOff) {
    LocalHttpServer server;
    HttpClient client;
    auto fetch = [&](const Text& path, bool cookiesOff) {
        EXPECT_TRUE(client.open("GET", server.url(path))) << path;
        if (cookiesOff) {
            EXPECT_TRUE(client.setOption(2, kOptionDisableFeature, static_cast<std::int32_t>(kDisableCookies), 4));
        }
        EXPECT_TRUE(client.send()) << path;
        return client.responseText();
    };
    fetch("/set-cookie?k=v", true);
    EXPECT_EQ(fetch("/cookies", false), "") << "a response with cookies off stores none";
    fetch("/set-cookie?k=v", false);
    EXPECT_EQ(fetch("/cookies", false), "k=v");
    EXPECT_EQ(fetch("/cookies", true), "");
    HttpClient other;
    ASSERT_TRUE(other.open("GET", server.url("/cookies")));
    ASSERT_TRUE(other.send());
    EXPECT_EQ(other.responseText(), "") << "another session has cookies of its own";
    client.resetSession();
    EXPECT_EQ(fetch("/cookies", false), "") << "a new session starts without cookies";

    // The reply deletes k through an Expires date in the past and keeps j through a Max-Age in the
    // future.
    const RawSocketServer expiring(RawSocketServer::replyOnceAndClose(
        "HTTP/1.1 200 OK\r\nSet-Cookie: k=gone; Path=/; Expires=Thu, 01 Jan 1970 00:00:01 GMT\r\n"
        "Set-Cookie: j=1; Path=/; Max-Age=3600\r\nContent-Length: 0\r\n\r\n"));
    fetch("/set-cookie?k=v", false);
    ASSERT_TRUE(client.open("GET", expiring.url("/")));
    ASSERT_TRUE(client.send());
    EXPECT_EQ(fetch("/cookies", false), "j=1") << "an Expires date gone by deletes; a Max-Age ahead keeps";
}

}  // namespace
}  // namespace vd
