#pragma once

#include <sys/types.h>

// Not <chrono>: its C++20 part cannot be compiled with the GBK execution character set.
#include <string>
#include <thread>
#include <vector>

// Programs that a test starts itself (an X server, a session bus, a keyring daemon) and stops by
// process id.
namespace vd::test {

// A started program in a process group of its own; stopping it ends the group by its id.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { stop(); }

    // quiet: its standard output goes to /dev/null. `input` is written to its standard input,
    // which is then closed (nothing given: it inherits the test's).
    bool start(const std::vector<std::string>& args, bool quiet = false, const std::string* input = nullptr);
    // Exit status once it has ended by itself within the time; -1 otherwise.
    int waitFor(std::chrono::milliseconds limit);
    // SIGTERM to its group, SIGKILL after 5 seconds.
    void stop();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// A pipe whose write end a child inherits; the first line written to it, within the time.
class LinePipe {
public:
    LinePipe();
    ~LinePipe();
    LinePipe(const LinePipe&) = delete;
    LinePipe& operator=(const LinePipe&) = delete;
    std::string writeEnd() const { return std::to_string(fds_[1]); }
    std::string readLine(std::chrono::milliseconds limit);

private:
    int fds_[2];
};

// A session D-Bus of the test's own that starts no service on demand (so no program of the
// machine, such as a keyring daemon, is started by a request to it). Listens in `folder`.
class SessionBus {
public:
    // The bus's address, or empty when it could not be started.
    std::string start(const std::string& folder);
    void stop() { daemon_.stop(); }

private:
    ChildProcess daemon_;
};

// Starts Xvfb with one screen of this size ("800x600x24") and sets DISPLAY; false when it
// reported no display within 20 seconds.
bool startXServer(ChildProcess& server, const std::string& screen);
// Starts `bus` listening in `folder` and sets DBUS_SESSION_BUS_ADDRESS; false when it reported no
// address within 20 seconds.
bool startSessionBus(SessionBus& bus, const std::string& folder);

}  // namespace vd::test
