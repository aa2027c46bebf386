#pragma once

#include "network/coding/JsonToken.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace VantrelNetwork {

/// A wall-clock instant, as every JSON date is read and written.
using Date = std::chrono::system_clock::time_point;

/// How a type is read from and written to JSON. A type usually provides
/// `static T decode(const JsonReader&)` and `void encode(JsonWriter&) const`; specialise this
/// template for a type you cannot change (an enumeration, say).
template <class T>
struct JsonCoding;

class JsonReader;
class SharedJsonValue;
class DateDecodingStrategy;
enum class KeyDecodingStrategy;
using KeyConversion = std::size_t (*)(std::string_view key, char* out) noexcept;

namespace detail {
struct JsonDecodingContext;
struct JsonTape;
void readDocument(const JsonTape& document, KeyDecodingStrategy keyDecodingStrategy,
                  const DateDecodingStrategy& dateDecodingStrategy,
                  const std::function<void(const JsonReader&)>& body, KeyConversion keyConversion);
/// Runs `body` with a reader of the top value of `context`'s tape under the context's rules,
/// with the key names and member tables it holds.
void readDocumentIn(JsonDecodingContext& context, const std::function<void(const JsonReader&)>& body);

/// One step of a coding path: a document key or an array index. Keys point into the
/// document, which outlives every reader of the decode.
struct JsonPathNode {
    const JsonPathNode* parent;
    std::string_view key;
    std::size_t index;
    bool isIndex;
    /// Steps from the top of the document: 1 for a member or element of the top value.
    std::uint32_t depth;
};

/// Inside a catch handler only: names the expected type of the `DecodingError` being handled
/// (see `DecodingError::nameExpectedType`); any other error is left alone.
void nameExpectedTypeOfCurrentError(std::string_view typeName);
/// The type's own name without namespaces ("UserPublicDTO").
std::string unqualifiedTypeName(const std::type_info& type);
} // namespace detail

/// The name a decoding failure gives `T`: the one its coding declares (`typeName()` of its
/// `JsonCoding`, or a `typeName` member of the type), else the type's own unqualified name.
template <class T>
std::string jsonTypeName()
{
    if constexpr (requires { JsonCoding<T>::typeName(); }) {
        return std::string(JsonCoding<T>::typeName());
    } else if constexpr (requires { std::string_view(T::typeName); }) {
        return std::string(std::string_view(T::typeName));
    } else {
        return detail::unqualifiedTypeName(typeid(T));
    }
}

/// Runs `read` and names `typeName` as the expected type of a type mismatch or missing value
/// it fails with, unless something inside named it already. For decoders of custom forms
/// ("UUID" read from a text, say).
template <class Read>
decltype(auto) decodingAs(std::string_view typeName, Read&& read)
{
    try {
        return std::forward<Read>(read)();
    } catch (...) {
        detail::nameExpectedTypeOfCurrentError(typeName);
        throw;
    }
}

/// `JsonCoding<T>::decode`, with failures naming `T` (see `jsonTypeName`).
template <class T>
T decodeNamingType(const JsonReader& reader)
{
    try {
        return JsonCoding<T>::decode(reader);
    } catch (...) {
        detail::nameExpectedTypeOfCurrentError(jsonTypeName<T>());
        throw;
    }
}

/// A read position in a JSON document: one value, with the decoder's key and date rules and
/// the coding path that led to it.
///
/// ```
/// static Movie decode(const JsonReader& r) {
///     return Movie{r.decode<std::string>("id"), r.decode<std::string>("title"),
///                  r.decodeIfPresent<Date>("releaseDate"), r.decode<std::vector<Genre>>("genres")};
/// }
/// ```
///
/// Keys are the type's own field names; with the convert-from-snake-case key rule the reader
/// matches them against the document's keys converted from snake case ("release_date" answers
/// "releaseDate"); with the match-snake-case-field-names rule it looks for each field name
/// converted to snake case among the keys as written. Failures throw `DecodingError` naming
/// the path of the failing value.
///
/// A reader refers into the document being decoded: it is valid only during the decode call
/// that handed it out.
class JsonReader {
public:
    enum class Kind { null, boolean, number, string, array, object };

    // The value itself.

    Kind kind() const noexcept
    {
        using Token = detail::JsonToken::Kind;
        switch (value_->kind) {
        case Token::null:
            return Kind::null;
        case Token::boolean:
            return Kind::boolean;
        case Token::int64:
        case Token::uint64:
        case Token::double_:
            return Kind::number;
        case Token::string:
        case Token::key:
            return Kind::string;
        case Token::array:
            return Kind::array;
        case Token::object:
            return Kind::object;
        }
        return Kind::null;
    }
    bool isNull() const noexcept { return value_->kind == detail::JsonToken::Kind::null; }
    /// This value as a `T`.
    template <class T>
    T decode() const
    {
        return decodeNamingType<T>(*this);
    }

