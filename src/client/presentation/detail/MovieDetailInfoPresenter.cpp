/*
 * Turns a movie, or a movie-database detail, into display values: chips, a tagline, and cards for
 * facts and links. The facts run from movieInfoItems through infoSections, which adds the links
 * and hands both lists to DetailPresenting. The only state is the page's locale, used in two ways:
 * as given it selects locale rows and the rating country, and through displayLocale it formats
 * numbers and language names. Most sources are optional, so an absent or blank value drops its
 * item instead of leaving an empty one.
 */
#include "client/presentation/detail/MovieDetailInfoPresenter.h"

#include "client/domain/entities/movie/Movie.h"
#include "client/domain/entities/movie/TMDBMovieDetail.h"
#include "client/presentation/detail/DetailLinks.h"
#include "client/presentation/detail/DetailLocaleText.h"
#include "client/presentation/detail/DetailPresentationFormatter.h"
#include "client/presentation/detail/DetailPresenterSupport.h"
#include "client/presentation/detail/PlaybackLanguageFormatter.h"
#include "client/text/LocalizedText.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace Vantrel {

namespace {

using DetailPresentationFormatter::trimmedNonEmpty;
using Style = DetailMetadataItem::Style;

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string upperCasedCode(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::optional<std::string> movieMoneyText(const std::optional<std::int64_t>& amount)
{
    // Zero and negative amounts count as not known, so a stored budget of 0 gives no fact instead
    // of a zero sum.
    if (!amount || *amount < 1) {
        return std::nullopt;
    }
    return DetailLocaleText::usDollarText(*amount);
}

/// Names in a JSON value: in a list of objects, each object's first preferred key holding a
/// non-blank text (as stored); an object's values read the same way; other lists element by
/// element; a text trimmed.
void collectPreferredNames(const AnyCodable& json, const std::vector<std::string>& preferredKeys,
                           std::vector<std::string>& out)
{
    const AnyCodable::Value& value = json.value();
    if (const auto* list = std::get_if<AnyCodable::Array>(&value)) {
        // all_of is true for an empty list, which then adds nothing in the loop below. One element
        // that is not an object sends the whole list down the recursive path, where objects have
        // all their values read and the preferred keys play no part.
        const bool allObjects = std::all_of(list->begin(), list->end(), [](const AnyCodable& element) {
            return std::holds_alternative<AnyCodable::Object>(element.value());
        });
        if (!allObjects) {
            for (const AnyCodable& element : *list) {
                collectPreferredNames(element, preferredKeys, out);
            }
            return;
        }
        for (const AnyCodable& element : *list) {
            const auto& object = std::get<AnyCodable::Object>(element.value());
            for (const std::string& key : preferredKeys) {
                const auto found = object.find(key);
                const std::string* text =
                    found != object.end() ? std::get_if<std::string>(&found->second.value()) : nullptr;
                // Trimming only tests for blankness here; the text is stored untrimmed. The break
                // takes one name per object, so with the key "name" the list
                // [{"code":"X","name":"France"}] yields just "France".
                if (text && trimmedNonEmpty(std::string_view(*text))) {
                    out.push_back(*text);
                    break;
                }
            }
        }
    } else if (const auto* object = std::get_if<AnyCodable::Object>(&value)) {
        // For an object outside a list of objects the keys are ignored: every text found beneath
        // it is collected, in the order the object iterates.
        for (const auto& [key, member] : *object) {
            collectPreferredNames(member, preferredKeys, out);
        }
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        if (auto trimmed = trimmedNonEmpty(std::string_view(*text))) {
            out.push_back(std::move(*trimmed));
        }
    }
}

} // namespace

std::string MovieDetailInfoPresenter::displayLocale() const
{
    return DetailLocaleText::displayLocale(locale_);
}

// Splits the identifier at "-" and "_" and returns the first two-letter part after the language,
// in upper case. "zh-Hant-TW" splits into zh, Hant and TW; Hant has four letters and is passed
// over, so TW is the result. "es-419" gives none, since 419 is not two letters.
std::optional<std::string> MovieDetailInfoPresenter::preferredCountryCode(const std::optional<std::string>& locale)
{
    if (!locale) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    std::string part;
    // The added "-" ends the last part, which would otherwise never reach the list.
    for (const char c : *locale + "-") {
        if (c == '-' || c == '_') {
            // Empty parts are dropped, so doubled separators do not shift the positions the search
            // below relies on.
            if (!part.empty()) {
                parts.push_back(std::move(part));
            }
            // A moved-from string has an unspecified value, so it is cleared before the next part
            // is gathered.
            part.clear();
        } else {
            part += c;
        }
    }
    // Starts at 1 because the first part is the language: "pt_BR" must give BR, and "en" alone
    // must not be taken for a country.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string& candidate = parts[i];
        if (candidate.size() == 2 && std::all_of(candidate.begin(), candidate.end(), [](unsigned char c) {
                // Plain ASCII ranges keep the test independent of the C locale.
                return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            })) {
            return upperCasedCode(candidate);
        }
    }
    return std::nullopt;
}

