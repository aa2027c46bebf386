#pragma once

// Small builders and coding helpers shared by the downloads tests.

#include "client/account_test_support.h"
#include "client/domain/entities/downloads/MediaDownload.h"
#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <boost/uuid/string_generator.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel::DownloadTesting {

using VantrelNetwork::Date;

inline boost::uuids::uuid uuid(const char* text) { return boost::uuids::string_generator()(text); }

inline const boost::uuids::uuid movieID = uuid("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
inline const boost::uuids::uuid showID = uuid("11111111-2222-4333-8444-55555555AAAA");
inline const boost::uuids::uuid episodeID = uuid("BBBBBBBB-CCCC-4DDD-8EEE-FFFF00001111");
inline const boost::uuids::uuid ownerID = uuid("C0FFEE00-1234-4ABC-8DEF-00000000BEEF");

inline Date at(std::int64_t seconds) { return Date(std::chrono::seconds(seconds)); }

/// Whether the condition holds within the time-out, asked every millisecond.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// A job with only its required members.
inline DownloadPreparationJob job(std::string jobID, DownloadJobStatus status, MediaDownloadAsset asset)
{
    return DownloadPreparationJob(std::move(jobID), status, std::nullopt, std::nullopt, std::nullopt, std::move(asset),
                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt);
}

/// A record of `asset` in `state`, with nothing else set.
inline MediaDownload record(std::string id, MediaDownloadAsset asset, MediaDownloadState state, Date updatedAt)
{
    MediaDownload download(job(id, DownloadJobStatus::queued, std::move(asset)), updatedAt);
    download.state = state;
    download.jobID.reset();
    return download;
}

/// Metadata with only its required members.
inline OfflineMediaMetadata metadata(MediaDownloadAssetType type, std::string title)
{
    OfflineMediaMetadata value;
    value.type = type;
    value.title = std::move(title);
    return value;
}

template <class T>
T decoded(std::string_view json)
{
    return AccountTesting::plainDecoder().decode<T>(json);
}

template <class T>
std::string encoded(const T& value)
{
    return AccountTesting::encoded(value);
}

/// Whether decoding `json` as a `T` fails with a decoding error.
template <class T>
bool failsToDecode(std::string_view json)
{
    try {
        decoded<T>(json);
        return false;
    } catch (const VantrelNetwork::DecodingError&) {
        return true;
    }
}

} // namespace Vantrel::DownloadTesting
