#pragma once

#include "architecture/logging/Logger.h"

#include <memory>
#include <source_location>
#include <string>
#include <string_view>

namespace Vantrel {

/// The log lines of a use case's operations: a start and a success line at level info, and
/// one failure line at level error. Each record names the operation (for instance "login(_:)")
/// as its function and carries no subsystem, category, trace context or metadata.
///
/// ```
/// log_.info("login(_:)", [&] { return "Logging in user: " + request.email(); });
/// try {
///     UserSession session = co_await repository_->login(std::move(request));
///     log_.info("login(_:)", [&] { return "Login succeeded for user: " + session.user().email(); });
///     co_return session;
/// } catch (...) {
///     throw log_.failure("login(_:)", "Login failed: ", convertToAppError(std::current_exception()));
/// }
/// ```
class UseCaseLog {
public:
    explicit UseCaseLog(std::shared_ptr<Architecture::Logger> logger) : logger_(std::move(logger)) {}

    /// `function` must outlive the program (a string literal).
    void info(const char* function, Architecture::LogMessage message,
              std::source_location where = std::source_location::current()) const
    {
        logger_->info(message, {}, Architecture::LogSource(where.file_name(), function, where.line()));
    }

    /// A line at level warning, or at level error, with the message alone.
    void warning(const char* function, Architecture::LogMessage message,
                 std::source_location where = std::source_location::current()) const
    {
        logger_->warning(message, {}, Architecture::LogSource(where.file_name(), function, where.line()));
    }
    void error(const char* function, Architecture::LogMessage message,
               std::source_location where = std::source_location::current()) const
    {
        logger_->error(message, {}, Architecture::LogSource(where.file_name(), function, where.line()));
    }

    /// Logs `prefix` followed by the error's description at level error and hands the error
    /// back, for the caller to throw.
    template <class Error>
    Error failure(const char* function, std::string_view prefix, Error error,
                  std::source_location where = std::source_location::current()) const
    {
        logger_->error([&] { return std::string(prefix) + error.description(); }, {},
                       Architecture::LogSource(where.file_name(), function, where.line()));
        return error;
    }

    const std::shared_ptr<Architecture::Logger>& logger() const noexcept { return logger_; }

private:
    std::shared_ptr<Architecture::Logger> logger_;
};

} // namespace Vantrel
