/*
 * Builds the ordered trailer list of a title from provider videos and server-hosted trailers, with
 * helpers to pick one entry, compare two and choose a resolution. The `mergedTrailerVideos`
 * overloads convert their input to `VideoItem`s and hand it to `mergedProviderTrailerVideos`,
 * which orders it with `orderedTrailerVideos`, picks one hosted trailer with
 * `preferredLocalTrailer` and puts that in front. Locales are normalised before they are compared,
 * so "pt_BR" and "pt-br" meet. No state is kept between calls; the device locale is read only when
 * a fallback needs it.
 */
#include "client/trailers/TrailerPlaybackSelectionService.h"

#include "client/config/DeviceLocale.h"
#include "client/domain/entities/movie/MovieVideo.h"
#include "client/domain/entities/show/ShowSeasonPublic.h"
#include "client/domain/entities/show/ShowTMDBMedia.h"
#include "client/text/TextPatterns.h"
#include "network/coding/DateFormats.h"
#include "network/support/Text.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>

namespace Vantrel::TrailerPlaybackSelectionService {

namespace {

using VantrelNetwork::Text::trimmingWhitespaceAndNewlines;

// Only an absent `systemLocale` falls back to the device; a present but empty one is returned as
// it is.
std::string trailerListSystemLocale(SystemLocale systemLocale)
{
    return systemLocale ? std::string(*systemLocale) : deviceLocaleIdentifier();
}

// The result is a view and owns nothing, so the text passed in must outlive it.
std::string_view trimmedOrEmpty(const std::optional<std::string>& text)
{
    return text ? trimmingWhitespaceAndNewlines(*text) : std::string_view();
}

bool equalsIgnoringCaseForTrailers(std::string_view lhs, std::string_view rhs)
{
    return TextPatterns::lowercased(lhs) == TextPatterns::lowercased(rhs);
}

// Brings a locale to the one form in which identifiers are compared here: " pt_BR " becomes
// "pt-br". Blank text counts as no locale.
std::optional<std::string> normalizedLocaleIdentifier(const std::optional<std::string>& locale)
{
    auto trimmed = nonEmptyTrimmed(locale);
    if (!trimmed) {
        return std::nullopt;
    }
    std::string lowered = TextPatterns::lowercased(*trimmed);
    std::replace(lowered.begin(), lowered.end(), '_', '-');
    return lowered;
}

/// The components of `text` between "-", empty ones dropped.
std::vector<std::string> trailerLocaleComponents(std::string_view text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // `find` gives `npos` after the last dash, which `min` turns into the text's size; `start`
    // then moves past the size and ends the loop. "zh--tw" yields "zh" (0 to 2), nothing at 3,
    // then "tw" (4 to 6).
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('-', start), text.size());
        if (end > start) {
            parts.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

// Reduces a locale or language text to the first two characters of its first component: "pt_BR"
// gives "pt", "eng" gives "en". A first component of one character gives none, so it can't match a
// language.
std::optional<std::string> normalizedLanguageCode(const std::optional<std::string>& text)
{
    const auto normalized = normalizedLocaleIdentifier(text);
    if (!normalized) {
        return std::nullopt;
    }
    const auto parts = trailerLocaleComponents(*normalized);
    const std::string first = parts.empty() ? *normalized : parts.front();
    const std::string prefix = TextPatterns::characterPrefix(first, 2);
    if (TextPatterns::characterCount(prefix) < 2) {
        return std::nullopt;
    }
    return prefix;
}

// A blank or too short caller locale also falls through to the system's here.
// `preferredLocalTrailer` differs: there a given but blank locale stays without a preference.
std::optional<std::string> preferredTrailerLanguageCode(const OptionalLocale& locale, SystemLocale systemLocale)
{
    if (auto code = normalizedLanguageCode(locale)) {
        return code;
    }
    return normalizedLanguageCode(trailerListSystemLocale(systemLocale));
}

// The site must be "youtube" as a whole, while the type need only contain "trailer", so "Official
// Trailer" passes. A missing field reads as empty and fails its test.
bool isYouTubeTrailer(const std::optional<std::string>& key, const std::optional<std::string>& site,
                      const std::optional<std::string>& type)
{
    return !trimmedOrEmpty(key).empty() && TextPatterns::lowercased(trimmedOrEmpty(site)) == "youtube" &&
           TextPatterns::lowercased(trimmedOrEmpty(type)).find("trailer") != std::string::npos;
}

bool isTrailerForPreferredLanguage(const std::optional<std::string>& languageCode,
                                   const std::optional<std::string>& preferredLanguage)
{
    // The first test matters: two empty optionals compare equal, so without it a video with no
    // language would match an absent preference.
    return preferredLanguage && normalizedLanguageCode(languageCode) == preferredLanguage;
}

// Either sign is enough: the language code "xx", or a name containing "international" or "intl" at
// any position once case and diacritics are folded.
bool isInternationalTrailer(const std::optional<std::string>& languageCode, const std::optional<std::string>& name)
{
    if (normalizedLanguageCode(languageCode) == "xx") {
        return true;
    }
    const std::string_view trimmed = trimmedOrEmpty(name);
    if (trimmed.empty()) {
        return false;
    }
    const std::string folded = TextPatterns::caseAndDiacriticFolded(trimmed);
    return folded.find("international") != std::string::npos || folded.find("intl") != std::string::npos;
}

// Lower sorts first. The language test comes before the international one, so a trailer in the
// preferred language gets 0 even when its name says "International".
int trailerSortPriority(const std::optional<std::string>& languageCode, const std::optional<std::string>& name,
                        const std::optional<std::string>& preferredLanguage)
{
    if (isTrailerForPreferredLanguage(languageCode, preferredLanguage)) {
        return 0;
    }
    return isInternationalTrailer(languageCode, name) ? 1 : 2;
}

/// Newest first, then undated by name ignoring case, then by key as it is. Texts compare by
/// code point (UTF-8 byte order).
bool compareTrailerReleaseOrder(const VideoItem& a, const VideoItem& b)
{
    // Two equal dates don't decide; they fall through to name and key, as two missing dates do.
    if (a.publishedAt && b.publishedAt && *a.publishedAt != *b.publishedAt) {
        return *a.publishedAt > *b.publishedAt;
    }
    // Here at most one side is undated or both dates are equal; a dated video goes before an
    // undated one.
    if (a.publishedAt.has_value() != b.publishedAt.has_value()) {
        return a.publishedAt.has_value();
    }
    const std::string nameA = TextPatterns::lowercased(a.name.value_or(""));
    const std::string nameB = TextPatterns::lowercased(b.name.value_or(""));
    if (nameA != nameB) {
        return nameA < nameB;
    }
    // Videos equal in this last step too are equivalent, and the caller's stable sort leaves them
    // in input order.
    return a.key.value_or("") < b.key.value_or("");
}

std::vector<VideoItem> orderedYouTubeTrailers(const std::vector<const VideoItem*>& videos,
                                              const std::optional<std::string>& preferredLanguage)
{
    // Filtering and sorting work on pointers into the caller's videos, so items are copied just
    // once, at the end. The pointed-to videos must stay in place until then.
    std::vector<const VideoItem*> trailers;
    std::copy_if(videos.begin(), videos.end(), std::back_inserter(trailers),
                 [](const VideoItem* video) { return isYouTubeTrailer(video->key, video->site, video->type); });
    std::vector<const VideoItem*> matching;
    std::copy_if(trailers.begin(), trailers.end(), std::back_inserter(matching), [&](const VideoItem* video) {
        return isTrailerForPreferredLanguage(video->iso639_1, preferredLanguage) ||
               isInternationalTrailer(video->iso639_1, video->name);
    });
    // With no trailer in the preferred language and no international one, all trailers are kept
    // rather than none. Each then has priority 2, so release order alone sorts them.
    if (matching.empty()) {
        matching = std::move(trailers);
    }
    std::stable_sort(matching.begin(), matching.end(), [&](const VideoItem* a, const VideoItem* b) {
        const int priorityA = trailerSortPriority(a->iso639_1, a->name, preferredLanguage);
        const int priorityB = trailerSortPriority(b->iso639_1, b->name, preferredLanguage);
        return priorityA != priorityB ? priorityA < priorityB : compareTrailerReleaseOrder(*a, *b);
    });
    std::vector<VideoItem> result;
    result.reserve(matching.size());
    for (const VideoItem* video : matching) {
        result.push_back(*video);
    }
    return result;
}

// Ranks a hosted trailer's locale, lower being better. `requestedLocale` must already be
// normalised, as only the trailer's side is normalised here. For "pt-br" requested, "pt_BR" ranks
// 0, "pt-PT" 1, "en-US" 2 and "de" 3. When English itself is preferred, an English trailer already
// ranks 1.
int localTrailerLocaleRank(const std::string& trailerLocale, const std::optional<std::string>& requestedLocale,
                           const std::optional<std::string>& preferredLanguage)
{
    const auto normalized = normalizedLocaleIdentifier(trailerLocale);
    if (normalized && requestedLocale && *normalized == *requestedLocale) {
        return 0;
    }
    const auto language = normalizedLanguageCode(trailerLocale);
    if (!language) {
        return 3;
    }
    if (preferredLanguage && *preferredLanguage == *language) {
        return 1;
    }
    return *language == "en" ? 2 : 3;
}

// Sites compare without regard to case but keys exactly, as keys differing only in case are
// different videos. A video lacking site or key matches nothing.
bool sourceMatches(const VideoItem& video, const LocalTrailerPlayback& local)
{
    const std::string_view site = trimmedOrEmpty(video.site);
    const std::string_view key = trimmedOrEmpty(video.key);
    return !site.empty() && !key.empty() && equalsIgnoringCaseForTrailers(site, local.site) && key == local.key;
}

} // namespace

std::optional<std::string> nonEmptyTrimmed(const std::optional<std::string>& text)
{
    const std::string_view trimmed = trimmedOrEmpty(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

std::optional<VideoItem::Date> parsePublishedAt(const std::optional<std::string>& text)
{
    const std::string_view trimmed = trimmedOrEmpty(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    // Plain numbers are tried before the date formats, so "2024" is read as 2024 seconds, not as a
    // year.
    if (const auto seconds = VantrelNetwork::Text::parseDouble(trimmed)) {
        return VantrelNetwork::detail::dateFromSeconds(*seconds);
    }
    // The two forms are tried in turn; when the second fails as well, its empty result is returned
    // and the video counts as undated.
    if (auto date = VantrelNetwork::detail::parseInternetDateTime(trimmed, true)) {
        return date;
    }
    return VantrelNetwork::detail::parseInternetDateTime(trimmed, false);
}

// A video without playback is never server-playable, whatever its site or type.
bool supportsDownloadedPlayback(const VideoItem& video)
{
    return video.playback && equalsIgnoringCaseForTrailers(video.playback->kind, "hls");
}

std::vector<VideoItem> orderedTrailerVideos(const std::vector<VideoItem>& videos, const OptionalLocale& locale,
                                            SystemLocale systemLocale)
{
    // Worked out once, so that both lists below are filtered and sorted by the same language.
    const auto preferredLanguage = preferredTrailerLanguageCode(locale, systemLocale);
    std::vector<const VideoItem*> all;
    std::vector<const VideoItem*> serverPlayable;
    for (const VideoItem& video : videos) {
        all.push_back(&video);
        // Being server-playable does not exempt a video from the site, type and key tests in
        // `orderedYouTubeTrailers`.
        if (supportsDownloadedPlayback(video)) {
            serverPlayable.push_back(&video);
        }
    }
    // Each list decides its own language fall-back before the two are joined.
    std::vector<VideoItem> result = orderedYouTubeTrailers(serverPlayable, preferredLanguage);
    // `all` still holds the server-playable videos, so they count when this list decides on its
    // fallback and are skipped only afterwards. With "pt" preferred, a server-playable "pt"
    // trailer and a provider-only "de" one, the "pt" trailer satisfies the language filter and the
    // "de" one is left out.
    for (VideoItem& video : orderedYouTubeTrailers(all, preferredLanguage)) {
        if (!supportsDownloadedPlayback(video)) {
            result.push_back(std::move(video));
        }
    }
    return result;
}

std::optional<VideoItem> preferredTrailerVideo(const std::vector<VideoItem>& videos, const OptionalLocale& locale,
                                               SystemLocale systemLocale)
{
    auto ordered = orderedTrailerVideos(videos, locale, systemLocale);
    if (ordered.empty()) {
        return std::nullopt;
    }
    // `ordered` is local, so its first item can be moved out instead of copied.
    return std::move(ordered.front());
}

std::optional<LocalTrailerPlayback> preferredLocalTrailer(const std::vector<LocalTrailerPlayback>& localTrailers,
                                                          const OptionalLocale& locale, SystemLocale systemLocale)
{
    // A given but blank locale normalises to nothing, and so does the language derived from it.
    // Ranks 0 and 1 are then out of reach, and an English trailer is the best match.
    const auto requestedLocale =
        normalizedLocaleIdentifier(locale ? *locale : trailerListSystemLocale(systemLocale));
    const auto preferredLanguage = normalizedLanguageCode(requestedLocale);
    const LocalTrailerPlayback* best = nullptr;
    int bestRank = std::numeric_limits<int>::max();
    for (const LocalTrailerPlayback& trailer : localTrailers) {
        // Trailers that can't be played as HLS or lack a site or key are passed over before
        // ranking, so they can't win even with the exact locale.
        if (!equalsIgnoringCaseForTrailers(trailer.playback.kind, "hls") ||
            trimmingWhitespaceAndNewlines(trailer.site).empty() || trimmingWhitespaceAndNewlines(trailer.key).empty()) {
            continue;
        }
        const int rank = localTrailerLocaleRank(trailer.locale, requestedLocale, preferredLanguage);
        // The strict comparison keeps the earlier trailer when ranks are equal.
        if (rank < bestRank) {
            best = &trailer;
            bestRank = rank;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return *best;
}

std::vector<VideoItem> mergedProviderTrailerVideos(const std::vector<VideoItem>& providerVideos,
                                                   const std::vector<LocalTrailerPlayback>& localTrailers,
                                                   const OptionalLocale& locale, SystemLocale systemLocale)
{
    std::vector<VideoItem> ordered = orderedTrailerVideos(providerVideos, locale, systemLocale);
    const auto local = preferredLocalTrailer(localTrailers, locale, systemLocale);
    if (!local) {
        return ordered;
    }
    // The search runs over the unfiltered provider videos, not `ordered`, so the hosted trailer
    // can take over name, date and other details from a video that the language filter dropped.
    const auto match = std::find_if(providerVideos.begin(), providerVideos.end(),
                                    [&](const VideoItem& video) { return sourceMatches(video, *local); });
    const VideoItem* matched = match == providerVideos.end() ? nullptr : &*match;

    std::vector<std::string> parts;
    if (const auto normalized = normalizedLocaleIdentifier(local->locale)) {
        const std::size_t dash = normalized->find('-');
        // Splits at the first dash: "pt-br" gives "pt" and "br". Without a dash, `substr(0, npos)`
        // is the whole text and the second part is empty and dropped, so "pt" gives one part.
        for (std::string part : {normalized->substr(0, dash),
                                 dash == std::string::npos ? std::string() : normalized->substr(dash + 1)}) {
            if (!part.empty()) {
                parts.push_back(std::move(part));
            }
        }
    }
    // The hosted trailer's own locale wins over the matched video's language, which serves only
    // when no part was found.
    std::optional<std::string> language = parts.empty() ? (matched ? matched->iso639_1 : std::nullopt)
                                                         : std::optional<std::string>(parts[0]);
    // A region needs both parts: "pt-br" gives "BR". With "pt" alone the region comes from the
    // matched video, or stays absent without one.
    std::optional<std::string> region = parts.size() == 2
                                            ? std::optional<std::string>(VantrelNetwork::Text::asciiUppercased(parts[1]))
                                            : (matched ? matched->iso3166_1 : std::nullopt);

    std::vector<VideoItem> result;
    result.reserve(ordered.size() + 1);
    // Site, key and playback come from the hosted trailer, the descriptive fields from the match
    // if there is one. `local` is copied from, not moved, because the loop below still compares
    // against it.
    result.emplace_back(local->site, local->key,
                        matched && matched->type ? matched->type : std::optional<std::string>("Trailer"),
                        matched ? matched->name : std::nullopt, matched ? matched->official : std::nullopt,
                        matched ? matched->publishedAt : std::nullopt, std::move(language), std::move(region),
                        matched ? matched->size : std::nullopt, local->playback);
    // Drops each provider entry with the hosted trailer's source, duplicates included, so that
    // source isn't listed a second time.
    for (VideoItem& video : ordered) {
        if (!sourceMatches(video, *local)) {
            result.push_back(std::move(video));
        }
    }
    return result;
}

namespace {

/// Each video as a `VideoItem` without playback, in input order, then merged.
template <typename ProviderVideo, typename PublishedAt>
std::vector<VideoItem> mergedConvertedVideos(const std::vector<ProviderVideo>& videos,
                                             const std::vector<LocalTrailerPlayback>& localTrailers,
                                             const OptionalLocale& locale, SystemLocale systemLocale,
                                             PublishedAt publishedAt)
{
    std::vector<VideoItem> items;
    items.reserve(videos.size());
    for (const ProviderVideo& video : videos) {
        // Playback is left empty, so none of these items counts as server-playable in
        // `orderedTrailerVideos`; only a hosted trailer can bring playback into the merged list.
        // `publishedAt` is a callable because the provider types don't all hold the date in the
        // same form.
        items.emplace_back(video.site, video.key, video.type, video.name, video.official, publishedAt(video),
                           video.iso639_1, video.iso3166_1, video.size, std::nullopt);
    }
    return mergedProviderTrailerVideos(items, localTrailers, locale, systemLocale);
}

} // namespace

std::vector<VideoItem> mergedTrailerVideos(const std::vector<MovieVideo>& videos,
                                           const std::vector<LocalTrailerPlayback>& localTrailers,
                                           const OptionalLocale& locale, SystemLocale systemLocale)
{
    return mergedConvertedVideos(videos, localTrailers, locale, systemLocale,
                                 [](const MovieVideo& video) { return video.publishedAt; });
}

// Show videos carry their date as text. Text that can't be parsed leaves the video undated, which
// sorts it after dated ones of the same priority.
std::vector<VideoItem> mergedTrailerVideos(const std::vector<ShowVideo>& videos,
                                           const std::vector<LocalTrailerPlayback>& localTrailers,
                                           const OptionalLocale& locale, SystemLocale systemLocale)
{
    return mergedConvertedVideos(videos, localTrailers, locale, systemLocale,
                                 [](const ShowVideo& video) { return parsePublishedAt(video.publishedAt); });
}

std::vector<VideoItem> mergedTrailerVideos(const std::vector<ShowSeasonVideo>& videos,
                                           const std::vector<LocalTrailerPlayback>& localTrailers,
                                           const OptionalLocale& locale, SystemLocale systemLocale)
{
    return mergedConvertedVideos(videos, localTrailers, locale, systemLocale,
                                 [](const ShowSeasonVideo& video) { return video.publishedAt; });
}

// Key "abc" gives "abc|provider" without playback, and "abc|" plus the stream identifier with it.
// The same key therefore changes identity when it moves from the provider to a server stream.
std::string playbackIdentity(const VideoItem& video)
{
    const std::string_view key = trimmedOrEmpty(video.key);
    std::string identity = key.empty() ? std::string("<none>") : std::string(key);
    identity += '|';
    identity += video.playback ? video.playback->streamIdentifier : std::string("provider");
    return identity;
}

std::optional<int> preferredVideoResolution(const std::vector<int>& resolutions, int targetResolution)
{
    // The set also sorts, which the tie rule below relies on: in input order, 1080 followed by 720
    // would let the smaller value win.
    const std::set<int> candidates(resolutions.begin(), resolutions.end());
    // A target of 0 or less becomes 1, which makes the smallest positive resolution the nearest.
    const int target = std::max(targetResolution, 1);
    std::optional<int> best;
    // For 480, 720 and 1080 with target 900 the distances are 420, 180 and 180, so 1080 is chosen.
    // The subtraction is done in `long long` so that it can't overflow `int`. With no positive
    // value the result stays empty.
    for (const int value : candidates) {
        if (value <= 0) {
            continue;
        }
        // Ascending order: a later value at the same distance is the larger one and wins.
        if (!best || std::llabs(static_cast<long long>(value) - target) <=
                         std::llabs(static_cast<long long>(*best) - target)) {
            best = value;
        }
    }
    return best;
}

} // namespace Vantrel::TrailerPlaybackSelectionService
