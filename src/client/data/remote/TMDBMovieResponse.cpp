/*
 * Decodes a TMDB movie document into plain response structs and converts them into the app's movie
 * detail, credit, person and video values. Decoding makes no choices; those that depend on the
 * locale happen in TMDBMovieDetailResponse::detail, which asks the optional blocks for a
 * certification, a digital release date and a logo. These searches share the helpers that trim
 * text and take a locale apart, and they widen step by step from the preferred region or language
 * to US or English and then to whatever else the data holds.
 */
#include "client/data/remote/TMDBMovieResponse.h"

#include "client/text/TextPatterns.h"
#include "network/coding/DateFormats.h"
#include "network/coding/JsonCoding.h"
#include "network/support/Text.h"

#include <algorithm>

namespace Vantrel {

using VantrelNetwork::JsonReader;
namespace Text = VantrelNetwork::Text;

namespace {

// Cuts the text at any one of the separator characters and drops empty parts, so `en--US` gives
// `en` and `US`, and an empty text gives no parts. The parts are views into the text, which must
// outlive them.
std::vector<std::string_view> split(std::string_view text, std::string_view separators)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        // With no further separator the search returns npos; the minimum turns that into the end
        // of the text, so the last part is kept and the loop then ends.
        const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
        if (end > start) {
            parts.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

// Tells a region from the other parts of a locale by shape alone: `Hant` is too long and `419` has
// no letters, so neither passes.
bool isTwoLetterRegion(std::string_view part)
{
    return part.size() == 2 && std::all_of(part.begin(), part.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

// The pointer leads into the given vector and is valid only while that stays unchanged. If a code
// occurs twice, the first entry wins.
const TMDBMovieReleaseDateRegion* firstRegion(const std::vector<TMDBMovieReleaseDateRegion>& regions,
                                              std::string_view code)
{
    const auto found = std::find_if(regions.begin(), regions.end(), [&](const TMDBMovieReleaseDateRegion& region) {
        return Text::equalsIgnoringASCIICase(region.iso3166_1, code);
    });
    return found == regions.end() ? nullptr : &*found;
}

// Takes the first certification in the document's order; entries with a missing or blank one are
// passed over.
std::optional<std::string> firstCertification(const TMDBMovieReleaseDateRegion& region)
{
    for (const TMDBMovieReleaseDate& date : region.releaseDates) {
        if (auto certification = date.normalizedCertification()) {
            return certification;
        }
    }
    return std::nullopt;
}

std::optional<std::string> earliestDigitalDate(const TMDBMovieReleaseDateRegion& region)
{
    std::optional<std::string> earliest;
    for (const TMDBMovieReleaseDate& date : region.releaseDates) {
        // An entry without a type is skipped as well, since an empty optional is unequal to 4.
        if (date.type != 4) {
            continue;
        }
        auto normalized = date.normalizedReleaseDate();
        // Plain text comparison orders the dates correctly as long as they read YYYY-MM-DD with
        // leading zeros: month 09 sorts before 11, while an unpadded 9 would sort after it.
        if (normalized && (!earliest || *normalized < *earliest)) {
            earliest = std::move(normalized);
        }
    }
    return earliest;
}

} // namespace

// Treats missing and blank text alike, so callers have a single case to test; other text comes
// back trimmed, as its own copy.
std::optional<std::string> nonEmpty(const std::optional<std::string>& value)
{
    if (!value) {
        return std::nullopt;
    }
    const std::string_view trimmed = Text::trimmingWhitespaceAndNewlines(*value);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

std::optional<std::string> normalizedLanguageCode(const std::optional<std::string>& locale)
{
    const auto trimmed = nonEmpty(locale);
    if (!trimmed) {
        return std::nullopt;
    }
    const auto parts = split(*trimmed, "-");
    // Text made of hyphens alone has no parts, and front() on an empty vector would be undefined.
    if (parts.empty()) {
        return std::nullopt;
    }
    return Text::asciiLowercased(parts.front());
}

// Lists the regions to try, in order: `fr-CA` gives CA, US; `zh-Hant-TW` gives TW, US; `en-US`
// gives US alone; and a missing locale gives US. The result is therefore never empty.
std::vector<std::string> orderedPreferredRegionCodes(const std::optional<std::string>& locale)
{
    std::vector<std::string> codes;
    if (locale) {
        const auto parts = split(*locale, "-_");
        // The first part is skipped because a language code such as `en` also has two letters and
        // would pass for a region. The test for empty parts keeps the iterator from moving past
        // the end.
        const auto region = std::find_if(parts.begin() + (parts.empty() ? 0 : 1), parts.end(), isTwoLetterRegion);
        if (region != parts.end()) {
            codes.push_back(Text::asciiUppercased(*region));
        }
    }
    if (std::find(codes.begin(), codes.end(), "US") == codes.end()) {
        codes.emplace_back("US");
    }
    return codes;
}

std::optional<VantrelNetwork::Date> tmdbDateTime(const std::optional<std::string>& value)
{
    const auto trimmed = nonEmpty(value);
    if (!trimmed) {
        return std::nullopt;
    }
    // The flag selects the form the parser expects. The second form is tried only when the first
    // does not fit, and text that fits neither gives no date.
    if (auto date = VantrelNetwork::detail::parseInternetDateTime(*trimmed, true)) {
        return date;
    }
    return VantrelNetwork::detail::parseInternetDateTime(*trimmed, false);
}

std::vector<std::string> genreNames(const std::vector<TMDBGenre>& genres)
{
    std::vector<std::string> names;
    names.reserve(genres.size());
    for (const auto& genre : genres) {
        names.push_back(genre.name);
    }
    return names;
}

TMDBGenre TMDBGenre::decode(const JsonReader& reader) { return TMDBGenre{reader.decode<std::string>("name")}; }

Person TMDBMovieCastMember::person() const
{
    // The arguments are positional and several have the same type, so a swapped pair could compile
    // unnoticed.
    return Person(std::nullopt, id, name, originalName, gender, profilePath, std::nullopt, std::nullopt);
}

MoviePublicCredit TMDBMovieCastMember::publicCredit() const
{
    // Cast credits pass true and fill character and order; crew credits pass false and fill
    // department and job instead.
    return MoviePublicCredit(
        MovieCredit(std::nullopt, true, character, order, std::nullopt, std::nullopt, creditID, std::nullopt), person());
}

TMDBMovieCastMember TMDBMovieCastMember::decode(const JsonReader& reader)
{
    TMDBMovieCastMember member;
    // The id, the name and the credit id are required, while the other keys may be absent. The
    // crew decoder draws the same line.
    member.id = reader.decode<std::int64_t>("id");
    member.name = reader.decode<std::string>("name");
    member.originalName = reader.decodeIfPresent<std::string>("original_name");
    member.gender = reader.decodeIfPresent<std::int64_t>("gender");
    member.profilePath = reader.decodeIfPresent<std::string>("profile_path");
    member.character = reader.decodeIfPresent<std::string>("character");
    member.order = reader.decodeIfPresent<std::int64_t>("order");
    member.creditID = reader.decode<std::string>("credit_id");
    return member;
}

Person TMDBMovieCrewMember::person() const
{
    return Person(std::nullopt, id, name, originalName, gender, profilePath, std::nullopt, std::nullopt);
}

MoviePublicCredit TMDBMovieCrewMember::publicCredit() const
{
    return MoviePublicCredit(
        MovieCredit(std::nullopt, false, std::nullopt, std::nullopt, department, job, creditID, std::nullopt), person());
}

TMDBMovieCrewMember TMDBMovieCrewMember::decode(const JsonReader& reader)
{
    TMDBMovieCrewMember member;
    member.id = reader.decode<std::int64_t>("id");
    member.name = reader.decode<std::string>("name");
    member.originalName = reader.decodeIfPresent<std::string>("original_name");
    member.gender = reader.decodeIfPresent<std::int64_t>("gender");
    member.profilePath = reader.decodeIfPresent<std::string>("profile_path");
    member.department = reader.decodeIfPresent<std::string>("department");
    member.job = reader.decodeIfPresent<std::string>("job");
    member.creditID = reader.decode<std::string>("credit_id");
    return member;
}

// Cast comes first, then crew, each in the document's order. Nothing is merged, so a person who
// both acts and directs appears once for each credit.
std::vector<MoviePublicCredit> TMDBMovieCreditsBlock::items() const
{
    std::vector<MoviePublicCredit> items;
    items.reserve(cast.size() + crew.size());
    for (const auto& member : cast) {
        items.push_back(member.publicCredit());
    }
    for (const auto& member : crew) {
        items.push_back(member.publicCredit());
    }
    return items;
}

TMDBMovieCreditsBlock TMDBMovieCreditsBlock::decode(const JsonReader& reader)
{
    // Both arrays are required once the block is there; only the block as a whole may be absent
    // from the movie.
    return TMDBMovieCreditsBlock{reader.decode<std::vector<TMDBMovieCastMember>>("cast"),
                                 reader.decode<std::vector<TMDBMovieCrewMember>>("crew")};
}

VideoItem TMDBVideoResponse::videoItem() const
{
    return VideoItem(site, key, type, name, official, tmdbDateTime(publishedAt), iso6391, iso31661, size,
                     std::nullopt);
}

TMDBVideoResponse TMDBVideoResponse::decode(const JsonReader& reader)
{
    TMDBVideoResponse video;
    video.site = reader.decodeIfPresent<std::string>("site");
    video.key = reader.decodeIfPresent<std::string>("key");
    video.type = reader.decodeIfPresent<std::string>("type");
    video.name = reader.decodeIfPresent<std::string>("name");
    video.official = reader.decodeIfPresent<bool>("official");
    // Kept as text here and parsed in videoItem(), so a malformed date costs the video its date
    // and does not fail the decode.
    video.publishedAt = reader.decodeIfPresent<std::string>("published_at");
    video.iso6391 = reader.decodeIfPresent<std::string>("iso_639_1");
    video.iso31661 = reader.decodeIfPresent<std::string>("iso_3166_1");
    video.size = reader.decodeIfPresent<std::int64_t>("size");
    return video;
}

std::vector<VideoItem> TMDBVideosBlock::items() const
{
    std::vector<VideoItem> items;
    items.reserve(results.size());
    // No filtering takes place: a video without a site or key is passed on too.
    for (const auto& video : results) {
        items.push_back(video.videoItem());
    }
    return items;
}

TMDBVideosBlock TMDBVideosBlock::decode(const JsonReader& reader)
{
    return TMDBVideosBlock{reader.decode<std::vector<TMDBVideoResponse>>("results")};
}

TMDBImageAsset TMDBImageAsset::decode(const JsonReader& reader)
{
    return TMDBImageAsset{reader.decodeIfPresent<std::string>("file_path"),
                          reader.decodeIfPresent<std::string>("iso_639_1"),
                          reader.decodeIfPresent<double>("vote_average"), reader.decodeIfPresent<std::int64_t>("width")};
}

// Ranks the better asset first: higher vote, then greater width, then the smaller path as text.
// With equal votes of 5.4, a width of 800 comes before 500. Missing values count as 0 or as empty
// text, and equal assets return false in both directions, as the sort requires.
bool compareTMDBImageAssets(const TMDBImageAsset& lhs, const TMDBImageAsset& rhs)
{
    const double lhsVote = lhs.voteAverage.value_or(0);
    const double rhsVote = rhs.voteAverage.value_or(0);
    if (lhsVote != rhsVote) {
        return lhsVote > rhsVote;
    }
    const std::int64_t lhsWidth = lhs.width.value_or(0);
    const std::int64_t rhsWidth = rhs.width.value_or(0);
    if (lhsWidth != rhsWidth) {
        return lhsWidth > rhsWidth;
    }
    return lhs.filePath.value_or(std::string()) < rhs.filePath.value_or(std::string());
}

// Picks the logo by language first and by rank second: with the locale `de-DE`, a German logo
// voted 5.0 beats an English one voted 6.0. The order is preferred language, English, no language,
// then the best of all.
std::optional<std::string> TMDBMovieImagesBlock::preferredLogoPath(const std::optional<std::string>& locale) const
{
    // Sorting pointers leaves `logos` untouched in this const method and avoids copying the
    // assets.
    std::vector<const TMDBImageAsset*> ranked;
    ranked.reserve(logos.size());
    for (const auto& logo : logos) {
        ranked.push_back(&logo);
    }
    // The stable sort keeps the document's order for logos that tie on vote, width and path.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const TMDBImageAsset* lhs, const TMDBImageAsset* rhs) { return compareTMDBImageAssets(*lhs, *rhs); });

    // The path of the best logo in `language`, when that logo has one.
    const auto bestPath = [&](const std::optional<std::string>& language) -> std::optional<std::string> {
        const auto best = std::find_if(ranked.begin(), ranked.end(), [&](const TMDBImageAsset* logo) {
            // Two empty optionals compare equal, so passing none finds the logos whose language is
            // missing or blank.
            return normalizedLanguageCode(logo->iso6391) == language;
        });
        return best == ranked.end() ? std::nullopt : (*best)->filePath;
    };

    const auto preferred = normalizedLanguageCode(locale);
    // Without this test, a missing locale would search for logos without a language first and put
    // them ahead of the English ones.
    if (preferred) {
        if (auto path = bestPath(preferred)) {
            return path;
        }
    }
    if (auto path = bestPath(std::string("en"))) {
        return path;
    }
    if (auto path = bestPath(std::nullopt)) {
        return path;
    }
    // Reached when no earlier step gave a path, for example when the logos are only in other
    // languages. The result can still be none if the top logo has no path.
    return ranked.empty() ? std::nullopt : ranked.front()->filePath;
}

TMDBMovieImagesBlock TMDBMovieImagesBlock::decode(const JsonReader& reader)
{
    return TMDBMovieImagesBlock{reader.decode<std::vector<TMDBImageAsset>>("logos")};
}

std::optional<std::string> TMDBMovieReleaseDate::normalizedCertification() const { return nonEmpty(certification); }

std::optional<std::string> TMDBMovieReleaseDate::normalizedReleaseDate() const
{
    auto date = nonEmpty(releaseDate);
    if (date) {
        // Keeps the day and drops the time: YYYY-MM-DDThh:mm:ss becomes YYYY-MM-DD, the form that
        // the comparisons of digital dates rely on.
        date = TextPatterns::characterPrefix(*date, 10);
    }
    return date;
}

TMDBMovieReleaseDate TMDBMovieReleaseDate::decode(const JsonReader& reader)
{
    return TMDBMovieReleaseDate{reader.decodeIfPresent<std::string>("certification"),
                                reader.decodeIfPresent<std::string>("release_date"),
                                reader.decodeIfPresent<std::int64_t>("type")};
}

TMDBMovieReleaseDateRegion TMDBMovieReleaseDateRegion::decode(const JsonReader& reader)
{
    return TMDBMovieReleaseDateRegion{reader.decode<std::string>("iso_3166_1"),
                                      reader.decode<std::vector<TMDBMovieReleaseDate>>("release_dates")};
}

// With the locale `de-DE` this asks DE, then US, then all regions in the document's order. A
// region that is listed but has no certification does not end the search.
std::optional<std::string> TMDBMovieReleaseDatesBlock::certification(const std::optional<std::string>& preferredLocale) const
{
    for (const std::string& code : orderedPreferredRegionCodes(preferredLocale)) {
        if (const auto* region = firstRegion(results, code)) {
            if (auto certification = firstCertification(*region)) {
                return certification;
            }
        }
    }
    // Goes over the preferred regions again, which is harmless because it is only reached when
    // they gave nothing.
    for (const auto& region : results) {
        if (auto certification = firstCertification(region)) {
            return certification;
        }
    }
    return std::nullopt;
}

std::optional<std::string>
TMDBMovieReleaseDatesBlock::digitalReleaseDate(const std::optional<std::string>& preferredLocale) const
{
    for (const std::string& code : orderedPreferredRegionCodes(preferredLocale)) {
        if (const auto* region = firstRegion(results, code)) {
            if (auto date = earliestDigitalDate(*region)) {
                return date;
            }
        }
    }
    // Unlike the certification, where the first region with a value wins, this fallback compares
    // all regions and takes the earliest date, so the order of the regions does not matter.
    std::optional<std::string> earliest;
    for (const auto& region : results) {
        auto date = earliestDigitalDate(region);
        if (date && (!earliest || *date < *earliest)) {
            earliest = std::move(date);
        }
    }
    return earliest;
}

TMDBMovieReleaseDatesBlock TMDBMovieReleaseDatesBlock::decode(const JsonReader& reader)
{
    return TMDBMovieReleaseDatesBlock{reader.decode<std::vector<TMDBMovieReleaseDateRegion>>("results")};
}

TMDBExternalIDs TMDBExternalIDs::decode(const JsonReader& reader)
{
    return TMDBExternalIDs{reader.decodeIfPresent<std::string>("imdb_id"),
                           reader.decodeIfPresent<std::string>("facebook_id"),
                           reader.decodeIfPresent<std::string>("instagram_id"),
                           reader.decodeIfPresent<std::string>("twitter_id")};
}

// Changes nothing in the response, so one decoded document can be turned into details for several
// locales. An absent block gives no value or an empty list.
TMDBMovieDetail TMDBMovieDetailResponse::detail(const std::optional<std::string>& preferredLocale) const
{
    return TMDBMovieDetail(
        id, title, originalTitle, overview, tagline, homepage, imdbID, status, releaseDate,
        releaseDates ? releaseDates->digitalReleaseDate(preferredLocale) : std::nullopt,
        releaseDates ? releaseDates->certification(preferredLocale) : std::nullopt, runtime, voteAverage, voteCount,
        popularity, genreNames(genres), images ? images->preferredLogoPath(preferredLocale) : std::nullopt,
        posterPath, backdropPath, credits ? credits->items() : std::vector<MoviePublicCredit>{},
        videos ? videos->items() : std::vector<VideoItem>{});
}

TMDBMovieDetailResponse TMDBMovieDetailResponse::decode(const JsonReader& reader)
{
    TMDBMovieDetailResponse response;
    response.id = reader.decode<std::int64_t>("id");
    response.title = reader.decode<std::string>("title");
    response.originalTitle = reader.decodeIfPresent<std::string>("original_title");
    response.overview = reader.decodeIfPresent<std::string>("overview");
    response.tagline = reader.decodeIfPresent<std::string>("tagline");
    response.homepage = reader.decodeIfPresent<std::string>("homepage");
    response.imdbID = reader.decodeIfPresent<std::string>("imdb_id");
    response.status = reader.decodeIfPresent<std::string>("status");
    response.releaseDate = reader.decodeIfPresent<std::string>("release_date");
    response.runtime = reader.decodeIfPresent<std::int64_t>("runtime");
    response.voteAverage = reader.decodeIfPresent<double>("vote_average");
    response.voteCount = reader.decodeIfPresent<std::int64_t>("vote_count");
    response.popularity = reader.decodeIfPresent<double>("popularity");
    // Required like the id and the title, so a movie without genres must still carry the key with
    // an empty array.
    response.genres = reader.decode<std::vector<TMDBGenre>>("genres");
    response.posterPath = reader.decodeIfPresent<std::string>("poster_path");
    response.backdropPath = reader.decodeIfPresent<std::string>("backdrop_path");
    // These four blocks may be absent, but a block that is present must hold its own required
    // arrays.
    response.credits = reader.decodeIfPresent<TMDBMovieCreditsBlock>("credits");
    response.videos = reader.decodeIfPresent<TMDBVideosBlock>("videos");
    response.images = reader.decodeIfPresent<TMDBMovieImagesBlock>("images");
    response.releaseDates = reader.decodeIfPresent<TMDBMovieReleaseDatesBlock>("release_dates");
    return response;
}

} // namespace Vantrel
