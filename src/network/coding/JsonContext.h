#pragma once

// Internal state shared by the readers and writers of one decode or encode.

#include "network/coding/JSONCoder.h"
#include "network/coding/JsonTape.h"
#include "network/coding/KeyConversion.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace VantrelNetwork::detail {

/// Texts numbered in the order they were first added, found by their text. Internal to
/// `KeyNames`. The texts are views: what they point to outlives the set.
class NumberedTexts {
public:
    static constexpr std::uint32_t none = 0xFFFFFFFF;

    explicit NumberedTexts(std::pmr::memory_resource* arena) : slots_(arena), entries_(arena) {}

    /// The number of `text` (whose `keyTextHash` is `hash`), or `none`.
    std::uint32_t find(std::string_view text, std::uint64_t hash) const noexcept;
    /// The number of `text`, which is added under the next number when it is new.
    std::uint32_t add(std::string_view text, std::uint64_t hash);
    /// `add` for a text that `find` does not know.
    std::uint32_t addNew(std::string_view text, std::uint64_t hash);
    std::string_view text(std::uint32_t number) const noexcept { return entries_[number].text; }
    std::uint32_t size() const noexcept { return static_cast<std::uint32_t>(entries_.size()); }

private:
    struct Entry {
        std::string_view text;
        std::uint64_t hash;
    };
    void grow();
    // Open addressing over a power-of-two number of slots, at most half of them taken: each
    // slot holds a number, or `none`.
    std::pmr::vector<std::uint32_t> slots_;
    std::pmr::vector<Entry> entries_;
};

/// A hash of a key's text, for `NumberedTexts`.
std::uint64_t keyTextHash(std::string_view text) noexcept;

/// The key names of one decode. Each key text the document writes is converted by the key rule
/// once, when an object holding it is first looked into, and numbered; the names it converts
/// to are numbered apart, so two keys that convert alike ("user_id" and "userId" under the
/// snake-case rule) have one name. Member tables then hold numbers: building one costs a hash
/// per key instead of a conversion, and a look-up hashes the asked name once instead of
/// comparing it with every member's. A name no key of the document converts to is found
/// missing without looking into the object at all.
class KeyNames {
public:
    static constexpr std::uint32_t none = NumberedTexts::none;

    /// With `copiesKeys`, each key text is copied into `arena` when it is first met, so that the
    /// names outlive the document they came from (a decoder of many documents keeps them);
    /// otherwise the names point into the document.
    KeyNames(std::pmr::memory_resource* arena, KeyConversion convert, bool copiesKeys = false)
        : arena_(arena), convert_(convert), copiesKeys_(copiesKeys), written_(arena), names_(arena),
          nameOfWritten_(arena), following_(arena), marks_(arena)
    {
        nameOfWritten_.reserve(16);
        following_.reserve(16);
        marks_.reserve(16);
    }

    struct Numbers {
        /// The key as written.
        std::uint32_t written;
        /// The name it converts to.
        std::uint32_t name;
    };
    /// The numbers of a key as the document writes it; a new key is converted here.
    Numbers ofWrittenKey(std::string_view key);
    /// `ofWrittenKey` for the key that follows the key numbered `previous` in an object (`none`
    /// for an object's first key). Objects of one kind mostly write their keys in one order, so
    /// the two keys that followed `previous` last are compared first, which costs less than
    /// finding the key by its hash (two, because rows of one kind often differ in a key's
    /// spelling or in an optional key).
    Numbers ofWrittenKeyAfter(std::uint32_t previous, std::string_view key);
    /// How many names there are: every name number is below it.
    std::uint32_t nameCount() const noexcept { return names_.size(); }
    std::pmr::memory_resource* arena() const noexcept { return arena_; }
    /// The number of a name decoders ask for, or `none` when no key read so far converts to it.
    std::uint32_t ofName(std::string_view name) const noexcept { return names_.find(name, keyTextHash(name)); }
    std::string_view nameText(std::uint32_t name) const noexcept { return names_.text(name); }
    /// The text of a key as written, where the names keep it.
    std::string_view writtenText(std::uint32_t written) const noexcept { return written_.text(written); }

