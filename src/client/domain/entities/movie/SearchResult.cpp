/*
 * Turns catalogue search hits from JSON into values and back, gives a hit a text identifier, and
 * picks the artwork and videos that suit a locale. A response decodes its three lists through
 * SearchResult::decode. Language choice rests on prefersSpanish, and path choice on firstNonEmpty,
 * which walks an ordered list of fields. The picking methods only read the hit, so they can be
 * called in any order.
 */
#include "client/domain/entities/movie/SearchResult.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/movie/LenientDecoding.h"
#include "client/text/TextPatterns.h"
#include "network/coding/JsonCoding.h"
#include "network/support/Text.h"

#include <boost/uuid/uuid_io.hpp>

#include <functional>

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;
namespace Text = VantrelNetwork::Text;

namespace {

/// Spanish when the locale's language is "es", English otherwise.
bool prefersSpanish(const std::optional<std::string>& locale)
{
    if (!locale) {
        return false;
    }
    const std::string lowered = Text::asciiLowercased(Text::trimmingWhitespaceAndNewlines(*locale));
    // Leading separators are skipped, so "es-MX" and "_es" both give "es", while "est" stays "est"
    // and counts as English. A locale of separators or blanks alone also means English.
    const auto start = lowered.find_first_not_of("-_");
    if (start == std::string::npos) {
        return false;
    }
    const auto end = lowered.find_first_of("-_", start);
    return lowered.substr(start, end == std::string::npos ? std::string::npos : end - start) == "es";
}

// Returns a trimmed copy of the first candidate that holds more than whitespace, so a blank path
// counts as missing and the next is tried. The pointers are dereferenced unchecked and must not be
// null.
std::optional<std::string> firstNonEmpty(std::initializer_list<const std::optional<std::string>*> candidates)
{
    for (const auto* candidate : candidates) {
        if (*candidate) {
            const std::string_view trimmed = Text::trimmingWhitespaceAndNewlines(**candidate);
            if (!trimmed.empty()) {
                return std::string(trimmed);
            }
        }
    }
    return std::nullopt;
}

} // namespace

const char* rawValue(SearchMediaType type) noexcept
{
    switch (type) {
    case SearchMediaType::movie:
        return "movie";
    case SearchMediaType::show:
        return "show";
    case SearchMediaType::person:
        return "person";
    }
    // Reached only for a value outside the enumerators, which the switch does not catch.
    return "movie";
}

std::string SearchResult::id() const
{
    const std::string kind = rawValue(mediaType);
    if (resourceID) {
        return kind + "-" + Text::asciiUppercased(boost::uuids::to_string(*resourceID));
    }
    if (tmdbPersonID) {
        return kind + "-tmdb-" + std::to_string(*tmdbPersonID);
    }
    // An absent subtitle hashes like an empty one. Two hits of one kind whose title and subtitle
    // differ only in case get the same identifier here.
    return kind + "-fallback-" + TextPatterns::lowercasedHashText(title) + "-" +
           TextPatterns::lowercasedHashText(subtitle.value_or(std::string()));
}

// Falls back from the requested language to the unmarked poster, then to the other language. With
// locale "es", a blank posterPathEs and posterPath "/a.jpg", the result is "/a.jpg" even if
// posterPathEn is set.
std::optional<std::string> SearchResult::preferredPosterPath(const std::optional<std::string>& locale) const
{
    return prefersSpanish(locale) ? firstNonEmpty({&posterPathEs, &posterPath, &posterPathEn})
                                  : firstNonEmpty({&posterPathEn, &posterPath, &posterPathEs});
}

// The locale is ignored: the unmarked backdrop comes first, then English, then Spanish.
std::optional<std::string> SearchResult::preferredBackdropPath(const std::optional<std::string>&) const
{
    return firstNonEmpty({&backdropPath, &backdropPathEn, &backdropPathEs});
}

// Unlike posters, the other language's logo is tried before the unmarked one, which is the last
// resort.
std::optional<std::string> SearchResult::preferredLogoPath(const std::optional<std::string>& locale) const
{
    return prefersSpanish(locale) ? firstNonEmpty({&logoPathEs, &logoPathEn, &logoPath})
                                  : firstNonEmpty({&logoPathEn, &logoPathEs, &logoPath});
}

// Picks one whole list and returns a copy. Lists are not merged, so a single Spanish video hides
// the English and unmarked ones from a Spanish locale.
std::vector<VideoItem> SearchResult::preferredVideos(const std::optional<std::string>& locale) const
{
    const bool spanish = prefersSpanish(locale);
    for (const auto* list : {spanish ? &videosEs : &videosEn, &videos, spanish ? &videosEn : &videosEs}) {
        if (!list->empty()) {
            return *list;
        }
    }
    return {};
}