// Searches in two passes: the favoured countries in order, then every release whatever its
// country. Blank ratings are skipped in both, so a country that lists only blank ones does not
// stop the search.
std::optional<std::string> MovieDetailInfoPresenter::certification(const Movie& movie) const
{
    if (!movie.tmdb) {
        return std::nullopt;
    }
    std::vector<std::string> candidates;
    if (std::optional<std::string> preferred = preferredCountryCode(locale_)) {
        candidates.push_back(std::move(*preferred));
    }
    // The fixed countries follow the locale's own. For "en_GB" the list is GB, US, GB, CA before
    // orderedUnique; a repeat could only search the same releases again.
    for (const char* country : {"US", "GB", "CA"}) {
        candidates.emplace_back(country);
    }
    // The countries form the outer loop, so their order beats the order of the releases: with US
    // "PG-13" stored before GB "12A", the locale "en_GB" still gets "12A".
    for (const std::string& candidate : DetailPresentationFormatter::orderedUnique(candidates)) {
        for (const MovieRelease& release : movie.tmdb->releases) {
            // The stored code is upper-cased as well, because the candidates are in upper case and
            // the comparison is exact.
            if (release.iso3166_1 && upperCasedCode(*release.iso3166_1) == candidate) {
                if (auto text = trimmedNonEmpty(release.certification)) {
                    return text;
                }
            }
        }
    }
    // The last resort follows the stored order and also accepts releases without a country code.
    for (const MovieRelease& release : movie.tmdb->releases) {
        if (auto text = trimmedNonEmpty(release.certification)) {
            return text;
        }
    }
    return std::nullopt;
}

