/*
 * Converts the admin console's library operations to and from JSON: scan results, movie imports,
 * automatically downloaded shows and the page of media requests. Most types map one field to one
 * key, with identifiers going through the shared UUID helpers. AdminRequestsPage differs: it
 * gathers flat paging keys into a metadata object, fills the gaps from the items it has read, and
 * flattens the metadata again when encoding.
 */
#include "client/domain/entities/admin/LibraryOperations.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/admin/AdminCoding.h"

#include <algorithm>

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

LibraryScanResponse LibraryScanResponse::decode(const JsonReader& reader)
{
    LibraryScanResponse response;
    response.created = AdminCoding::decodeUUIDList(reader, "created");
    response.updated = AdminCoding::decodeUUIDList(reader, "updated");
    response.tmdbImports = AdminCoding::decodeUUIDList(reader, "tmdbImports");
    response.errors = reader.decode<std::vector<std::string>>("errors");
    return response;
}

void LibraryScanResponse::encode(JsonWriter& writer) const
{
    AdminCoding::encodeUUIDList(writer, "created", created);
    AdminCoding::encodeUUIDList(writer, "updated", updated);
    AdminCoding::encodeUUIDList(writer, "tmdbImports", tmdbImports);
    writer.encode("errors", errors);
}

TMDBImportRequest TMDBImportRequest::decode(const JsonReader& reader)
{
    return TMDBImportRequest{reader.decode<std::int64_t>("tmdbID")};
}

// The key keeps the field's spelling, since the snake-case encoder is what turns it into
// "tmdb_id".
void TMDBImportRequest::encode(JsonWriter& writer) const { writer.encode("tmdbID", tmdbID); }

TMDBImportResponse TMDBImportResponse::decode(const JsonReader& reader)
{
    TMDBImportResponse response;
    response.movieID = CatalogCoding::decodeUUID(reader, "movieID");
    // The three flags are read independently and not checked against each other, so any
    // combination the server sends is kept.
    response.createdMovie = reader.decode<bool>("createdMovie");
    response.createdCore = reader.decode<bool>("createdCore");
    response.updatedCore = reader.decode<bool>("updatedCore");
    return response;
}

void TMDBImportResponse::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "movieID", movieID);
    writer.encode("createdMovie", createdMovie);
    writer.encode("createdCore", createdCore);
    writer.encode("updatedCore", updatedCore);
}

AutoDownloadShow AutoDownloadShow::decode(const JsonReader& reader)
{
    AutoDownloadShow show;
    show.id = CatalogCoding::decodeUUID(reader, "id");
    show.tmdbID = reader.decode<std::int64_t>("tmdbID");
    show.title = reader.decodeIfPresent<std::string>("title");
    show.createdAt = reader.decodeIfPresent<Date>("createdAt");
    show.updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    return show;
}

void AutoDownloadShow::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    writer.encode("tmdbID", tmdbID);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
}

AutoDownloadShowRequest AutoDownloadShowRequest::decode(const JsonReader& reader)
{
    AutoDownloadShowRequest request;
    request.tmdbID = reader.decode<std::int64_t>("tmdbID");
    request.title = reader.decodeIfPresent<std::string>("title");
    return request;
}

void AutoDownloadShowRequest::encode(JsonWriter& writer) const
{
    writer.encode("tmdbID", tmdbID);
    // Without a title the key is left out, so a request for id 42 carries "tmdbID" alone.
    writer.encodeIfPresent("title", title);
}

AdminRequestsPage AdminRequestsPage::decode(const JsonReader& reader)
{
    AdminRequestsPage page;
    page.items = reader.decode<std::vector<MediaRequestSummary>>("items");
    // The items must be read first because their number stands in for a missing limit or total.
    // The cast gives it the signed type of those fields.
    const auto count = static_cast<std::int64_t>(page.items.size());
    const std::int64_t number = reader.decodeIfPresent<std::int64_t>("page").value_or(1);
    // The floor of 1 keeps the fallback page size from being zero. With no limit or total sent, 25
    // items give 25 for both, while an empty list gives a limit of 1 and a total of 0. A limit
    // that is sent is kept as it is, even 0.
    const std::int64_t per = reader.decodeIfPresent<std::int64_t>("limit").value_or(std::max<std::int64_t>(count, 1));
    const std::int64_t total = reader.decodeIfPresent<std::int64_t>("total").value_or(count);
    page.metadata = AdminAnalyticsPageMetadata(number, per, total, std::nullopt, std::nullopt);
    return page;
}

void AdminRequestsPage::encode(JsonWriter& writer) const
{
    writer.encode("items", items);
    // Fallbacks chosen while decoding are written out as ordinary values: an object holding only
    // an empty "items" comes back with page 1, limit 1 and total 0.
    writer.encode("page", metadata.page);
    writer.encode("limit", metadata.per);
    writer.encode("total", metadata.total);
}

} // namespace Vantrel
