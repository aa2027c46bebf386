#pragma once

#include "architecture/logging/LogLevel.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

namespace Architecture {

enum class LogPrivacy { public_, private_, redacted };

/// One metadata value of a log record with its privacy class. Only public values are ever
/// written as they are by default; private ones need the logger's explicit consent.
class LogMetadataValue {
public:
    static LogMetadataValue public_(std::string value) { return {std::move(value), LogPrivacy::public_}; }
    static LogMetadataValue private_(std::string value) { return {std::move(value), LogPrivacy::private_}; }
    static LogMetadataValue redacted() { return {std::nullopt, LogPrivacy::redacted}; }

    const std::optional<std::string>& rawValue() const noexcept { return rawValue_; }
    LogPrivacy privacy() const noexcept { return privacy_; }

    /// The raw text (empty when absent) of a public value, "<redacted>" for the others.
    std::string description() const;

    bool operator==(const LogMetadataValue&) const = default;

private:
    LogMetadataValue(std::optional<std::string> rawValue, LogPrivacy privacy)
        : rawValue_(std::move(rawValue)), privacy_(privacy)
    {
    }

    std::optional<std::string> rawValue_;
    LogPrivacy privacy_;
};

/// Metadata keyed by text. Kept sorted by key (byte order of the UTF-8 text, which is the
/// order of the Unicode scalars), the order in which it is rendered.
using LogMetadata = std::map<std::string, LogMetadataValue>;

/// The identifiers that tie together the records of one traced operation.
struct LogTraceContext {
    boost::uuids::uuid traceID{};
    boost::uuids::uuid spanID{};
    std::optional<boost::uuids::uuid> parentSpanID = std::nullopt;

    /// The context of a span nested in this one: same trace, this span as its parent.
    LogTraceContext child(const boost::uuids::uuid& spanID) const
    {
        return LogTraceContext{traceID, spanID, this->spanID};
    }

    bool operator==(const LogTraceContext&) const = default;
};

/// Where a record was written. `file` and `function` point at text that lives as long as
/// the program (what `std::source_location` hands out, or string literals): records are
/// rendered later, on another thread.
struct LogSource {
    const char* file = "";
    const char* function = "";
    std::uint64_t line = 0;

    LogSource() = default;
    LogSource(const char* file, const char* function, std::uint64_t line) noexcept
        : file(file ? file : ""), function(function ? function : ""), line(line)
    {
    }
    /// Implicit, so that `LogSource source = std::source_location::current()` can default
    /// a parameter to the call site.
    LogSource(const std::source_location& location) noexcept
        : LogSource(location.file_name(), location.function_name(), location.line())
    {
    }

    bool operator==(const LogSource& other) const noexcept
    {
        return line == other.line && std::string_view(file) == std::string_view(other.file)
            && std::string_view(function) == std::string_view(other.function);
    }
};

/// One log event.
struct LogRecord {
    LogLevel level = LogLevel::info;
    std::string message = {};
    std::optional<std::string> subsystem = std::nullopt;
    std::optional<std::string> category = std::nullopt;
    std::optional<LogTraceContext> traceContext = std::nullopt;
    LogMetadata metadata = {};
    LogSource source = {};

    /// The message text of the record: "[subsystem]", "[category]", the trace context in
    /// brackets, the message, then the metadata sorted by key, joined with single spaces.
    /// Private values show their text only when `revealPrivateMetadata` is true; redacted
    /// values never do. Nothing is escaped.
    std::string renderedMessage(bool revealPrivateMetadata) const;

    bool operator==(const LogRecord&) const = default;
};

} // namespace Architecture
