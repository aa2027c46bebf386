#include "network/coding/JsonReader.h"

#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"
#include "network/coding/JsonContext.h"
#include "network/coding/KeyConversion.h"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace VantrelNetwork {

namespace detail {

void nameExpectedTypeOfCurrentError(std::string_view typeName)
{
    try {
        throw;
    } catch (DecodingError& error) {
        error.nameExpectedType(typeName);
    } catch (...) {
    }
}

std::string unqualifiedTypeName(const std::type_info& type)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           std::free);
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
            --depth;
        } else if (depth == 0 && c == ':' && index + 1 < name.size() && name[index + 1] == ':') {
            start = index + 2;
            ++index;
        }
    }
    return name.substr(start);
}

} // namespace detail

namespace {

const char* kindName(const boost::json::value& value) noexcept
{
    switch (value.kind()) {
    case boost::json::kind::null:
        return "null";
    case boost::json::kind::bool_:
        return "a boolean";
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
        return "a number";
    case boost::json::kind::string:
        return "a string";
    case boost::json::kind::array:
        return "an array";
    case boost::json::kind::object:
        return "an object";
    }
    return "a value";
}

constexpr double twoTo63 = 9223372036854775808.0;
constexpr double twoTo64 = 18446744073709551616.0;

} // namespace

JsonReader::Kind JsonReader::kind() const noexcept
{
    switch (value_->kind()) {
    case boost::json::kind::null:
        return Kind::null;
    case boost::json::kind::bool_:
        return Kind::boolean;
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
        return Kind::number;
    case boost::json::kind::string:
        return Kind::string;
    case boost::json::kind::array:
        return Kind::array;
    case boost::json::kind::object:
        return Kind::object;
    }
    return Kind::null;
}

bool JsonReader::isNull() const noexcept { return value_->is_null(); }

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

void JsonReader::failValue(std::string_view expected) const
{
    if (value_->is_null()) {
        throw DecodingError(DecodingError::Kind::valueNotFound, codingPath(),
                            "Expected " + std::string(expected) + " value but found null instead.");
    }
    failTypeMismatch(expected);
}

const detail::JsonPathNode* JsonReader::storedPath() const
{
    if (step_.depth == 0) {
        return nullptr;
    }
    if (!stored_) {
        context_->nodes.push_back(step_);
        stored_ = &context_->nodes.back();
    }
    return stored_;
}

JsonReader JsonReader::child(const boost::json::value* value, std::string_view key) const
{
    return JsonReader(value, context_, storedPath(), key, 0, false);
}

std::optional<JsonReader> JsonReader::findMember(std::string_view key) const
{
    const boost::json::object* object = value_->if_object();
    if (!object) {
        failValue("an object");
    }
    if (context_->keyDecodingStrategy == KeyDecodingStrategy::useDefaultKeys) {
        const auto found = object->find(key);
        if (found == object->end()) {
            return std::nullopt;
        }
        return child(&found->value(), found->key());
    }
    const boost::json::key_value_pair* member = context_->convertedKeysOf(*object, step_.depth).find(key);
    if (!member) {
        return std::nullopt;
    }
    return child(&member->value(), member->key());
}

namespace detail {

void ConvertedKeys::assign(const boost::json::object& object)
{
    object_ = &object;
    next_ = 0;
    if (object.size() == originals_.size() &&
        std::equal(object.begin(), object.end(), originals_.begin(),
                   [](const boost::json::key_value_pair& member, std::string_view key) { return member.key() == key; })) {
        return;
    }
    originals_.clear();
    originals_.reserve(object.size());
    members_.clear();
    members_.reserve(object.size());
    // Converted keys are never longer than their originals: with this much room the text
    // does not move while the views into it are taken.
    std::size_t room = 0;
    for (const auto& member : object) {
        room += member.key().size();
    }
    if (text_.size() < room) {
        text_.resize(room);
    }
    char* at = text_.data();
    std::uint32_t position = 0;
    for (const auto& member : object) {
        const std::string_view original = member.key();
        originals_.push_back(original);
        std::string_view key = original;
        if (original.find('_') != std::string_view::npos) {
            if (const std::size_t length = writeConvertedFromSnakeCase(original, at);
                length != std::string_view::npos) {
                key = std::string_view(at, length);
                at += length;
            }
        }
        const std::uint16_t ends = endsOf(key);
        // The first member in document order wins when two keys convert alike.
        const bool taken = std::any_of(members_.begin(), members_.end(), [key, ends](const Member& earlier) {
            return earlier.ends == ends && earlier.key() == key;
        });
        if (!taken) {
            members_.push_back(Member{key.data(), static_cast<std::uint32_t>(key.size()), ends, position});
        }
        ++position;
    }
}

const boost::json::key_value_pair* ConvertedKeys::find(std::string_view key) noexcept
{
    const std::uint16_t ends = endsOf(key);
    const std::size_t count = members_.size();
    std::size_t index = next_;
    for (std::size_t step = 0; step < count; ++step, index = index + 1 == count ? 0 : index + 1) {
        const Member& candidate = members_[index];
        if (candidate.ends == ends && candidate.key() == key) {
            next_ = index + 1 == count ? 0 : index + 1;
            return object_->begin() + candidate.position;
        }
    }
    return nullptr;
}

} // namespace detail

