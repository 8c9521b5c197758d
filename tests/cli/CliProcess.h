#pragma once

#include <sys/types.h>

#include <string>
#include <thread>
#include <vector>

namespace vd::test {

// vision-desk-cli started by a test: arguments, extra environment variables and standard input
// given; standard output and error collected until it ends. Stopped by its process id.
class CliProcess {
public:
    // With `keepInputOpen` standard input stays open after `input` until the program has ended;
    // with `errorOnTerminal` standard error is a pseudo-terminal.
    CliProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               const std::string& input = {}, bool keepInputOpen = false, bool errorOnTerminal = false);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    void signal(int number) const;
    // Waits until it ends (SIGKILL after 120 s); its exit status, 128 + n for signal n.
    int wait();
    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

private:
    pid_t pid_ = 0;
    int status_ = -1;
    std::string out_;
    std::string err_;
    std::thread outReader_;
    std::thread errReader_;
    std::thread inWriter_;
    int heldInput_ = -1;
};

// Runs it to the end.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};
CliRun runCli(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
              const std::string& input = {});

}  // namespace vd::test
