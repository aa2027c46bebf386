/*
 * Reads and writes the group of records that mirrors a show, with the template argument of each
 * read choosing the record type. The two single records stay optional, while the seven lists are
 * plain vectors, so a caller can loop over one without first asking whether it was sent.
 */
#include "client/domain/entities/show/ShowPublicTMDB.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

ShowPublicTMDB ShowPublicTMDB::decode(const JsonReader& reader)
{
    auto core = reader.decodeIfPresent<ShowTMDBCore>("core");
    // A missing or null list becomes an empty vector here, and the difference is lost from then
    // on: an input of {} encodes as seven empty lists, with neither core nor externalIDs.
    auto locales = decodeListOrEmpty<ShowLocale>(reader, "locales");
    auto images = decodeListOrEmpty<ShowImage>(reader, "images");
    auto videos = decodeListOrEmpty<ShowVideo>(reader, "videos");
    auto localTrailers = decodeListOrEmpty<LocalTrailerPlayback>(reader, "localTrailers");
    auto credits = decodeListOrEmpty<ShowPublicCredit>(reader, "credits");
    auto keywords = decodeListOrEmpty<Keyword>(reader, "keywords");
    auto related = decodeListOrEmpty<ShowRelated>(reader, "related");
    auto externalIDs = reader.decodeIfPresent<ShowExternalIDs>("externalIDs");
    return ShowPublicTMDB(std::move(core), std::move(locales), std::move(images), std::move(videos),
                          std::move(localTrailers), std::move(credits), std::move(keywords), std::move(related),
                          std::move(externalIDs));
}

void ShowPublicTMDB::encode(JsonWriter& writer) const
{
    writer.encodeIfPresent("core", core);
    writer.encode("locales", locales);
    writer.encode("images", images);
    writer.encode("videos", videos);
    writer.encode("localTrailers", localTrailers);
    writer.encode("credits", credits);
    writer.encode("keywords", keywords);
    writer.encode("related", related);
    writer.encodeIfPresent("externalIDs", externalIDs);
}

} // namespace Vantrel