// The order of the push_back calls is the order of the chips. The year comes from the movie
// itself, runtime and ratings need the movie-database record, and the remaining chips describe the
// movie's own video, audio and subtitle tracks.
std::vector<DetailMetadataItem> MovieDetailInfoPresenter::metadataItems(const Movie& movie) const
{
    const std::string display = displayLocale();
    std::vector<DetailMetadataItem> items;
    if (movie.year) {
        items.push_back(DetailPresenting::metadataItem("year", std::to_string(*movie.year), Style::plain,
                                                       "Release year %@"));
    }
    // Only the movie database's running time counts: the movie's segment duration is the
    // length of its stream segments, not of the movie.
    if (movie.tmdb && movie.tmdb->core.runtime && *movie.tmdb->core.runtime > 0) {
        items.push_back(DetailPresenting::metadataItem("runtime", DetailPresenting::runtimeText(*movie.tmdb->core.runtime),
                                                       Style::plain, "Runtime %@"));
    }
    if (movie.tmdb && movie.tmdb->core.voteAverage) {
        // ratingItem can also return none, so a present vote average does not guarantee a chip.
        if (auto rating = DetailPresenting::ratingItem(*movie.tmdb->core.voteAverage, movie.tmdb->core.voteCount, display)) {
            items.push_back(std::move(*rating));
        }
    }
    if (auto rating = certification(movie)) {
        items.push_back(DetailPresenting::metadataItem("certification", std::move(*rating), Style::badge,
                                                       "Content rating %@"));
    }
    // The names and details of all variants go into one list, so the movie gets at most one
    // quality badge and not one per variant.
    std::vector<std::optional<std::string>> descriptions;
    bool dolbyVision = false;
    bool hdr = false;
    for (const MovieVideoVariant& variant : movie.videoVariants) {
        descriptions.emplace_back(variant.name);
        descriptions.emplace_back(variant.details);
        // One variant with the feature is enough for the whole movie; a flag that is not set
        // counts as no.
        dolbyVision = dolbyVision || variant.hasDolbyVision.value_or(false);
        hdr = hdr || variant.hasHDR.value_or(false);
    }
    if (auto quality = DetailPresenting::videoQuality(descriptions)) {
        items.push_back(DetailPresenting::metadataItem("video-quality", std::move(*quality), Style::badge,
                                                       "Video quality %@"));
    }
    const bool atmos = std::any_of(movie.audioTracks.begin(), movie.audioTracks.end(),
                                   [](const MovieAudioTrack& track) { return track.hasAtmos.value_or(false); });
    DetailPresenting::appendFeatureItems(items, dolbyVision, hdr, atmos);
    std::vector<std::string> subtitleTexts;
    for (const MovieSubtitle& subtitle : movie.subtitles) {
        // Identifier, label and file name are joined into one text per subtitle, so subtitleBadge
        // can judge a track by any of the three.
        subtitleTexts.push_back(subtitle.identifier + " " + subtitle.label + " " + subtitle.filename);
    }
    if (auto badge = DetailPresenting::subtitleBadge(subtitleTexts)) {
        items.push_back(std::move(*badge));
    }
    return items;
}

// The database title has no tracks to describe, so the chips end with the content rating. That
// rating is taken as the detail gives it, without the country search of certification.
std::vector<DetailMetadataItem> MovieDetailInfoPresenter::metadataItems(const TMDBMovieDetail& detail) const
{
    std::vector<DetailMetadataItem> items;
    if (auto year = DetailPresenting::releaseYear(detail.releaseDate)) {
        items.push_back(DetailPresenting::metadataItem("year", std::move(*year), Style::plain, "Release year %@"));
    }
    if (detail.runtime && *detail.runtime > 0) {
        items.push_back(DetailPresenting::metadataItem("runtime", DetailPresenting::runtimeText(*detail.runtime),
                                                       Style::plain, "Runtime %@"));
    }
    if (detail.voteAverage) {
        if (auto rating = DetailPresenting::ratingItem(*detail.voteAverage, detail.voteCount, displayLocale())) {
            items.push_back(std::move(*rating));
        }
    }
    if (auto rating = trimmedNonEmpty(detail.certification)) {
        items.push_back(DetailPresenting::metadataItem("certification", std::move(*rating), Style::badge,
                                                       "Content rating %@"));
    }
    return items;
}

// Tries the row of the page's locale, then the first non-blank tagline in stored order, whatever
// its language.
std::optional<std::string> MovieDetailInfoPresenter::taglineText(const Movie& movie) const
{
    if (!movie.tmdb) {
        return std::nullopt;
    }
    if (locale_) {
        for (const MovieLocale& row : movie.tmdb->locales) {
            // The identifiers are compared exactly: "pt-BR" does not match a row stored as "pt_BR"
            // and falls through to the second loop.
            if (row.locale == *locale_) {
                if (auto tagline = trimmedNonEmpty(row.tagline)) {
                    return tagline;
                }
                // Only the first row of the locale is considered; if its tagline is blank, the
                // general search takes over.
                break;
            }
        }
    }
    for (const MovieLocale& row : movie.tmdb->locales) {
        if (auto tagline = trimmedNonEmpty(row.tagline)) {
            return tagline;
        }
    }
    return std::nullopt;
}

