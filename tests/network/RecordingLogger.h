/*
 * Collects log output in memory for tests: each message is evaluated at the call, stored under a
 * mutex, and handed back as a copy of the list.
 */
#pragma once

#include "network/logging/Logger.h"

#include <mutex>
#include <string>
#include <vector>

namespace VantrelNetwork::Testing {

/// Keeps every line, marking error lines with "ERROR " in front.
class RecordingLogger final : public Logger {
public:
    void log(LogMessage message) const override { add(message()); }
    void logError(LogMessage message) const override { add("ERROR " + message()); }

    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    void add(std::string line) const
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }

    // Mutable because the const logging overrides still have to lock and append.
    mutable std::mutex mutex_;
    mutable std::vector<std::string> lines_;
};

} // namespace VantrelNetwork::Testing
