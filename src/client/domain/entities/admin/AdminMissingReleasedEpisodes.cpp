#include "client/domain/entities/admin/AdminMissingReleasedEpisodes.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/requests/RequestCoding.h"
#include "network/coding/CodingError.h"
#include "network/coding/DateFormats.h"
#include "network/support/Text.h"

#include <chrono>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace Vantrel {

namespace {

using VantrelNetwork::Date;
using VantrelNetwork::DecodingError;
using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;
using AliasKeys = std::initializer_list<std::string_view>;

// Whole seconds either side of 1970 that a date (nanoseconds in 64 bits) holds.
constexpr double airDateLimitSeconds = static_cast<double>(std::numeric_limits<Date::rep>::max() / 1'000'000'000);

/// A date the decoder's rule gave at the very limits of `Date` was held there from a time
/// beyond them (an infinite or far number): that is no air date.
bool isWithinAirDateRange(Date date) noexcept { return date != Date::max() && date != Date::min(); }

/// The member under the first of `keys` that reads as a `T`; every failed attempt (missing, null,
/// wrong kind, bad identifier) moves on to the next name.
template <class T, class Read>
std::optional<T> firstReadableAlias(const JsonReader& reader, AliasKeys keys, Read read)
{
    for (const std::string_view key : keys) {
        try {
            if (!reader.contains(key)) {
                continue;
            }
            const JsonReader member = reader.nested(key);
            if (member.isNull()) {
                continue;
            }
            return read(member);
        } catch (const DecodingError&) {
        }
    }
    return std::nullopt;
}

template <class T>
std::optional<T> decodeOptionalAliased(const JsonReader& reader, AliasKeys keys)
{
    return firstReadableAlias<T>(reader, keys, [](const JsonReader& member) { return member.decode<T>(); });
}


/// Fails, when no name gives a value, as a missing key named by the first name.
template <class T>
T requiredAlias(const JsonReader& reader, AliasKeys keys, std::optional<T> value)
{
    if (value) {
        return std::move(*value);
    }
    std::string path = reader.codingPath();
    path += path.empty() ? "" : ".";
    path += keys.size() == 0 ? std::string_view("value") : *keys.begin();
    throw DecodingError(DecodingError::Kind::keyNotFound, std::move(path), "Missing required value.");
}

template <class T>
T decodeAliasedValue(const JsonReader& reader, AliasKeys keys)
{
    return requiredAlias(reader, keys, decodeOptionalAliased<T>(reader, keys));
}

boost::uuids::uuid decodeAliasedUUID(const JsonReader& reader, AliasKeys keys)
{
    return requiredAlias(reader, keys, firstReadableAlias<boost::uuids::uuid>(reader, keys, &AccountCoding::decodeUUID));
}

/// Text as an air date: seconds since 1970 when the whole trimmed text is a number (as the C
/// library reads one) that is finite and within the range of a date; else an internet
/// date-time with, then without, fractional seconds; else a "yyyy-MM-dd" day; else absent.
std::optional<Date> parseAdminFlexibleDate(std::string_view text)
{
    const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    if (const std::optional<double> seconds = VantrelNetwork::Text::parseDouble(trimmed);
        seconds && std::isfinite(*seconds) && std::fabs(*seconds) < airDateLimitSeconds) {
        return VantrelNetwork::detail::dateFromSeconds(*seconds);
    }
    if (auto date = VantrelNetwork::detail::parseInternetDateTime(trimmed, true)) {
        return date;
    }
    if (auto date = VantrelNetwork::detail::parseInternetDateTime(trimmed, false)) {
        return date;
    }
    return RequestCoding::dateFromDay(trimmed);
}

/// Under each name in turn: a date by the decoder's rule, else the member's text by the
/// flexible rule. Never fails.
std::optional<Date> decodeFlexibleDate(const JsonReader& reader, AliasKeys keys)
{
    for (const std::string_view key : keys) {
        if (auto date = decodeOptionalAliased<Date>(reader, {key}); date && isWithinAirDateRange(*date)) {
            return date;
        }
        if (auto text = decodeOptionalAliased<std::string>(reader, {key})) {
            if (auto date = parseAdminFlexibleDate(*text)) {
                return date;
            }
        }
    }
    return std::nullopt;
}

} // namespace

AdminMissingReleasedEpisode AdminMissingReleasedEpisode::decode(const JsonReader& reader)
{
    // The first required field that fails ends the decode.
    AdminMissingReleasedEpisode episode;
    episode.episodeID = decodeAliasedUUID(reader, {"episodeID", "episodeId", "episode_id"});
    episode.seasonNumber = decodeAliasedValue<std::int64_t>(reader, {"seasonNumber", "season_number", "season"});
    episode.episodeNumber = decodeAliasedValue<std::int64_t>(reader, {"episodeNumber", "episode_number", "episode"});
    episode.title = decodeOptionalAliased<std::string>(reader, {"title", "name"});
    episode.airDate = decodeFlexibleDate(reader, {"airDate", "air_date"});
    episode.tmdbEpisodeID =
        decodeOptionalAliased<std::int64_t>(reader, {"tmdbEpisodeID", "tmdbEpisodeId", "tmdb_episode_id"});
    episode.videoVariantCount = decodeOptionalAliased<std::int64_t>(reader, {"videoVariantCount", "video_variant_count"});
    episode.audioTrackCount = decodeOptionalAliased<std::int64_t>(reader, {"audioTrackCount", "audio_track_count"});
    return episode;
}

void AdminMissingReleasedEpisode::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "episodeID", episodeID);
    writer.encode("seasonNumber", seasonNumber);
    writer.encode("episodeNumber", episodeNumber);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("airDate", airDate);
    writer.encodeIfPresent("tmdbEpisodeID", tmdbEpisodeID);
    writer.encodeIfPresent("videoVariantCount", videoVariantCount);
    writer.encodeIfPresent("audioTrackCount", audioTrackCount);
}