bool JsonReader::contains(std::string_view key) const { return findMember(key).has_value(); }

JsonReader JsonReader::nested(std::string_view key) const
{
    std::optional<JsonReader> member = findMember(key);
    if (!member) {
        std::string path = codingPath();
        path += path.empty() ? "" : ".";
        path += key;
        throw DecodingError(DecodingError::Kind::keyNotFound, std::move(path),
                            "No value associated with key \"" + std::string(key) + "\".");
    }
    return std::move(*member);
}

bool JsonReader::decodeNil(std::string_view key) const { return nested(key).isNull(); }

std::vector<std::string> JsonReader::allKeys() const
{
    const boost::json::object* object = value_->if_object();
    if (!object) {
        failValue("an object");
    }
    std::vector<std::string> keys;
    keys.reserve(object->size());
    for (const auto& member : *object) {
        keys.push_back(context_->keyDecodingStrategy == KeyDecodingStrategy::convertFromSnakeCase
                           ? convertFromSnakeCase(member.key())
                           : std::string(member.key()));
    }
    return keys;
}

void JsonReader::forEachMemberImpl(void (*call)(void*, std::string_view, const JsonReader&), void* context) const
{
    const boost::json::object* object = value_->if_object();
    if (!object) {
        failValue("an object");
    }
    const detail::JsonPathNode* parent = storedPath();
    for (const auto& member : *object) {
        call(context, member.key(), JsonReader(&member.value(), context_, parent, member.key(), 0, false));
    }
}

std::size_t JsonReader::count() const
{
    const boost::json::array* array = value_->if_array();
    if (!array) {
        failValue("an array");
    }
    return array->size();
}

JsonReader JsonReader::element(std::size_t index) const
{
    const boost::json::array* array = value_->if_array();
    if (!array) {
        failValue("an array");
    }
    if (index >= array->size()) {
        throw DecodingError(DecodingError::Kind::valueNotFound, codingPath(), "The array has no element at this index.");
    }
    return JsonReader(&(*array)[index], context_, storedPath(), {}, index, true);
}

bool JsonReader::readBool() const
{
    if (const bool* value = value_->if_bool()) {
        return *value;
    }
    failValue("a boolean");
}

std::int64_t JsonReader::readInteger(std::int64_t minimum, std::int64_t maximum, std::string_view typeName) const
{
    std::int64_t result = 0;
    switch (value_->kind()) {
    case boost::json::kind::int64:
        result = value_->get_int64();
        break;
    case boost::json::kind::uint64:
        if (value_->get_uint64() > static_cast<std::uint64_t>(maximum)) {
            failDataCorrupted("Parsed JSON number does not fit in a " + std::string(typeName) + " of this size.");
        }
        result = static_cast<std::int64_t>(value_->get_uint64());
        break;
    case boost::json::kind::double_: {
        const double value = value_->get_double();
        if (!(value >= -twoTo63 && value < twoTo63) || std::trunc(value) != value) {
            failDataCorrupted("Parsed JSON number is not a whole number that fits in a " + std::string(typeName) + ".");
        }
        result = static_cast<std::int64_t>(value);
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
    switch (value_->kind()) {
    case boost::json::kind::int64:
        if (value_->get_int64() < 0) {
            failDataCorrupted("Parsed JSON number does not fit in an " + std::string(typeName) + ".");
        }
        result = static_cast<std::uint64_t>(value_->get_int64());
        break;
    case boost::json::kind::uint64:
        result = value_->get_uint64();
        break;
    case boost::json::kind::double_: {
        const double value = value_->get_double();
        if (!(value >= 0 && value < twoTo64) || std::trunc(value) != value) {
            failDataCorrupted("Parsed JSON number is not a whole number that fits in an " + std::string(typeName) +
                              ".");
        }
        result = static_cast<std::uint64_t>(value);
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

double JsonReader::readDouble() const
{
    switch (value_->kind()) {
    case boost::json::kind::int64:
        return static_cast<double>(value_->get_int64());
    case boost::json::kind::uint64:
        return static_cast<double>(value_->get_uint64());
    case boost::json::kind::double_: {
        // The parser reads a literal beyond the range of a double (1e400) as infinity. Such a
        // value could never be written back, so it is refused here like any number that does
        // not fit.
        const double value = value_->get_double();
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

std::string_view JsonReader::readStringView() const
{
    if (const boost::json::string* value = value_->if_string()) {
        return std::string_view(value->data(), value->size());
    }
    failValue("a string");
}

Date JsonReader::readDate() const { return context_->dateDecodingStrategy->decode(*this); }

} // namespace VantrelNetwork
