/*
 * Turns single JSON values into optional UUIDs, texts, whole numbers, dates and booleans, and
 * reads the movie, show, episode and progress objects nested in analytics rows. The value readers
 * check the JSON kind first and turn a failed number or date conversion into an empty optional, so
 * a caller walking a key list can go on to the next name. The nested objects work the other way:
 * their decoders let a field's error escape, and `decodeNested` catches it and drops the whole
 * object. They keep each alias in its own field, and the resolver methods pick one afterwards by a
 * fixed precedence.
 */
#include "client/domain/entities/analytics/AdminAnalyticsDecodingSupport.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/JsonCoding.h"

#include <boost/uuid/random_generator.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace Vantrel {

namespace AdminAnalyticsDecoding {

namespace {

using Kind = JsonReader::Kind;

/// A member's reader, taken with one look-up (`decodeIfPresent` gives nothing for null).
struct Member {
    JsonReader reader;
    static Member decode(const JsonReader& value) { return Member{value}; }
};

// A double holds 2^63 exactly but not the largest signed 64-bit value, 2^63 - 1, which rounds up
// to it. Range checks therefore compare with this power of two.
constexpr double twoTo63 = 9223372036854775808.0;

/// The number as a whole value: exact when the literal is one, else its double with the
/// fraction dropped toward zero; nothing when `truncate` is off and there is a fraction, or
/// when the value lies beyond the signed 64-bit range or is no finite number.
std::optional<std::int64_t> wholeValue(const JsonReader& value, bool truncate)
{
    double number = 0;
    try {
        number = value.readDouble();
    } catch (const VantrelNetwork::DecodingError&) {
        return std::nullopt; // a literal beyond a double
    }
    // Exactly 2^63 must pass here: the valid literal 9223372036854775807 becomes that double, and
    // turning it away would lose the largest integer before the exact read below.
    if (!std::isfinite(number) || number < -twoTo63 || number > twoTo63) {
        return std::nullopt;
    }
    if (number == std::trunc(number)) {
        // The double may be a neighbour of the literal: the literal itself decides.
        try {
            return value.readInteger(std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max(), "signed integer");
        } catch (const VantrelNetwork::DecodingError&) {
            // a fraction the double lost, or just beyond the range
        }
    }
    // A double of 2^63 that the exact read refused stands for a literal too large for the result,
    // and casting it would be undefined behaviour. Below that bound the cast is in range.
    if (!truncate || number >= twoTo63) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(std::trunc(number));
}

} // namespace

std::optional<JsonReader> presentMember(const JsonReader& container, std::string_view key)
{
    std::optional<Member> member = container.decodeIfPresent<Member>(key);
    if (!member) {
        return std::nullopt;
    }
    return member->reader;
}

template <>
std::optional<boost::uuids::uuid> readValue<boost::uuids::uuid>(const JsonReader& value)
{
    if (value.kind() != Kind::string) {
        return std::nullopt;
    }
    return AccountCoding::parseUUID(value.readStringView());
}

template <>
std::optional<std::string> readValue<std::string>(const JsonReader& value)
{
    if (value.kind() != Kind::string) {
        return std::nullopt;
    }
    return value.readString();
}

// Truncation is off here, so 12.5 gives nothing, while `lenientWholeValue` makes 12 of the same
// number.
template <>
std::optional<std::int64_t> readValue<std::int64_t>(const JsonReader& value)
{
    if (value.kind() != Kind::number) {
        return std::nullopt;
    }
    return wholeValue(value, false);
}

template <>
std::optional<Date> readValue<Date>(const JsonReader& value)
{
    if (value.kind() != Kind::number && value.kind() != Kind::string) {
        return std::nullopt;
    }
    // The date rule reports an unreadable value by throwing. Catching it here keeps one bad date
    // from ending the search through the remaining keys.
    try {
        return value.readDate();
    } catch (const VantrelNetwork::DecodingError&) {
        return std::nullopt; // "Unsupported date format"
    }
}

template <>
std::optional<bool> readValue<bool>(const JsonReader& value)
{
    if (value.kind() != Kind::boolean) {
        return std::nullopt;
    }
    return value.readBool();
}

std::optional<std::int64_t> integerFromText(std::string_view text) noexcept
{
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    // Covers both an empty text and a lone sign, and so guarantees that `text.front()` below has a
    // character to read.
    if (digits.empty()) {
        return std::nullopt;
    }
    // Checking each character after one sign is removed is what refuses "+-5": the plus is gone by
    // then, and `from_chars` would accept the remaining "-5" as a number.
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    // from_chars takes the minus sign itself (so the smallest value reads) but no plus sign.
    const std::string_view number = text.front() == '-' ? text : digits;
    std::int64_t result = 0;
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, result, 10);
    // Overflow arrives as an error code: "9223372036854775808" gives nothing, while
    // "-9223372036854775808" still reads.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return result;
}

std::optional<std::int64_t> lenientWholeValue(const JsonReader& value)
{
    if (value.kind() == Kind::number) {
        return wholeValue(value, true);
    }
    if (value.kind() == Kind::string) {
        return integerFromText(value.readStringView());
    }
    return std::nullopt;
}

