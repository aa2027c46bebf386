/*
 * Answers typed reads over a parsed JSON document whose values lie as tokens on a tape. A reader
 * is a light handle: a token, the shared decoding context and its step in the coding path, so
 * going into a member or element makes another reader over the same tape. Member look-ups go
 * through numbered key names and a per-object member table, while whole-object walks number the
 * keys directly and skip that table. Scalar reads check the token's kind and range first, and
 * failures become a DecodingError that carries the path. The context holds the state that readers
 * share and change: key names, tables, stored path nodes and the memory count.
 */
#include "network/coding/JsonReader.h"

#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"
#include "network/coding/JsonContext.h"
#include "network/coding/JsonTape.h"
#include "network/coding/KeyConversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace VantrelNetwork {

namespace detail {

// Must be called from inside a catch handler: the bare throw rethrows the exception being handled,
// and with none active it ends the program. The DecodingError is caught by reference, so the type
// name is added to the very object the caller is handling and is still there when the caller
// rethrows it. Other exceptions are swallowed here only; the caller's handler still holds them.
void nameExpectedTypeOfCurrentError(std::string_view typeName)
{
    try {
        throw;
    } catch (DecodingError& error) {
        error.nameExpectedType(typeName);
    } catch (...) {
    }
}

// Gives the last component of a type's name with its template arguments kept. For
// app::Outer::Row<std::string> the start moves past app:: and then past Outer::, and the :: inside
// the angle brackets is skipped because depth is 1 there, which leaves Row<std::string>.
std::string unqualifiedTypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler returns a buffer from malloc, so the pointer must release it with free and not
    // delete.
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           std::free);
    // When demangling fails the raw type name is used, so the function still returns a text.
    const std::string name = status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
    // Drop the namespaces, enclosing classes and functions before the name itself (outside
    // template and function arguments).
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t index = 0; index < name.size(); ++index) {
        const char c = name[index];
        if (c == '<' || c == '(') {
            ++depth;
        } else if (c == '>' || c == ')') {
            // Parentheses count as well as angle brackets, so (anonymous namespace)::Row returns
            // to depth 0 before its :: and yields Row.
            --depth;
        } else if (depth == 0 && c == ':' && index + 1 < name.size() && name[index + 1] == ':') {
            start = index + 2;
            // Steps over the second colon, so that it is not examined as the start of another
            // separator.
            ++index;
        }
    }
    return name.substr(start);
}

} // namespace detail

namespace {

using detail::JsonToken;

// Words for the kind found, used in mismatch messages. The three number kinds share one wording,
// since how a number is stored means nothing to someone reading the error.
const char* kindName(const JsonToken& value) noexcept
{
    switch (value.kind) {
    case JsonToken::Kind::null:
        return "null";
    case JsonToken::Kind::boolean:
        return "a boolean";
    case JsonToken::Kind::int64:
    case JsonToken::Kind::uint64:
    case JsonToken::Kind::double_:
        return "a number";
    case JsonToken::Kind::string:
    case JsonToken::Kind::key:
        return "a string";
    case JsonToken::Kind::array:
        return "an array";
    case JsonToken::Kind::object:
        return "an object";
    }
    return "a value";
}

/// The whole number a `double_` token's literal is, read from its text when it was parsed
/// (see `JsonToken::Whole`); absent when it has a fraction or lies beyond 64 bits.
std::optional<__int128> wholeValue(const JsonToken& number) noexcept
{
    if (number.whole != JsonToken::Whole::exact) {
        return std::nullopt;
    }
    // The double alone can be off by the rounding of its literal, and the offset restores the
    // difference. The whole number 9007199254740993 has 9007199254740992 as its nearest double, so
    // an offset of 1 gives the exact value. The sum is made in 128 bits so that it cannot overflow
    // near the 64-bit limits.
    return static_cast<__int128>(number.double_) + number.wholeOffset;
}

} // namespace

// Built on demand by following parent pointers outwards from the innermost step, so successful
// reads never pay for path text.
std::string JsonReader::codingPath() const
{
    return detail::codingPathText(innermostStep(), [](const detail::JsonPathNode* step) { return step->parent; });
}

void JsonReader::failDataCorrupted(std::string description) const
{
    throw DecodingError(DecodingError::Kind::dataCorrupted, codingPath(), std::move(description));
}

void JsonReader::failTypeMismatch(std::string_view expected) const
{
    throw DecodingError(DecodingError::Kind::typeMismatch, codingPath(),
                        "Expected to decode " + std::string(expected) + " but found " + kindName(*value_) +
                            " instead.");
}

// The common failure of the typed reads. A null where a value was wanted is reported as
// valueNotFound, and any other kind as typeMismatch. It always throws, which is why callers have
// no return after it.
void JsonReader::failValue(std::string_view expected) const
{
    if (isNull()) {
        throw DecodingError(DecodingError::Kind::valueNotFound, codingPath(),
                            "Expected " + std::string(expected) + " value but found null instead.");
    }
    failTypeMismatch(expected);
}

