/*
 * Carries one locale's texts of a movie between JSON and the struct. Only "locale" has to be
 * there; a locale entry with no title or overview still decodes, so readers of the struct must
 * check each text before use.
 */
#include "client/domain/entities/movie/MovieLocale.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

MovieLocale MovieLocale::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    auto locale = reader.decode<std::string>("locale");
    auto title = reader.decodeIfPresent<std::string>("title");
    auto overview = reader.decodeIfPresent<std::string>("overview");
    auto tagline = reader.decodeIfPresent<std::string>("tagline");
    auto homepage = reader.decodeIfPresent<std::string>("homepage");
    // `AnyCodable` takes whatever JSON shape arrives, so an object, a list or a number here does
    // not fail the locale, whereas a number under "title" would.
    auto genresLocalizedJSON = reader.decodeIfPresent<AnyCodable>("genresLocalizedJSON");
    auto translationJSON = reader.decodeIfPresent<AnyCodable>("translationJSON");
    auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    auto updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    return MovieLocale(id, std::move(locale), std::move(title), std::move(overview), std::move(tagline),
                       std::move(homepage), std::move(genresLocalizedJSON), std::move(translationJSON), createdAt,
                       updatedAt);
}

void MovieLocale::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encode("locale", locale);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("overview", overview);
    writer.encodeIfPresent("tagline", tagline);
    writer.encodeIfPresent("homepage", homepage);
    // A blob that arrived as an explicit null was read as absent, so its key is dropped here and
    // not written back as null.
    writer.encodeIfPresent("genresLocalizedJSON", genresLocalizedJSON);
    writer.encodeIfPresent("translationJSON", translationJSON);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
}

} // namespace Vantrel
