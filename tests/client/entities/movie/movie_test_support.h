#pragma once

// Helpers shared by the movie catalog value tests.

#include "client/account_test_support.h"
#include "client/domain/entities/movie/AnyCodable.h"
#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Vantrel::MovieTesting {

using AccountTesting::encoded;
using AccountTesting::plainDecoder;
using AccountTesting::snakeCaseDecoder;
using AccountTesting::uuidOf;
using VantrelNetwork::Date;
using VantrelNetwork::DecodingError;
using VantrelNetwork::JSONDecoder;

/// The decoder that keeps keys as written and the one that converts snake_case keys, named for
/// failure messages.
inline std::vector<std::pair<const char*, JSONDecoder>> bothDecoders()
{
    return {{"plain", plainDecoder()}, {"snake-case", snakeCaseDecoder()}};
}

inline Date secondsAfter1970(std::int64_t seconds, std::int64_t milliseconds = 0)
{
    return Date(std::chrono::seconds(seconds) + std::chrono::milliseconds(milliseconds));
}

/// The error a decode fails with; a test failure when it succeeds.
template <class T>
DecodingError decodingFailure(const JSONDecoder& decoder, const std::string& json)
{
    try {
        decoder.decode<T>(json);
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "decoding succeeded: " << json;
    return DecodingError(DecodingError::Kind::dataCorrupted, "", "");
}

template <class T>
bool decodes(const JSONDecoder& decoder, const std::string& json)
{
    try {
        decoder.decode<T>(json);
        return true;
    } catch (const DecodingError&) {
        return false;
    }
}

/// Each changed copy differs from `base` by value and by hash (one field changed per copy).
template <class T>
void expectChangesDifferInValueAndHash(const T& base, const std::vector<T>& changed)
{
    const std::hash<T> hash;
    std::unordered_set<std::size_t> hashes{hash(base)};
    for (std::size_t i = 0; i < changed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(changed[i], base);
        hashes.insert(hash(changed[i]));
    }
    EXPECT_EQ(hashes.size(), changed.size() + 1);
}

/// A JSON object with one top-level member replaced (or, with "", removed).
inline std::string withMember(const std::string& json, const std::string& key, const std::string& value)
{
    auto object = std::get<AnyCodable::Object>(plainDecoder().decode<AnyCodable>(json).value());
    if (value.empty()) {
        object.erase(key);
    } else {
        object.insert_or_assign(key, plainDecoder().decode<AnyCodable>(value));
    }
    return encoded(AnyCodable(std::move(object)));
}

/// The value decoded, encoded with keys as written, and decoded again.
template <class T>
T roundTripped(const T& value)
{
    return plainDecoder().decode<T>(encoded(value));
}

} // namespace Vantrel::MovieTesting
