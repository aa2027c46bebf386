#pragma once

#include "client/domain/entities/movie/Keyword.h"
#include "client/domain/entities/playback/LocalTrailerPlayback.h"
#include "client/domain/entities/show/ShowCredit.h"
#include "client/domain/entities/show/ShowTMDBCore.h"
#include "client/domain/entities/show/ShowTMDBMedia.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <optional>
#include <vector>

namespace Vantrel {

/// The server's movie-database mirror of a library show. No identity; not comparable.
///
/// Tolerant of missing parts, strict about present ones: each of the nine keys may be missing or
/// null (a list then is empty, `core` and `externalIDs` absent), but a present value must decode
/// by its record's rules and one failing element fails the whole mirror. Encoding writes the
/// seven lists always and `core` and `externalIDs` only when present. Of the snake-case keys,
/// "local_trailers" reaches `localTrailers` while "external_ids" becomes "externalIds" and
/// matches nothing.
struct ShowPublicTMDB {
    ShowPublicTMDB(std::optional<ShowTMDBCore> core, std::vector<ShowLocale> locales, std::vector<ShowImage> images,
                   std::vector<ShowVideo> videos, std::vector<LocalTrailerPlayback> localTrailers,
                   std::vector<ShowPublicCredit> credits, std::vector<Keyword> keywords,
                   std::vector<ShowRelated> related, std::optional<ShowExternalIDs> externalIDs)
        : core(std::move(core)), locales(std::move(locales)), images(std::move(images)), videos(std::move(videos)),
          localTrailers(std::move(localTrailers)), credits(std::move(credits)), keywords(std::move(keywords)),
          related(std::move(related)), externalIDs(std::move(externalIDs))
    {
    }

    std::optional<ShowTMDBCore> core;
    std::vector<ShowLocale> locales;
    std::vector<ShowImage> images;
    std::vector<ShowVideo> videos;
    std::vector<LocalTrailerPlayback> localTrailers;
    std::vector<ShowPublicCredit> credits;
    std::vector<Keyword> keywords;
    std::vector<ShowRelated> related;
    std::optional<ShowExternalIDs> externalIDs;

    static ShowPublicTMDB decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

} // namespace Vantrel
