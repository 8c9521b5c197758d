#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/Pictures.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/VisionStandIn.h"
#include "vision/BatchEngine.h"
#include "vision/BatchWriters.h"
#include "vision/VisionApiClient.h"

namespace vd {
namespace {

using test::VisionStandIn;
using Endpoint = VisionStandIn::Endpoint;
using Injected = VisionStandIn::Injected;

// u8 literals are char8_t in C++20, so their bytes are reinterpreted here to compare them with
// std::string output.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

const std::string kApiKey = "engineApiKey";
const std::string kSecretKey = "engineSecretKey";

class BatchEngineTest : public ::testing::Test {
protected:
    VisionStandIn service{kApiKey, kSecretKey};
    test::ScratchFolder folder;
    // Members are initialized in declaration order, so service already exists and can supply its
    // host when the client is built.
    VisionApiClient client{service.host(), kApiKey, kSecretKey, VisionStandIn::caFile()};

    std::vector<std::string> pictures(int count) const {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            const std::string name = "p" + std::to_string(i) + ".jpg";
            // Each picture is 500 bytes from pictureOf with the loop index as its second argument,
            // written as p0.jpg, p1.jpg, and so on.
            paths.push_back(folder.write(std::u8string(name.begin(), name.end()), test::pictureOf(500, i)).string());
        }
        return paths;
    }

    static BatchOptions quickOptions(BatchKind kind, int perSecond) {
        BatchOptions options;
        options.kind = kind;
        options.requestsPerSecond = perSecond;
        // Backoff of 1 to 5 ms keeps the retry cases below short, even the nine rate limits.
        options.backoffBaseMs = 1;
        options.backoffMaxMs = 5;
        return options;
    }

    // Runs the paths through an engine; the results in the order they came.
    std::vector<BatchResult> runBatch(BatchEngine& engine, const std::vector<std::string>& paths,
                                      BatchSummary* summary = nullptr) {
        std::size_t next = 0;
        std::vector<BatchResult> results;
        const BatchSummary s = engine.run(
            [&]() -> std::optional<BatchItem> {
                // Returning nullopt once every path has been handed out is what ends the run.
                if (next == paths.size()) return std::nullopt;
                const std::size_t index = next++;
                // The index travels in the item, so a result can be traced back to its path
                // whatever order results arrive in.
                return BatchItem{paths[index], {}, index};
            },
            [&](const BatchResult& result) { results.push_back(result); });
        // The summary is copied out only when the caller asked for it.
        if (summary) *summary = s;
        return results;
    }
};

TEST_F(BatchEngineTest, RetriesEndAsTheirLimitsSay) {
    struct Case {
        const char* name;
        std::vector<Injected> injected;
        bool ok;
        int attempts;
        Text errorCode;
        TransportCause transport;
    };
    // Each fault kind has its own limit, read from these rows. Three drops and then success take 4
    // attempts, while four drops fail at 4 with transport dropped. One refused token is renewed
    // and passes on attempt 2, but a second refusal ends at 2 with code 110. Rate limiting allows
    // 9 attempts, so the ninth limit fails with code 18.
    const std::vector<Case> cases = {
        {"plain", {}, true, 1, "", TransportCause::none},
        {"three drops", std::vector<Injected>(3, Injected::dropped), true, 4, "", TransportCause::none},
        {"four drops", std::vector<Injected>(4, Injected::dropped), false, 4, "", TransportCause::dropped},
        {"a refused token", {Injected::tokenInvalid}, true, 2, "", TransportCause::none},
        {"refused twice", {Injected::tokenInvalid, Injected::tokenInvalid}, false, 2, "110", TransportCause::none},
        {"two rate limits", {Injected::rateLimited, Injected::rateLimited}, true, 3, "", TransportCause::none},
        {"nine rate limits", std::vector<Injected>(9, Injected::rateLimited), false, 9, "18", TransportCause::none},
    };
    const std::vector<std::string> paths = pictures(1);
    // A token is fetched first, so the only refusals a case sees are the ones it injects.
    ASSERT_EQ(client.fetchAccessToken(), "1");
    for (const Case& c : cases) {
        // Each case installs its own fault list for the text endpoint before a fresh engine runs.
        service.inject(Endpoint::generalText, c.injected);
        BatchEngine engine(client, quickOptions(BatchKind::text, 50));
        const std::vector<BatchResult> results = runBatch(engine, paths);
        ASSERT_EQ(results.size(), 1u) << c.name;
        EXPECT_EQ(results[0].ok, c.ok) << c.name;
        EXPECT_EQ(results[0].attempts, c.attempts) << c.name;
        EXPECT_EQ(results[0].errorCode, c.errorCode) << c.name;
        EXPECT_EQ(results[0].transport, c.transport) << c.name;
        EXPECT_EQ(results[0].lines.size(), c.ok ? 2u : 0u) << c.name;
    }
}

// No token is fetched in advance, so the first plate requests are refused. The check only bounds
// the token fetches to between one and three.
TEST_F(BatchEngineTest, WithoutATokenTheFirstRefusalFetchesOneForEveryWorker) {
    const std::vector<std::string> paths = pictures(6);
    BatchEngine engine(client, quickOptions(BatchKind::plate, 3));
    BatchSummary summary;
    const std::vector<BatchResult> results = runBatch(engine, paths, &summary);
    EXPECT_EQ(summary.succeeded, 6);
    for (const BatchResult& result : results) EXPECT_EQ(result.plateNumber, "苏HS7766");
    std::size_t tokens = 0;
    for (const auto& request : service.requests()) tokens += request.path == VisionStandIn::path(Endpoint::token);
    EXPECT_GE(tokens, 1u);
    EXPECT_LE(tokens, 3u);
}

TEST_F(BatchEngineTest, AFileThatCannotBeReadSendsNothing) {
    BatchEngine engine(client, quickOptions(BatchKind::text, 5));
    // The path names a file that was never written.
    const std::vector<BatchResult> results = runBatch(engine, {(folder.path() / "none.jpg").string()});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].ok);
    EXPECT_EQ(results[0].problem, "cannot read the file");
    EXPECT_EQ(results[0].attempts, 0);
    // The file is read before any network call: no token request and no picture request.
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST_F(BatchEngineTest, StopAbandonsWhatIsInFlightAndTakesNoMore) {
    ASSERT_EQ(client.fetchAccessToken(), "1");
    // A 5 s reply delay keeps requests in flight long enough for the stop to land while they are
    // pending.
    service.setReplyDelay(Endpoint::generalText, std::chrono::milliseconds(5000));
    const std::vector<std::string> paths = pictures(10);
    BatchEngine engine(client, quickOptions(BatchKind::text, 4));
    std::thread stopper([&] {
        // Three requests means the earlier token request plus two picture requests.
        service.waitForRequests(3, std::chrono::seconds(20));
        engine.stop();
    });
    BatchSummary summary;
    const std::vector<BatchResult> results = runBatch(engine, paths, &summary);
    stopper.join();
    EXPECT_TRUE(summary.stopped);
    // Abandoned items produce no results, and the summary counts them instead.
    EXPECT_TRUE(results.empty());
    EXPECT_GE(summary.abandoned, 1);
    EXPECT_LT(summary.abandoned, 10);
    // The token request plus at most four picture requests.
    EXPECT_LE(service.requestCount(), 1u + 4u);
}

