#pragma once

// The body that asks the server to acquire a title, and the answer of request discovery.

#include "client/domain/entities/account/MediaRequestMediaType.h"
#include "client/domain/entities/requests/MediaRequestSummary.h"
#include "network/coding/JsonCoding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// What a member's request for a movie-database title sends. Stored as given: nothing is
/// trimmed or checked. The keys are the field names; absent fields are left out.
/// "releaseDate" is always written as internet date-time text in UTC without fraction
/// ("2024-05-01T00:00:00Z"), whatever the encoder's date rule, and read back from a number of
/// seconds, numeric text (no leading white space), that text with or without fraction, or a
/// "yyyy-MM-dd" day; a value that is none of these is absent.
struct CreateMediaRequest {
    using Date = VantrelNetwork::Date;

    MediaRequestMediaType mediaType = MediaRequestMediaType::movie;
    std::int64_t tmdbID = 0;
    std::string title;
    std::optional<std::string> overview;
    std::optional<std::string> posterPath;
    std::optional<std::string> backdropPath;
    std::optional<Date> releaseDate;

    static CreateMediaRequest decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const CreateMediaRequest&, const CreateMediaRequest&) = default;
};

/// The requestable movies and shows found for a search text, in the server's order. Both
/// lists are required, and one record that fails fails the whole answer.
struct MediaRequestDiscoveryResponse {
    std::vector<MediaRequestSummary> movies;
    std::vector<MediaRequestSummary> shows;

    bool isEmpty() const noexcept { return movies.empty() && shows.empty(); }

    static MediaRequestDiscoveryResponse decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MediaRequestDiscoveryResponse&, const MediaRequestDiscoveryResponse&) = default;
};

} // namespace Vantrel
