/*
 * Checks that the security-flags option lifts HTTPS certificate checks one at a time. Each case
 * starts a LocalHttpServer with a named test certificate, optionally trusts the test CA, sets
 * flags on the opened request and sends. A certificate with several faults is accepted only when
 * every matching flag is set. After an exempted success, the next plain request on the same client
 * must fail. Further tests cover ignoreCertErrorsOnce and flag values outside the four named bits.
 */
#include "http/HttpClient.h"
#include "http/HttpOptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/Numbers.h"
#include "platform/http/HttpConstants.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestCertificates.h"

namespace vd {
namespace {

using test::LocalHttpServer;
using test::testCertPath;

constexpr std::int32_t kUnknownCa = 0x100;
constexpr std::int32_t kWrongUsage = 0x200;
constexpr std::int32_t kNameInvalid = 0x1000;
constexpr std::int32_t kDateInvalid = 0x2000;
// kAll is the union of the four named bits, 0x3300. Any other bit makes a value out of range.
constexpr std::int32_t kAll = kUnknownCa | kWrongUsage | kNameInvalid | kDateInvalid;

// The certificate name picks both files: "<name>.pem" and "<name>-key.pem" under testCertPath.
LocalHttpServer httpsServerWith(const std::string& certificate) {
    return LocalHttpServer(LocalHttpServer::Scheme::Https, {}, testCertPath((certificate + ".pem").c_str()),
                           testCertPath((certificate + "-key.pem").c_str()));
}

TEST(HttpClientCertificateExemptionTest, EachFlagExemptsItsOwnCheckOnly) {
    struct Case {
        const char* certificate;
        bool trustTestCa;
        std::int32_t flags;
        bool accepted;
    };
    // Example: with the CA not trusted, the expired certificate fails with kUnknownCa alone and
    // with kDateInvalid alone, and is accepted only with both.
    const Case cases[] = {
        {"server", true, 0, true},
        {"self-signed", true, 0, false},
        {"self-signed", true, kUnknownCa, true},
        {"self-signed", true, kDateInvalid, false},
        {"self-signed", true, kWrongUsage, false},
        {"self-signed", true, kNameInvalid, false},
        {"expired", true, 0, false},
        {"expired", true, kDateInvalid, true},
        {"expired", true, kUnknownCa, false},
        {"expired", true, kWrongUsage, false},
        {"expired", true, kNameInvalid, false},
        {"expired", false, kUnknownCa, false},
        {"expired", false, kDateInvalid, false},
        {"expired", false, kUnknownCa | kDateInvalid, true},
        {"wrong-usage", true, 0, false},
        {"wrong-usage", true, kWrongUsage, true},
        {"wrong-usage", true, kUnknownCa, false},
        {"wrong-usage", true, kDateInvalid, false},
        {"wrong-usage", true, kNameInvalid, false},
        {"other-host", true, 0, false},
        {"other-host", true, kNameInvalid, true},
        {"other-host", true, kUnknownCa | kWrongUsage | kDateInvalid, false},
        {"other-host", false, kNameInvalid, false},
        {"other-host", false, kNameInvalid | kUnknownCa, true},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.certificate) + (c.trustTestCa ? "" : ", CA not trusted") + ", flags 0x" +
                                 hexText(c.flags);
        LocalHttpServer server = httpsServerWith(c.certificate);
        HttpClient client;
        if (c.trustTestCa) {
            ASSERT_TRUE(client.setTrustedCaFile(test::caCertificate())) << name;
        }
        ASSERT_TRUE(client.open("GET", server.url("/hello"))) << name;
        // The flags go on the request after open, with the same first argument and size 4 as every
        // other call here.
        ASSERT_TRUE(client.setOption(2, kOptionSecurityFlags, c.flags, 4)) << name;
        EXPECT_EQ(client.send(), c.accepted) << name;
        EXPECT_EQ(client.responseText(), c.accepted ? "hello" : "") << name;
        // Only an accepted request that needed exemptions is followed up. The second request
        // carries no flags and must be refused.
        if (c.accepted && c.flags != 0) {
            // The exempted connection and TLS session serve no later request.
            ASSERT_TRUE(client.open("GET", server.url("/hello"))) << name;
            EXPECT_FALSE(client.send()) << name << " (next request, without exemptions)";
        }
    }
}

// Calling ignoreCertErrorsOnce before open lets each faulty certificate through without trusting
// the CA. The next open and send on the same client fail again.
TEST(HttpClientCertificateExemptionTest, IgnoringOnceExemptsEveryFlaggedCheckForOneRequest) {
    for (const char* certificate : {"self-signed", "expired", "wrong-usage", "other-host"}) {
        LocalHttpServer server = httpsServerWith(certificate);
        HttpClient client;
        client.ignoreCertErrorsOnce();
        ASSERT_TRUE(client.open("GET", server.url("/hello"))) << certificate;
        EXPECT_TRUE(client.send()) << certificate;
        EXPECT_EQ(client.responseText(), "hello") << certificate;
        ASSERT_TRUE(client.open("GET", server.url("/hello"))) << certificate;
        EXPECT_FALSE(client.send()) << certificate << " (second request)";
    }
}

// Every refused value has at least one bit outside kAll, -1 included. The first round shows that a
// refused call keeps the kUnknownCa set earlier on that request. The second round shows that a
// refused call alone exempts nothing.
TEST(HttpClientCertificateExemptionTest, FlagsOutsideTheFourAreRefusedAndChangeNothing) {
    LocalHttpServer server = httpsServerWith("self-signed");
    for (std::int32_t refused : {kAll | 0x80, 0x1, 0x80, 0x4000, -1}) {
        HttpClient client;
        ASSERT_TRUE(client.open("GET", server.url("/hello")));
        ASSERT_TRUE(client.setOption(2, kOptionSecurityFlags, kUnknownCa, 4));
        EXPECT_FALSE(client.setOption(2, kOptionSecurityFlags, refused, 4)) << hexText(refused);
        EXPECT_TRUE(client.send()) << hexText(refused) << ": the flags set before stay";
        ASSERT_TRUE(client.open("GET", server.url("/hello")));
        EXPECT_FALSE(client.setOption(2, kOptionSecurityFlags, refused, 4)) << hexText(refused);
        EXPECT_FALSE(client.send()) << hexText(refused) << ": nothing exempted";
    }
}

}  // namespace
}  // namespace vd