// Child readers point to their parent's step, but step_ lives inside this reader, which may be a
// temporary. The step is therefore copied into the context, at most once per reader, and children
// point to that copy. The root has no step and gives null.
const detail::JsonPathNode* JsonReader::storedPath() const
{
    if (step_.depth == 0) {
        return nullptr;
    }
    if (!stored_) {
        context_->nodes.push_back(step_);
        // The address is kept by this reader and by its children, so the container of nodes must
        // not move its elements when it grows.
        stored_ = &context_->nodes.back();
    }
    return stored_;
}

// Finds the value token for a key, or null when the object lacks it, in which case writtenKey is
// left untouched. On success writtenKey is the document's own spelling, which can differ from the
// key asked for and is the one used in error paths.
const detail::JsonToken* JsonReader::memberValue(std::string_view key, std::string_view& writtenKey) const
{
    if (value_->kind != JsonToken::Kind::object) {
        failValue("an object");
    }
    const detail::JsonTape& tape = *context_->tape;
    // An object is identified by its token's position on the tape, which also lets the context
    // find or build its key table.
    const auto object = static_cast<std::uint32_t>(value_ - tape.tokens.data());
    detail::ConvertedKeys& keys = context_->convertedKeysOf(object, step_.depth);
    std::uint32_t member = detail::ConvertedKeys::none;
    // Under the other strategies the table already holds the document's keys in converted form, so
    // the key is looked up as given. With matchSnakeCaseFieldNames the conversion goes the other
    // way: the name asked for is turned into snake case.
    if (context_->keyDecodingStrategy != KeyDecodingStrategy::matchSnakeCaseFieldNames) {
        member = keys.find(key, context_->names);
    } else if (key.size() <= detail::JsonDecodingContext::SnakeCaseName::longestAsked) {
        // Field names are short and few: their snake-case forms are kept for the decode.
        member = keys.find(context_->snakeCaseOf(key), context_->names);
    } else {
        member = keys.find(convertToSnakeCase(key), context_->names);
    }
    if (member == detail::ConvertedKeys::none) {
        return nullptr;
    }
    // The key's token is just before its value's.
    writtenKey = tape.tokens[member - 1].string();
    return &tape.tokens[member];
}

namespace detail {

namespace {

/// Text equality for keys, which are mostly short: up to 32 bytes compared in 8-byte loads
/// (each within the text, the last ones overlapping) instead of a call to memcmp.
bool sameKey(std::string_view a, std::string_view b) noexcept
{
    const std::size_t size = a.size();
    if (size != b.size()) {
        return false;
    }
    // Gives zero when the 8 bytes at this offset agree. Copying through memcpy allows loads at
    // unaligned offsets.
    const auto differs = [&a, &b](std::size_t at) {
        std::uint64_t wordA, wordB;
        std::memcpy(&wordA, a.data() + at, 8);
        std::memcpy(&wordB, b.data() + at, 8);
        return wordA ^ wordB;
    };
    if (size >= 8 && size <= 16) {
        // For a size of 12 the loads cover bytes 0 to 7 and 4 to 11. The overlap is harmless, and
        // no byte outside the text is read.
        return (differs(0) | differs(size - 8)) == 0;
    }
    if (size > 16 && size <= 32) {
        // For a size of 20 the loads start at 0, 8, 4 and 12, which together cover bytes 0 to 19.
        return (differs(0) | differs(8) | differs(size - 16) | differs(size - 8)) == 0;
    }
    if (size < 8) {
        for (std::size_t i = 0; i < size; ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }
    return std::memcmp(a.data(), b.data(), size) == 0;
}

} // namespace

// Equal texts must hash equally for the tables to work, but unequal texts may collide, so look-ups
// also compare the text. The words are loaded in the machine's byte order, so the hashes are meant
// for use in memory only.
std::uint64_t keyTextHash(std::string_view text) noexcept
{
    // Keys are mostly short: a key of up to 16 bytes is read in two loads that may overlap,
    // its size mixed in so that overlapping forms of different sizes differ.
    const std::size_t size = text.size();
    const char* data = text.data();
    const auto load64 = [](const char* at) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        return word;
    };
    const auto load32 = [](const char* at) {
        std::uint32_t word;
        std::memcpy(&word, at, 4);
        return static_cast<std::uint64_t>(word);
    };
    const auto mix = [](std::uint64_t hash, std::uint64_t word) {
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ULL;
        return hash ^ (hash >> 31);
    };
    std::uint64_t hash = (size + 1) * 0x9E3779B97F4A7C15ULL;
    if (size > 16) {
        std::size_t at = 0;
        // The loop stops while 1 to 8 bytes remain, and the final load takes the last 8 bytes
        // whatever the remainder. A 20-byte text is read at 0, 8 and 12, and a 24-byte text at 0,
        // 8 and 16.
        for (; at + 8 < size; at += 8) {
            hash = mix(hash, load64(data + at));
        }
        hash = mix(hash, load64(data + size - 8));
    } else if (size >= 8) {
        hash = mix(mix(hash, load64(data)), load64(data + size - 8));
    } else if (size >= 4) {
        // A 5-byte text gives bytes 0 to 3 in the low half and bytes 1 to 4 in the high half.
        hash = mix(hash, load32(data) | load32(data + size - 4) << 32);
    } else if (size > 0) {
        // Picks the first, middle and last bytes, which are all the bytes of a text this short:
        // positions 0, 0, 0 for one byte, 0, 1, 1 for two and 0, 1, 2 for three. The unsigned
        // casts stop bytes above 127 from being sign-extended over the others.
        hash = mix(hash, static_cast<unsigned char>(data[0]) | static_cast<unsigned char>(data[size / 2]) << 8 |
                             static_cast<std::uint64_t>(static_cast<unsigned char>(data[size - 1])) << 16);
    }
    // Every bit of the words reaches the low bits, which pick the slot.
    hash = (hash ^ (hash >> 32)) * 0xD6E8FEB86659FD93ULL;
    return hash ^ (hash >> 32);
}

// Open addressing with linear probing. The probe ends at the first empty slot, which must exist;
// addNew ensures this by keeping at least half of the slots empty.
std::uint32_t NumberedTexts::find(std::string_view text, std::uint64_t hash) const noexcept
{
    if (slots_.empty()) {
        return none;
    }
    // The slot count is a power of two, starting at 32 and doubling, so the mask does the work of
    // a remainder.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t number = slots_[slot];
        if (number == none) {
            return none;
        }
        // Comparing the stored hashes first spares nearly every text comparison with an entry that
        // merely shares the probe path.
        if (entries_[number].hash == hash && sameKey(entries_[number].text, text)) {
            return number;
        }
    }
}

