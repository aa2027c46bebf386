#pragma once

#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// Whether a credit is for a movie or a show. Its JSON form is "movie" or "show"; decoded on
/// its own it accepts exactly these two.
enum class PersonCreditMediaType { movie, show };

std::string_view rawValue(PersonCreditMediaType type) noexcept;

/// One title of a person's filmography. Identified by `id`, the credit's identifier.
///
/// Decoded leniently (see LenientDecoding.h): only `title`, then `id`, then `tmdbID` can fail
/// the record. An integer "id" gives both `id` (as text) and `tmdbID`. The media type is
/// "movie" or "show" exactly; anything else (the movie database's "tv", say) gives `show`
/// when the record has a "name" or "original_name" and `movie` otherwise.
struct PersonCreditReference {
    /// `isAvailableInLibrary` defaults to whether `resourceID` is present.
    PersonCreditReference(std::string id, PersonCreditMediaType mediaType, std::int64_t tmdbID,
                          std::optional<boost::uuids::uuid> resourceID, std::optional<bool> isAvailableInLibrary,
                          std::string title, std::optional<std::string> originalTitle,
                          std::optional<std::string> overview, std::optional<std::string> role,
                          std::optional<std::string> posterPath, std::optional<std::string> backdropPath,
                          std::optional<std::string> releaseDate, std::optional<double> voteAverage,
                          std::optional<std::int64_t> voteCount)
        : id(std::move(id)), mediaType(mediaType), tmdbID(tmdbID), resourceID(resourceID),
          isAvailableInLibrary(isAvailableInLibrary.value_or(resourceID.has_value())), title(std::move(title)),
          originalTitle(std::move(originalTitle)), overview(std::move(overview)), role(std::move(role)),
          posterPath(std::move(posterPath)), backdropPath(std::move(backdropPath)),
          releaseDate(std::move(releaseDate)), voteAverage(voteAverage), voteCount(voteCount)
    {
    }

    std::string id;
    PersonCreditMediaType mediaType;
    /// The title's identifier in the movie database.
    std::int64_t tmdbID;
    /// The title's identifier in the library.
    std::optional<boost::uuids::uuid> resourceID;
    bool isAvailableInLibrary;
    /// The movie's title or the show's name.
    std::string title;
    std::optional<std::string> originalTitle;
    std::optional<std::string> overview;
    /// The character played, or the crew job.
    std::optional<std::string> role;
    std::optional<std::string> posterPath;
    std::optional<std::string> backdropPath;
    /// A movie's release date or a show's first air date, as text.
    std::optional<std::string> releaseDate;
    std::optional<double> voteAverage;
    std::optional<std::int64_t> voteCount;

    /// Whether the credit opens the library's own page: it is available and has a library id.
    bool canRouteToLibraryDetail() const noexcept { return isAvailableInLibrary && resourceID.has_value(); }

    static PersonCreditReference decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const PersonCreditReference&, const PersonCreditReference&) = default;
};

} // namespace Vantrel

template <>
struct VantrelNetwork::JsonCoding<Vantrel::PersonCreditMediaType> {
    static Vantrel::PersonCreditMediaType decode(const JsonReader& reader);
    static void encode(JsonWriter& writer, Vantrel::PersonCreditMediaType value);
};
