/*
 * Runs a batch of pictures against the vision service on several worker threads. run() builds one
 * client copy per worker and starts a thread for each. Each worker takes items from the source
 * under mutex_, reads and fits the pictures, sends them through process(), and passes results to
 * the sink under the same mutex. The shared RateLimiter is acquired before each exchange and
 * released after it. The token lives in token_ behind tokenMutex_, so a renewal by one worker
 * reaches the others on their next request. stop() sets stopping_, wakes the limiter and back-off
 * waits, and aborts transfers in flight.
 */
#include "vision/BatchEngine.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <thread>
#include <utility>

#include "platform/system/Files.h"
#include "platform/system/MonotonicClock.h"
#include "vision/PictureFitting.h"

namespace vd {
namespace {

// Larger files are refused unread, so that one picture cannot take unbounded memory.
constexpr std::int64_t kMaxPictureFileBytes = 64 * 1024 * 1024;

// The picture as the endpoint takes it: fitted to its limits as the window fits it.
ByteArray fitPictureForEndpoint(ByteArray picture, BatchKind kind) {
    // Each use has its own limits in pictureLimits, so a compare batch fits for face match and the
    // other kinds fit for recognition.
    FittedPicture fitted = fitPicture(picture, kind == BatchKind::compare ? PictureUse::faceMatch : PictureUse::recognition);
    return fitted.refitted ? std::move(fitted.bytes) : std::move(picture);
}

// Why the exchange that gave `reply` brought no full reply.
TransportCause transportCauseOf(const VisionApiClient& client, const Text& reply) {
    switch (client.transportCause()) {
        // An empty reply without a transfer error still counts as dropped, so an empty body is
        // never parsed as a reply.
        case TransferCause::None: return reply.empty() ? TransportCause::dropped : TransportCause::none;
        case TransferCause::Resolve: return TransportCause::nameLookupFailed;
        case TransferCause::Connect: return TransportCause::refused;
        case TransferCause::Tls: return TransportCause::tlsFailed;
        case TransferCause::CertificateExpired:
        case TransferCause::CertificateUnknownIssuer:
        case TransferCause::CertificateWrongHost:
        case TransferCause::CertificateUntrusted: return TransportCause::certificateNotTrusted;
        case TransferCause::Timeout: return TransportCause::timedOut;
        case TransferCause::Aborted: return TransportCause::abandoned;
        case TransferCause::Dropped:
        case TransferCause::Other: break;
    }
    return TransportCause::dropped;
}

// The file's bytes, or the reason why there are none.
std::optional<ByteArray> readPicture(const std::string& path, std::string& problem) {
    const std::int64_t size = platform::fileSize(path);
    if (size < 0) {
        problem = "cannot read the file";
        return std::nullopt;
    }
    if (size > kMaxPictureFileBytes) {
        problem = "the file is larger than 64 MiB";
        return std::nullopt;
    }
    ByteArray bytes = platform::readFile(path, kMaxPictureFileBytes);
    // The earlier size tells the two cases apart: a size of 0 means an empty file, and any other
    // size means the read failed.
    if (bytes.empty()) {
        problem = size == 0 ? "the file is empty" : "cannot read the file";
        return std::nullopt;
    }
    return bytes;
}

std::string_view endpointPath(BatchKind kind) {
    switch (kind) {
        case BatchKind::text: return kGeneralTextPath;
        case BatchKind::plate: return kLicensePlatePath;
        case BatchKind::compare: return kFaceMatchPath;
    }
    return kGeneralTextPath;
}

bool isTokenRefused(const Text& code) { return code == "110" || code == "111"; }

}  // namespace

struct BatchEngine::Worker {
    std::unique_ptr<VisionApiClient> client;
    std::thread thread;
};

BatchEngine::BatchEngine(const VisionApiClient& prototype, BatchOptions options)
    : prototype_(prototype), options_(options), limiter_(options.requestsPerSecond), token_(prototype.accessToken) {}

// stop() comes first, so running threads end their waits and transfers before they are joined.
BatchEngine::~BatchEngine() {
    stop();
    for (auto& worker : workers_) {
        if (worker->thread.joinable()) worker->thread.join();
    }
}

// For example, a rate of 0 gives 1 worker, 5 gives 5, and 40 gives 16.
int BatchEngine::workersFor(int requestsPerSecond) { return std::clamp(requestsPerSecond, 1, kMaxWorkers); }

BatchSummary BatchEngine::run(const BatchSource& next, const BatchSink& done) {
    BatchSummary summary;
    {
        // Because workersMutex_ is held while the workers are built, a concurrent stop() sees
        // either none of their clients or all of them.
        std::lock_guard lock(workersMutex_);
        for (int i = 0; i < workersFor(options_.requestsPerSecond); ++i) {
            auto worker = std::make_unique<Worker>();
            worker->client = prototype_.copy();
            // Renewal goes through renewToken, which shares the new token among the workers.
            worker->client->setTokenRenewal(false);
            workers_.push_back(std::move(worker));
        }
        for (auto& worker : workers_) {
            // next, done and summary are bound by reference; they outlive the threads because run
            // joins every thread before it returns.
            worker->thread = std::thread([this, &worker = *worker, &next, &done, &summary] {
                work(worker, next, done, summary);
            });
        }
    }
    // The joins run without workersMutex_, so stop() can still take that lock and abort transfers
    // while run waits.
    for (auto& worker : workers_) worker->thread.join();
    std::lock_guard lock(workersMutex_);
    workers_.clear();
    summary.stopped = stopping_.load();
    return summary;
}

void BatchEngine::stop() {
    stopping_ = true;
    limiter_.stop();
    {
        std::lock_guard lock(waitMutex_);
        stopped_.notify_all();
    }
    std::lock_guard lock(workersMutex_);
    for (auto& worker : workers_) worker->client->abortTransfer();
}

void BatchEngine::work(Worker& worker, const BatchSource& next, const BatchSink& done, BatchSummary& summary) {
    for (;;) {
        std::optional<BatchItem> item;
        {
            std::lock_guard lock(mutex_);
            // Stop check and source call share mutex_, so the source is called by one thread at a
            // time; after a stop() before run, every worker returns here at once.
            if (stopping_) return;
            item = next();
        }
        if (!item) return;
        BatchResult result = process(*worker.client, *item);
        std::lock_guard lock(mutex_);
        // Abandoned pictures are only counted and never reach the sink.
        if (result.transport == TransportCause::abandoned) {
            ++summary.abandoned;
            continue;
        }
        ++(result.ok ? summary.succeeded : summary.failed);
        done(result);
    }
}

BatchResult BatchEngine::process(VisionApiClient& client, const BatchItem& item) {
    BatchResult result;
    result.kind = options_.kind;
    result.item = item;
    // A read failure leaves ok false, attempts 0 and the reason in problem, and no request is
    // sent.
    std::optional<ByteArray> first = readPicture(item.path, result.problem);
    if (!first) return result;
    std::optional<ByteArray> second;
    if (options_.kind == BatchKind::compare) {
        second = readPicture(item.secondPath, result.problem);
        if (!second) return result;
        second = fitPictureForEndpoint(std::move(*second), options_.kind);
    }
    first = fitPictureForEndpoint(std::move(*first), options_.kind);

    bool renewed = false;
    int transportTries = 0;
    int rateTries = 0;
    std::int64_t startMs = -1;
    for (;;) {
        // acquire fails once the limiter is stopped, and the picture is then abandoned.
        if (!limiter_.acquire()) {
            result.transport = TransportCause::abandoned;
            break;
        }
        // Elapsed time starts at the first granted slot; back-offs and later slot waits count
        // toward it.
        if (startMs < 0) startMs = platform::monotonicMilliseconds();
        // The token is read afresh on every try, so a token renewed by another worker is used.
        client.accessToken = currentToken();
        const Text reply = exchange(client, *first, second ? *second : ByteArray());
        limiter_.release();
        ++result.attempts;
        // Once stopping, any outcome of the exchange, an aborted transfer included, counts as
        // abandoned.
        result.transport = stopping_ ? TransportCause::abandoned : transportCauseOf(client, reply);
        if (result.transport == TransportCause::abandoned) break;
        if (result.transport != TransportCause::none) {
            result.ok = false;
            result.problem = "no reply";
            // With 3 transportRetries, at most 4 exchanges are sent; backOff returns false on
            // stop, which ends the loop.
            if (transportTries < options_.transportRetries && backOff(transportTries++)) continue;
            break;
        }
        readServiceReply(options_.kind, reply, result);
        if (result.ok) break;
        // Error 18 has its own try counter, so the rate-limit and transport budgets run
        // independently.
        if (result.errorCode == "18" && rateTries < options_.rateLimitRetries && backOff(rateTries++)) continue;
        // renewed is set before renewing, so a picture renews at most once even if the new token
        // is refused too.
        if (isTokenRefused(result.errorCode) && !renewed) {
            renewed = true;
            // client.accessToken still holds the refused token, which renewToken compares against.
            if (renewToken(client, client.accessToken)) continue;
        }
        break;
    }
    // A stop during a back-off turns even a finished failure into abandoned, which keeps it from
    // the sink.
    if (stopping_) result.transport = TransportCause::abandoned;
    if (startMs >= 0) result.elapsedMs = platform::monotonicMilliseconds() - startMs;
    return result;
}

Text BatchEngine::exchange(VisionApiClient& client, const ByteArray& first, const ByteArray& second) {
    if (options_.kind == BatchKind::compare) return client.matchFaces(first, second);
    return client.recognize(first, client.endpointUrl(endpointPath(options_.kind)));
}

Text BatchEngine::currentToken() {
    std::lock_guard lock(tokenMutex_);
    return token_;
}

bool BatchEngine::renewToken(VisionApiClient& client, const Text& rejectedToken) {
    std::lock_guard lock(tokenMutex_);
    // Another picture may have renewed it already while this one was in flight.
    if (token_ != rejectedToken && !token_.empty()) return true;
    // The fetch runs under tokenMutex_, so concurrent refusals wait and then reuse the one new
    // token instead of each fetching.
    if (client.fetchAccessToken() != "1") return false;
    token_ = client.accessToken;
    return true;
}

bool BatchEngine::backOff(int tryIndex) {
    thread_local std::minstd_rand random{std::random_device{}()};
    // Base 250 and max 8000 give ceilings of 250, 500, 1000, 2000, 4000 and then 8000 for every
    // later try; the shift is capped at 20.
    const long long ceiling =
        std::min<long long>(options_.backoffMaxMs, static_cast<long long>(options_.backoffBaseMs) << std::min(tryIndex, 20));
    // Half fixed, half random: tries that failed together do not come back together.
    std::uniform_int_distribution<long long> jitter(0, ceiling / 2);
    // ceiling - ceiling / 2 rounds the fixed half up: for a ceiling of 250, the wait is 125 ms
    // plus 0 to 125 ms.
    const long long waitMs = ceiling - ceiling / 2 + jitter(random);
    std::unique_lock lock(waitMutex_);
    // wait_for returns true when stopping_ became true, so backOff reports false and the caller
    // gives up.
    return !stopped_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return stopping_.load(); });
}

}  // namespace vd