std::uint32_t NumberedTexts::add(std::string_view text, std::uint64_t hash)
{
    if (const std::uint32_t number = find(text, hash); number != none) {
        return number;
    }
    return addNew(text, hash);
}

// The text must not be in the table yet, because no search is made here and a second entry would
// get a number of its own. Numbers are handed out densely from 0 and do not change when the table
// grows, so other arrays can be indexed by them.
std::uint32_t NumberedTexts::addNew(std::string_view text, std::uint64_t hash)
{
    // Grows before the entries would fill more than half of the slots. With 32 slots the 16th
    // entry still fits, since 2 * 16 is not above 32, and the 17th doubles the table to 64.
    if (2 * (entries_.size() + 1) > slots_.size()) {
        grow();
    }
    const auto number = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(Entry{text, hash});
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    while (slots_[slot] != none) {
        slot = (slot + 1) & mask;
    }
    slots_[slot] = number;
    return number;
}

void NumberedTexts::grow()
{
    if (slots_.empty()) {
        // Most documents have a few dozen keys.
        entries_.reserve(16);
    }
    // The old slots are discarded and rebuilt from the entries. The stored hashes are enough for
    // that, and no texts are compared because the entries are already distinct.
    slots_.assign(slots_.empty() ? 32 : 2 * slots_.size(), none);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint32_t number = 0; number < entries_.size(); ++number) {
        std::size_t slot = entries_[number].hash & mask;
        while (slots_[slot] != none) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = number;
    }
}

// Gives a key two numbers: one for its text as written and one for its name after conversion. Two
// spellings that convert alike have different written numbers and the same name number, which is
// how callers tell a repeated key from a clash of names.
KeyNames::Numbers KeyNames::ofWrittenKey(std::string_view key)
{
    const std::uint64_t hash = keyTextHash(key);
    const std::uint32_t known = written_.find(key, hash);
    if (known != none) {
        return Numbers{known, nameOfWritten_[known]};
    }
    std::string_view written = key;
    if (copiesKeys_) {
        // The numbered text must not depend on the caller's buffer when keys are to be copied. An
        // empty key still asks for one byte, so the arena never gets a request for zero.
        char* copy = static_cast<char*>(arena_->allocate(key.size() == 0 ? 1 : key.size(), 1));
        std::memcpy(copy, key.data(), key.size());
        written = std::string_view(copy, key.size());
    }
    std::string_view name = written;
    if (convert_) {
        // Converted keys are never longer than their originals.
        char* at = static_cast<char*>(arena_->allocate(key.size() == 0 ? 1 : key.size(), 1));
        // The converter returns npos when it gives no converted form, and the name then stays the
        // written text.
        if (const std::size_t length = convert_(key, at); length != std::string_view::npos) {
            name = std::string_view(at, length);
        }
    }
    // The search above has just missed, so the key can be added without a second one.
    const std::uint32_t writtenNumber = written_.addNew(written, hash);
    // Equal data pointers mean that no conversion took place, so the hash already computed holds
    // for the name too. A converted name lies in its own allocation and is hashed afresh.
    const std::uint32_t number =
        name.data() == written.data() ? names_.add(name, hash) : names_.add(name, keyTextHash(name));
    // This array and following_ are indexed by written number, so each must grow by exactly one
    // for every new written key.
    nameOfWritten_.push_back(number);
    following_.push_back(Followers{none, none});
    // A name's number equals the size of marks_ only when the name is new. A name shared with an
    // earlier spelling already has its mark.
    if (number == marks_.size()) {
        marks_.push_back(Mark{0, none});
    }
    return Numbers{writtenNumber, number};
}