    /// Marks of names, for the member table being built (see `ConvertedKeys::assign`): a new
    /// round forgets every mark.
    void startMarking() noexcept
    {
        if (++round_ == 0) {
            // After 2^32 rounds a round number comes back: the old marks go first.
            std::fill(marks_.begin(), marks_.end(), Mark{0, none});
            round_ = 1;
        }
    }
    /// The member index marked for `name` in this round, or `none`.
    std::uint32_t markOf(std::uint32_t name) const noexcept
    {
        return marks_[name].round == round_ ? marks_[name].member : none;
    }
    void mark(std::uint32_t name, std::uint32_t member) noexcept { marks_[name] = Mark{round_, member}; }

private:
    struct Mark {
        std::uint32_t round;
        std::uint32_t member;
    };
    std::pmr::memory_resource* arena_;
    KeyConversion convert_;
    bool copiesKeys_;
    NumberedTexts written_;
    NumberedTexts names_;
    // By written key: its name.
    std::pmr::vector<std::uint32_t> nameOfWritten_;
    // By written key: the two written keys that followed it last (the latest first), `none`
    // where there was none; and the first keys of objects, alike.
    struct Followers {
        std::uint32_t latest;
        std::uint32_t before;
    };
    std::pmr::vector<Followers> following_;
    Followers firstKeys_{none, none};
    // By name.
    std::pmr::vector<Mark> marks_;
    std::uint32_t round_ = 0;
};

/// The members of one object by the names decoders ask for: each key as its name number (see
/// `KeyNames`), in document order. A key written twice is one member in its first place with
/// its last value (the document's rule); of two keys that convert alike, the first in document
/// order wins. Made on the first look-up in the object and kept for the next ones: a look-up
/// first tries the member after the one found last (decoders mostly ask in document order),
/// then compares name numbers. An object with the same keys in the same order as the one before
/// it (the elements of an array of records, mostly) takes the table over without numbering
/// anything.
class ConvertedKeys {
public:
    static constexpr std::uint32_t none = 0xFFFFFFFF;

    explicit ConvertedKeys(std::pmr::memory_resource* arena) : members_(arena), originals_(arena) {}

    /// The token of the object the table is for, or `none`.
    std::uint32_t object() const noexcept { return object_; }
    /// Lets go of the object the table is for, keeping its keys: an object of another document
    /// with the same keys may take the table over (`hasKeysOf`), none is taken for it by its
    /// token. The keys must then be texts the names keep (`KeyNames` copying keys).
    void forgetObject() noexcept
    {
        object_ = none;
        entries_ = nullptr;
        next_ = 0;
    }
    /// True when the object at `object` has the keys, as written and in order, of the object
    /// the table was made for.
    bool hasKeysOf(const JsonTape& tape, std::uint32_t object) const noexcept;
    /// Takes the object at `object` of `tape`, whose keys are those of the table's object.
    void reuseFor(const JsonTape& tape, std::uint32_t object) noexcept;
    /// Takes the keys of the object at `object` of `tape`, reusing this table's memory, each
    /// named by `names`.
    void assign(const JsonTape& tape, std::uint32_t object, KeyNames& names);
    /// The token of the value whose converted key is `key`, or `none`.
    std::uint32_t find(std::string_view key, const KeyNames& names) noexcept;
    /// The members in document order: the number of them, the name of one and the token of
    /// its key (its value's is the next).
    std::size_t size() const noexcept { return members_.size(); }
    std::string_view nameAt(std::size_t index) const noexcept { return members_[index].key; }
    std::uint32_t keyTokenAt(std::size_t index) const noexcept { return entries_[members_[index].valuePlace]; }

private:
    struct Member {
        // The name, as text and as its number.
        std::string_view key;
        std::uint32_t name;
        // The key as written.
        std::uint32_t written;
        // The place of the value it takes (its key's last place in the object).
        std::uint32_t valuePlace;
    };
    // A filter of the members' names: the bit of each member's name number (modulo its size)
    // is set, so a name whose bit is clear is no member and needs no search.
    static constexpr std::size_t nameBitCount = 256;
    static std::size_t nameBit(std::uint32_t name) noexcept { return name % nameBitCount; }
    bool mayHoldName(std::uint32_t name) const noexcept
    {
        return (nameBits_[nameBit(name) / 64] >> (nameBit(name) % 64) & 1) != 0;
    }
    std::uint32_t object_ = none;
    // True once the table holds the keys of an object (`assign`), whether or not it is for one.
    bool made_ = false;
    std::array<std::uint64_t, nameBitCount / 64> nameBits_{};
    // The entries of the object the table is for (its members' key tokens).
    const std::uint32_t* entries_ = nullptr;
    std::pmr::vector<Member> members_;
    // The keys as written of the object the table was made for, as the names keep them: in the
    // document, which outlives the table, unless the names copy keys.
    std::pmr::vector<std::string_view> originals_;
    std::size_t next_ = 0;
};

