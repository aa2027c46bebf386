#pragma once

// A bare TCP peer on the loopback interface, for tests that must see the bytes on the wire
// or notice when the client closes its connection.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace Vantrel::Testing {

/// A TCP socket listening on 127.0.0.1 at a free port; the port is written to `port`.
inline int listenOnLoopback(int backlog, int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, backlog);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

/// A listening socket that accepts one connection, keeps what it receives and tells when the
/// peer closes it. With `answer`, it replies 204 once the request head has arrived.
class RawListener {
public:
    explicit RawListener(bool answer = false)
    {
        fd_ = listenOnLoopback(4, port_);
        thread_ = std::thread([this, answer] {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            char buffer[4096];
            bool answered = false;
            while (true) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break; // the peer closed the connection (or it failed)
                }
                std::lock_guard lock(mutex_);
                raw_.append(buffer, static_cast<size_t>(n));
                received_ = true;
                if (answer && !answered && isComplete(raw_)) {
                    answered = true;
                    const std::string reply = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
                    ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
                    break;
                }
            }
            closed_ = true;
            ::close(client);
        });
    }
    ~RawListener()
    {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    bool received() const { return received_; }
    bool closed() const { return closed_; }
    std::string raw() const
    {
        std::lock_guard lock(mutex_);
        return raw_;
    }

private:
    /// The head has arrived, and as many body bytes as it announces.
    static bool isComplete(const std::string& raw)
    {
        const size_t end = raw.find("\r\n\r\n");
        if (end == std::string::npos) {
            return false;
        }
        size_t length = 0;
        if (const size_t field = raw.find("Content-Length: "); field != std::string::npos && field < end) {
            length = std::stoul(raw.substr(field + 16));
        }
        return raw.size() >= end + 4 + length;
    }

    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::string raw_;
    std::atomic<bool> received_{false};
    std::atomic<bool> closed_{false};
};

/// A loopback HTTP/1.1 peer that serves any number of kept-alive connections, one thread each,
/// with a scripted answer per request: the answer's raw bytes, or none to close the connection
/// without answering. It records each request's first line with the connection it came on.
class RawServer {
public:
    struct Received {
        int connection;
        std::string requestLine;
    };
    using Script = std::function<std::optional<std::string>(const std::string& requestLine)>;

    explicit RawServer(Script script) : script_(std::move(script))
    {
        fd_ = listenOnLoopback(16, port_);
        acceptor_ = std::thread([this] {
            for (int connection = 0;; ++connection) {
                const int client = ::accept(fd_, nullptr, nullptr);
                if (client < 0) {
                    return;
                }
                std::lock_guard lock(mutex_);
                clients_.push_back(client);
                threads_.emplace_back([this, client, connection] { serve(client, connection); });
            }
        });
    }
    ~RawServer()
    {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        acceptor_.join(); // no connection is added from here on
        for (int client : clients_) {
            ::shutdown(client, SHUT_RDWR);
        }
        for (std::thread& thread : threads_) {
            thread.join();
        }
        for (int client : clients_) {
            ::close(client);
        }
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<Received> received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void serve(int client, int connection)
    {
        std::string buffer;
        char chunk[4096];
        while (true) {
            const size_t end = buffer.find("\r\n\r\n");
            if (end == std::string::npos) {
                const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
                if (n <= 0) {
                    break;
                }
                buffer.append(chunk, static_cast<size_t>(n));
                continue;
            }
            size_t length = 0;
            if (const size_t field = buffer.find("Content-Length: "); field != std::string::npos && field < end) {
                length = std::stoul(buffer.substr(field + 16));
            }
            if (buffer.size() < end + 4 + length) {
                const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
                if (n <= 0) {
                    break;
                }
                buffer.append(chunk, static_cast<size_t>(n));
                continue;
            }
            const std::string requestLine = buffer.substr(0, buffer.find("\r\n"));
            buffer.erase(0, end + 4 + length);
            {
                std::lock_guard lock(mutex_);
                received_.push_back(Received{connection, requestLine});
            }
            const std::optional<std::string> answer = script_(requestLine);
            if (!answer) {
                break;
            }
            ::send(client, answer->data(), answer->size(), MSG_NOSIGNAL);
        }
        ::shutdown(client, SHUT_RDWR);
    }

    Script script_;
    int fd_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<int> clients_;
    std::vector<std::thread> threads_;
    std::vector<Received> received_;
};

template <class Predicate>
inline bool eventually(Predicate predicate, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace Vantrel::Testing