// Guesses the key from the one before it, since objects in a document tend to repeat the same key
// order. After a first row with id and then name, the next row's id matches the remembered first
// key and its name matches the follower of id, so neither is hashed. Pass none as previous for the
// first key of an object.
KeyNames::Numbers KeyNames::ofWrittenKeyAfter(std::uint32_t previous, std::string_view key)
{
    Followers& followers = previous == none ? firstKeys_ : following_[previous];
    if (followers.latest != none && sameKey(written_.text(followers.latest), key)) {
        return Numbers{followers.latest, nameOfWritten_[followers.latest]};
    }
    if (followers.before != none && sameKey(written_.text(followers.before), key)) {
        // The follower just seen becomes the latest, so that a later miss drops the one seen less
        // recently.
        std::swap(followers.latest, followers.before);
        return Numbers{followers.latest, nameOfWritten_[followers.latest]};
    }
    const Numbers numbers = ofWrittenKey(key);
    // `ofWrittenKey` may have grown `following_`: the followers are found again.
    Followers& grown = previous == none ? firstKeys_ : following_[previous];
    grown.before = grown.latest;
    grown.latest = numbers.written;
    return numbers;
}

// Tells whether a table built for one object also fits another: the same number of entries with
// the same written keys in the same order, repeats included. The values do not matter, because
// members refer to places in the object and not to tokens.
bool ConvertedKeys::hasKeysOf(const JsonTape& tape, std::uint32_t object) const noexcept
{
    const JsonToken& token = tape.tokens[object];
    if (!made_ || token.size != originals_.size()) {
        return false;
    }
    const std::uint32_t* entries = tape.entriesOf(token);
    for (std::uint32_t place = 0; place < token.size; ++place) {
        if (!sameKey(tape.tokens[entries[place]].string(), originals_[place])) {
            return false;
        }
    }
    return true;
}

// Points the existing members at another object's entries. The member list is kept as it is, so it
// has to match that object's keys, either checked by hasKeysOf or rebuilt as assign does.
void ConvertedKeys::reuseFor(const JsonTape& tape, std::uint32_t object) noexcept
{
    object_ = object;
    entries_ = tape.entriesOf(tape.tokens[object]);
    next_ = 0;
}

// Builds the member table. For the keys a, b, a, originals_ keeps all three for hasKeysOf, while
// members_ holds a with value place 2 and b with value place 1: the repeated key keeps its first
// position and takes its last value.
void ConvertedKeys::assign(const JsonTape& tape, std::uint32_t object, KeyNames& names)
{
    const JsonToken& token = tape.tokens[object];
    const std::uint32_t count = token.size;
    reuseFor(tape, object);
    made_ = true;
    originals_.clear();
    originals_.reserve(count);
    members_.clear();
    members_.reserve(count);
    nameBits_.fill(0);
    // Each name's member is marked while the table is built, so a name met again is found
    // without a search.
    names.startMarking();
    std::uint32_t previous = KeyNames::none;
    for (std::uint32_t place = 0; place < count; ++place) {
        const KeyNames::Numbers key = names.ofWrittenKeyAfter(previous, tape.tokens[entries_[place]].string());
        previous = key.written;
        originals_.push_back(names.writtenText(key.written));
        const std::uint32_t earlier = names.markOf(key.name);
        if (earlier == KeyNames::none) {
            names.mark(key.name, static_cast<std::uint32_t>(members_.size()));
            members_.push_back(Member{names.nameText(key.name), key.name, key.written, place});
            // Sets a bit for the name so that find can reject most absent names without scanning
            // the members.
            nameBits_[nameBit(key.name) / 64] |= std::uint64_t{1} << (nameBit(key.name) % 64);
        } else if (members_[earlier].written == key.written) {
            // The same key again: its member keeps its place and takes this value.
            members_[earlier].valuePlace = place;
        }
        // Otherwise a different key that converts alike: the first in document order wins.
    }
}