AdminMissingReleasedEpisodesShow AdminMissingReleasedEpisodesShow::decode(const JsonReader& reader)
{
    AdminMissingReleasedEpisodesShow show;
    show.showID = decodeAliasedUUID(reader, {"showID", "showId", "show_id"});
    show.tmdbID = decodeOptionalAliased<std::int64_t>(reader, {"tmdbID", "tmdbId", "tmdb_id"});
    show.title = decodeOptionalAliased<std::string>(reader, {"title", "name"});
    show.missingEpisodes =
        decodeOptionalAliased<std::vector<AdminMissingReleasedEpisode>>(reader, {"missingEpisodes", "missing_episodes"})
            .value_or(std::vector<AdminMissingReleasedEpisode>());
    return show;
}

void AdminMissingReleasedEpisodesShow::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "showID", showID);
    writer.encodeIfPresent("tmdbID", tmdbID);
    writer.encodeIfPresent("title", title);
    writer.encode("missingEpisodes", missingEpisodes);
}

AdminMissingReleasedEpisodesReport AdminMissingReleasedEpisodesReport::decode(const JsonReader& reader)
{
    AdminMissingReleasedEpisodesReport report;
    report.asOf = reader.decode<Date>("asOf");
    report.totalShows = reader.decode<std::int64_t>("totalShows");
    report.totalEpisodes = reader.decode<std::int64_t>("totalEpisodes");
    report.items = reader.decode<std::vector<AdminMissingReleasedEpisodesShow>>("items");
    return report;
}

void AdminMissingReleasedEpisodesReport::encode(JsonWriter& writer) const
{
    writer.encode("asOf", asOf);
    writer.encode("totalShows", totalShows);
    writer.encode("totalEpisodes", totalEpisodes);
    writer.encode("items", items);
}

} // namespace Vantrel
