#pragma once

// Decoders, identifiers and probes shared by the analytics value tests.

#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <gtest/gtest.h>

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace AnalyticsTests {

using VantrelNetwork::Date;
using VantrelNetwork::DecodingError;
using VantrelNetwork::JsonReader;
using VantrelNetwork::JSONCoder;
using VantrelNetwork::JSONDecoder;

/// The admin repository's decoder: the library's date rule and snake-case key conversion.
inline const JSONDecoder& admin()
{
    static const JSONDecoder decoder = JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
    return decoder;
}

/// Keys as written.
inline const JSONDecoder& plain()
{
    static const JSONDecoder decoder = JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::useDefaultKeys);
    return decoder;
}

inline std::string encoded(const auto& value)
{
    static const auto encoder = JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                                   VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    return std::string(encoder.encode(value).view());
}

/// Encodes `value` and reads it back through the admin decoder.
template <class T>
T roundTrip(const T& value)
{
    return admin().decode<T>(encoded(value));
}

/// The identifier "00000000-0000-4000-8000-00000000000<n>" (n in hexadecimal, up to 12 digits).
inline std::string idText(unsigned long long n)
{
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012llx", n);
    return text;
}
inline boost::uuids::uuid uuid(unsigned long long n) { return *Vantrel::AccountCoding::parseUUID(idText(n)); }

inline Date seconds(double value)
{
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(value)));
}

/// Runs `body` with the reader of the top value of `json`.
inline void withReader(std::string_view json, const std::function<void(const JsonReader&)>& body,
                       const JSONDecoder& decoder = admin())
{
    struct Probe {
        static const std::function<void(const JsonReader&)>*& body()
        {
            static const std::function<void(const JsonReader&)>* current = nullptr;
            return current;
        }
        static Probe decode(const JsonReader& reader)
        {
            (*body())(reader);
            return {};
        }
    };
    Probe::body() = &body;
    (void)decoder.decode<Probe>(json);
}

/// The decoding error `json` fails with as a `T`.
template <class T>
DecodingError failure(std::string_view json, const JSONDecoder& decoder = admin())
{
    try {
        (void)decoder.decode<T>(json);
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << json << " decoded";
    return DecodingError(DecodingError::Kind::dataCorrupted, "", "decoded");
}

} // namespace AnalyticsTests
