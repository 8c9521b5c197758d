/*
 * Starts helper programs for tests with posix_spawnp, each in a new process group, and stops them
 * by signalling that group. LinePipe hands a child a pipe's write end by descriptor number and
 * reads back the first line the child writes. That is how Xvfb's display number and dbus-daemon's
 * address are learned, which startXServer and startSessionBus then export as DISPLAY and
 * DBUS_SESSION_BUS_ADDRESS. The descriptor must be put in the child's arguments and the child
 * started before readLine is called, because readLine closes the parent's copy of the write end.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

extern char** environ;

namespace vd::test {

bool ChildProcess::start(const std::vector<std::string>& args, bool quiet, const std::string* input) {
    std::vector<char*> argv;
    // The pointers borrow from `args`, which outlives the spawn call; posix_spawnp wants a
    // null-terminated array of char*.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int inputPipe[2] = {-1, -1};
    if (input != nullptr && ::pipe(inputPipe) != 0) return false;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Process group 0 makes the child the leader of a new group whose id equals its pid, so
    // kill(-pid_) in stop() reaches it and anything it starts.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (quiet) posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (input != nullptr) {
        // In the child the read end becomes standard input and the write end is closed, so the
        // child sees end of file once the parent closes its own copy.
        posix_spawn_file_actions_adddup2(&files, inputPipe[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&files, inputPipe[1]);
    }
    const int failed = posix_spawnp(&pid_, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) pid_ = -1;
    if (input != nullptr) {
        ::close(inputPipe[0]);
        if (pid_ > 0) {
            const char* data = input->data();
            std::size_t left = input->size();
            while (left > 0) {
                const ssize_t written = ::write(inputPipe[1], data, left);
                if (written <= 0) break;
                data += written;
                left -= static_cast<std::size_t>(written);
            }
        }
        ::close(inputPipe[1]);
    }
    return pid_ > 0;
}

// Polls waitpid without blocking every 20 ms until the child is reaped or the limit passes; a 100
// ms limit gives about six polls. Reaping clears pid_. An exit by signal also gives -1, as does a
// timeout, which leaves pid_ set.
int ChildProcess::waitFor(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() > end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

void ChildProcess::stop() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    // A child that ends within 5 seconds is already reaped by waitFor; otherwise the whole group
    // is killed and the leader reaped with a blocking waitpid.
    if (waitFor(std::chrono::seconds(5)) == -1 && pid_ > 0) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

LinePipe::LinePipe() {
    // Descriptors from pipe() stay open across exec, which is how the child inherits the write
    // end; on failure both are -1.
    if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
}

LinePipe::~LinePipe() {
    for (int fd : fds_)
        if (fd >= 0) ::close(fd);
}

std::string LinePipe::readLine(std::chrono::milliseconds limit) {
    ::close(fds_[1]);
    fds_[1] = -1;
    std::string line;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        pollfd ready{fds_[0], POLLIN, 0};
        // At most 100 ms per poll so the deadline is rechecked regularly.
        if (::poll(&ready, 1, 100) <= 0) continue;
        char c = 0;
        // One byte per read so nothing past the newline is consumed; end of file, a read error or
        // the newline ends the line, returned without the newline. On timeout the partial line is
        // returned.
        if (::read(fds_[0], &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    return line;
}

std::string SessionBus::start(const std::string& folder) {
    // The configuration names no service directories, so the bus starts nothing on demand; any
    // connection may own any name and eavesdrop.
    const std::string config = folder + "/session-bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:dir=" << folder << "</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";
    LinePipe address;
    // With a descriptor number, --print-address makes dbus-daemon write its address and a newline
    // to that pipe once it listens.
    if (!daemon_.start({"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile", "--print-address=" + address.writeEnd()}))
        return {};
    return address.readLine(std::chrono::seconds(20));
}

bool startXServer(ChildProcess& server, const std::string& screen) {
    LinePipe display;
    // -displayfd lets Xvfb pick a free display and write its number to the descriptor; "99"
    // becomes DISPLAY ":99".
    if (!server.start({"Xvfb", "-displayfd", display.writeEnd(), "-nolisten", "tcp", "-screen", "0", screen})) return false;
    const std::string number = display.readLine(std::chrono::seconds(20));
    if (number.empty()) return false;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

bool startSessionBus(SessionBus& bus, const std::string& folder) {
    const std::string address = bus.start(folder);
    if (address.empty()) return false;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return true;
}

}  // namespace vd::test
