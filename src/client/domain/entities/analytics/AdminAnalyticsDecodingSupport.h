#pragma once

// Lenient reading of the admin analytics rows that arrive in several shapes: a field under
// several names, whole numbers written as text or with a fraction, dates in any form of the
// decoder's date rule, and the server's nested movie, show, episode and progress objects.
//
// The functions read members of an object `container` (the caller has checked that it is one)
// by key texts matched after the decoder's key rule: through the admin decoder a server key
// "movie_id" is presented as "movieId", never "movieID", and "user_email" as "userEmail", so a
// key list's snake-case entries match only under a decoder that keeps keys as written.
//
// None of them fails: a missing key, null, a value of another kind, a text that is no UUID or no
// date all give nothing for that key, and the next key of the list is tried.

#include "client/domain/entities/MemberNames.h"
#include "network/coding/CodingError.h"
#include "network/coding/JsonReader.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Vantrel {

/// A key made from any text: the form in which the lenient readers name object members. The
/// reader of an object takes any key text, so the key is its text alone; no key has an integer
/// value.
struct DynamicCodingKey {
    explicit DynamicCodingKey(std::string stringValue) : stringValue(std::move(stringValue)) {}
    /// Always a key.
    static std::optional<DynamicCodingKey> fromStringValue(std::string text) { return DynamicCodingKey(std::move(text)); }
    /// Never a key.
    static std::optional<DynamicCodingKey> fromIntValue(int) { return std::nullopt; }
    std::optional<int> intValue() const noexcept { return std::nullopt; }

    std::string stringValue;
};

namespace AdminAnalyticsDecoding {

using VantrelNetwork::Date;
using VantrelNetwork::JsonReader;
using Keys = std::initializer_list<std::string_view>;

/// The value under `key` when the key is present and its value is not null.
std::optional<JsonReader> presentMember(const JsonReader& container, std::string_view key);

/// One value read plainly as a `T`, nothing when it is not one: a UUID is a 36-character
/// 8-4-4-4-12 hexadecimal text (either letter case), a `std::string` a JSON string (the empty
/// one included), a `std::int64_t` a JSON number with a whole value in the signed 64-bit range
/// (not text, not a fraction), a `Date` whatever the decoder's date rule reads, a `bool` a
/// JSON boolean. Null gives nothing.
template <class T>
std::optional<T> readValue(const JsonReader& value);

template <>
std::optional<boost::uuids::uuid> readValue<boost::uuids::uuid>(const JsonReader& value);
template <>
std::optional<std::string> readValue<std::string>(const JsonReader& value);
template <>
std::optional<std::int64_t> readValue<std::int64_t>(const JsonReader& value);
template <>
std::optional<Date> readValue<Date>(const JsonReader& value);
template <>
std::optional<bool> readValue<bool>(const JsonReader& value);

/// The first key of `keys` whose value reads plainly as a `T` (see `readValue`).
template <class T>
std::optional<T> decodeFirst(Keys keys, const JsonReader& container)
{
    for (const std::string_view key : keys) {
        if (const std::optional<JsonReader> value = presentMember(container, key)) {
            if (std::optional<T> result = readValue<T>(*value)) {
                return result;
            }
        }
    }
    return std::nullopt;
}

/// The first key whose value gives a whole number: a JSON number with a whole value; else a
/// finite number within [-2^63, 2^63) with its fraction dropped toward zero (12.9 gives 12,
/// -12.9 gives -12); else a text of an optional single "+" or "-" and one or more ASCII digits,
/// nothing else, within the signed 64-bit range ("007" gives 7, "-0" gives 0; " 12", "12.5",
/// "1e3" and "" give nothing). A boolean gives nothing.
std::optional<std::int64_t> decodeInt(Keys keys, const JsonReader& container);

/// The first key whose value the decoder's date rule reads.
std::optional<Date> decodeDate(Keys keys, const JsonReader& container);

/// The whole number a text of digits names, by the rule of `decodeInt`.
std::optional<std::int64_t> integerFromText(std::string_view text) noexcept;

using Vantrel::MemberNames;

using Slots = std::initializer_list<std::size_t>;

/// The members of one row object by the slots of its type's `MemberNames`, read in one pass over
/// the object instead of one look-up per name. Each slot holds what a look-up of its name finds
/// (null included), so reading slots in a key list's order keeps the list's precedence. Under a
/// key rule that cannot name members by themselves, each name is looked up instead.
template <std::size_t N>
class RowMembers {
public:
    RowMembers(const MemberNames<N>& names, const JsonReader& row) : names_(names), row_(row)
    {
        static_assert(N < JsonReader::noSlot - 1, "slots are bytes below the reader's marks");
        const bool read = row.readMembersInSlots(
            &names,
            [](const void* list, std::string_view name) {
                const std::size_t slot = static_cast<const MemberNames<N>*>(list)->find(name);
                return slot < N ? static_cast<std::uint8_t>(slot) : JsonReader::noSlot;
            },
            members_.data(), N);
        if (!read) {
            for (std::size_t slot = 0; slot < N; ++slot) {
                if (row.contains(names.name(slot))) {
                    members_[slot].emplace(row.nested(names.name(slot)));
                }
            }
        }
    }

