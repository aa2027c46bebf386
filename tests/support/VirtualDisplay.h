#pragma once

// Runs the current test again on a virtual X display of its own: an Xvfb started here, which
// takes a free display number itself and writes it down once it accepts connections
// (`-displayfd`). xvfb-run guesses a free number from the lock files in /tmp, so runs started
// together pick the same one and fail, and it waits for the server's ready signal in a way that
// can miss a signal sent early.

#include "support/RunCurrentTestAgain.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace Vantrel::Testing {

/// Set in the run on the virtual display.
inline constexpr const char* virtualDisplayMarker = "VANTREL_TEST_ON_DISPLAY";

/// True in the run on the virtual display.
inline bool onVirtualDisplay() { return std::getenv(virtualDisplayMarker) != nullptr; }

/// An Xvfb server of this test's own, stopped when this goes.
class VirtualDisplayServer {
public:
    static constexpr const char* program = "/usr/bin/Xvfb";

    VirtualDisplayServer()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            failure_ = "no pipe for the server's display number";
            return;
        }
        // Made before the fork: the child of a process with threads only calls what is safe
        // after a fork (fcntl, open, dup2, execv).
        const std::string numberFD = std::to_string(ends[1]);
        const std::vector<std::string> words{program, "-displayfd", numberFD, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> arguments;
        for (const std::string& word : words) {
            arguments.push_back(const_cast<char*>(word.c_str()));
        }
        arguments.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::fcntl(ends[1], F_SETFD, 0); // the server writes its number here
            const int quiet = ::open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                ::dup2(quiet, STDOUT_FILENO);
                ::dup2(quiet, STDERR_FILENO);
            }
            ::execv(program, arguments.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        if (pid_ < 0) {
            ::close(ends[0]);
            failure_ = "the server could not be started";
            return;
        }
        readNumber(ends[0]);
        ::close(ends[0]);
    }
    ~VirtualDisplayServer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    VirtualDisplayServer(const VirtualDisplayServer&) = delete;
    VirtualDisplayServer& operator=(const VirtualDisplayServer&) = delete;

    /// ":N" once the server accepts connections; empty when it did not come up (`failure()`).
    const std::string& display() const { return display_; }
    const std::string& failure() const { return failure_; }

private:
    /// The server writes its display number and a line end once it is ready, or ends.
    void readNumber(int from)
    {
        std::string number;
        // A generous bound for a loaded machine; a server that fails ends the pipe at once.
        constexpr int waitMilliseconds = 60'000;
        for (;;) {
            pollfd readable{from, POLLIN, 0};
            const int ready = ::poll(&readable, 1, waitMilliseconds);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                failure_ = "the server named no display within a minute";
                return;
            }
            char byte = 0;
            const ssize_t got = ::read(from, &byte, 1);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                failure_ = "the server ended before it named a display";
                return;
            }
            if (byte == '\n') {
                break;
            }
            if (!std::isdigit(static_cast<unsigned char>(byte))) {
                failure_ = "the server wrote no display number";
                return;
            }
            number += byte;
        }
        if (number.empty()) {
            failure_ = "the server wrote no display number";
            return;
        }
        display_ = ":" + number;
    }

    pid_t pid_ = -1;
    std::string display_;
    std::string failure_;
};

/// Runs the current test again, alone, on a virtual display of its own with
/// `virtualDisplayMarker` set, and checks that run passed; skips when Xvfb is not installed.
inline void runCurrentTestOnVirtualDisplay()
{
    if (::access(VirtualDisplayServer::program, X_OK) != 0) {
        GTEST_SKIP() << "Xvfb is not installed (scripts/bootstrap installs it)";
    }
    const VirtualDisplayServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb: " << server.failure();
    runCurrentTestAgain({}, {{virtualDisplayMarker, "1"}, {"DISPLAY", server.display()}});
}

} // namespace Vantrel::Testing