struct JsonDecodingContext {
    const JsonTape* tape;
    KeyDecodingStrategy keyDecodingStrategy;
    const DateDecodingStrategy* dateDecodingStrategy;
    // Steps of coding paths that readers below them point to. They live as long as the
    // decode, so a reader never outlives its path; their memory comes from the decode's own
    // arena. Only values that have members or elements read put their step here.
    std::pmr::deque<JsonPathNode> nodes;
    // Member tables by the depth of their object, four per depth. The objects being decoded at
    // any moment (a member is decoded whole before its object's next look-up) form one chain
    // from the top, one per depth: an object's table stays in place until a sibling or cousin
    // replaces it, which happens only once the object is done. Four per depth let records whose
    // members take a few shapes (a channel's two programmes, its country and its category, say)
    // keep a table for each. Deeper than the tables, depths share them, and a table that another
    // object took is made again. The memory is reused.
    static constexpr std::size_t depths = 8;
    static constexpr std::size_t tablesPerDepth = 4;
    std::array<ConvertedKeys, tablesPerDepth * depths> convertedKeys;
    // Per table, when it was last used (a count of uses), so that the one unused longest is
    // the one made again.
    std::array<std::uint64_t, tablesPerDepth * depths> lastUse{};
    std::uint64_t uses = 0;
    // A key rule of the decoder's own, in place of the strategy's.
    KeyConversion keyConversion = nullptr;
    // The document's keys and names, by the rule in effect.
    KeyNames names;

    /// The slots a caller's list of names gives each name number (see
    /// `JsonReader::forEachMemberInSlots`), `unknownSlot` where not asked yet. The numbers are
    /// those of `names`, which live as long as this context.
    struct NameSlots {
        static constexpr std::uint8_t unknownSlot = 0xFE;
        const void* list = nullptr;
        std::uint8_t* slots = nullptr;
        std::uint32_t size = 0;
        std::uint64_t lastUse = 0;
    };
    // A decode reads rows of a few types; the list unused longest gives its place to a new one.
    static constexpr std::size_t slotLists = 8;
    std::array<NameSlots, slotLists> nameSlots{};

    /// The snake-case form of a field name asked for under `matchSnakeCaseFieldNames`, kept by
    /// the name's text: a decode asks for the same few names thousands of times (each title of a
    /// stored home for its twenty), and converting each time was a fifth of the read.
    struct SnakeCaseName {
        /// The longest name kept; longer ones are converted each time.
        static constexpr std::size_t longestAsked = 64;
        /// `askedSize` above `longestAsked`: an entry not used yet.
        std::uint8_t askedSize = 0xFF;
        std::uint8_t size = 0;
        char asked[longestAsked];
        char text[2 * longestAsked];
    };
    // A power of two: the entry's number is the top bits of a multiplicative hash.
    static constexpr std::size_t snakeCaseNameCount = 128;
    // Made in the arena on the first name asked for.
    SnakeCaseName* snakeCaseNames = nullptr;

    // The bytes of the elements the document's arrays and dictionaries decoded to so far
    // (`JsonReader::admitDecodedElements`); back to zero for each document of a stream.
    std::size_t decodedElementBytes = 0;

    /// The snake-case form of `asked` (at most `SnakeCaseName::longestAsked` bytes), valid until
    /// the next call. The entry is picked by where the name lies (field names are mostly
    /// literals, each in a place of its own) and then compared with the name in full, so only the
    /// same text finds a kept form, wherever it lies.
    std::string_view snakeCaseOf(std::string_view asked)
    {
        if (asked.empty()) {
            return {};
        }
        if (!snakeCaseNames) {
            void* memory = names.arena()->allocate(sizeof(SnakeCaseName) * snakeCaseNameCount, alignof(SnakeCaseName));
            snakeCaseNames = static_cast<SnakeCaseName*>(memory);
            std::uninitialized_default_construct_n(snakeCaseNames, snakeCaseNameCount);
        }
        const std::size_t size = asked.size();
        const std::uint64_t place = reinterpret_cast<std::uintptr_t>(asked.data()) + size;
        static_assert(snakeCaseNameCount == 1u << 7);
        SnakeCaseName& entry = snakeCaseNames[(place * 0x9E3779B97F4A7C15ull) >> 57];
        if (entry.askedSize != size || std::memcmp(entry.asked, asked.data(), size) != 0) {
            entry.size = static_cast<std::uint8_t>(writeConvertedToSnakeCase(asked, entry.text));
            std::memcpy(entry.asked, asked.data(), size);
            entry.askedSize = static_cast<std::uint8_t>(size);
        }
        return {entry.text, entry.size};
    }

