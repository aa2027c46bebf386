/*
 * Builds the chips and the fact and link cards of a show's detail page from a library show or a
 * movie-database show. Helpers answer nothing when a source value is missing, and a chip or card
 * is added only when a value came back, so gaps in the data shorten the result instead of leaving
 * blanks. The library path reads the optional database core and scans all episodes for tracks; the
 * database path reads the detail's own fields. The only state is the page's locale, which no
 * method changes, so calls may come in any order.
 */
#include "client/presentation/detail/ShowDetailInfoPresenter.h"

#include "client/domain/entities/show/Show.h"
#include "client/domain/entities/show/TMDBShowDetail.h"
#include "client/presentation/detail/DetailLinks.h"
#include "client/presentation/detail/DetailLocaleText.h"
#include "client/presentation/detail/DetailPresentationFormatter.h"
#include "client/presentation/detail/DetailPresenterSupport.h"
#include "client/presentation/detail/PlaybackLanguageFormatter.h"
#include "client/text/DateText.h"
#include "client/text/DecimalText.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <array>
#include <utility>

namespace Vantrel {

namespace {

using DetailPresentationFormatter::trimmedNonEmpty;
using ShowChipStyle = DetailMetadataItem::Style;

// The pointer leads into the given show, so it is valid only while that show lives unchanged. Null
// covers both a show without database data and one whose data lacks the core.
const ShowTMDBCore* showCore(const Show& show)
{
    return show.tmdb && show.tmdb->core ? &*show.tmdb->core : nullptr;
}

std::optional<std::string> showStoredDate(const std::optional<Architecture::Date>& date)
{
    // No locale is passed on here, so these dates do not follow the page's locale as the air dates
    // do.
    return date ? std::optional<std::string>(DateText::abbreviatedDate(*date)) : std::nullopt;
}

std::optional<std::string> joinedOrNone(const std::vector<std::string>& names)
{
    // An empty list becomes no value, which lets the card be left out.
    return names.empty() ? std::nullopt : std::optional<std::string>(DetailPresenting::joined(names));
}

} // namespace

std::string ShowDetailInfoPresenter::displayLocale() const
{
    return DetailLocaleText::displayLocale(locale_);
}

// A delivered status text wins over the in-production flag, which is read only when the text is
// absent or blank. Nothing is returned without the core or without either source.
std::optional<std::string> ShowDetailInfoPresenter::statusText(const Show& show) const
{
    const ShowTMDBCore* core = showCore(show);
    if (!core) {
        return std::nullopt;
    }
    if (const std::optional<std::string> status = trimmedNonEmpty(core->status)) {
        const std::string lowered = TextPatterns::lowercased(*status);
        // Each row holds up to three word parts and the label they stand for; null fills the
        // unused places. Rows are tried from top to bottom and the first hit decides.
        static constexpr std::array<std::pair<std::array<const char*, 3>, const char*>, 5> words{{
            {{"returning", "production", "continuing"}, "Continuing"},
            {{"ended", nullptr, nullptr}, "Ended"},
            {{"canceled", "cancelled", nullptr}, "Canceled"},
            {{"planned", "upcoming", nullptr}, "Planned"},
            {{"pilot", nullptr, nullptr}, "Pilot"},
        }};
        for (const auto& [parts, word] : words) {
            for (const char* part : parts) {
                // The null test must come first, since searching for a null pointer is undefined.
                // The part may stand anywhere in the text: "Returning Series" is lowered to
                // "returning series", contains "returning" and gives "Continuing".
                if (part && lowered.find(part) != std::string::npos) {
                    return LocalizedText::resolved(word);
                }
            }
        }
        // An unknown status keeps its own spelling, trimmed but neither lowered nor translated.
        return status;
    }
    // The flag has three states: true gives "Continuing", false gives "Ended", and absent falls
    // through to no status.
    if (core->inProduction) {
        return LocalizedText::resolved(*core->inProduction ? "Continuing" : "Ended");
    }
    return std::nullopt;
}

// Tries the shapes from the least to the most precise, so that a text never gains a month or day
// it did not have. Text that no parser accepts is still shown rather than dropped.
std::optional<std::string> ShowDetailInfoPresenter::formattedAirDate(const std::optional<std::string>& text) const
{
    const std::optional<std::string> trimmed = trimmedNonEmpty(text);
    if (!trimmed) {
        return std::nullopt;
    }
    // "2019" ends here and stays "2019"; four characters that are not a number go on to the
    // parsers.
    if (trimmed->size() == 4 && parseSignedDecimal(*trimmed)) {
        return trimmed;
    }
    const std::string display = displayLocale();
    // Seven characters is the length of "2019-04", which becomes month and year, such as "April
    // 2019" in English. If the parse fails, the later formats still get their turn.
    if (trimmed->size() == 7) {
        if (auto month = DetailLocaleText::parsedPOSIXDate(*trimmed, "yyyy-MM")) {
            return DetailLocaleText::templatedDate(*month, "MMMM yyyy", display);
        }
    }
    if (auto day = DetailLocaleText::parsedPOSIXDate(*trimmed, "yyyy-MM-dd")) {
        return DetailLocaleText::templatedDate(*day, "MMMM d, yyyy", display);
    }
    if (auto instant = DetailLocaleText::parsedInternetDate(*trimmed)) {
        return DetailLocaleText::templatedDate(*instant, "MMMM d, yyyy", display);
    }
    return trimmed;
}

std::vector<DetailMetadataItem> ShowDetailInfoPresenter::metadataItems(const Show& show) const
{
    const ShowTMDBCore* core = showCore(show);
    std::vector<DetailMetadataItem> items;
    if (core) {
        // The first air date when the show has one (however short), else the last.
        const std::optional<std::string>& airDate = core->firstAirDate ? core->firstAirDate : core->lastAirDate;
        if (auto year = DetailPresenting::releaseYear(airDate)) {
            items.push_back(DetailPresenting::metadataItem("year", std::move(*year), ShowChipStyle::plain,
                                                           "Release year %@"));
        }
    }
    // The database count wins even when it is lower than the number of listed seasons; the list is
    // counted only when the core or its count is absent.
    const std::optional<std::int64_t> seasons =
        core && core->numberOfSeasons ? core->numberOfSeasons : std::optional<std::int64_t>(show.seasons.size());
    if (auto count = DetailPresenting::seasonCountText(seasons)) {
        items.push_back(DetailPresenting::metadataItem("seasons", std::move(*count), ShowChipStyle::plain,
                                                       "Season count %@"));
    }
    if (auto status = statusText(show)) {
        items.push_back(DetailPresenting::metadataItem("status", std::move(*status), ShowChipStyle::plain,
                                                       "Show status %@"));
    }
    // A vote count alone gives no chip: the average must be there, and the helper may still
    // decline it.
    if (core && core->voteAverage) {
        if (auto rating = DetailPresenting::ratingItem(*core->voteAverage, core->voteCount, displayLocale())) {
            items.push_back(std::move(*rating));
        }
    }
    // The episodes are walked once and everything is gathered across the whole show. A single
    // Dolby Vision variant in one episode is enough to set the flag for the show, and an absent
    // flag counts as false.
    std::vector<std::optional<std::string>> descriptions;
    std::vector<std::string> subtitleTexts;
    bool dolbyVision = false;
    bool hdr = false;
    bool atmos = false;
    for (const ShowEpisodePublic& episode : show.episodes) {
        for (const ShowEpisodeVideoVariant& variant : episode.videoVariants) {
            descriptions.emplace_back(variant.name);
            descriptions.emplace_back(variant.details);
            dolbyVision = dolbyVision || variant.hasDolbyVision.value_or(false);
            hdr = hdr || variant.hasHDR.value_or(false);
        }
        for (const ShowEpisodeAudioTrack& track : episode.audioTracks) {
            atmos = atmos || track.hasAtmos.value_or(false);
        }
        for (const ShowEpisodeSubtitle& subtitle : episode.subtitles) {
            // The three fields are joined with spaces into one text per subtitle, so the badge
            // search sees a mark whichever field carries it.
            subtitleTexts.push_back(subtitle.identifier + " " + subtitle.label + " " + subtitle.filename);
        }
    }
    if (auto quality = DetailPresenting::videoQuality(descriptions)) {
        items.push_back(DetailPresenting::metadataItem("video-quality", std::move(*quality), ShowChipStyle::badge,
                                                       "Video quality %@"));
    }
    // Appends straight to the list, so its place here puts the feature chips after the video
    // quality and before the subtitle badge.
    DetailPresenting::appendFeatureItems(items, dolbyVision, hdr, atmos);
    if (auto badge = DetailPresenting::subtitleBadge(subtitleTexts)) {
        items.push_back(std::move(*badge));
    }
    return items;
}

std::vector<DetailMetadataItem> ShowDetailInfoPresenter::metadataItems(const TMDBShowDetail& detail) const
{
    std::vector<DetailMetadataItem> items;
    if (auto year = DetailPresenting::releaseYear(detail.firstAirDate)) {
        items.push_back(DetailPresenting::metadataItem("year", std::move(*year), ShowChipStyle::plain, "Release year %@"));
    }
    if (auto count = DetailPresenting::seasonCountText(detail.numberOfSeasons)) {
        items.push_back(DetailPresenting::metadataItem("seasons", std::move(*count), ShowChipStyle::plain,
                                                       "Season count %@"));
    }
    // Unlike the library overload, this does not go through statusText: "Returning Series" stays
    // as it is, only trimmed.
    if (auto status = trimmedNonEmpty(detail.status)) {
        items.push_back(DetailPresenting::metadataItem("status", std::move(*status), ShowChipStyle::plain,
                                                       "Show status %@"));
    }
    if (detail.voteAverage) {
        if (auto rating = DetailPresenting::ratingItem(*detail.voteAverage, detail.voteCount, displayLocale())) {
            items.push_back(std::move(*rating));
        }
    }
    if (auto rating = trimmedNonEmpty(detail.certification)) {
        items.push_back(DetailPresenting::metadataItem("certification", std::move(*rating), ShowChipStyle::badge,
                                                       "Content rating %@"));
    }
    return items;
}

std::vector<DetailInfoSection> ShowDetailInfoPresenter::infoSections(const Show& show) const
{
    const ShowTMDBCore* core = showCore(show);
    const std::string display = displayLocale();
    std::vector<DetailInfoCardItem> facts;
    // All facts pass through here, so the sources below may hand over absent or blank values
    // without checking. The trimmed copy only decides whether there is a card; the card gets the
    // value as it came.
    auto add = [&](const char* id, const char* label, std::optional<std::string> value) {
        if (value) {
            if (auto trimmed = trimmedNonEmpty(std::string_view(*value))) {
                facts.push_back(DetailPresenting::factCard(id, LocalizedText::resolved(label), std::move(*value)));
            }
        }
    };
    // The episode is a loose JSON value whose date may stand under any of three key spellings.
    // With none of them present, formattedAirDate receives nothing and returns nothing.
    auto episodeDate = [&](const std::optional<AnyCodable>& blob) -> std::optional<std::string> {
        if (!blob) {
            return std::nullopt;
        }
        return formattedAirDate(DetailPresentationFormatter::firstString({"air_date", "airDate", "airdate"}, *blob));
    };
    auto countries = [&](const std::optional<AnyCodable>& blob) -> std::optional<std::string> {
        return blob ? joinedOrNone(DetailPresentationFormatter::countryNames(*blob, display)) : std::nullopt;
    };
    auto names = [&](const std::optional<AnyCodable>& blob) -> std::optional<std::string> {
        return blob ? joinedOrNone(DetailPresentationFormatter::names(*blob)) : std::nullopt;
    };
    if (core) {
        add("first-air-date", "First Air Date", formattedAirDate(core->firstAirDate));
        add("last-air-date", "Last Air Date", formattedAirDate(core->lastAirDate));
        add("next-air-date", "Next Episode Release Date", episodeDate(core->nextEpisodeJSON));
        add("last-episode-air-date", "Last Episode Air Date", episodeDate(core->lastEpisodeJSON));
        if (core->originalLanguage) {
            // A language that has no display name is shown by its raw code.
            add("original-language", "Original Language",
                PlaybackLanguageFormatter::displayName(core->originalLanguage, display).value_or(*core->originalLanguage));
        }
    }
    std::vector<std::optional<std::string>> audio;
    std::vector<std::optional<std::string>> subtitles;
    for (const ShowEpisodePublic& episode : show.episodes) {
        for (const ShowEpisodeAudioTrack& track : episode.audioTracks) {
            audio.push_back(track.language);
        }
        for (const ShowEpisodeSubtitle& subtitle : episode.subtitles) {
            // A subtitle without a language is represented by its label, while an audio track
            // without one is passed on as absent.
            subtitles.push_back(subtitle.language ? subtitle.language : std::optional<std::string>(subtitle.label));
        }
    }
    add("audio-languages", "Audio Languages", DetailPresenting::compactLanguageSummary(audio, display));
    add("subtitle-languages", "Subtitle Languages", DetailPresenting::compactLanguageSummary(subtitles, display));
    if (core) {
        add("origin-countries", "Origin Countries", countries(core->originCountryJSON));
        add("production-countries", "Production Countries", countries(core->productionCountriesJSON));
        add("networks", "Networks", names(core->networksJSON));
        add("created-by", "Created By", names(core->createdByJSON));
        add("type", "Type", trimmedNonEmpty(core->type));
    }
    // These dates belong to the show itself, so they stay outside the core check and appear
    // without database data too.
    add("created", "Created", showStoredDate(show.createdAt));
    add("updated", "Updated", showStoredDate(show.updatedAt));

    std::vector<DetailInfoCardItem> links;
    // The core's identifier takes precedence; the one stored on the show serves when the core is
    // absent.
    const std::optional<std::int64_t> tmdbID = core ? std::optional(core->tmdbID) : show.tmdbID;
    if (tmdbID) {
        links.push_back(DetailPresenting::linkCard("tmdb-id", "TMDB", std::to_string(*tmdbID),
                                                   DetailLinks::movieDatabaseShow(*tmdbID), 1, "link"));
    }
    if (show.tmdb && show.tmdb->externalIDs) {
        if (auto imdbID = trimmedNonEmpty(show.tmdb->externalIDs->imdbID)) {
            // The address is built in a statement of its own because the next one moves the
            // identifier away, and the order in which call arguments are evaluated is not fixed.
            auto url = DetailLinks::titleDatabaseTitle(*imdbID);
            links.push_back(DetailPresenting::linkCard("imdb-id", "IMDb", std::move(*imdbID), std::move(url), 1, "film"));
        }
    }
    // A homepage from the show's localized entries comes first, and the core's is the fallback.
    // Either one still has to pass homepageLink, which yields the text and address together or no
    // card at all.
    std::optional<std::string> homepage;
    if (show.tmdb) {
        homepage = DetailPresentationFormatter::localizedString(locale_, show.tmdb->locales, &ShowLocale::locale,
                                                                &ShowLocale::homepage);
    }
    if (!homepage && core) {
        homepage = core->homepage;
    }
    if (auto link = DetailPresentationFormatter::homepageLink(homepage)) {
        links.push_back(DetailPresenting::linkCard("homepage", "Homepage", std::move(link->value), std::move(link->url),
                                                   2, "globe"));
    }
    return DetailPresenting::infoSections(std::move(facts), std::move(links));
}

} // namespace Vantrel