// Returns the tape index of the value, or none. It changes next_, the member expected to be asked
// for next, which stays below the member count because it wraps to 0 after the last one.
std::uint32_t ConvertedKeys::find(std::string_view key, const KeyNames& names) noexcept
{
    const std::size_t count = members_.size();
    if (count == 0) {
        return none;
    }
    // Decoders mostly ask in document order: the member after the last one found is compared
    // by its text, before the name is looked up.
    if (sameKey(members_[next_].key, key)) {
        const Member& found = members_[next_];
        next_ = next_ + 1 == count ? 0 : next_ + 1;
        // The entry is the key's token, and the value's token follows it.
        return entries_[found.valuePlace] + 1;
    }
    const std::uint32_t name = names.ofName(key);
    // A name that was never numbered cannot be in this object, and a clear bit rules it out as
    // well. A set bit only says that it may be here, so the scan still has to compare.
    if (name == KeyNames::none || !mayHoldName(name)) {
        return none;
    }
    std::size_t index = next_;
    // Scans in a circle from the expected member: with 4 members and next_ at 2 the order is 2, 3,
    // 0, 1. A miss leaves next_ alone, so asking for an absent optional field does not disturb the
    // in-order guess for the following one.
    for (std::size_t step = 0; step < count; ++step, index = index + 1 == count ? 0 : index + 1) {
        if (members_[index].name == name) {
            next_ = index + 1 == count ? 0 : index + 1;
            return entries_[members_[index].valuePlace] + 1;
        }
    }
    return none;
}

} // namespace detail

// True for a member whose value is null as well, since only the key's presence counts. Throws if
// the value is not an object.
bool JsonReader::contains(std::string_view key) const
{
    std::string_view writtenKey;
    return memberValue(key, writtenKey) != nullptr;
}

JsonReader JsonReader::nested(std::string_view key) const
{
    std::string_view writtenKey;
    const JsonToken* value = memberValue(key, writtenKey);
    if (!value) {
        // The missing key has no step of its own, so it is appended to this reader's path by hand,
        // without a leading dot at the root: path user and key id give user.id.
        std::string path = codingPath();
        path += path.empty() ? "" : ".";
        path += key;
        throw DecodingError(DecodingError::Kind::keyNotFound, std::move(path),
                            "No value associated with key \"" + std::string(key) + "\".");
    }
    return JsonReader(value, context_, storedPath(), writtenKey, 0, false);
}

// A missing key throws keyNotFound and does not count as null; ask contains first when the key is
// optional.
bool JsonReader::decodeNil(std::string_view key) const { return nested(key).isNull(); }

std::vector<std::string> JsonReader::allKeys() const
{
    if (value_->kind != JsonToken::Kind::object) {
        failValue("an object");
    }
    const detail::JsonTape& tape = *context_->tape;
    std::vector<std::string> keys;
    // The entry count includes repeated keys, so it is an upper bound for the distinct ones.
    keys.reserve(value_->size);
    detail::forEachDistinctMember(tape, *value_, [&](std::uint32_t key, std::uint32_t) {
        const std::string_view original = tape.tokens[key].string();
        std::string converted(original);
        if (const KeyConversion convert = context_->keyConversionInEffect()) {
            // Converts into a buffer of the original's length, which suffices because converted
            // keys are never longer.
            if (const std::size_t length = convert(original, converted.data()); length != std::string_view::npos) {
                converted.resize(length);
            } else {
                // The failed conversion may have written part of the buffer, so the original text
                // is put back.
                converted = original;
            }
        }
        keys.push_back(std::move(converted));
    });
    return keys;
}

// Passes the keys as written, without conversion. The reader handed to the callback is a
// temporary, so the callback must copy it to keep it beyond the call.
void JsonReader::forEachMemberImpl(void (*call)(void*, std::string_view, const JsonReader&), void* context) const
{
    if (value_->kind != JsonToken::Kind::object) {
        failValue("an object");
    }
    const detail::JsonTape& tape = *context_->tape;
    // Stored once before the walk, so that all the members share one parent node.
    const detail::JsonPathNode* parent = storedPath();
    detail::forEachDistinctMember(tape, *value_, [&](std::uint32_t key, std::uint32_t value) {
        const std::string_view name = tape.tokens[key].string();
        call(context, name, JsonReader(&tape.tokens[value], context_, parent, name, 0, false));
    });
}