    /// The member in `slot`, null included; nothing when the row has no such key.
    const std::optional<JsonReader>& member(std::size_t slot) const noexcept { return members_[slot]; }
    /// The member in `slot` unless it is missing or null.
    const JsonReader* present(std::size_t slot) const noexcept
    {
        return members_[slot] && !members_[slot]->isNull() ? &*members_[slot] : nullptr;
    }

    // The lenient readers of the toolkit (see `decodeFirst`, `decodeInt` and `decodeDate`), over
    // slots in place of keys.

    template <class T>
    std::optional<T> first(Slots slots) const
    {
        for (const std::size_t slot : slots) {
            if (const JsonReader* value = present(slot)) {
                if (std::optional<T> result = readValue<T>(*value)) {
                    return result;
                }
            }
        }
        return std::nullopt;
    }
    std::optional<std::int64_t> integer(Slots slots) const;
    std::optional<Date> date(Slots slots) const { return first<Date>(slots); }

    // The strict readers of `JsonReader`, with its errors.

    /// The member; fails as `JsonReader::nested(key)` does when it is missing.
    const JsonReader& required(std::size_t slot) const
    {
        if (!members_[slot]) {
            row_.nested(names_.name(slot)); // throws: no value for the key
        }
        return *members_[slot];
    }
    /// The member as a `T`; fails as `JsonReader::decode(key)` does when it is missing.
    template <class T>
    T decode(std::size_t slot) const
    {
        return required(slot).template decode<T>();
    }
    /// Absent when the member is missing or null, else the member as a `T`.
    template <class T>
    std::optional<T> decodeIfPresent(std::size_t slot) const
    {
        if (const JsonReader* value = present(slot)) {
            if constexpr (std::is_constructible_v<T, const Unrelated&>) {
                // A type that takes any argument would take the maker below itself.
                return value->template decode<T>();
            } else {
                // Made in the optional's place: a nested row is not moved into it.
                return std::optional<T>(std::in_place, Decoded<T>{*value});
            }
        }
        return std::nullopt;
    }

private:
    struct Unrelated {};
    template <class T>
    struct Decoded {
        const JsonReader& value;
        operator T() const { return value.template decode<T>(); }
    };

