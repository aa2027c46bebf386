/*
 * Checks the two means that keep tests on a fixed loopback port apart from other programs: a claim
 * on the port, and a move to a loopback of the process's own. A Listener plays the other program
 * and connectTo tells whether it is reached. The move is tried in a forked child, which sends its
 * verdict back through a pipe as text, where empty means success.
 */
#include "support/OwnLoopbackNetwork.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vantrel::Testing {
namespace {

sockaddr_in loopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

/// Another program's server: a socket listening on a port of 127.0.0.1 the kernel picks.
struct Listener {
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;

    Listener()
    {
        // Port 0 lets the kernel choose; getsockname then overwrites address with the port it
        // gave.
        sockaddr_in address = loopbackAddress(0);
        socklen_t length = sizeof address;
        if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(socket, 8) != 0 ||
            ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            // Records the failure and goes on, as GoogleTest's fatal checks return from the
            // function and cannot be used in a constructor.
            ADD_FAILURE() << "no listener: " << errno;
        }
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(socket); }
    // A copy would close the same descriptor a second time.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
};

/// 0 when a connection to 127.0.0.1:port is accepted, else its errno.
int connectTo(int port)
{
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopbackAddress(port);
    // errno is saved here because the close that follows may change it.
    const int result = ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
    ::close(client);
    return result;
}

TEST(FixedLoopbackPortTest, AHeldPortRefusesConnectionsAndATakenOneIsNamed)
{
    Listener other;
    const int port = other.port;
    {
        // The inner scope ends this failed claim before the port is freed and claimed again.
        const FixedLoopbackPort taken(port);
        EXPECT_FALSE(taken.held());
        EXPECT_NE(taken.problem().find("127.0.0.1:" + std::to_string(port) + " is taken"), std::string::npos)
            << taken.problem();
    }
    ::close(other.socket);
    // The number just closed may be given to the claim's own socket, which the destructor would
    // then close; closing -1 does nothing.
    other.socket = -1;
    {
        FixedLoopbackPort claim(port);
        ASSERT_TRUE(claim.held()) << claim.problem();
        EXPECT_EQ(connectTo(port), ECONNREFUSED);
        claim.release();
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopbackAddress(port);
        EXPECT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << errno;
        ::close(server);
    }
    // On the machine's loopback the claims locked a file for this port, which no other run uses.
    std::filesystem::remove("/tmp/vantrel-loopback-port-" + std::to_string(port) + ".lock");
}

// In a child process, which has one thread whatever this one runs: after the move, another
// program's listener on 127.0.0.1 is not reached, its port can be had, and the loopback works.
TEST(OwnLoopbackNetworkTest, AnotherProgramsListenerIsNeitherReachedNorInTheWay)
{
    // Opened before the fork, so it listens on the loopback that the child leaves.
    const Listener other;
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ends[0]);
        // The child reports in text, because a GoogleTest failure recorded in its copy of the
        // process would not reach the parent.
        std::string verdict = enterOwnLoopbackNetwork();
        if (!verdict.empty()) {
            verdict = "skip: " + verdict;
        } else if (const int refused = connectTo(other.port); refused != ECONNREFUSED) {
            verdict = "connecting to the other program's port gave " + std::to_string(refused);
        } else if (FixedLoopbackPort claim(other.port); !claim.held()) {
            verdict = "the port could not be claimed: " + claim.problem();
        } else {
            // A variable declared in an if condition lives on through the else branches, so the
            // claim is still held here until released by hand.
            claim.release();
            const Listener own;
            if (const int reached = connectTo(own.port); reached != 0) {
                verdict = "the loopback is not up: connecting to a listener of its own gave " + std::to_string(reached);
            }
        }
        // An empty verdict writes 0 bytes and still exits with 0. Leaving by _exit keeps the child
        // from running the rest of the parent's tests and exit handlers.
        const ssize_t written = ::write(ends[1], verdict.data(), verdict.size());
        ::_exit(written == ssize_t(verdict.size()) ? 0 : 1);
    }
    ::close(ends[1]);
    std::string verdict;
    char buffer[512];
    // The read gives 0 only when no write end is open, which is why the parent has closed its own
    // first.
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
        verdict.append(buffer, std::size_t(got));
    }
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    if (verdict.starts_with("skip: ")) {
        // Drops the six characters of "skip: " and leaves the reason.
        GTEST_SKIP() << "no network namespace of its own here: " << verdict.substr(6);
    }
    EXPECT_EQ(verdict, "");
}

} // namespace
} // namespace Vantrel::Testing
