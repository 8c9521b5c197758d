/*
 * Drives the whole command-line run: it parses the arguments, chooses the account and builds the
 * client, then either reports the account or runs a batch. A batch first fetches a token. It then
 * feeds pictures from PictureSource, or the single pair for compare, into BatchEngine, and writes
 * each result through BatchOutput while the ProgressBar counts successes and failures.
 * Interruption links the signal thread to whatever is running at the moment: it aborts the
 * client's transfer, and it stops the engine once one is attached. The exit status combines the
 * interruption, failed results and refused paths.
 */
#include "cli/CliProgram.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "cli/BatchOutput.h"
#include "cli/CommandLine.h"
#include "cli/InterruptSignals.h"
#include "cli/PictureSource.h"
#include "cli/ProgressBar.h"
#include "cli/ServiceAccount.h"
#include "vision/BatchEngine.h"
#include "vision/CodePageText.h"
#include "vision/ServiceConfig.h"
#include "vision/VisionApiClient.h"

namespace vd::cli {
namespace {

std::unique_ptr<VisionApiClient> makeClient(const CommandLine& line, const ServiceAccount& account) {
    std::string host = line.host;
    // The command-line host wins, then the saved account's host, then the built-in one.
    if (host.empty()) host = account.host.empty() ? std::string(visionApiHost()) : account.host;
    const std::string caFile = line.caFile.empty() ? std::string(visionTrustedCaFile()) : line.caFile;
    return std::make_unique<VisionApiClient>(host, account.apiKey, account.secretKey, caFile);
}

// The first bytes of the token endpoint's refusal, on one line.
std::string refusalText(const Text& reply) {
    if (reply.empty()) return "no reply";
    // Cut to 200 bytes before conversion and made one line, so a long refusal still fits in a
    // single error message.
    std::string text = gbkToUtf8(reply.substr(0, 200));
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Shows only the first four characters of a key; a key of four characters or fewer is masked
// entirely.
std::string keyHint(const Text& key) { return key.size() <= 4 ? std::string("****") : key.substr(0, 4) + "..."; }

int showAccount(VisionApiClient& client, const ServiceAccount& account) {
    std::printf("account: %s\napi key: %s\nhost: %s\n", account.source.c_str(), keyHint(account.apiKey).c_str(),
                client.host().c_str());
    const Text result = client.fetchAccessToken();
    // fetchAccessToken answers "1" on success; any other reply is the refusal, shortened by
    // refusalText.
    if (result == "1") {
        std::printf("token: fetched\n");
        return kExitSuccess;
    }
    std::printf("token: not fetched\n");
    std::fprintf(stderr, "vision-desk-cli: the service gave no token: %s\n", refusalText(result).c_str());
    return kExitSomeFailed;
}

BatchKind kindOf(Command command) {
    switch (command) {
        case Command::text: return BatchKind::text;
        case Command::plate: return BatchKind::plate;
        default: return BatchKind::compare;
    }
}

// Ctrl+C reaches whatever runs at the time: the token request, then the batch.
class Interruption {
public:
    explicit Interruption(VisionApiClient& client) : client_(client) {}
    // Runs on the signal thread. The mutex keeps engine_ from being swapped between the check and
    // stop, so a detached engine is not stopped.
    void interrupt() {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
        client_.abortTransfer();
        if (engine_) engine_->stop();
    }
    void attach(BatchEngine* engine) {
        std::lock_guard lock(mutex_);
        engine_ = engine;
        // A signal that came before the engine existed, such as during the token request, still
        // stops the engine as soon as it is attached.
        if (engine_ && interrupted_) engine_->stop();
    }
    bool interrupted() const { return interrupted_.load(); }
    const std::atomic<bool>* flag() const { return &interrupted_; }

private:
    VisionApiClient& client_;
    std::mutex mutex_;
    std::atomic<bool> interrupted_{false};
    BatchEngine* engine_ = nullptr;
};

int runBatch(const CommandLine& line, VisionApiClient& client) {
    Interruption interruption(client);
    InterruptSignals signals([&interruption] { interruption.interrupt(); });

    const Text token = client.fetchAccessToken();
    // An aborted token request also yields a non-"1" reply; checking the flag first reports it as
    // an interruption rather than a refusal.
    if (interruption.interrupted()) return kExitInterrupted;
    if (token != "1") {
        std::fprintf(stderr, "vision-desk-cli: the service at %s gave no token: %s\n", client.host().c_str(),
                     refusalText(token).c_str());
        return kExitSomeFailed;
    }

    const bool compare = line.command == Command::compare;
    const bool shown = !line.quiet && isatty(STDERR_FILENO) == 1;
    long long refused = 0;
    ProgressBar* bar = nullptr;
    // compare gives the source no arguments, because its two pictures go out as one item in the
    // producer below.
    PictureSource source(compare ? std::vector<std::string>{} : line.paths, line.recursive, STDIN_FILENO,
                         interruption.flag(),
                         [&](const std::string& path, const std::string& why) {
                             // Erases the drawn bar so the refusal line is not written over it;
                             // bar stays null until the ProgressBar below exists.
                             if (bar) bar->clear();
                             std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
                             ++refused;
                         });
    long long total = -1;
    if (compare) total = 1;
    else if (shown && source.countable()) total = countPictures(line.paths, line.recursive);
    ProgressBar progress(stderr, shown, total);
    bar = &progress;

    // Records carry a heading when more than one picture may come: several paths, -r, or paths
    // read from standard input.
    const bool several = compare ? false
                                 : line.paths.size() > 1 || line.recursive ||
                                       std::find(line.paths.begin(), line.paths.end(), "-") != line.paths.end();
    BatchOutput output(line.format, line.outputFolder, several);
    output.begin();

    BatchOptions options;
    options.kind = kindOf(line.command);
    options.requestsPerSecond = line.requestsPerSecond;
    BatchEngine engine(client, options);
    interruption.attach(&engine);

    bool comparisonTaken = false;
    std::size_t taken = 0;
    long long done = 0;
    long long failed = 0;
    progress.update(0, 0);
    engine.run(
        [&]() -> std::optional<BatchItem> {
            if (!compare) {
                std::optional<std::string> path = source.next();
                if (!path) return std::nullopt;
                // taken++ numbers the pictures in the order read, starting from 0.
                return BatchItem{std::move(*path), {}, taken++};
            }
            if (comparisonTaken) return std::nullopt;
            comparisonTaken = true;
            return BatchItem{line.paths[0], line.paths[1], 0};
        },
        [&](const BatchResult& result) {
            std::string problem;
            const bool written = output.write(result, problem);
            ++done;
            if (!result.ok || !written) {
                ++failed;
                progress.clear();
                std::fprintf(stderr, "%s\n", written ? batchFailureLine(result).c_str() : problem.c_str());
            }
            progress.update(done, failed);
        });
    // Detached before the engine is destroyed at the end of this function, so a late signal never
    // calls stop on it.
    interruption.attach(nullptr);
    progress.finish();
    if (interruption.interrupted()) return kExitInterrupted;
    // Refused paths count as failures for the exit status, just like failed results.
    return failed + refused > 0 ? kExitSomeFailed : kExitSuccess;
}

}  // namespace

int runCli(int argc, char** argv) {
    CommandLine line;
    int status = kExitUsage;
    if (!parseCommandLine(argc, argv, line, status)) return status;
    const ServiceAccount account = chooseAccount();
    std::unique_ptr<VisionApiClient> client = makeClient(line, account);
    if (line.command == Command::account) return showAccount(*client, account);
    return runBatch(line, *client);
}

}  // namespace vd::cli
