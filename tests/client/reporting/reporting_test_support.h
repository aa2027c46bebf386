/*
 * Supplies fixed building blocks for reporter tests: parsed identifiers, instants counted from one
 * base time, minimal reports, and a matching JSON encoder and decoder pair. Reports take their
 * time from the base instant, so their JSON is the same on each run.
 */
#pragma once

#include "architecture/runtime/BlockingWait.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/telemetry/ClientErrorReport.h"
#include "network/coding/DateFormats.h"
#include "network/coding/JSONCoder.h"

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <optional>
#include <string>

namespace Vantrel::ReportingTesting {

inline boost::uuids::uuid uuid(const std::string& text)
{
    // The result is dereferenced without a check, so the text must be one that parseUUID accepts.
    return *AccountCoding::parseUUID(text);
}

/// 2025-03-01T17:04:05Z plus `seconds`.
inline VantrelNetwork::Date date(double seconds = 0)
{
    // Going through a double duration keeps fractions: date(0.5) is half a second after the base,
    // and a negative value lies before it.
    return std::chrono::system_clock::time_point(std::chrono::seconds(1740848645)) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

/// A report with only the three required fields and a message.
inline ClientErrorReport report(const std::string& message, ClientErrorType type = ClientErrorType::network,
                                const std::string& eventID = "11111111-1111-4111-8111-111111111111")
{
    // Two reports share an event ID unless the caller passes a different one.
    return ClientErrorReport(uuid(eventID), type, std::nullopt, message, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, date());
}

inline std::string json(const ClientErrorReport& value)
{
    return std::string(VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                                          VantrelNetwork::KeyEncodingStrategy::useDefaultKeys)
                           .encode(value)
                           .view());
}

inline VantrelNetwork::JSONDecoder isoDecoder()
{
    // Uses the same date and key rules as json(), so text written there can be read back here.
    return VantrelNetwork::JSONCoder::decoder(VantrelNetwork::DateDecodingStrategy::iso8601(),
                                              VantrelNetwork::KeyDecodingStrategy::useDefaultKeys);
}

} // namespace Vantrel::ReportingTesting