    // Members of an object.

    /// The member's value as a `T`; fails when the key is missing (also for an optional `T`,
    /// whose null gives absent).
    template <class T>
    T decode(std::string_view key) const
    {
        const JsonReader member = nested(key);
        return decodeNamingType<T>(member);
    }
    /// Absent when the key is missing or its value is null; otherwise the value as a `T`.
    template <class T>
    std::optional<T> decodeIfPresent(std::string_view key) const
    {
        std::optional<JsonReader> member = findMember(key);
        if (!member || member->isNull()) {
            return std::nullopt;
        }
        return decodeNamingType<T>(*member);
    }
    bool contains(std::string_view key) const;
    /// True when the member is null; fails when the key is missing.
    bool decodeNil(std::string_view key) const;
    /// The member's value; fails when the key is missing.
    JsonReader nested(std::string_view key) const;
    /// The keys of the object, converted by the key rule, in document order.
    std::vector<std::string> allKeys() const;
    /// Calls `body(key, value)` for every member in document order. Keys of maps are data,
    /// not field names: they are passed as written, never converted.
    template <class Body>
    void forEachMember(Body&& body) const
    {
        forEachMemberImpl(
            [](void* context, std::string_view key, const JsonReader& value) {
                (*static_cast<std::remove_reference_t<Body>*>(context))(key, value);
            },
            &body);
    }

    /// Calls `body(name, value)` for every member that `decode(name)` finds, in document order:
    /// `name` is the member's key after the key rule, null values are passed too, and the
    /// document's rules hold (of two keys that convert alike the first; a key written twice once,
    /// with its last value). One pass over the object in place of a look-up per name, for
    /// readers of rows with many optional names. The body may read the values it is given.
    /// Returns false, calling nothing, under the match-snake-case-field-names rule, where a
    /// member's name depends on the field asking for it: look each name up instead.
    template <class Body>
    bool forEachNamedMember(Body&& body) const
    {
        return forEachNamedMemberImpl(
            [](void* context, std::string_view name, const JsonReader& value) {
                (*static_cast<std::remove_reference_t<Body>*>(context))(name, value);
            },
            &body);
    }

    /// A slot a caller's list gives no member name (see `forEachMemberInSlots`).
    static constexpr std::uint8_t noSlot = 0xFF;

    /// `forEachNamedMember` for a reader of a fixed list of names: calls `body(slot, value)` for
    /// every member whose name the list holds, where `slotOf(list, name)` gives the name's slot
    /// (below `noSlot`) or `noSlot` for a name the caller does not read. Each name's slot is
    /// asked once per decode and list (`list` identifies the list and must stay the same list
    /// for the whole decode), so the rows of a page are read without a name look-up per member.
    /// Returns false, calling nothing, where `forEachNamedMember` does.
    template <class Body>
    bool forEachMemberInSlots(const void* list, std::uint8_t (*slotOf)(const void* list, std::string_view name),
                              Body&& body) const
    {
        return forEachMemberInSlotsImpl(
            list, slotOf,
            [](void* context, std::size_t slot, const JsonReader& value) {
                (*static_cast<std::remove_reference_t<Body>*>(context))(slot, value);
            },
            &body);
    }

    /// `forEachMemberInSlots` that fills `slots` in place of calling a body: `slots[slot]`
    /// takes the member (null included) of each name the list holds, and the slots of names the
    /// object does not hold are left as they are. `slotOf` must give distinct names distinct
    /// slots below `slotCount` (a slot at or past it counts as `noSlot`). Returns false, filling
    /// nothing, where `forEachNamedMember` does.
    bool readMembersInSlots(const void* list, std::uint8_t (*slotOf)(const void* list, std::string_view name),
                            std::optional<JsonReader>* slots, std::size_t slotCount) const;

    // Elements of an array.

    std::size_t count() const;
    JsonReader element(std::size_t index) const;

    /// What the elements of one decode's arrays and dictionaries may take (their `sizeof` each,
    /// not the memory they hold themselves) at most: a fixed allowance, which every page of the
    /// usual size stays far below, plus a multiple of the document's size. Records read
    /// leniently make a row of a few bytes ("{}") a value of a kilobyte; without the bound a
    /// reply's element count alone decided how much a decode allocated.
    static constexpr std::size_t decodedElementAllowance = 16 * 1024 * 1024;
    static constexpr std::size_t decodedElementBytesPerInputByte = 8;
    /// Counts `count` elements of `elementBytes` each against that bound before a container of
    /// this value is filled; fails as corrupted data at this value's path when they would pass it.
    void admitDecodedElements(std::size_t count, std::size_t elementBytes) const;

