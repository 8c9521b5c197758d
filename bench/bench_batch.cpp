// Batches: throughput of the engine against a stand-in that enforces a rate of Q requests per
// second (counter ratio_to_limit, expected at least 0.95), and the peak memory of vision-desk-cli
// for 2000 pictures against 20 (counter peak_ratio, expected at most 1.2).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fcntl.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/MonotonicClock.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/VisionStandIn.h"
#include "vision/BatchEngine.h"
#include "vision/VisionApiClient.h"

extern char** environ;

namespace {

using vd::test::VisionStandIn;

const std::string kApiKey = "benchApiKey";
const std::string kSecretKey = "benchSecretKey";

// Completed pictures per second between the first and the last completion, over the limit.
void BM_BatchThroughput(benchmark::State& state) {
    const int limit = static_cast<int>(state.range(0));
    VisionStandIn service(kApiKey, kSecretKey);
    service.setRequestsPerSecondLimit(limit);
    vd::test::ScratchFolder folder;
    const std::string picture = folder.write(u8"p.jpg", vd::test::pictureOf(2000)).string();
    vd::VisionApiClient client(service.host(), kApiKey, kSecretKey, VisionStandIn::caFile());
    client.fetchAccessToken();
    const int pictures = 20 * limit + 1;  // twenty seconds: the first connections weigh little
    double worst = 1e9;
    for (auto _ : state) {
        vd::BatchOptions options;
        options.requestsPerSecond = limit;
        vd::BatchEngine engine(client, options);
        int taken = 0;
        int succeeded = 0;
        std::int64_t firstNs = 0;
        std::int64_t lastNs = 0;
        engine.run(
            [&]() -> std::optional<vd::BatchItem> {
                if (taken == pictures) return std::nullopt;
                return vd::BatchItem{picture, {}, static_cast<std::size_t>(taken++)};
            },
            [&](const vd::BatchResult& result) {
                lastNs = vd::platform::monotonicNanoseconds();
                if (succeeded == 0) firstNs = lastNs;
                succeeded += result.ok;
            });
        const double rate = (succeeded - 1) / (static_cast<double>(lastNs - firstNs) * 1e-9);
        worst = std::min(worst, rate / limit);
        if (succeeded != pictures) state.SkipWithError("a picture failed");
    }
    state.counters["ratio_to_limit"] = worst;
    state.counters["over_limit"] = static_cast<double>(service.requestsOverLimit());
}
BENCHMARK(BM_BatchThroughput)->Arg(2)->Arg(5)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

// vision-desk-cli over `count` pictures (one file named `count` times on standard input); its peak
// resident memory in bytes, or -1.
long long cliPeakMemory(VisionStandIn& service, const std::string& picture, int count) {
    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {VD_CLI_PROGRAM, "text", "--json", "-q", "--qps", "100", "--host", service.host(),
                                     "--cacert", VisionStandIn::caFile(), "-"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"VISION_DESK_API_KEY=" + kApiKey, "VISION_DESK_SECRET_KEY=" + kSecretKey};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, VD_CLI_PROGRAM, &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    if (!started) {
        close(in[1]);
        return -1;
    }
    // The stand-in keeps every request; emptied as the batch runs, so that only the program grows.
    std::atomic<bool> running{true};
    std::thread clearing([&] {
        while (running) {
            service.clearRequests();
            usleep(100000);
        }
    });
    const std::string line = picture + "\n";
    for (int i = 0; i < count; ++i) {
        if (write(in[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
    }
    close(in[1]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    running = false;
    clearing.join();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss * 1024LL;
}

void BM_BatchPeakMemory(benchmark::State& state) {
    signal(SIGPIPE, SIG_IGN);
    VisionStandIn service(kApiKey, kSecretKey);
    // Replies held back, so that every worker holds a picture at once in both batches.
    service.setReplyDelay(VisionStandIn::Endpoint::generalText, std::chrono::milliseconds(300));
    vd::test::ScratchFolder folder;
    const std::string picture = folder.write(u8"p.jpg", vd::test::pictureOf(200000)).string();
    long long small = 0;
    long long large = 0;
    for (auto _ : state) {
        small = cliPeakMemory(service, picture, 20);
        large = cliPeakMemory(service, picture, 2000);
    }
    if (small <= 0 || large <= 0) {
        state.SkipWithError("vision-desk-cli failed");
        return;
    }
    state.counters["peak_20"] = static_cast<double>(small);
    state.counters["peak_2000"] = static_cast<double>(large);
    state.counters["peak_ratio"] = static_cast<double>(large) / static_cast<double>(small);
}
BENCHMARK(BM_BatchPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
