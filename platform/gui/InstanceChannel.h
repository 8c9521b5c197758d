#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vd::platform {

// A local socket, one per user and desktop session, through which a second start of the
// program hands its request to the one already running instead of opening another window.
// The socket lives in XDG_RUNTIME_DIR (else the temporary folder), named with the user id and
// the session.
class InstanceChannel {
public:
    InstanceChannel();
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Hands `request` (one line) to the running program; true once it has confirmed it. False
    // when none runs or it does not answer within a few seconds.
    static bool passToRunning(const std::string& request);

    // Takes the requests of later starts from now on; `handler` runs on the GUI thread for each.
    // False when the socket cannot be had (another program listens on it).
    bool listen(std::function<void(const std::string&)> handler);

    // The socket's full path.
    static std::string socketPath();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vd::platform
