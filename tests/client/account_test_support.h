/*
 * Gives the account tests a logger that stores what the code under test logs, JSON coders with
 * fixed settings, and predictable user ids. A test hands a RecordingLogger to a use case, runs an
 * operation, then compares records() or lines() with the expected sequence. The two decoders
 * differ only in how they treat keys, so a test picks the one that fits its JSON.
 */
#pragma once

// Helpers shared by the account tests.

#include "architecture/logging/Logger.h"
#include "network/coding/JSONCoder.h"

#include <boost/uuid/uuid.hpp>

#include <mutex>
#include <string>
#include <vector>

namespace Vantrel::AccountTesting {

/// Keeps every record it is given.
class RecordingLogger final : public Architecture::Logger {
public:
    using Logger::error;
    using Logger::info;
    using Logger::log;

    void log(Architecture::Deferred<Architecture::LogRecord> record) override
    {
        // Builds the record before taking the lock, so a callback that itself logs cannot deadlock
        // on this non-recursive mutex.
        Architecture::LogRecord built = record();
        std::lock_guard lock(mutex_);
        records_.push_back(std::move(built));
    }
    void info(Architecture::LogMessage, const char*, const char*, std::uint64_t) override {}
    void error(Architecture::LogMessage, const char*, const char*, std::uint64_t) override {}

    std::vector<Architecture::LogRecord> records() const
    {
        std::lock_guard lock(mutex_);
        return records_;
    }
    /// "INFO message" / "ERROR message" per record, in order.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        // Works on the copy that records() returns, so no lock is held while the text is built.
        for (const auto& record : records()) {
            result.push_back(std::string(Architecture::label(record.level)) + " " + record.message);
        }
        return result;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Architecture::LogRecord> records_;
};

inline VantrelNetwork::JSONDecoder plainDecoder()
{
    return VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::useDefaultKeys);
}

inline VantrelNetwork::JSONDecoder snakeCaseDecoder()
{
    return VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
}

inline VantrelNetwork::JSONEncoder encoderOf(VantrelNetwork::KeyEncodingStrategy keys)
{
    return VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(), keys);
}

template <class T>
std::string encoded(const T& value,
                    VantrelNetwork::KeyEncodingStrategy keys = VantrelNetwork::KeyEncodingStrategy::useDefaultKeys)
{
    return encoderOf(keys).encode(value).bytes();
}

inline boost::uuids::uuid uuidOf(unsigned char last)
{
    boost::uuids::uuid id{};
    // Only the last byte is set: uuidOf(0x0A) reads 00000000-0000-0000-0000-00000000000A.
    id.data[15] = last;
    return id;
}

} // namespace Vantrel::AccountTesting
