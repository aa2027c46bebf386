#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace Architecture {

/// Severity of a log record, ordered from `trace` (lowest) to `fault` (highest).
enum class LogLevel : int {
    trace = 0,
    debug = 1,
    info = 2,
    notice = 3,
    warning = 4,
    error = 5,
    fault = 6,
};

inline constexpr std::array<LogLevel, 7> allLogLevels{
    LogLevel::trace, LogLevel::debug,   LogLevel::info,  LogLevel::notice,
    LogLevel::warning, LogLevel::error, LogLevel::fault,
};

/// The level with this raw value; none outside 0...6.
constexpr std::optional<LogLevel> logLevelFromRawValue(int rawValue) noexcept
{
    if (rawValue < 0 || rawValue > 6) {
        return std::nullopt;
    }
    return static_cast<LogLevel>(rawValue);
}

constexpr int rawValue(LogLevel level) noexcept { return static_cast<int>(level); }

/// "TRACE", "DEBUG", "INFO", "NOTICE", "WARNING", "ERROR" or "FAULT".
constexpr std::string_view label(LogLevel level) noexcept
{
    switch (level) {
    case LogLevel::trace: return "TRACE";
    case LogLevel::debug: return "DEBUG";
    case LogLevel::info: return "INFO";
    case LogLevel::notice: return "NOTICE";
    case LogLevel::warning: return "WARNING";
    case LogLevel::error: return "ERROR";
    case LogLevel::fault: return "FAULT";
    }
    return "";
}

/// The emoji that starts a console line. Four of them carry the emoji variation selector
/// U+FE0F and three do not; the bytes are spelled out so no editor can normalise them.
constexpr std::string_view symbol(LogLevel level) noexcept
{
    switch (level) {
    case LogLevel::trace: return "\xE2\x96\xAB\xEF\xB8\x8F";   // U+25AB U+FE0F
    case LogLevel::debug: return "\xF0\x9F\x94\xB9";           // U+1F539
    case LogLevel::info: return "\xE2\x84\xB9\xEF\xB8\x8F";    // U+2139 U+FE0F
    case LogLevel::notice: return "\xF0\x9F\x94\x94";          // U+1F514
    case LogLevel::warning: return "\xE2\x9A\xA0\xEF\xB8\x8F"; // U+26A0 U+FE0F
    case LogLevel::error: return "\xE2\x9D\x97\xEF\xB8\x8F";   // U+2757 U+FE0F
    case LogLevel::fault: return "\xF0\x9F\x9B\x91";           // U+1F6D1
    }
    return "";
}

} // namespace Architecture