TEST(BatchWriters, FormsOfOneResult) {
    BatchResult result;
    result.kind = BatchKind::text;
    result.item.path = "a,\"b\".jpg";
    result.ok = true;
    result.lines = {"甲", "B"};
    result.elapsedMs = 12;
    result.attempts = 1;
    EXPECT_EQ(batchJsonRecord(result),
              utf8(u8R"({"path":"a,\"b\".jpg","ok":true,"lines":["甲","B"],"error_code":null,"error_msg":"","problem":"",)"
              u8R"("transport":"none","elapsed_ms":12,"attempts":1})") +
                  "\n");
    // In CSV, a field with a comma, quote or newline is quoted with inner quotes doubled, ok is
    // written as 1, the empty error fields stay blank, and the record ends in CRLF.
    EXPECT_EQ(batchCsvRecord(result), std::string("\"a,\"\"b\"\".jpg\",1,\"") + utf8(u8"甲") +
                                          "\nB\",,,,,,,none,12\r\n");
    EXPECT_EQ(batchTextRecord(result, true), std::string("==> a,\"b\".jpg <==\n") + utf8(u8"甲") + "\nB\n");

    result.ok = false;
    result.lines.clear();
    result.errorCode = "216202";
    result.errorMessage = "image size error";
    EXPECT_EQ(batchFailureLine(result), "a,\"b\".jpg: error 216202 image size error");
    // A failed result has no text record at all.
    EXPECT_EQ(batchTextRecord(result, true), "");
    result.errorCode.clear();
    result.errorMessage.clear();
    result.problem = "no reply";
    result.transport = TransportCause::dropped;
    // Without a service error, the failure line gives the problem and then the transport cause in
    // parentheses.
    EXPECT_EQ(batchFailureLine(result), "a,\"b\".jpg: no reply (dropped)");
}

}  // namespace
}  // namespace vd
