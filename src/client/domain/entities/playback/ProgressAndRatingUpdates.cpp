/*
 * Reads and writes the request bodies for progress and rating changes, and the rating values that
 * come back. The four rating types share one helper for their common fields and differ in the name
 * of the identifier key; the two list rows then add their movie or show to the same JSON object.
 * Numbers pass through in both directions without a range check.
 */
#include "client/domain/entities/playback/ProgressAndRatingUpdates.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;
using VantrelNetwork::Date;

namespace {

/// The identifier, value and rating time every rating value starts with, under `idKey`.
struct Rating {
    boost::uuids::uuid id;
    std::int64_t value;
    std::optional<Date> ratedAt;

    // The caller names the identifier key, "movieID" or "showID", and copies the result into its
    // own type. Other keys of the object are left for the caller to read.
    static Rating decode(const JsonReader& reader, std::string_view idKey)
    {
        const auto id = decodeUUID(reader, idKey);
        const auto value = reader.decode<std::int64_t>("value");
        const auto ratedAt = reader.decodeIfPresent<Date>("ratedAt");
        return Rating{id, value, ratedAt};
    }
    // Takes loose fields and not a Rating, so that each type can pass its own members directly. It
    // has to write the same keys that decode above reads.
    static void encode(JsonWriter& writer, std::string_view idKey, const boost::uuids::uuid& id, std::int64_t value,
                       const std::optional<Date>& ratedAt)
    {
        encodeUUID(writer, idKey, id);
        writer.encode("value", value);
        writer.encodeIfPresent("ratedAt", ratedAt);
    }
};

} // namespace

ProgressUpdateRequest ProgressUpdateRequest::decode(const JsonReader& reader)
{
    const auto runtimeMinute = reader.decode<std::int64_t>("runtimeMinute");
    // Kept optional and not defaulted to false: a body without the key stays distinct from one
    // that says false, and encode() preserves that difference.
    const auto isNextEpisodeResumeMarker = reader.decodeIfPresent<bool>("isNextEpisodeResumeMarker");
    const auto resumeMarkerCreatedAt = reader.decodeIfPresent<Date>("resumeMarkerCreatedAt");
    return ProgressUpdateRequest(runtimeMinute, isNextEpisodeResumeMarker, resumeMarkerCreatedAt);
}

void ProgressUpdateRequest::encode(JsonWriter& writer) const
{
    writer.encode("runtimeMinute", runtimeMinute);
    writer.encodeIfPresent("isNextEpisodeResumeMarker", isNextEpisodeResumeMarker);
    writer.encodeIfPresent("resumeMarkerCreatedAt", resumeMarkerCreatedAt);
}

RatingUpdateRequest RatingUpdateRequest::decode(const JsonReader& reader)
{
    // Zero and negative numbers are accepted as well, so a caller that needs a certain range has
    // to check it first.
    return RatingUpdateRequest(reader.decode<std::int64_t>("value"));
}

void RatingUpdateRequest::encode(JsonWriter& writer) const { writer.encode("value", value); }

MovieRatingEntry MovieRatingEntry::decode(const JsonReader& reader)
{
    const Rating rating = Rating::decode(reader, "movieID");
    return MovieRatingEntry(rating.id, rating.value, rating.ratedAt);
}

void MovieRatingEntry::encode(JsonWriter& writer) const { Rating::encode(writer, "movieID", movieID, value, ratedAt); }

ShowRatingEntry ShowRatingEntry::decode(const JsonReader& reader)
{
    const Rating rating = Rating::decode(reader, "showID");
    return ShowRatingEntry(rating.id, rating.value, rating.ratedAt);
}

void ShowRatingEntry::encode(JsonWriter& writer) const { Rating::encode(writer, "showID", showID, value, ratedAt); }

RatedMovieItem RatedMovieItem::decode(const JsonReader& reader)
{
    const Rating rating = Rating::decode(reader, "movieID");
    // Read from the same reader as the rating, so the JSON is flat: {"movieID": …, "value": 8,
    // "movie": {…}}, with no nested rating object. A missing movie fails the row.
    auto movie = reader.decode<MovieListItem>("movie");
    return RatedMovieItem(rating.id, rating.value, rating.ratedAt, std::move(movie));
}

void RatedMovieItem::encode(JsonWriter& writer) const
{
    Rating::encode(writer, "movieID", movieID, value, ratedAt);
    writer.encode("movie", movie);
}

RatedShowItem RatedShowItem::decode(const JsonReader& reader)
{
    const Rating rating = Rating::decode(reader, "showID");
    auto show = reader.decode<ShowListItem>("show");
    return RatedShowItem(rating.id, rating.value, rating.ratedAt, std::move(show));
}

void RatedShowItem::encode(JsonWriter& writer) const
{
    // Writes the shared keys straight into this row's object, and "show" then joins them at the
    // same level.
    Rating::encode(writer, "showID", showID, value, ratedAt);
    writer.encode("show", show);
}

} // namespace Vantrel