// Fills named and returns how many members it holds. The caller must have checked that the value
// is an object and must give room for value_->size entries, the most there can be when no key
// repeats.
std::uint32_t JsonReader::nameMembers(NamedMember* named) const
{
    // One walk over the object, without the member table that look-ups keep: a row read this
    // way is seldom looked into again, and rows whose keys are spelled differently would each
    // make a table. The document's rules are those of the table (`ConvertedKeys::assign`): a key
    // written twice is one member in its first place with its last value; of two keys that
    // convert alike the first wins.
    const detail::JsonTape& tape = *context_->tape;
    const std::uint32_t* entries = tape.entriesOf(*value_);
    const std::uint32_t count = value_->size;
    detail::KeyNames& names = context_->names;
    names.startMarking();
    std::uint32_t members = 0;
    std::uint32_t previous = detail::KeyNames::none;
    for (std::uint32_t place = 0; place < count; ++place) {
        const detail::KeyNames::Numbers key = names.ofWrittenKeyAfter(previous, tape.tokens[entries[place]].string());
        previous = key.written;
        const std::uint32_t earlier = names.markOf(key.name);
        if (earlier == detail::KeyNames::none) {
            // The mark remembers the member's index in named, which is how a later entry with the
            // same name finds it.
            names.mark(key.name, members);
            named[members++] = NamedMember{key.name, key.written, entries[place] + 1};
        } else if (named[earlier].written == key.written) {
            named[earlier].value = entries[place] + 1;
        }
    }
    return members;
}

namespace {

/// Room for the members of an object while they are named: on the stack for the usual rows.
template <class Named>
struct NamedMembers {
    static constexpr std::uint32_t onStack = 64;
    explicit NamedMembers(std::uint32_t count)
    {
        if (count > onStack) {
            large.resize(count);
            data = large.data();
        }
    }
    std::array<Named, onStack> local;
    std::vector<Named> large;
    Named* data = local.data();
};

} // namespace

// Returns false without calling the body under matchSnakeCaseFieldNames, and the caller must then
// look the members up by key. That strategy converts the names asked for, so the names numbered
// from the document are not field names.
bool JsonReader::forEachNamedMemberImpl(void (*call)(void*, std::string_view, const JsonReader&), void* context) const
{
    if (value_->kind != JsonToken::Kind::object) {
        failValue("an object");
    }
    if (context_->keyDecodingStrategy == KeyDecodingStrategy::matchSnakeCaseFieldNames) {
        return false;
    }
    // The members are named first and passed afterwards, since the body's reads number further
    // keys and mark names for objects of their own.
    NamedMembers<NamedMember> named(value_->size);
    const std::uint32_t members = nameMembers(named.data);
    const detail::JsonTape& tape = *context_->tape;
    const detail::JsonPathNode* parent = storedPath();
    for (std::uint32_t member = 0; member < members; ++member) {
        const std::uint32_t value = named.data[member].value;
        // The name passed is the converted one, while the reader gets the key as written, from the
        // token before the value, for its error path.
        call(context, context_->names.nameText(named.data[member].name),
             JsonReader(&tape.tokens[value], context_, parent, tape.tokens[value - 1].string(), 0, false));
    }
    return true;
}

// Fills slotted with at most one entry per slot below slotCount, in the order the slots were first
// met, and returns their number. The name field of these entries holds the slot and not a name
// number.
std::uint32_t JsonReader::slotMembers(const void* list, std::uint8_t (*slotOf)(const void*, std::string_view),
                                      std::size_t slotCount, NamedMember* slotted) const
{
    // One walk over the object. Only the names of the list matter here, and a list gives each of
    // its names a slot of its own, so the document's rules are kept by slot: a slot is taken by
    // the first key that names it (of two keys that convert alike the first wins) and takes the
    // last value of that key (a key written twice counts once).
    using Slots = detail::JsonDecodingContext::NameSlots;
    const detail::JsonTape& tape = *context_->tape;
    const std::uint32_t* entries = tape.entriesOf(*value_);
    const std::uint32_t count = value_->size;
    detail::KeyNames& names = context_->names;
    // Held as a pointer because it has to be fetched again when a new name number lies beyond the
    // slots known so far.
    Slots* slots = &context_->nameSlotsOf(list);
    constexpr std::uint8_t unplaced = 0xFF;
    std::array<std::uint8_t, maxSlots> placeOfSlot;
    placeOfSlot.fill(unplaced);
    std::uint32_t kept = 0;
    std::uint32_t previous = detail::KeyNames::none;
    for (std::uint32_t place = 0; place < count; ++place) {
        const detail::KeyNames::Numbers key = names.ofWrittenKeyAfter(previous, tape.tokens[entries[place]].string());
        previous = key.written;
        if (key.name >= slots->size) [[unlikely]] {
            // A name first met in this object: the list's slots grow to hold it.
            slots = &context_->nameSlotsOf(list);
        }
        std::uint8_t slot = slots->slots[key.name];
        if (slot == Slots::unknownSlot) [[unlikely]] {
            // The list is asked once per name, and the answer is kept under the name's number, so
            // later objects with the same keys need no text comparison.
            slot = slotOf(list, names.nameText(key.name));
            slots->slots[key.name] = slot;
        }
        // Skips names without a wanted slot. The limit is applied after the answer is cached, so
        // the cached slots stay valid for callers with different limits.
        if (slot >= slotCount) {
            continue;
        }
        const std::uint8_t at = placeOfSlot[slot];
        if (at == unplaced) {
            placeOfSlot[slot] = static_cast<std::uint8_t>(kept);
            slotted[kept++] = NamedMember{slot, key.written, entries[place] + 1};
        } else if (slotted[at].written == key.written) {
            slotted[at].value = entries[place] + 1;
        }
    }
    return kept;
}

