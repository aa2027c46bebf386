#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>

namespace Architecture {

/// Common base of every error type of the client: a domain, an integer code and a
/// human-readable description. `what()` returns the description.
class Error : public std::exception {
public:
    Error() = default;
    Error(const Error&) noexcept : std::exception() {}
    Error& operator=(const Error&) noexcept { return *this; }
    ~Error() override;

    virtual std::string domain() const = 0;
    virtual std::int64_t code() const = 0;
    virtual std::string description() const = 0;

    /// The description, made on first use. One thrown error is often shared by several
    /// waiters on several threads, so the text is published once and never replaced.
    const char* what() const noexcept override;

private:
    mutable std::atomic<std::string*> what_{nullptr};
};

/// The domain, code and description of any exception: an `Error` reports its own; other
/// exceptions report the domain "std::exception", code 0 and their `what()`.
struct ErrorInfo {
    std::string domain;
    std::int64_t code = 0;
    std::string description;
};
ErrorInfo errorInfo(const std::exception_ptr& error);

} // namespace Architecture
