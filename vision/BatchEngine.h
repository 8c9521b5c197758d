#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "common/Text.h"
#include "vision/BatchResult.h"
#include "vision/RateLimiter.h"
#include "vision/VisionApiClient.h"

namespace vd {

struct BatchOptions {
    BatchKind kind = BatchKind::text;
    int requestsPerSecond = 2;  // starts within any second; also the most requests in flight
    int transportRetries = 3;   // further tries after an exchange without a reply
    int rateLimitRetries = 8;   // further tries after error 18
    int backoffBaseMs = 250;    // the first back-off; it doubles with every further try
    int backoffMaxMs = 8000;
};

struct BatchSummary {
    long long succeeded = 0;
    long long failed = 0;
    long long abandoned = 0;  // taken, but ended by stop() before a result
    bool stopped = false;
};

// The next picture of a batch, or nothing at the end. Called by one thread at a time.
using BatchSource = std::function<std::optional<BatchItem>()>;
// One finished picture. Called by one thread at a time, in the order the pictures finish.
using BatchSink = std::function<void(const BatchResult&)>;

// Sends a batch of pictures to the service, paced and retried: at most requestsPerSecond requests
// arriving within any second and as many in flight (see RateLimiter), each through a client of its own sharing one
// token. Error 18 is retried after an exponential back-off with jitter; error 110 or 111 renews
// the token once per picture; an exchange without reply is retried transportRetries times. Each
// picture is read, sent and released in turn, so memory does not grow with the batch.
class BatchEngine {
public:
    // `prototype` gives the host, keys and token; without a token the first picture fetches one.
    BatchEngine(const VisionApiClient& prototype, BatchOptions options);
    ~BatchEngine();
    BatchEngine(const BatchEngine&) = delete;
    BatchEngine& operator=(const BatchEngine&) = delete;

    // Runs the whole batch on worker threads and returns when every picture taken has ended.
    BatchSummary run(const BatchSource& next, const BatchSink& done);
    // From any thread, also before or during run: no further picture starts, requests in flight
    // are abandoned and their pictures are not passed to the sink.
    void stop();
    bool stopping() const { return stopping_.load(); }

    // The most requests in flight for a rate: the rate itself, at most kMaxWorkers.
    static constexpr int kMaxWorkers = 16;
    static int workersFor(int requestsPerSecond);

private:
    struct Worker;

    void work(Worker& worker, const BatchSource& next, const BatchSink& done, BatchSummary& summary);
    BatchResult process(VisionApiClient& client, const BatchItem& item);
    Text exchange(VisionApiClient& client, const ByteArray& first, const ByteArray& second);
    // The token renewal of one picture after error 110 or 111; false when no token could be had.
    bool renewToken(VisionApiClient& client, const Text& rejectedToken);
    Text currentToken();
    // Waits for the back-off of the given try (0 first), shortened by stop(); false when stopped.
    bool backOff(int tryIndex);

    const VisionApiClient& prototype_;
    const BatchOptions options_;
    RateLimiter limiter_;
    std::atomic<bool> stopping_{false};

    std::mutex mutex_;  // the source, the sink and the summary
    std::mutex waitMutex_;  // back-off waits
    std::condition_variable stopped_;
    std::mutex workersMutex_;
    std::vector<std::unique_ptr<Worker>> workers_;

    std::mutex tokenMutex_;
    Text token_;
};

}  // namespace vd