// Calls the body with a slot and a reader for each kept member, in document order of first
// appearance. Like forEachNamedMemberImpl it returns false, with nothing called, when field names
// are matched in snake case.
bool JsonReader::forEachMemberInSlotsImpl(const void* list, std::uint8_t (*slotOf)(const void*, std::string_view),
                                          void (*call)(void*, std::size_t, const JsonReader&), void* context) const
{
    if (value_->kind != JsonToken::Kind::object) {
        failValue("an object");
    }
    if (context_->keyDecodingStrategy == KeyDecodingStrategy::matchSnakeCaseFieldNames) {
        return false;
    }
    // The members are placed first and passed afterwards, since the body's reads number further
    // keys and may take the list's slots.
    std::array<NamedMember, maxSlots> slotted;
    const std::uint32_t kept = slotMembers(list, slotOf, noSlot, slotted.data());
    const detail::JsonTape& tape = *context_->tape;
    // With nothing kept, no reader needs a parent, so no path node is stored.
    const detail::JsonPathNode* parent = kept > 0 ? storedPath() : nullptr;
    for (std::uint32_t member = 0; member < kept; ++member) {
        const std::uint32_t value = slotted[member].value;
        call(context, slotted[member].name,
             JsonReader(&tape.tokens[value], context_, parent, tape.tokens[value - 1].string(), 0, false));
    }
    return true;
}

// Fills the caller's slots in place of calling a body. A slot whose name does not occur in the
// object is left as it was, so the caller should pass empty optionals to tell missing members
// apart. On a false result no slot has been touched.
bool JsonReader::readMembersInSlots(const void* list, std::uint8_t (*slotOf)(const void*, std::string_view),
                                    std::optional<JsonReader>* slots, std::size_t slotCount) const
{
    if (value_->kind != JsonToken::Kind::object) {
        failValue("an object");
    }
    if (context_->keyDecodingStrategy == KeyDecodingStrategy::matchSnakeCaseFieldNames) {
        return false;
    }
    std::array<NamedMember, maxSlots> slotted;
    // Capped at noSlot so that this value is never taken for an index, even when the caller has
    // more slots.
    const std::uint32_t kept = slotMembers(list, slotOf, std::min<std::size_t>(slotCount, noSlot), slotted.data());
    const detail::JsonTape& tape = *context_->tape;
    const detail::JsonPathNode* parent = kept > 0 ? storedPath() : nullptr;
    for (std::uint32_t member = 0; member < kept; ++member) {
        const std::uint32_t value = slotted[member].value;
        slots[slotted[member].name].emplace(
            JsonReader(&tape.tokens[value], context_, parent, tape.tokens[value - 1].string(), 0, false));
    }
    return true;
}

std::size_t JsonReader::count() const
{
    if (value_->kind != JsonToken::Kind::array) {
        failValue("an array");
    }
    return value_->size;
}

// Call this before making room for the elements. The budget covers the whole decode and not a
// single array: with an allowance of 1000 bytes and 10 more per input byte, a 50-byte document may
// decode to 1500; if 1200 are already counted, 100 elements of 4 bytes would make 1600 and are
// refused.
void JsonReader::admitDecodedElements(std::size_t count, std::size_t elementBytes) const
{
    const std::size_t input = context_->tape->inputBytes;
    std::size_t allowed = decodedElementAllowance;
    std::size_t scaled = 0;
    // An overflowing limit means no limit, whereas an overflow in the amount wanted, below, is a
    // refusal.
    if (__builtin_mul_overflow(input, decodedElementBytesPerInputByte, &scaled) ||
        __builtin_add_overflow(allowed, scaled, &allowed)) {
        allowed = std::numeric_limits<std::size_t>::max();
    }
    std::size_t wanted = 0;
    std::size_t total = 0;
    if (__builtin_mul_overflow(count, elementBytes, &wanted) ||
        __builtin_add_overflow(context_->decodedElementBytes, wanted, &total) || total > allowed) {
        failDataCorrupted("The " + std::to_string(count) + " elements would take more memory than a document of " +
                          std::to_string(input) + " bytes may decode to (" + std::to_string(allowed) + " bytes).");
    }
    // Recorded only once admitted, so a refused request does not use up the budget.
    context_->decodedElementBytes = total;
}

