/*
 * Reads and writes the full description of a show as one JSON object. Decode collects scalars,
 * optional texts and three lists by key, then hands them to the constructor in one call. Encode
 * writes the same keys back, with the credit and video lists converted element by element through
 * their own types' JSON coding. A field added to the record needs a line in both functions, or it
 * is lost on a round trip.
 */
#include "client/domain/entities/show/TMDBShowDetail.h"

#include "network/coding/JsonCoding.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

// Returns a complete record or none: the object is built only after the last read, so one bad
// credit or video that fails to decode fails the whole show.
TMDBShowDetail TMDBShowDetail::decode(const JsonReader& reader)
{
    const auto tmdbID = reader.decode<std::int64_t>("tmdbID");
    auto title = reader.decode<std::string>("title");
    auto originalTitle = reader.decodeIfPresent<std::string>("originalTitle");
    auto overview = reader.decodeIfPresent<std::string>("overview");
    auto tagline = reader.decodeIfPresent<std::string>("tagline");
    auto homepage = reader.decodeIfPresent<std::string>("homepage");
    auto imdbID = reader.decodeIfPresent<std::string>("imdbID");
    auto status = reader.decodeIfPresent<std::string>("status");
    // Read as text, not as a date, so an unusual or partial date cannot fail the record here.
    auto firstAirDate = reader.decodeIfPresent<std::string>("firstAirDate");
    auto lastAirDate = reader.decodeIfPresent<std::string>("lastAirDate");
    auto nextEpisodeReleaseDate = reader.decodeIfPresent<std::string>("nextEpisodeReleaseDate");
    auto certification = reader.decodeIfPresent<std::string>("certification");
    const auto numberOfSeasons = reader.decodeIfPresent<std::int64_t>("numberOfSeasons");
    const auto numberOfEpisodes = reader.decodeIfPresent<std::int64_t>("numberOfEpisodes");
    const auto voteAverage = reader.decodeIfPresent<double>("voteAverage");
    const auto voteCount = reader.decodeIfPresent<std::int64_t>("voteCount");
    const auto popularity = reader.decodeIfPresent<double>("popularity");
    // Unlike the optional fields around it, a missing list is an error, not an empty list:
    // "genres":[] decodes to an empty vector, while an object without "genres" is rejected.
    auto genres = reader.decode<std::vector<std::string>>("genres");
    auto logoPath = reader.decodeIfPresent<std::string>("logoPath");
    auto posterPath = reader.decodeIfPresent<std::string>("posterPath");
    auto backdropPath = reader.decodeIfPresent<std::string>("backdropPath");
    auto credits = reader.decode<std::vector<ShowPublicCredit>>("credits");
    auto videos = reader.decode<std::vector<VideoItem>>("videos");
    // Long runs of neighbouring arguments are optional strings, from originalTitle to
    // certification and again for the three image paths. A swap there compiles and silently puts a
    // value in the wrong field, so check the order against the constructor.
    return TMDBShowDetail(tmdbID, std::move(title), std::move(originalTitle), std::move(overview), std::move(tagline),
                          std::move(homepage), std::move(imdbID), std::move(status), std::move(firstAirDate),
                          std::move(lastAirDate), std::move(nextEpisodeReleaseDate), std::move(certification),
                          numberOfSeasons, numberOfEpisodes, voteAverage, voteCount, popularity, std::move(genres),
                          std::move(logoPath), std::move(posterPath), std::move(backdropPath), std::move(credits),
                          std::move(videos));
}

void TMDBShowDetail::encode(JsonWriter& writer) const
{
    writer.encode("tmdbID", tmdbID);
    writer.encode("title", title);
    writer.encodeIfPresent("originalTitle", originalTitle);
    writer.encodeIfPresent("overview", overview);
    writer.encodeIfPresent("tagline", tagline);
    writer.encodeIfPresent("homepage", homepage);
    writer.encodeIfPresent("imdbID", imdbID);
    writer.encodeIfPresent("status", status);
    writer.encodeIfPresent("firstAirDate", firstAirDate);
    writer.encodeIfPresent("lastAirDate", lastAirDate);
    writer.encodeIfPresent("nextEpisodeReleaseDate", nextEpisodeReleaseDate);
    writer.encodeIfPresent("certification", certification);
    writer.encodeIfPresent("numberOfSeasons", numberOfSeasons);
    writer.encodeIfPresent("numberOfEpisodes", numberOfEpisodes);
    writer.encodeIfPresent("voteAverage", voteAverage);
    writer.encodeIfPresent("voteCount", voteCount);
    writer.encodeIfPresent("popularity", popularity);
    // Written even when empty, as are credits and videos, because decode requires the key.
    // Skipping an empty list would produce an object this type could not read back.
    writer.encode("genres", genres);
    writer.encodeIfPresent("logoPath", logoPath);
    writer.encodeIfPresent("posterPath", posterPath);
    writer.encodeIfPresent("backdropPath", backdropPath);
    writer.encode("credits", credits);
    writer.encode("videos", videos);
}

} // namespace Vantrel
