/*
 * Reads the show-detail response and maps it to the domain's show detail. decode fills the
 * response block by block; detail then flattens it, asking the credits, ratings, images and videos
 * blocks for their part and leaving that part absent or empty when the block was not sent. The
 * locale matters only to the rating and the logo, at mapping time, so one decoded response can be
 * mapped for several locales.
 */
#include "client/data/remote/TMDBShowResponse.h"

#include "network/coding/JsonCoding.h"
#include "network/support/Text.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;

TMDBTVEpisodeSummary TMDBTVEpisodeSummary::decode(const JsonReader& reader)
{
    return TMDBTVEpisodeSummary{reader.decodeIfPresent<std::string>("air_date")};
}

// The shared movie member supplies the person, but the credit is built as a show credit: the flag
// after the three absent values is true for cast, and of the rest only character, order and credit
// id are filled.
ShowPublicCredit showPublicCredit(const TMDBShowCastMember& member)
{
    return ShowPublicCredit(ShowCredit(std::nullopt, std::nullopt, std::nullopt, true, member.character, std::nullopt,
                                       member.order, std::nullopt, std::nullopt, std::nullopt, member.creditID,
                                       std::nullopt),
                            member.person());
}

// The crew counterpart: the flag is false, and department and job are filled where the cast
// overload leaves them absent; character and order stay absent.
ShowPublicCredit showPublicCredit(const TMDBShowCrewMember& member)
{
    return ShowPublicCredit(ShowCredit(std::nullopt, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt,
                                       std::nullopt, member.department, member.job, std::nullopt, member.creditID,
                                       std::nullopt),
                            member.person());
}

std::vector<ShowPublicCredit> TMDBShowCreditsBlock::items() const
{
    std::vector<ShowPublicCredit> items;
    items.reserve(cast.size() + crew.size());
    for (const auto& member : cast) {
        items.push_back(showPublicCredit(member));
    }
    for (const auto& member : crew) {
        items.push_back(showPublicCredit(member));
    }
    return items;
}

TMDBShowCreditsBlock TMDBShowCreditsBlock::decode(const JsonReader& reader)
{
    return TMDBShowCreditsBlock{reader.decode<std::vector<TMDBShowCastMember>>("cast"),
                                reader.decode<std::vector<TMDBShowCrewMember>>("crew")};
}

TMDBShowContentRating TMDBShowContentRating::decode(const JsonReader& reader)
{
    return TMDBShowContentRating{reader.decodeIfPresent<std::string>("iso_3166_1"),
                                 reader.decodeIfPresent<std::string>("rating")};
}

// Walks the regions in the outer loop, so region order outranks response order. For "de-DE" the
// codes are "DE", then "US": entries US "TV-14", DE "", DE "16" give "16", because the blank DE
// rating is passed over and the next DE entry is tried before US.
std::optional<std::string> TMDBShowContentRatingsBlock::certification(const std::optional<std::string>& preferredLocale) const
{
    for (const std::string& code : orderedPreferredRegionCodes(preferredLocale)) {
        for (const auto& entry : results) {
            // An entry without a region cannot match a code and is left to the last loop.
            if (!entry.iso3166_1 || !VantrelNetwork::Text::equalsIgnoringASCIICase(*entry.iso3166_1, code)) {
                continue;
            }
            if (auto rating = entry.normalizedRating()) {
                return rating;
            }
        }
    }
    // With only FR "12" in the response, the loops above find nothing for "de-DE" and this one
    // gives "12".
    for (const auto& entry : results) {
        if (auto rating = entry.normalizedRating()) {
            return rating;
        }
    }
    return std::nullopt;
}

TMDBShowContentRatingsBlock TMDBShowContentRatingsBlock::decode(const JsonReader& reader)
{
    return TMDBShowContentRatingsBlock{reader.decode<std::vector<TMDBShowContentRating>>("results")};
}

TMDBShowDetail TMDBShowDetailResponse::detail(const std::optional<std::string>& preferredLocale) const
{
    // The arguments are positional and many share a type, so swapping two, such as the first and
    // last air dates, would still compile.
    return TMDBShowDetail(
        id, name, originalName, overview, tagline, homepage, externalIDs ? externalIDs->imdbID : std::nullopt, status,
        firstAirDate, lastAirDate, nextEpisodeToAir ? nextEpisodeToAir->airDate : std::nullopt,
        contentRatings ? contentRatings->certification(preferredLocale) : std::nullopt, numberOfSeasons,
        numberOfEpisodes, voteAverage, voteCount, popularity, genreNames(genres),
        images ? images->preferredLogoPath(preferredLocale) : std::nullopt, posterPath, backdropPath,
        credits ? credits->items() : std::vector<ShowPublicCredit>{},
        videos ? videos->items() : std::vector<VideoItem>{});
}

// id, name and genres are read with decode and so are required; the other keys may be missing, and
// detail copes with their absence.
TMDBShowDetailResponse TMDBShowDetailResponse::decode(const JsonReader& reader)
{
    TMDBShowDetailResponse response;
    response.id = reader.decode<std::int64_t>("id");
    response.name = reader.decode<std::string>("name");
    response.originalName = reader.decodeIfPresent<std::string>("original_name");
    response.overview = reader.decodeIfPresent<std::string>("overview");
    response.tagline = reader.decodeIfPresent<std::string>("tagline");
    response.homepage = reader.decodeIfPresent<std::string>("homepage");
    response.status = reader.decodeIfPresent<std::string>("status");
    response.firstAirDate = reader.decodeIfPresent<std::string>("first_air_date");
    response.lastAirDate = reader.decodeIfPresent<std::string>("last_air_date");
    response.nextEpisodeToAir = reader.decodeIfPresent<TMDBTVEpisodeSummary>("next_episode_to_air");
    response.numberOfSeasons = reader.decodeIfPresent<std::int64_t>("number_of_seasons");
    response.numberOfEpisodes = reader.decodeIfPresent<std::int64_t>("number_of_episodes");
    response.voteAverage = reader.decodeIfPresent<double>("vote_average");
    response.voteCount = reader.decodeIfPresent<std::int64_t>("vote_count");
    response.popularity = reader.decodeIfPresent<double>("popularity");
    response.genres = reader.decode<std::vector<TMDBGenre>>("genres");
    response.images = reader.decodeIfPresent<TMDBMovieImagesBlock>("images");
    response.posterPath = reader.decodeIfPresent<std::string>("poster_path");
    response.backdropPath = reader.decodeIfPresent<std::string>("backdrop_path");
    response.credits = reader.decodeIfPresent<TMDBShowCreditsBlock>("credits");
    response.videos = reader.decodeIfPresent<TMDBVideosBlock>("videos");
    response.externalIDs = reader.decodeIfPresent<TMDBExternalIDs>("external_ids");
    response.contentRatings = reader.decodeIfPresent<TMDBShowContentRatingsBlock>("content_ratings");
    return response;
}

} // namespace Vantrel
