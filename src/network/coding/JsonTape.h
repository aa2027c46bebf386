#pragma once

// A parsed JSON document laid out flat for reading: one token per value (and per object key)
// in document order, the texts left where they are in the input. Internal to the coding layer.

#include "network/coding/JsonToken.h"

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace VantrelNetwork::detail {

/// A parsed document. Token 0 is the top value. A container's token is followed by its
/// elements' (or its members' keys and values') tokens; its `size` entries, consecutive in
/// `entries`, give the index of each element's token (or each member's key token, whose value
/// is the next token), so elements and members are reached without walking past their
/// siblings. The members of an object are kept as written, a key given twice included: readers
/// apply the document's rule (the first place, the last value).
struct JsonTape {
    explicit JsonTape(std::pmr::memory_resource* memory) : tokens(memory), entries(memory), arena(memory) {}

    std::pmr::vector<JsonToken> tokens;
    std::pmr::vector<std::uint32_t> entries;
    /// Texts that could not stay in the input (those with escapes); must outlive the tape.
    std::pmr::memory_resource* arena;
    /// The size of the document parsed (of a copy: the bytes it holds), which bounds what a
    /// decode of it may allocate (see `JsonReader::admitDecodedElements`).
    std::size_t inputBytes = 0;

    const std::uint32_t* entriesOf(const JsonToken& container) const noexcept
    {
        return entries.data() + container.entries;
    }
};

/// The parser's working stacks: the containers open at the moment and the entries of those not
/// closed yet. Empty between parses; a caller that parses many documents keeps one so that its
/// memory is reused.
struct JsonTapeStacks {
    struct Open {
        std::uint32_t token;
        // Where this container's entries start on the pending stack.
        std::uint32_t firstPending;
        bool isArray;
    };

    explicit JsonTapeStacks(std::pmr::memory_resource* memory) : open(memory), pending(memory) {}

    std::pmr::vector<Open> open;
    std::pmr::vector<std::uint32_t> pending;

    std::size_t capacityBytes() const noexcept
    {
        return open.capacity() * sizeof(Open) + pending.capacity() * sizeof(std::uint32_t);
    }
};

/// Parses `json` into `tape` (whose vectors are empty) by the rules of `boost::json::parse`:
/// strict JSON in valid UTF-8, no comments, at most `maxDepth` levels, nothing after the value.
/// False when the text is not such a document (or is 4 GB or more). The tape refers into
/// `json`, which must outlive it. The working stacks come from the tape's arena.
bool parseJsonTape(std::string_view json, std::size_t maxDepth, JsonTape& tape);
/// `parseJsonTape` with working stacks of the caller's (empty; left empty on success).
bool parseJsonTape(std::string_view json, std::size_t maxDepth, JsonTape& tape, JsonTapeStacks& stacks);

/// What a thread keeps of its decodes' parse memory (`JSONDecoder` parses into one tape and one
/// set of working stacks per thread, cleared after each decode) at most: after a decode whose
/// tape and stacks grew past it, they are given back. Their resident pages are those the largest
/// document decoded since touched, so a thread that decodes only small replies keeps little.
inline constexpr std::size_t maximumKeptParseBytes = 1024 * 1024;
/// The parse memory the calling thread keeps for its next decode.
std::size_t keptParseBytes() noexcept;

/// Where one value lies in its tape, and what a copy of it takes.
struct JsonValueExtent {
    // Its tokens, from its own to just past its last.
    std::uint32_t first = 0;
    std::uint32_t end = 0;
    // Its containers' entries, from `firstEntry` on.
    std::uint32_t firstEntry = 0;
    std::size_t tokens = 0;
    std::size_t entries = 0;
    std::size_t texts = 0;

    /// Bytes of arena that hold the copy, alignment included.
    std::size_t bytes() const noexcept
    {
        return tokens * sizeof(JsonToken) + entries * sizeof(std::uint32_t) + texts + 4 * alignof(std::max_align_t);
    }
};

/// The extent of the value at `index`; absent when a number inside it is not finite.
std::optional<JsonValueExtent> measureJsonValue(const JsonTape& tape, std::uint32_t index);

/// Copies the value of `from` measured as `extent` into `to` (whose vectors are empty), its
/// texts into one block from `to.arena`; the value becomes `to`'s token 0.
void copyJsonValue(const JsonTape& from, const JsonValueExtent& extent, JsonTape& to);

/// Calls `visit(keyToken, valueToken)` for the members of `object` as the document means them:
/// a key written more than once appears once, in its first place, with its last value (the
/// rule of Boost.JSON's objects, which the decoder has always followed).
template <class Visit>
void forEachDistinctMember(const JsonTape& tape, const JsonToken& object, Visit visit)
{
    const std::uint32_t* entries = tape.entriesOf(object);
    const std::uint32_t count = object.size;
    const auto keyAt = [&](std::uint32_t place) { return tape.tokens[entries[place]].string(); };
    if (count <= 32) {
        // Few members: compare each key with the others.
        for (std::uint32_t place = 0; place < count; ++place) {
            const std::string_view key = keyAt(place);
            bool repeat = false;
            for (std::uint32_t earlier = 0; earlier < place && !repeat; ++earlier) {
                repeat = keyAt(earlier) == key;
            }
            if (repeat) {
                continue;
            }
            std::uint32_t last = place;
            for (std::uint32_t later = place + 1; later < count; ++later) {
                if (keyAt(later) == key) {
                    last = later;
                }
            }
            visit(entries[place], entries[last] + 1);
        }
        return;
    }
    struct Places {
        std::uint32_t last;
        bool visited;
    };
    std::unordered_map<std::string_view, Places> places;
    places.reserve(count);
    for (std::uint32_t place = 0; place < count; ++place) {
        places[keyAt(place)] = Places{place, false};
    }
    for (std::uint32_t place = 0; place < count; ++place) {
        Places& found = places.find(keyAt(place))->second;
        if (!found.visited) {
            found.visited = true;
            visit(entries[place], entries[found.last] + 1);
        }
    }
}

} // namespace VantrelNetwork::detail