    // Scalars (used by the `JsonCoding` specialisations; each fails with a typed error).

    bool readBool() const;
    /// A number that is a whole value in [minimum, maximum]; `typeName` is used in errors.
    std::int64_t readInteger(std::int64_t minimum, std::int64_t maximum, std::string_view typeName) const;
    std::uint64_t readUnsigned(std::uint64_t maximum, std::string_view typeName) const;
    /// Any finite number; a literal too large for a double fails as corrupted data.
    double readDouble() const;
    std::string readString() const;
    /// The text of a string value, without a copy. It refers into the document: valid only
    /// during the decode call, like the reader.
    std::string_view readStringView() const;
    /// A date by the decoder's date rule.
    Date readDate() const;

    /// A copy of this value that outlives the decode (see `SharedJsonValue`); absent when a
    /// number inside it lies beyond the range of a double, which a caller reads member by
    /// member to name where.
    std::optional<SharedJsonValue> keep() const;

    /// Failures at this value's path, for decoders of custom forms.
    [[noreturn]] void failDataCorrupted(std::string description) const;
    [[noreturn]] void failTypeMismatch(std::string_view expected) const;

    /// Keys and indexes from the top of the document, "" at the top level.
    std::string codingPath() const;

private:
    friend class JSONDecoder;
    friend class SharedJsonValue;
    friend void detail::readDocument(const detail::JsonTape&, KeyDecodingStrategy, const DateDecodingStrategy&,
                                     const std::function<void(const JsonReader&)>&, KeyConversion);
    friend void detail::readDocumentIn(detail::JsonDecodingContext&, const std::function<void(const JsonReader&)>&);

    /// The top value of a document.
    JsonReader(const detail::JsonToken* value, detail::JsonDecodingContext* context) noexcept
        : value_(value), context_(context), step_{nullptr, {}, 0, false, 0}, stored_(nullptr)
    {
    }
    /// A member or element below `parent` (null for the top value's).
    JsonReader(const detail::JsonToken* value, detail::JsonDecodingContext* context, const detail::JsonPathNode* parent,
               std::string_view key, std::size_t index, bool isIndex) noexcept
        : value_(value), context_(context),
          step_{parent, key, index, isIndex, parent ? parent->depth + 1 : 1}, stored_(nullptr)
    {
    }

    /// The token of the member's value, or null; `writtenKey` becomes its key as written.
    const detail::JsonToken* memberValue(std::string_view key, std::string_view& writtenKey) const;
    std::optional<JsonReader> findMember(std::string_view key) const
    {
        std::string_view writtenKey;
        const detail::JsonToken* value = memberValue(key, writtenKey);
        if (!value) {
            return std::nullopt;
        }
        return JsonReader(value, context_, storedPath(), writtenKey, 0, false);
    }
    /// This value's path where every reader of the decode can point to it.
    const detail::JsonPathNode* storedPath() const;
    /// The innermost step of this value's path, or null at the top.
    const detail::JsonPathNode* innermostStep() const noexcept { return step_.depth == 0 ? nullptr : &step_; }
    void forEachMemberImpl(void (*call)(void*, std::string_view, const JsonReader&), void* context) const;
    bool forEachNamedMemberImpl(void (*call)(void*, std::string_view, const JsonReader&), void* context) const;
    bool forEachMemberInSlotsImpl(const void* list, std::uint8_t (*slotOf)(const void*, std::string_view),
                                  void (*call)(void*, std::size_t, const JsonReader&), void* context) const;
    /// Names the distinct members of this object (see `forEachNamedMember`) into `named`, which
    /// has room for as many as the object has; answers how many.
    struct NamedMember {
        std::uint32_t name;
        std::uint32_t written;
        // The token of the member's value; its key's is the one before.
        std::uint32_t value;
    };
    std::uint32_t nameMembers(NamedMember* named) const;
    /// The members of this object whose names `list` holds (see `forEachMemberInSlots`) into
    /// `slotted` (room for `maxSlots` members), each as its slot (in `name`), written key and
    /// value, in the order of their first places; answers how many.
    std::uint32_t slotMembers(const void* list, std::uint8_t (*slotOf)(const void*, std::string_view),
                              std::size_t slotCount, NamedMember* slotted) const;
    static constexpr std::size_t maxSlots = noSlot;
    [[noreturn]] void failValue(std::string_view expected) const;

    // The value's token in the decode's tape.
    const detail::JsonToken* value_;
    detail::JsonDecodingContext* context_;
    // The reader's own step is held here; it goes to the decode's store only when a member or
    // element below it is read (most values are leaves and never need it there). Depth 0 is
    // the top value, which has no step.
    detail::JsonPathNode step_;
    mutable const detail::JsonPathNode* stored_;
};

} // namespace VantrelNetwork