std::vector<MovieInfoItem> MovieDetailInfoPresenter::movieInfoItems(const Movie& movie) const
{
    const std::string display = displayLocale();
    std::vector<MovieInfoItem> items;
    // Adds a fact only when it has a value, so callers can pass optional results straight in. The
    // label is a key resolved here, while the value must arrive ready to show.
    auto add = [&](const char* id, const char* label, std::optional<std::string> value) {
        if (value) {
            items.push_back({id, LocalizedText::resolved(label), std::move(*value), false});
        }
    };
    std::optional<std::string> localTitle;
    if (locale_ && movie.tmdb) {
        for (const MovieLocale& row : movie.tmdb->locales) {
            if (row.locale == *locale_) {
                localTitle = trimmedNonEmpty(row.title);
                break;
            }
        }
    }
    add("original-title", "Original title", localTitle ? localTitle : std::optional<std::string>(movie.title));
    if (movie.tmdb) {
        add("original-language", "Original language",
            PlaybackLanguageFormatter::displayName(movie.tmdb->core.originalLanguage, display));
    }
    std::vector<std::optional<std::string>> audio;
    for (const MovieAudioTrack& track : movie.audioTracks) {
        audio.push_back(track.language);
    }
    add("audio-languages", "Audio Languages", DetailPresenting::compactLanguageSummary(audio, display));
    std::vector<std::optional<std::string>> subtitles;
    for (const MovieSubtitle& subtitle : movie.subtitles) {
        // A subtitle without a language code is represented by its label, so it still counts in
        // the summary.
        subtitles.push_back(subtitle.language ? subtitle.language : std::optional<std::string>(subtitle.label));
    }
    add("subtitle-languages", "Subtitle Languages", DetailPresenting::compactLanguageSummary(subtitles, display));
    if (movie.tmdb) {
        add("budget", "Budget", movieMoneyText(movie.tmdb->core.budget));
        add("revenue", "Revenue", movieMoneyText(movie.tmdb->core.revenue));
        std::vector<std::string> countries;
        // The countries are stored as JSON, and for a list of objects only the "name" texts are
        // wanted. When nothing is found the list stays empty and the fact is left out below.
        if (movie.tmdb->core.productionCountriesJSON) {
            collectPreferredNames(*movie.tmdb->core.productionCountriesJSON, {"name"}, countries);
        }
        if (!countries.empty()) {
            add("production-countries", "Production Countries", DetailPresenting::joined(countries));
        }
    }
    return items;
}

std::vector<DetailInfoSection> MovieDetailInfoPresenter::infoSections(const Movie& movie) const
{
    std::vector<DetailInfoCardItem> facts;
    // The loop keeps the returned vector alive and the items are not const, so their strings can
    // be moved into the cards.
    for (MovieInfoItem& item : movieInfoItems(movie)) {
        facts.push_back(DetailPresenting::factCard(std::move(item.id), std::move(item.label), std::move(item.value)));
    }
    std::vector<DetailInfoCardItem> links;
    if (movie.tmdb) {
        if (auto homepage = DetailPresentationFormatter::homepageLink(movie.tmdb->core.homepage)) {
            links.push_back(DetailPresenting::linkCard("homepage", "Homepage", std::move(homepage->value),
                                                       std::move(homepage->url), 2, "globe"));
        }
        if (auto imdbID = trimmedNonEmpty(movie.tmdb->core.imdbID)) {
            // The URL is built in its own statement before the ID is moved into the card; as
            // arguments of one call the two could be evaluated in either order, and the link might
            // see an emptied ID.
            auto url = DetailLinks::titleDatabaseTitle(*imdbID);
            links.push_back(DetailPresenting::linkCard("imdb", "IMDb", std::move(*imdbID), std::move(url), 1, "film"));
        }
    }
    // The ID of the loaded record wins; the movie's own tmdbID keeps the link for a movie whose
    // record is absent.
    const std::optional<std::int64_t> tmdbID = movie.tmdb ? std::optional(movie.tmdb->core.tmdbID) : movie.tmdbID;
    if (tmdbID) {
        links.push_back(DetailPresenting::linkCard("tmdb", "TMDB", std::to_string(*tmdbID),
                                                   DetailLinks::movieDatabaseMovie(*tmdbID), 1, "link"));
    }
    return DetailPresenting::infoSections(std::move(facts), std::move(links));
}

} // namespace Vantrel