SearchResult SearchResult::decode(const JsonReader& reader)
{
    // Read first, because the search for a person's identifier below depends on the kind.
    const std::string kind = reader.decode<std::string>("mediaType");
    SearchMediaType mediaType = SearchMediaType::movie;
    if (kind == "show") {
        mediaType = SearchMediaType::show;
    } else if (kind == "person") {
        mediaType = SearchMediaType::person;
    } else if (kind != "movie") {
        reader.nested("mediaType").failDataCorrupted("Cannot initialize SearchMediaType from invalid String value " + kind);
    }
    const auto resourceID = LenientDecoding::decodeOptionalUUID(reader, {"id"});
    auto tmdbPersonID = LenientDecoding::decodeInt(reader, {"tmdbPersonID", "tmdbID"});
    // For a person, a numeric "id" is the movie-database number: "id" 42 gives tmdbPersonID 42.
    // For movies and shows "id" is not tried as a number.
    if (!tmdbPersonID && mediaType == SearchMediaType::person) {
        tmdbPersonID = LenientDecoding::decodeInt(reader, {"id"});
    }
    // Whichever key supplied it, encode writes the path under "posterPath".
    auto posterPath = LenientDecoding::decodeString(reader, {"posterPath", "profilePath"});
    auto title = reader.decode<std::string>("title");
    auto subtitle = reader.decodeIfPresent<std::string>("subtitle");
    auto overview = reader.decodeIfPresent<std::string>("overview");
    auto backdropPath = reader.decodeIfPresent<std::string>("backdropPath");
    auto logoPath = reader.decodeIfPresent<std::string>("logoPath");
    auto posterPathEn = reader.decodeIfPresent<std::string>("posterPathEn");
    auto posterPathEs = reader.decodeIfPresent<std::string>("posterPathEs");
    auto backdropPathEn = reader.decodeIfPresent<std::string>("backdropPathEn");
    auto backdropPathEs = reader.decodeIfPresent<std::string>("backdropPathEs");
    auto logoPathEn = reader.decodeIfPresent<std::string>("logoPathEn");
    auto logoPathEs = reader.decodeIfPresent<std::string>("logoPathEs");
    auto videos = CatalogCoding::decodeListOrEmpty<VideoItem>(reader, "videos");
    auto videosEn = CatalogCoding::decodeListOrEmpty<VideoItem>(reader, "videosEn");
    auto videosEs = CatalogCoding::decodeListOrEmpty<VideoItem>(reader, "videosEs");
    // Arguments go by position and many neighbours share a type, so a swapped pair would still
    // compile; keep the constructor's order.
    return SearchResult(resourceID, mediaType, tmdbPersonID, std::move(title), std::move(subtitle),
                        std::move(overview), std::move(posterPath), std::move(backdropPath), std::move(logoPath),
                        std::move(posterPathEn), std::move(posterPathEs), std::move(backdropPathEn),
                        std::move(backdropPathEs), std::move(logoPathEn), std::move(logoPathEs), std::move(videos),
                        std::move(videosEn), std::move(videosEs));
}

void SearchResult::encode(JsonWriter& writer) const
{
    // The "id" key is written in each case: the UUID, else the number, else null. The number also
    // goes out as "tmdbPersonID" below, where decode looks first.
    if (resourceID) {
        CatalogCoding::encodeUUID(writer, "id", *resourceID);
    } else if (tmdbPersonID) {
        writer.encode("id", *tmdbPersonID);
    } else {
        writer.encodeNil("id");
    }
    writer.encode("mediaType", std::string(rawValue(mediaType)));
    writer.encodeIfPresent("tmdbPersonID", tmdbPersonID);
    writer.encode("title", title);
    writer.encodeIfPresent("subtitle", subtitle);
    writer.encodeIfPresent("overview", overview);
    writer.encodeIfPresent("posterPath", posterPath);
    writer.encodeIfPresent("backdropPath", backdropPath);
    writer.encodeIfPresent("logoPath", logoPath);
    writer.encodeIfPresent("posterPathEn", posterPathEn);
    writer.encodeIfPresent("posterPathEs", posterPathEs);
    writer.encodeIfPresent("backdropPathEn", backdropPathEn);
    writer.encodeIfPresent("backdropPathEs", backdropPathEs);
    writer.encodeIfPresent("logoPathEn", logoPathEn);
    writer.encodeIfPresent("logoPathEs", logoPathEs);
    // The lists are written even when empty, unlike the absent optional fields above.
    writer.encode("videos", videos);
    writer.encode("videosEn", videosEn);
    writer.encode("videosEs", videosEs);
}

SearchResponse SearchResponse::decode(const JsonReader& reader)
{
    // A hit's own mediaType is not compared with the list it came in.
    return SearchResponse{CatalogCoding::decodeListOrEmpty<SearchResult>(reader, "movies"),
                          CatalogCoding::decodeListOrEmpty<SearchResult>(reader, "shows"),
                          CatalogCoding::decodeListOrEmpty<SearchResult>(reader, "people")};
}

void SearchResponse::encode(JsonWriter& writer) const
{
    writer.encode("movies", movies);
    writer.encode("shows", shows);
    writer.encode("people", people);
}

} // namespace Vantrel
