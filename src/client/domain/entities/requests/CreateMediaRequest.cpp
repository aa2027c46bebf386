/*
 * Translates two message bodies to and from JSON: the request for one title, and the discovery
 * answer with its movie and show lists. Each decode fills a default-built value key by key, and
 * the matching encode writes the same keys back.
 */
#include "client/domain/entities/requests/CreateMediaRequest.h"

#include "client/domain/entities/requests/RequestCoding.h"
#include "network/coding/DateFormats.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

CreateMediaRequest CreateMediaRequest::decode(const JsonReader& reader)
{
    CreateMediaRequest request;
    request.mediaType = reader.decode<MediaRequestMediaType>("mediaType");
    request.tmdbID = reader.decode<std::int64_t>("tmdbID");
    request.title = reader.decode<std::string>("title");
    request.overview = reader.decodeIfPresent<std::string>("overview");
    request.posterPath = reader.decodeIfPresent<std::string>("posterPath");
    request.backdropPath = reader.decodeIfPresent<std::string>("backdropPath");
    // Goes through the lenient reader, so a date it can't make out leaves the field empty instead
    // of failing the request.
    request.releaseDate = RequestCoding::readLenientDate(reader, "releaseDate", RequestCoding::DateText::asWritten);
    return request;
}

void CreateMediaRequest::encode(JsonWriter& writer) const
{
    writer.encode("mediaType", mediaType);
    writer.encode("tmdbID", tmdbID);
    writer.encode("title", title);
    writer.encodeIfPresent("overview", overview);
    writer.encodeIfPresent("posterPath", posterPath);
    writer.encodeIfPresent("backdropPath", backdropPath);
    if (releaseDate) {
        // A date that was read with a fraction loses it here, so decoding the written text can
        // give a value unequal to the first.
        writer.encode("releaseDate", VantrelNetwork::detail::formatInternetDateTime(*releaseDate));
    }
}

MediaRequestDiscoveryResponse MediaRequestDiscoveryResponse::decode(const JsonReader& reader)
{
    MediaRequestDiscoveryResponse response;
    // An object with only "movies" fails for want of "shows", while two empty lists decode to an
    // answer whose isEmpty is true.
    response.movies = reader.decode<std::vector<MediaRequestSummary>>("movies");
    response.shows = reader.decode<std::vector<MediaRequestSummary>>("shows");
    return response;
}

void MediaRequestDiscoveryResponse::encode(JsonWriter& writer) const
{
    writer.encode("movies", movies);
    writer.encode("shows", shows);
}

} // namespace Vantrel