    /// The slots of `list`, with room for every name number there is.
    NameSlots& nameSlotsOf(const void* list)
    {
        NameSlots* found = nullptr;
        for (NameSlots& entry : nameSlots) {
            if (entry.list == list) {
                found = &entry;
                break;
            }
        }
        if (!found) {
            found = &nameSlots[0];
            for (NameSlots& entry : nameSlots) {
                if (entry.lastUse < found->lastUse) {
                    found = &entry;
                }
            }
            found->list = list;
            std::fill(found->slots, found->slots + found->size, NameSlots::unknownSlot);
        }
        found->lastUse = ++uses;
        if (const std::uint32_t count = names.nameCount(); count > found->size) {
            // Grown in the arena, which takes nothing back before the context goes.
            const std::uint32_t size = std::max<std::uint32_t>(64, std::max(count, 2 * found->size));
            auto* slots = static_cast<std::uint8_t*>(names.arena()->allocate(size, 1));
            std::copy(found->slots, found->slots + found->size, slots);
            std::fill(slots + found->size, slots + size, NameSlots::unknownSlot);
            found->slots = slots;
            found->size = size;
        }
        return *found;
    }

    /// How document keys are converted before they are matched; none: as written.
    KeyConversion keyConversionInEffect() const noexcept { return keyConversionFor(keyDecodingStrategy, keyConversion); }
    /// The conversion of a strategy, or the caller's own (`own`) in its place.
    static KeyConversion keyConversionFor(KeyDecodingStrategy strategy, KeyConversion own) noexcept
    {
        if (own) {
            return own;
        }
        return strategy == KeyDecodingStrategy::convertFromSnakeCase ? &writeConvertedFromSnakeCase : nullptr;
    }

    /// The member table of the object at token `object` and `depth`: the one that holds it,
    /// else one made for the same keys (taken over), else the one unused longest made again.
    ConvertedKeys& convertedKeysOf(std::uint32_t object, std::uint32_t depth)
    {
        const std::size_t first = (depth % depths) * tablesPerDepth;
        for (std::size_t which = first; which < first + tablesPerDepth; ++which) {
            if (convertedKeys[which].object() == object) {
                lastUse[which] = ++uses;
                return convertedKeys[which];
            }
        }
        for (std::size_t which = first; which < first + tablesPerDepth; ++which) {
            if (convertedKeys[which].hasKeysOf(*tape, object)) {
                convertedKeys[which].reuseFor(*tape, object);
                lastUse[which] = ++uses;
                return convertedKeys[which];
            }
        }
        std::size_t oldest = first;
        for (std::size_t which = first + 1; which < first + tablesPerDepth; ++which) {
            if (lastUse[which] < lastUse[oldest]) {
                oldest = which;
            }
        }
        convertedKeys[oldest].assign(*tape, object, names);
        lastUse[oldest] = ++uses;
        return convertedKeys[oldest];
    }
};

/// Runs `body` with a reader of `document`'s top value under the given rules (a key conversion
/// of the caller's own, when given, in place of the key strategy's).
void readDocument(const JsonTape& document, KeyDecodingStrategy keyDecodingStrategy,
                  const DateDecodingStrategy& dateDecodingStrategy,
                  const std::function<void(const JsonReader&)>& body, KeyConversion keyConversion = nullptr);

struct JsonEncodingContext {
    KeyEncodingStrategy keyEncodingStrategy;
    const DateEncodingStrategy* dateEncodingStrategy;
};

/// The text of a coding path, outermost step first: keys joined with ".", indices in brackets
/// ("results[3].mediaType"). A step has `key`, `index` and `isIndex`; `innermost` is the last
/// step (or null for the empty path) and `stepBefore` leads from a step to the one before it
/// (null past the first).
template <class Step, class StepBefore>
std::string codingPathText(const Step* innermost, StepBefore stepBefore)
{
    std::vector<const Step*> steps;
    for (const Step* step = innermost; step; step = stepBefore(step)) {
        steps.push_back(step);
    }
    std::string path;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if ((*it)->isIndex) {
            path += "[" + std::to_string((*it)->index) + "]";
        } else {
            if (!path.empty()) {
                path += '.';
            }
            path += (*it)->key;
        }
    }
    return path;
}

} // namespace VantrelNetwork::detail
