#pragma once

#include <string>

namespace Vantrel::Testing {

/// Moves the calling process into a network namespace of its own, made through a user
/// namespace that maps the user (and group) to itself, and brings its loopback interface up:
/// from then on 127.0.0.1 in this process, its threads and every program it starts is a
/// loopback nobody else on the machine shares, so a server of the user's on a fixed port is
/// neither in the way nor reached. The kernel refuses the namespaces to a process that runs more
/// than one thread: call this first in `main`, before anything starts one. The whole sequence is
/// tried in a child process first, so a machine that allows the namespaces but not what follows
/// (a user namespace without the right to configure its network) leaves the process where it
/// was. Returns why the process stays on the machine's loopback, or nothing when it moved.
std::string enterOwnLoopbackNetwork();

/// A fixed port on 127.0.0.1 claimed for a test: in a loopback network of the process's own
/// (`enterOwnLoopbackNetwork` moved it) nobody else can hold it; on the machine's
/// loopback the claim takes a machine-wide lock (`/tmp/vantrel-loopback-port-<port>.lock`, one
/// such test at a time across build folders) and checks that no other program holds the port.
/// Either way it holds a socket bound to the port without listening, so a connection there is
/// refused and no other program takes the port, until `release` lets the test's own server bind.
class FixedLoopbackPort {
public:
    explicit FixedLoopbackPort(int port);
    ~FixedLoopbackPort();
    FixedLoopbackPort(const FixedLoopbackPort&) = delete;
    FixedLoopbackPort& operator=(const FixedLoopbackPort&) = delete;

    /// Whether the port is the test's; when not, `problem()` says why and how to free it.
    bool held() const noexcept { return held_; }
    const std::string& problem() const noexcept { return problem_; }
    /// Closes the bound socket (the lock stays), for a server of the test's to bind the port.
    void release();

private:
    int lock_ = -1;
    int socket_ = -1;
    bool held_ = false;
    std::string problem_;
};

/// Whether the tests run under continuous integration (`CI=true`), where a test that cannot
/// have what it needs fails rather than skips.
bool underContinuousIntegration();

} // namespace Vantrel::Testing
