#pragma once

// Internal state shared by the readers and writers of one decode or encode.

#include "network/coding/JSONCoder.h"

#include <boost/json/fwd.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace VantrelNetwork::detail {

/// The members of one object under the convert-from-snake-case key rule, each converted key
/// once (for the first member in document order that converts to it), in document order.
/// Made on the first look-up in the object and kept for the next ones: a look-up compares
/// ready texts, starting after the member found last (decoders mostly ask in document order).
/// An object with the same keys in the same order as the one before it (the elements of an
/// array of records, mostly) takes the table over without converting anything.
class ConvertedKeys {
public:
    explicit ConvertedKeys(std::pmr::memory_resource* arena) : text_(arena), members_(arena), originals_(arena) {}

    const boost::json::object* object() const noexcept { return object_; }
    /// Converts the keys of `object`, reusing this table's memory.
    void assign(const boost::json::object& object);
    /// The member whose converted key is `key`, or null.
    const boost::json::key_value_pair* find(std::string_view key) noexcept;

private:
    struct Member {
        // The converted key, as a length and an offset into `text_` or a view of the
        // document's own key when the conversion leaves it as it is.
        const char* data;
        std::uint32_t size;
        // A cheap fingerprint of the converted key (its first and last characters), compared
        // before the text.
        std::uint16_t ends;
        // The member's place in its object.
        std::uint32_t position;

        std::string_view key() const noexcept { return {data, size}; }
    };
    static std::uint16_t endsOf(std::string_view key) noexcept
    {
        return key.empty() ? 0
                           : static_cast<std::uint16_t>(static_cast<unsigned char>(key.front()) << 8 |
                                                        static_cast<unsigned char>(key.back()));
    }
    const boost::json::object* object_ = nullptr;
    std::pmr::string text_;
    std::pmr::vector<Member> members_;
    // The keys as written of the object the table was made for. They point into the
    // document, which outlives the table.
    std::pmr::vector<std::string_view> originals_;
    std::size_t next_ = 0;
};

struct JsonDecodingContext {
    KeyDecodingStrategy keyDecodingStrategy;
    const DateDecodingStrategy* dateDecodingStrategy;
    // Steps of coding paths that readers below them point to. They live as long as the
    // decode, so a reader never outlives its path; their memory comes from the decode's own
    // arena. Only values that have members or elements read put their step here.
    std::pmr::deque<JsonPathNode> nodes;
    // Converted keys by the depth of their object. The objects being decoded at any moment
    // (a member is decoded whole before its object's next look-up) form one chain from the
    // top, one per depth: an object's table stays in place until a sibling or cousin replaces
    // it, which happens only once the object is done. Deeper than the table, depths share a
    // table, and a table that another object took is made again. The memory is reused.
    std::array<ConvertedKeys, 8> convertedKeys;

    /// The converted keys of `object` at `depth`, made unless its table holds them.
    ConvertedKeys& convertedKeysOf(const boost::json::object& object, std::uint32_t depth)
    {
        ConvertedKeys& keys = convertedKeys[depth % convertedKeys.size()];
        if (keys.object() != &object) {
            keys.assign(object);
        }
        return keys;
    }
};

/// Runs `body` with a reader of `document`'s top value under the given rules.
void readDocument(const boost::json::value& document, KeyDecodingStrategy keyDecodingStrategy,
                  const DateDecodingStrategy& dateDecodingStrategy,
                  const std::function<void(const JsonReader&)>& body);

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
