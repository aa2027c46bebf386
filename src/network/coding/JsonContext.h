#pragma once

// Internal state shared by the readers and writers of one decode or encode.

#include "network/coding/JSONCoder.h"
#include "network/coding/JsonTape.h"
#include "network/coding/KeyConversion.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace VantrelNetwork::detail {

/// The members of one object by the names decoders ask for: each key converted once by the
/// key rule (or as written, without a conversion), in document order. A key written twice is
/// one member in its first place with its last value (the document's rule); of two keys that
/// convert alike, the first in document order wins. Made on the first look-up in the object
/// and kept for the next ones: a look-up compares ready texts, starting after the member found
/// last (decoders mostly ask in document order). An object with the same keys in the same
/// order as the one before it (the elements of an array of records, mostly) takes the table
/// over without converting anything.
class ConvertedKeys {
public:
    static constexpr std::uint32_t none = 0xFFFFFFFF;

    explicit ConvertedKeys(std::pmr::memory_resource* arena) : text_(arena), members_(arena), originals_(arena) {}

    /// The token of the object the table is for, or `none`.
    std::uint32_t object() const noexcept { return object_; }
    /// True when the object at `object` has the keys, as written and in order, of the object
    /// the table was made for.
    bool hasKeysOf(const JsonTape& tape, std::uint32_t object) const noexcept;
    /// Takes the object at `object` of `tape`, whose keys are those of the table's object.
    void reuseFor(const JsonTape& tape, std::uint32_t object) noexcept;
    /// Takes the keys of the object at `object` of `tape`, reusing this table's memory, each
    /// converted by `convert` (none: as written).
    void assign(const JsonTape& tape, std::uint32_t object, KeyConversion convert);
    /// The token of the value whose converted key is `key`, or `none`.
    std::uint32_t find(std::string_view key) noexcept;

private:
    struct Member {
        // The converted key, as a view of `text_` or of the document's own key when the
        // conversion leaves it as it is.
        const char* data;
        std::uint32_t size;
        // A cheap fingerprint of the converted key (its first and last characters), compared
        // before the text.
        std::uint16_t ends;
        // The member's first place in its object, and the place of the value it takes (its
        // key's last place).
        std::uint32_t place;
        std::uint32_t valuePlace;

        std::string_view key() const noexcept { return {data, size}; }
    };
    static std::uint16_t endsOf(std::string_view key) noexcept
    {
        return key.empty() ? 0
                           : static_cast<std::uint16_t>(static_cast<unsigned char>(key.front()) << 8 |
                                                        static_cast<unsigned char>(key.back()));
    }
    std::uint32_t object_ = none;
    // The entries of the object the table is for (its members' key tokens).
    const std::uint32_t* entries_ = nullptr;
    std::pmr::string text_;
    std::pmr::vector<Member> members_;
    // The keys as written of the object the table was made for. They point into the
    // document, which outlives the table.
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
    // Member tables by the depth of their object, two per depth. The objects being decoded at
    // any moment (a member is decoded whole before its object's next look-up) form one chain
    // from the top, one per depth: an object's table stays in place until a sibling or cousin
    // replaces it, which happens only once the object is done. Two per depth let records whose
    // members alternate between two shapes (a credit and its person, say) keep both tables.
    // Deeper than the tables, depths share them, and a table that another object took is made
    // again. The memory is reused.
    static constexpr std::size_t depths = 8;
    std::array<ConvertedKeys, 2 * depths> convertedKeys;
    // Per depth, which of its two tables was taken or made longer ago.
    std::array<std::uint8_t, depths> older{};
    // A key rule of the decoder's own, in place of the strategy's.
    KeyConversion keyConversion = nullptr;

    /// How document keys are converted before they are matched; none: as written.
    KeyConversion keyConversionInEffect() const noexcept
    {
        if (keyConversion) {
            return keyConversion;
        }
        return keyDecodingStrategy == KeyDecodingStrategy::convertFromSnakeCase ? &writeConvertedFromSnakeCase : nullptr;
    }

    /// The member table of the object at token `object` and `depth`: the one that holds it,
    /// else one made for the same keys (taken over), else the older one made again.
    ConvertedKeys& convertedKeysOf(std::uint32_t object, std::uint32_t depth)
    {
        const std::size_t slot = depth % depths;
        ConvertedKeys* const pair = &convertedKeys[2 * slot];
        for (std::uint8_t which = 0; which < 2; ++which) {
            if (pair[which].object() == object) {
                return pair[which];
            }
        }
        for (std::uint8_t which = 0; which < 2; ++which) {
            if (pair[which].hasKeysOf(*tape, object)) {
                pair[which].reuseFor(*tape, object);
                older[slot] = static_cast<std::uint8_t>(1 - which);
                return pair[which];
            }
        }
        const std::uint8_t which = older[slot];
        pair[which].assign(*tape, object, keyConversionInEffect());
        older[slot] = static_cast<std::uint8_t>(1 - which);
        return pair[which];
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