// A present value that gives no whole number does not end the search: with "12.5" as text under
// the first key and 7 under the second, the result is 7.
std::optional<std::int64_t> decodeInt(Keys keys, const JsonReader& container)
{
    for (const std::string_view key : keys) {
        if (const std::optional<JsonReader> value = presentMember(container, key)) {
            if (std::optional<std::int64_t> result = lenientWholeValue(*value)) {
                return result;
            }
        }
    }
    return std::nullopt;
}

std::optional<Date> decodeDate(Keys keys, const JsonReader& container) { return decodeFirst<Date>(keys, container); }

// Each thread has its own generator, created on its first call and reused after that, so calls
// from several threads share no generator state and need no lock.
boost::uuids::uuid randomUUID()
{
    thread_local boost::uuids::random_generator generate;
    return generate();
}

void requireObject(const JsonReader& value)
{
    if (value.kind() != Kind::object) {
        value.failTypeMismatch("an object");
    }
}

} // namespace AdminAnalyticsDecoding

namespace {

// Takes pointers so that building the list copies no texts; the winning optional alone is copied.
// The pointers must not be null. Presence decides, not content: a zero or an empty text wins over
// later candidates.
template <class T>
std::optional<T> firstOf(std::initializer_list<const std::optional<T>*> candidates)
{
    for (const std::optional<T>* candidate : candidates) {
        if (*candidate) {
            return *candidate;
        }
    }
    return std::nullopt;
}

} // namespace

// With `runtimeMinute` absent, `runtimeMinutes` 0 and `runtime` 95, the result is 0, because a
// present zero ends the search.
std::optional<std::int64_t> AdminNestedMovie::resolvedRuntimeMinutes() const
{
    return firstOf({&runtimeMinute, &runtimeMinutes, &runtime});
}

AdminNestedMovie AdminNestedMovie::decode(const VantrelNetwork::JsonReader& reader)
{
    AdminNestedMovie movie;
    movie.id = CatalogCoding::decodeOptionalUUID(reader, "id");
    movie.title = reader.decodeIfPresent<std::string>("title");
    movie.name = reader.decodeIfPresent<std::string>("name");
    movie.runtimeMinute = reader.decodeIfPresent<std::int64_t>("runtimeMinute");
    movie.runtimeMinutes = reader.decodeIfPresent<std::int64_t>("runtimeMinutes");
    movie.runtime = reader.decodeIfPresent<std::int64_t>("runtime");
    return movie;
}

// An empty `title` counts as present and hides a filled `showTitle`.
std::optional<std::string> AdminNestedShow::resolvedTitle() const
{
    return firstOf({&title, &name, &showTitle, &showName});
}

AdminNestedShow AdminNestedShow::decode(const VantrelNetwork::JsonReader& reader)
{
    AdminNestedShow show;
    show.id = CatalogCoding::decodeOptionalUUID(reader, "id");
    show.title = reader.decodeIfPresent<std::string>("title");
    show.name = reader.decodeIfPresent<std::string>("name");
    show.showTitle = reader.decodeIfPresent<std::string>("showTitle");
    show.showName = reader.decodeIfPresent<std::string>("showName");
    return show;
}

std::optional<std::int64_t> AdminNestedEpisode::resolvedRuntimeMinutes() const
{
    return firstOf({&runtimeMinute, &runtimeMinutes, &runtime});
}

// Every alias is read, even when a preferred one is already there, so a "season" written as text
// fails the object although "seasonNumber" is a good number.
AdminNestedEpisode AdminNestedEpisode::decode(const VantrelNetwork::JsonReader& reader)
{
    AdminNestedEpisode episode;
    episode.id = CatalogCoding::decodeOptionalUUID(reader, "id");
    episode.title = reader.decodeIfPresent<std::string>("title");
    episode.name = reader.decodeIfPresent<std::string>("name");
    episode.seasonNumber = reader.decodeIfPresent<std::int64_t>("seasonNumber");
    episode.season = reader.decodeIfPresent<std::int64_t>("season");
    episode.episodeNumber = reader.decodeIfPresent<std::int64_t>("episodeNumber");
    episode.number = reader.decodeIfPresent<std::int64_t>("number");
    episode.runtimeMinute = reader.decodeIfPresent<std::int64_t>("runtimeMinute");
    episode.runtimeMinutes = reader.decodeIfPresent<std::int64_t>("runtimeMinutes");
    episode.runtime = reader.decodeIfPresent<std::int64_t>("runtime");
    return episode;
}

// Chosen by field order, not by comparing times: a later `updatedAt` does not replace an earlier
// `lastPlayedAt`.
std::optional<VantrelNetwork::Date> AdminNestedProgress::resolvedLastPlayedAt() const
{
    return firstOf({&lastPlayedAt, &lastPlayed, &playedAt, &updatedAt});
}

// Stricter than `decodeDate`: an unreadable "updatedAt" fails the object even when "lastPlayedAt"
// has been read.
AdminNestedProgress AdminNestedProgress::decode(const VantrelNetwork::JsonReader& reader)
{
    AdminNestedProgress progress;
    progress.progressSeconds = reader.decodeIfPresent<std::int64_t>("progressSeconds");
    progress.progress = reader.decodeIfPresent<std::int64_t>("progress");
    progress.lastPlayedAt = reader.decodeIfPresent<Date>("lastPlayedAt");
    progress.lastPlayed = reader.decodeIfPresent<Date>("lastPlayed");
    progress.playedAt = reader.decodeIfPresent<Date>("playedAt");
    progress.updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    return progress;
}

} // namespace Vantrel