    const MemberNames<N>& names_;
    const JsonReader& row_;
    std::array<std::optional<JsonReader>, N> members_;
};

/// A number's whole value by the rule of `decodeInt`, or nothing.
std::optional<std::int64_t> lenientWholeValue(const JsonReader& value);

template <std::size_t N>
std::optional<std::int64_t> RowMembers<N>::integer(Slots slots) const
{
    for (const std::size_t slot : slots) {
        if (const JsonReader* value = present(slot)) {
            if (std::optional<std::int64_t> result = lenientWholeValue(*value)) {
                return result;
            }
        }
    }
    return std::nullopt;
}

/// The nested object under `key` read as a `Nested`, nothing when the key is missing, null, not
/// an object, or any field of it fails.
template <class Nested>
std::optional<Nested> decodeNested(const JsonReader& container, std::string_view key)
{
    const std::optional<JsonReader> value = presentMember(container, key);
    if (!value || value->kind() != JsonReader::Kind::object) {
        return std::nullopt;
    }
    try {
        return Nested::decode(*value);
    } catch (const VantrelNetwork::DecodingError&) {
        return std::nullopt;
    }
}

/// `flat` when it holds a value, else what `resolve` makes of the nested object, if any: a flat
/// key always wins over a nested object.
template <class T, class Nested, class Resolve>
std::optional<T> orNested(std::optional<T> flat, const std::optional<Nested>& nested, Resolve resolve)
{
    if (flat || !nested) {
        return flat;
    }
    return resolve(*nested);
}

/// The flat keys of a runtime in minutes and of the last play, in the order person summaries and
/// collection rows try them.
inline constexpr Keys runtimeMinuteKeys = {"runtimeMinute", "runtimeMinutes", "runtime", "durationMinutes"};
inline constexpr Keys lastPlayedAtKeys = {"lastPlayedAt", "lastPlayed", "playedAt", "updatedAt", "createdAt"};

/// A new random identifier, for a row the server sent without one.
boost::uuids::uuid randomUUID();
/// `id`, else a new random identifier.
inline boost::uuids::uuid idOrRandom(const std::optional<boost::uuids::uuid>& id) { return id ? *id : randomUUID(); }

/// Fails unless the value is a JSON object, with the decoder's type-mismatch error.
void requireObject(const JsonReader& value);

} // namespace AdminAnalyticsDecoding

/// A movie nested in an analytics row. Read strictly, each field by its own name: a field of
/// the wrong type (a runtime written as text, an identifier that is no UUID) fails the whole
/// object, which its row then ignores.
struct AdminNestedMovie {
    std::optional<boost::uuids::uuid> id;
    std::optional<std::string> title;
    std::optional<std::string> name;
    std::optional<std::int64_t> runtimeMinute;
    std::optional<std::int64_t> runtimeMinutes;
    std::optional<std::int64_t> runtime;

    /// The title, else the name (an empty text counts).
    std::optional<std::string> resolvedTitle() const { return title ? title : name; }
    std::optional<std::int64_t> resolvedRuntimeMinutes() const;

    static AdminNestedMovie decode(const VantrelNetwork::JsonReader& reader);
};

/// A show nested in an analytics row; read as `AdminNestedMovie` is.
struct AdminNestedShow {
    std::optional<boost::uuids::uuid> id;
    std::optional<std::string> title;
    std::optional<std::string> name;
    std::optional<std::string> showTitle;
    std::optional<std::string> showName;

    /// The first present of the title, name, show title and show name.
    std::optional<std::string> resolvedTitle() const;

    static AdminNestedShow decode(const VantrelNetwork::JsonReader& reader);
};

/// An episode nested in an analytics row; read as `AdminNestedMovie` is.
struct AdminNestedEpisode {
    std::optional<boost::uuids::uuid> id;
    std::optional<std::string> title;
    std::optional<std::string> name;
    std::optional<std::int64_t> seasonNumber;
    std::optional<std::int64_t> season;
    std::optional<std::int64_t> episodeNumber;
    std::optional<std::int64_t> number;
    std::optional<std::int64_t> runtimeMinute;
    std::optional<std::int64_t> runtimeMinutes;
    std::optional<std::int64_t> runtime;

    std::optional<std::string> resolvedTitle() const { return title ? title : name; }
    std::optional<std::int64_t> resolvedSeasonNumber() const { return seasonNumber ? seasonNumber : season; }
    std::optional<std::int64_t> resolvedEpisodeNumber() const { return episodeNumber ? episodeNumber : number; }
    std::optional<std::int64_t> resolvedRuntimeMinutes() const;

    static AdminNestedEpisode decode(const VantrelNetwork::JsonReader& reader);
};

/// Progress nested in an analytics row; read as `AdminNestedMovie` is, dates by the decoder's
/// date rule.
struct AdminNestedProgress {
    using Date = VantrelNetwork::Date;

    std::optional<std::int64_t> progressSeconds;
    std::optional<std::int64_t> progress;
    std::optional<Date> lastPlayedAt;
    std::optional<Date> lastPlayed;
    std::optional<Date> playedAt;
    std::optional<Date> updatedAt;

    std::optional<std::int64_t> resolvedProgressSeconds() const { return progressSeconds ? progressSeconds : progress; }
    std::optional<Date> resolvedLastPlayedAt() const;

    static AdminNestedProgress decode(const VantrelNetwork::JsonReader& reader);
};

} // namespace Vantrel
