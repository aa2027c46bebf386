#pragma once

#include "client/domain/entities/movie/Collection.h"
#include "client/domain/entities/movie/Keyword.h"
#include "client/domain/entities/movie/MovieAltTitle.h"
#include "client/domain/entities/movie/MovieCredit.h"
#include "client/domain/entities/movie/MovieImage.h"
#include "client/domain/entities/movie/MovieLocale.h"
#include "client/domain/entities/movie/MovieRelated.h"
#include "client/domain/entities/movie/MovieRelease.h"
#include "client/domain/entities/movie/MovieTMDBCore.h"
#include "client/domain/entities/movie/MovieVideo.h"
#include "client/domain/entities/playback/LocalTrailerPlayback.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <vector>

namespace Vantrel {

/// The movie-database mirror of a library movie as the server serves it: the core record and
/// ten lists. No identity, not comparable.
///
/// Decoding is all or nothing: "core" and eight of the lists are required (missing or null
/// fails, an empty list is fine), and any element that fails fails the mirror. Only
/// "localTrailers" and "collections" may be missing or null (giving empty lists), and null
/// entries of "collections" are dropped. Encoding always writes all eleven keys.
struct MoviePublicTMDB {
    MoviePublicTMDB(MovieTMDBCore core, std::vector<MovieLocale> locales, std::vector<MovieImage> images,
                    std::vector<MovieVideo> videos, std::vector<LocalTrailerPlayback> localTrailers,
                    std::vector<MoviePublicCredit> credits, std::vector<MovieAltTitle> altTitles,
                    std::vector<MovieRelease> releases, std::vector<Keyword> keywords,
                    std::vector<MovieRelated> related, std::vector<MoviePublicCollectionInfo> collections)
        : core(std::move(core)), locales(std::move(locales)), images(std::move(images)), videos(std::move(videos)),
          localTrailers(std::move(localTrailers)), credits(std::move(credits)), altTitles(std::move(altTitles)),
          releases(std::move(releases)), keywords(std::move(keywords)), related(std::move(related)),
          collections(std::move(collections))
    {
    }

    MovieTMDBCore core;
    std::vector<MovieLocale> locales;
    std::vector<MovieImage> images;
    std::vector<MovieVideo> videos;
    /// Trailers the server holds and streams itself, per locale.
    std::vector<LocalTrailerPlayback> localTrailers;
    std::vector<MoviePublicCredit> credits;
    std::vector<MovieAltTitle> altTitles;
    std::vector<MovieRelease> releases;
    std::vector<Keyword> keywords;
    std::vector<MovieRelated> related;
    std::vector<MoviePublicCollectionInfo> collections;

    static MoviePublicTMDB decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

} // namespace Vantrel
