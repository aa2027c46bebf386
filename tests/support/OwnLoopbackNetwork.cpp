#include "support/OwnLoopbackNetwork.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vantrel::Testing {
namespace {

/// What `enterOwnLoopbackNetwork` answered: nothing before it ran, an empty text once it moved.
std::optional<std::string>& whyShared()
{
    static std::optional<std::string> why;
    return why;
}

std::string failed(const std::string& step, int error) { return step + ": " + std::strerror(error); }

/// Writes `text` to a file of /proc; returns why it could not, or nothing.
std::string writeProcFile(const char* path, const std::string& text)
{
    const int descriptor = ::open(path, O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return failed(std::string("opening ") + path, errno);
    }
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    const int error = errno;
    ::close(descriptor);
    return written == ssize_t(text.size()) ? std::string() : failed(std::string("writing ") + path, error);
}

/// The namespaces, the user's mapping and the loopback interface, in this process; returns why
/// a step failed, or nothing.
std::string moveThisProcess()
{
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        const int error = errno;
        std::string why = failed("unshare(CLONE_NEWUSER | CLONE_NEWNET)", error);
        if (error == EINVAL) {
            why += " (the process already runs more than one thread)";
        } else if (error == EPERM || error == ENOSPC || error == EUSERS) {
            why += " (user namespaces are disabled or used up for this user: the sysctls "
                   "kernel.unprivileged_userns_clone and user.max_user_namespaces)";
        }
        return why;
    }
    // The user and group are themselves inside, not root: the programs the tests start run as
    // they would outside, with no capability. An unprivileged process may map its group only
    // once it gave up setgroups (user_namespaces(7)); kernels before 3.19 have no such file.
    std::string why = writeProcFile("/proc/self/setgroups", "deny");
    if (!why.empty() && ::access("/proc/self/setgroups", F_OK) == 0) {
        return why;
    }
    why = writeProcFile("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1");
    if (why.empty()) {
        why = writeProcFile("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1");
    }
    if (!why.empty()) {
        return why;
    }
    // A new network namespace has its loopback interface, down.
    const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (control < 0) {
        return failed("socket", errno);
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (::ioctl(control, SIOCGIFFLAGS, &request) != 0) {
        why = failed("reading the flags of lo", errno);
    } else {
        request.ifr_flags = short(request.ifr_flags | IFF_UP);
        if (::ioctl(control, SIOCSIFFLAGS, &request) != 0) {
            const int error = errno;
            why = failed("bringing lo up", error);
            if (error == EPERM) {
                why += " (the user namespace may not configure its network: a security module's "
                       "restriction, such as the sysctl kernel.apparmor_restrict_unprivileged_userns)";
            }
        }
    }
    ::close(control);
    return why;
}

/// `moveThisProcess` in a child process, which tells why it failed through a pipe.
std::string tryInAChild()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return failed("pipe2", errno);
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        return failed("fork", error);
    }
    if (child == 0) {
        ::close(ends[0]);
        const std::string why = moveThisProcess();
        const ssize_t written = ::write(ends[1], why.data(), why.size());
        ::_exit(why.empty() && written == 0 ? 0 : 1);
    }
    ::close(ends[1]);
    std::string why;
    char buffer[512];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) {
            why.append(buffer, std::size_t(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (why.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        why = "the trial in a child process ended with status " + std::to_string(status);
    }
    return why;
}

} // namespace

std::string enterOwnLoopbackNetwork()
{
    std::string why = tryInAChild();
    if (why.empty()) {
        why = moveThisProcess();
    }
    whyShared() = why;
    return why;
}

FixedLoopbackPort::FixedLoopbackPort(int port)
{
    const std::string address = "127.0.0.1:" + std::to_string(port);
    const std::optional<std::string>& why = whyShared();
    const bool own = why && why->empty();
    if (!own) {
        // In the machine's /tmp, not the run's temporary folder: the runs of every build folder
        // share the machine's loopback.
        const std::string file = "/tmp/vantrel-loopback-port-" + std::to_string(port) + ".lock";
        lock_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (lock_ < 0) {
            problem_ = failed("opening " + file, errno);
            return;
        }
        while (::flock(lock_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                problem_ = failed("locking " + file, errno);
                return;
            }
        }
    }
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) {
        problem_ = failed("socket", errno);
        return;
    }
    // A listening socket on the port still stops the bind; a connection of an earlier test
    // waiting out its TIME_WAIT there does not.
    const int on = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_port = htons(std::uint16_t(port));
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback) == 0) {
        held_ = true;
        return;
    }
    const int error = errno;
    ::close(socket_);
    socket_ = -1;
    problem_ = address + " is taken (" + std::strerror(error) + ")";
    if (own) {
        problem_ += ": something in the test program's own network namespace holds it";
        return;
    }
    problem_ += ": another program holds it, and this test program shares the machine's loopback (" +
                (why ? "no network namespace of its own: " + *why : std::string("it asked for none of its own")) +
                "). Stop that program for the run (`ss -ltnp 'sport = :" + std::to_string(port) +
                "'` names it), or allow unprivileged user namespaces.";
}

FixedLoopbackPort::~FixedLoopbackPort()
{
    release();
    if (lock_ >= 0) {
        ::close(lock_); // releases the lock
    }
}

void FixedLoopbackPort::release()
{
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
}

bool underContinuousIntegration()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

} // namespace Vantrel::Testing
