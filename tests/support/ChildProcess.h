#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Programs a test starts itself (an X server, a session bus) and stops by process id. Times are in
// milliseconds: <chrono>'s C++20 part does not compile in code page 936.
namespace vd::test {

// A started program in a process group of its own; stopping it ends the group by its id.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { stop(); }

    // quiet: its standard output goes to /dev/null.
    bool start(const std::vector<std::string>& args, bool quiet = false);
    // Exit status once it has ended by itself within the time; -1 otherwise.
    int waitFor(int limitMs);
    // SIGTERM to the group, SIGKILL when it has not ended within 5 seconds.
    void stop();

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
    std::string readLine(int limitMs);

private:
    int fds_[2];
};

// Starts Xvfb with one screen of this size ("800x600x24") and sets DISPLAY; false when it
// reported no display within 20 seconds.
bool startXServer(ChildProcess& server, const std::string& screen);
// Starts a private session bus and sets DBUS_SESSION_BUS_ADDRESS; false when it reported no
// address within 20 seconds.
bool startSessionBus(ChildProcess& bus);

}  // namespace vd::test
