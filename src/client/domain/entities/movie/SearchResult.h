#pragma once

#include "client/domain/entities/movie/VideoItem.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

enum class SearchMediaType { movie, show, person };

/// "movie", "show" or "person".
const char* rawValue(SearchMediaType type) noexcept;

/// One catalogue search hit. Decodes leniently: identifiers may come under alternative keys, as
/// numbers or digit texts, and the poster may come as a person's "profilePath". Compares every
/// field; not hashable.
struct SearchResult {
    SearchResult(std::optional<boost::uuids::uuid> resourceID, SearchMediaType mediaType,
                 std::optional<std::int64_t> tmdbPersonID, std::string title, std::optional<std::string> subtitle,
                 std::optional<std::string> overview, std::optional<std::string> posterPath,
                 std::optional<std::string> backdropPath, std::optional<std::string> logoPath,
                 std::optional<std::string> posterPathEn, std::optional<std::string> posterPathEs,
                 std::optional<std::string> backdropPathEn, std::optional<std::string> backdropPathEs,
                 std::optional<std::string> logoPathEn, std::optional<std::string> logoPathEs,
                 std::vector<VideoItem> videos, std::vector<VideoItem> videosEn, std::vector<VideoItem> videosEs)
        : resourceID(resourceID), mediaType(mediaType), tmdbPersonID(tmdbPersonID), title(std::move(title)),
          subtitle(std::move(subtitle)), overview(std::move(overview)), posterPath(std::move(posterPath)),
          backdropPath(std::move(backdropPath)), logoPath(std::move(logoPath)), posterPathEn(std::move(posterPathEn)),
          posterPathEs(std::move(posterPathEs)), backdropPathEn(std::move(backdropPathEn)),
          backdropPathEs(std::move(backdropPathEs)), logoPathEn(std::move(logoPathEn)),
          logoPathEs(std::move(logoPathEs)), videos(std::move(videos)), videosEn(std::move(videosEn)),
          videosEs(std::move(videosEs))
    {
    }

    /// The library title the hit stands for; absent for people.
    std::optional<boost::uuids::uuid> resourceID;
    SearchMediaType mediaType;
    /// The movie-database identifier: a person's for person hits.
    std::optional<std::int64_t> tmdbPersonID;
    std::string title;
    std::optional<std::string> subtitle;
    std::optional<std::string> overview;
    std::optional<std::string> posterPath;
    std::optional<std::string> backdropPath;
    std::optional<std::string> logoPath;
    std::optional<std::string> posterPathEn;
    std::optional<std::string> posterPathEs;
    std::optional<std::string> backdropPathEn;
    std::optional<std::string> backdropPathEs;
    std::optional<std::string> logoPathEn;
    std::optional<std::string> logoPathEs;
    std::vector<VideoItem> videos;
    std::vector<VideoItem> videosEn;
    std::vector<VideoItem> videosEs;

    /// "<kind>-<UUID>", else "<kind>-tmdb-<id>", else "<kind>-fallback-<hash>-<hash>" over the
    /// lower-cased title and subtitle (stable within one run only).
    std::string id() const;

    std::optional<std::string> preferredPosterPath(const std::optional<std::string>& locale) const;
    std::optional<std::string> preferredBackdropPath(const std::optional<std::string>& locale) const;
    std::optional<std::string> preferredLogoPath(const std::optional<std::string>& locale) const;
    std::vector<VideoItem> preferredVideos(const std::optional<std::string>& locale) const;

    static SearchResult decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const SearchResult&, const SearchResult&) = default;
};

/// The server's search answer, hits grouped by kind.
struct SearchResponse {
    std::vector<SearchResult> movies;
    std::vector<SearchResult> shows;
    std::vector<SearchResult> people;

    bool isEmpty() const noexcept { return movies.empty() && shows.empty() && people.empty(); }

    /// Each list may be missing or null; one hit that fails fails the whole response.
    static SearchResponse decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const SearchResponse&, const SearchResponse&) = default;
};

} // namespace Vantrel