JsonReader JsonReader::element(std::size_t index) const
{
    if (value_->kind != JsonToken::Kind::array) {
        failValue("an array");
    }
    if (index >= value_->size) {
        throw DecodingError(DecodingError::Kind::valueNotFound, codingPath(), "The array has no element at this index.");
    }
    const detail::JsonTape& tape = *context_->tape;
    // An element can span several tokens, so its token is found through the array's entries and
    // not by adding the index to the array's position.
    return JsonReader(&tape.tokens[tape.entriesOf(*value_)[index]], context_, storedPath(), {}, index, true);
}

// Only a JSON boolean is accepted: the number 1 and the string "true" are type mismatches.
bool JsonReader::readBool() const
{
    if (value_->kind == JsonToken::Kind::boolean) {
        return value_->boolean;
    }
    failValue("a boolean");
}

// Brings each number kind to a signed 64-bit value first and then applies the bounds of the type
// wanted. With bounds of -128 and 127, 300 passes the first step and fails the second. A literal
// with a fraction part of zero is accepted when its exact whole value is known.
std::int64_t JsonReader::readInteger(std::int64_t minimum, std::int64_t maximum, std::string_view typeName) const
{
    std::int64_t result = 0;
    switch (value_->kind) {
    case JsonToken::Kind::int64:
        result = value_->int64;
        break;
    case JsonToken::Kind::uint64:
        // Compared while still unsigned, since a value above the signed maximum would turn
        // negative in the cast and could slip past the lower bound.
        if (value_->uint64 > static_cast<std::uint64_t>(maximum)) {
            failDataCorrupted("Parsed JSON number does not fit in a " + std::string(typeName) + " of this size.");
        }
        result = static_cast<std::int64_t>(value_->uint64);
        break;
    case JsonToken::Kind::double_: {
        const std::optional<__int128> value = wholeValue(*value_);
        // The 128-bit value is checked against the 64-bit limits before it is narrowed, because
        // narrowing would drop the high bits.
        if (!value || *value < std::numeric_limits<std::int64_t>::min() ||
            *value > std::numeric_limits<std::int64_t>::max()) {
            failDataCorrupted("Parsed JSON number is not a whole number that fits in a " + std::string(typeName) + ".");
        }
        result = static_cast<std::int64_t>(*value);
        break;
    }
    default:
        failValue("a number");
    }
    if (result < minimum || result > maximum) {
        failDataCorrupted("Parsed JSON number does not fit in a " + std::string(typeName) + " of this size.");
    }
    return result;
}

std::uint64_t JsonReader::readUnsigned(std::uint64_t maximum, std::string_view typeName) const
{
    std::uint64_t result = 0;
    switch (value_->kind) {
    case JsonToken::Kind::int64:
        // Checked before the cast, which would turn -1 into the largest unsigned value.
        if (value_->int64 < 0) {
            failDataCorrupted("Parsed JSON number does not fit in an " + std::string(typeName) + ".");
        }
        result = static_cast<std::uint64_t>(value_->int64);
        break;
    case JsonToken::Kind::uint64:
        result = value_->uint64;
        break;
    case JsonToken::Kind::double_: {
        const std::optional<__int128> value = wholeValue(*value_);
        // Only the sign is tested, because wholeValue already gives nothing for numbers beyond 64
        // bits.
        if (!value || *value < 0) {
            failDataCorrupted("Parsed JSON number is not a whole number that fits in an " + std::string(typeName) +
                              ".");
        }
        result = static_cast<std::uint64_t>(*value);
        break;
    }
    default:
        failValue("a number");
    }
    if (result > maximum) {
        failDataCorrupted("Parsed JSON number does not fit in an " + std::string(typeName) + " of this size.");
    }
    return result;
}

// Accepts every number kind. Integers above 2^53 in size may be rounded: 9007199254740993 becomes
// 9007199254740992.
double JsonReader::readDouble() const
{
    switch (value_->kind) {
    case JsonToken::Kind::int64:
        return static_cast<double>(value_->int64);
    case JsonToken::Kind::uint64:
        return static_cast<double>(value_->uint64);
    case JsonToken::Kind::double_: {
        // The parser reads a literal beyond the range of a double (1e400) as infinity. Such a
        // value could never be written back, so it is refused here like any number that does
        // not fit.
        const double value = value_->double_;
        if (!std::isfinite(value)) {
            failDataCorrupted("Parsed JSON number does not fit in a Double.");
        }
        return value;
    }
    default:
        failValue("a number");
    }
}

std::string JsonReader::readString() const { return std::string(readStringView()); }

// Returns the token's text without copying it. The view does not own the text and is valid only as
// long as the storage behind it; use readString for a copy to keep.
std::string_view JsonReader::readStringView() const
{
    if (value_->kind == JsonToken::Kind::string) {
        return value_->string();
    }
    failValue("a string");
}

// The strategy gets this whole reader, so it chooses which kind of value to read, and errors from
// those reads carry this value's path.
Date JsonReader::readDate() const { return context_->dateDecodingStrategy->decode(*this); }

} // namespace VantrelNetwork
