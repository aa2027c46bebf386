#pragma once

// A media request: a member's ask that the server acquire a movie or show it does not hold,
// or a movie-database title that could be requested, with its status and acquisition.

#include "client/domain/entities/account/MediaRequestMediaType.h"
#include "client/domain/entities/movie/VideoItem.h"
#include "client/domain/entities/requests/MediaRequestAcquisitionProgress.h"
#include "client/domain/entities/requests/MediaRequestStates.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// One member who asked for a title. "id" (a UUID text) and "email" are required.
struct MediaRequestRequester {
    using Date = VantrelNetwork::Date;

    boost::uuids::uuid id;
    std::optional<std::string> displayName;
    std::string email;
    /// Read leniently: a value that is no date is absent.
    std::optional<Date> requestedAt;

    static MediaRequestRequester decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MediaRequestRequester&, const MediaRequestRequester&) = default;
};

/// The media request record of the requests endpoints.
///
/// Decoding is strict where a wrong value would mislead ("mediaType", "tmdbID", "status" and
/// "inLibrary" are required; optional values of the wrong JSON type fail) and lenient where
/// servers vary: identifiers that are no UUID text and dates that cannot be read are absent,
/// unknown state texts read as `unknown`, and a blank title falls back to "name",
/// "originalTitle", "originalName" or "localizedTitle" (as written, untrimmed), else "".
/// Dates are read from a number of seconds, numeric text, an internet date-time or a
/// "yyyy-MM-dd" day, and written as whole seconds whatever the encoder's date rule. The request
/// id travels under "id".
struct MediaRequestSummary {
    using Date = VantrelNetwork::Date;

    std::optional<boost::uuids::uuid> requestID;
    MediaRequestMediaType mediaType = MediaRequestMediaType::movie;
    std::int64_t tmdbID = 0;
    std::string title;
    std::optional<std::string> overview;
    std::optional<std::string> posterPath;
    std::optional<std::string> backdropPath;
    std::optional<std::string> logoPath;
    std::optional<std::string> logoPathEn;
    std::optional<std::string> logoPathEs;
    std::vector<VideoItem> videos;
    std::vector<VideoItem> videosEn;
    std::vector<VideoItem> videosEs;
    std::optional<Date> releaseDate;
    MediaRequestStatus status = MediaRequestStatus::pending;
    bool inLibrary = false;
    std::optional<boost::uuids::uuid> libraryItemID;
    std::optional<boost::uuids::uuid> linkedTorrentDownloadID;
    std::optional<MediaRequestTorrentStatus> linkedTorrentDownloadStatus;
    std::optional<MediaRequestAcquisitionProgress> acquisition;
    std::optional<MediaRequestAvailabilityNoticeKind> availabilityNoticeKind;
    std::optional<MediaRequestAvailabilityProvider> availabilityProvider;
    std::vector<std::int64_t> availabilityNoticeAffectedSeasonNumbers;
    bool multilingualReplacementPending = false;
    std::int64_t requesterCount = 0;
    std::vector<MediaRequestRequester> requesters;
    bool requestedByCurrentUser = false;
    std::optional<Date> requestedAt;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;

    /// The identity in lists: "movie-550", "show-1399". Every record about one title has it,
    /// whoever asked and whether a request exists.
    std::string stableIdentity() const;
    std::string id() const { return stableIdentity(); }

    /// The title can be watched, in full or in part.
    bool isAvailable() const noexcept;
    /// The server is still working on the title.
    bool isActivelyAcquiring() const noexcept;
    /// A screen following the request keeps polling while this holds (the rule of
    /// `isActivelyAcquiring`).
    bool requiresAcquisitionPolling() const noexcept { return isActivelyAcquiring(); }
    /// The signed-in member asked for the title and there is a request to withdraw.
    bool allowsCurrentUserRemoval() const noexcept { return requestedByCurrentUser && requestID.has_value(); }
    /// The logo to show, trimmed: Spanish first for a locale whose language is "es", English
    /// first otherwise (no locale included); absent when every candidate is blank.
    std::optional<std::string> preferredLogoPath(const std::optional<std::string>& locale) const;

    static MediaRequestSummary decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    /// Over all stored fields; texts compare byte for byte.
    friend bool operator==(const MediaRequestSummary&, const MediaRequestSummary&) = default;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::MediaRequestRequester> {
    std::size_t operator()(const Vantrel::MediaRequestRequester& value) const noexcept;
};
template <>
struct std::hash<Vantrel::MediaRequestSummary> {
    std::size_t operator()(const Vantrel::MediaRequestSummary& value) const noexcept;
};
