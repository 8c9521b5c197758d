// Pacing, retries and interruption of vision-desk-cli against a stand-in that enforces a limit.
#include <signal.h>

#include <set>
#include <thread>

#include "tests/cli/CliFixture.h"
#include "tests/support/Stopwatch.h"

namespace vd::test {
namespace {

using Endpoint = VisionStandIn::Endpoint;
using Injected = VisionStandIn::Injected;

class CliBatchTest : public CliFixture {};

// Every path once, every result right.
void expectAllRight(const std::vector<nlohmann::json>& records, const std::vector<std::string>& paths) {
    std::set<std::string> seen;
    for (const nlohmann::json& record : records) {
        EXPECT_TRUE(record["ok"].get<bool>()) << record.dump();
        EXPECT_EQ(record["lines"], standInLines()) << record.dump();
        EXPECT_EQ(record["transport"], "none");
        seen.insert(record["path"].get<std::string>());
    }
    EXPECT_EQ(seen, std::set<std::string>(paths.begin(), paths.end()));
    EXPECT_EQ(records.size(), paths.size());
}

TEST_F(CliBatchTest, FiftyPicturesAtFivePerSecondKeepTheLimitAndAllComeBackRight) {
    service.setRequestsPerSecondLimit(5);
    const std::vector<std::string> paths = pictures(50);
    Stopwatch watch;
    const CliRun run = runCli(arguments("text", {"--json", "--qps", "5"}, paths), environment());
    const long long elapsed = watch.elapsedMs();

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    expectAllRight(jsonLines(run.out), paths);
    EXPECT_LE(service.mostRequestsInOneSecond(), 5u);
    EXPECT_EQ(service.requestsOverLimit(), 0u);
    // 49 gaps of at least a fifth of a second; the upper bound only catches a stall.
    EXPECT_GE(elapsed, 9800);
    EXPECT_LE(elapsed, 20000);
}

TEST_F(CliBatchTest, InjectedRateLimitsTokenRefusalsAndDropsStillEndRight) {
    service.setRequestsPerSecondLimit(5);
    service.inject(Endpoint::generalText, {Injected::rateLimited, Injected::dropped, Injected::rateLimited,
                                           Injected::dropped, Injected::rateLimited, Injected::dropped});
    const std::vector<std::string> paths = pictures(20);
    // The service retires its token twice during the batch: requests with the old one get error 110.
    std::thread retire([this] {
        if (service.waitForRequests(5, std::chrono::seconds(30))) service.setIssuedToken("24.second-token");
        if (service.waitForRequests(18, std::chrono::seconds(30))) service.setIssuedToken("24.third-token");
    });
    const CliRun run = runCli(arguments("text", {"--json", "--qps", "5"}, paths), environment());
    retire.join();

    EXPECT_EQ(run.status, 0) << run.err;
    expectAllRight(jsonLines(run.out), paths);
    EXPECT_LE(service.mostRequestsInOneSecond(), 5u);
    std::size_t pictureRequests = 0;
    std::size_t tokenRequests = 0;
    for (const auto& request : service.requests()) {
        (request.path == VisionStandIn::path(Endpoint::token) ? tokenRequests : pictureRequests)++;
    }
    // Every picture once and every injected failure once more; each retirement refuses at least
    // one request and at most a rate's worth (5).
    EXPECT_GE(pictureRequests, paths.size() + 6 + 1);
    EXPECT_LE(pictureRequests, paths.size() + 6 + 2 * 5);
    // The first token, then one renewal per retirement (or one for both).
    EXPECT_GE(tokenRequests, 2u);
    EXPECT_LE(tokenRequests, 3u);
}

TEST_F(CliBatchTest, AnInterruptWritesTheResultsSoFarAndEndsWith130) {
    service.setReplyDelay(Endpoint::generalText, std::chrono::milliseconds(300));
    const std::vector<std::string> paths = pictures(30);
    CliProcess process(arguments("text", {"--json", "--qps", "4"}, paths), environment());
    ASSERT_TRUE(service.waitForRequests(6, std::chrono::seconds(30)));  // the token and 5 pictures
    process.signal(SIGINT);
    const int status = process.wait();

    EXPECT_EQ(status, 130) << process.err();
    const std::vector<nlohmann::json> records = jsonLines(process.out());
    EXPECT_GE(records.size(), 1u);
    EXPECT_LT(records.size(), paths.size());
    for (const nlohmann::json& record : records) EXPECT_TRUE(record["ok"].get<bool>()) << record.dump();
}

TEST_F(CliBatchTest, AnInterruptEndsTheBatchAlsoWhileStandardInputIsQuiet) {
    const std::vector<std::string> paths = pictures(2);
    // One at a time: the second picture is sent once the first one's record is written.
    CliProcess process(arguments("text", {"--json", "--qps", "1"}, {"-"}), environment(),
                       paths[0] + "\n" + paths[1] + "\n", true);
    ASSERT_TRUE(service.waitForRequests(3, std::chrono::seconds(30)));  // the token and both pictures
    process.signal(SIGINT);
    EXPECT_EQ(process.wait(), 130) << process.err();
    const std::vector<nlohmann::json> records = jsonLines(process.out());
    EXPECT_GE(records.size(), 1u);
    EXPECT_LE(records.size(), 2u);
    for (const nlohmann::json& record : records) EXPECT_TRUE(record["ok"].get<bool>()) << record.dump();
}

}  // namespace
}  // namespace vd::test
