/*
 * Starts vision-desk-cli with posix_spawn, with its standard input and output on pipes and
 * standard error on a pipe or a pseudo-terminal, and collects both outputs on reader threads while
 * a writer thread feeds the input. wait() reaps the program and decodes its status. It then joins
 * the writer, closes any held input and joins the readers, so out() and err() are complete only
 * once wait() has returned. The destructor kills and waits, and runCli is the construct-then-wait
 * form.
 */
#include "tests/cli/CliProcess.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace vd::test {
namespace {

// Reads until end of file or a read error (n <= 0 covers both), then closes fd; `into` is written
// from this thread, so it may be read only after the join.
std::thread readAll(int fd, std::string& into) {
    return std::thread([fd, &into] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            into.append(buffer, static_cast<std::size_t>(n));
        }
        close(fd);
    });
}

}  // namespace

CliProcess::CliProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                       const std::string& input, bool keepInputOpen, bool errorOnTerminal) {
    // A program that ends without reading its input must not end the test with it.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    // The descriptors are close-on-exec so other spawned processes don't inherit them; the dup2
    // copies made in the child as 0, 1 and 2 do not keep that flag.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    if (errorOnTerminal) {
        // err[0] the terminal's master side, err[1] the program's side.
        if (openpty(&err[0], &err[1], nullptr, nullptr, nullptr) != 0) return;
        fcntl(err[0], F_SETFD, FD_CLOEXEC);
        fcntl(err[1], F_SETFD, FD_CLOEXEC);
    } else if (pipe2(err, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);

    // The argv and envp pointers point into `args` and `env`, which stay alive until posix_spawn
    // has returned.
    std::vector<std::string> args = {VD_CLI_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    // Inherited VISION_DESK_ variables are dropped, so keys reach the program only through
    // `environment`, whose entries are placed ahead of the inherited ones.
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "VISION_DESK_", 12) != 0) env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, VD_CLI_PROGRAM, &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its copies of the child's ends, or the readers would never see end of
    // file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    outReader_ = readAll(out[0], out_);
    errReader_ = readAll(err[0], err_);
    const int inFd = in[1];
    if (keepInputOpen) heldInput_ = inFd;
    inWriter_ = std::thread([inFd, input, keepInputOpen] {
        std::size_t sent = 0;
        while (sent < input.size()) {
            const ssize_t n = write(inFd, input.data() + sent, input.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        if (!keepInputOpen) close(inFd);
    });
}

CliProcess::~CliProcess() {
    if (pid_ != 0) {
        kill(pid_, SIGKILL);
    }
    wait();
}

void CliProcess::signal(int number) const {
    if (pid_ != 0) kill(pid_, number);
}

int CliProcess::wait() {
    if (pid_ != 0) {
        int status = 0;
        // Polls every 10 ms; at 12000 polls (120 s) the program is sent SIGKILL, and the loop goes
        // on until it is reaped.
        for (int waited = 0; waitpid(pid_, &status, WNOHANG) == 0; ++waited) {
            if (waited == 12000) kill(pid_, SIGKILL);
            usleep(10000);
        }
        pid_ = 0;
        // A normal exit gives its code, and death by signal n gives 128 + n; for example SIGINT
        // (2) gives 130.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // The writer is joined first: once the program has ended its writes fail with EPIPE (SIGPIPE
    // is ignored), so the join cannot hang on a full pipe.
    if (inWriter_.joinable()) inWriter_.join();
    if (heldInput_ >= 0) close(heldInput_);
    heldInput_ = -1;
    if (outReader_.joinable()) outReader_.join();
    if (errReader_.joinable()) errReader_.join();
    return status_;
}

CliRun runCli(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
              const std::string& input) {
    CliProcess process(arguments, environment, input);
    const int status = process.wait();
    return {status, process.out(), process.err()};
}

}  // namespace vd::test
