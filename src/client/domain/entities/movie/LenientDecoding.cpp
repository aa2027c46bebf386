/*
 * Reads fields whose key and JSON type may vary from record to record. Each optional decoder
 * passes a small lambda to firstAccepted, which walks the keys, drops missing and null members and
 * returns the first value the lambda converts. The lambda holds the rule for one type and answers
 * nullopt to send the walk on to the next key. The required decoders run their optional partner
 * and turn an empty result into a key-not-found error. No state is kept between calls.
 */
#include "client/domain/entities/movie/LenientDecoding.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/CodingError.h"
#include "network/support/Text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Vantrel::LenientDecoding {

namespace {

using Kind = JsonReader::Kind;

/// The member under `key` when it is present and not null.
std::optional<JsonReader> member(const JsonReader& container, std::string_view key)
{
    // Missing and null end in the same nullopt, so callers cannot tell them apart and a null under
    // the first key does not hide a value under the second.
    if (!container.contains(key)) {
        return std::nullopt;
    }
    JsonReader value = container.nested(key);
    if (value.isNull()) {
        return std::nullopt;
    }
    return value;
}

/// The first key's value for which `read` gives a result.
template <class Read>
auto firstAccepted(const JsonReader& container, Keys keys, Read read) -> decltype(read(container))
{
    for (const std::string_view key : keys) {
        if (const std::optional<JsonReader> value = member(container, key)) {
            // This tests whether the optional holds something, not the value inside: false, 0 and
            // an empty string all count as found and end the walk. Nothing is caught here, so a
            // lambda whose conversion may throw DecodingError has to catch it itself for the next
            // key to be tried.
            if (auto result = read(*value)) {
                return result;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> wholeNumber(const JsonReader& value)
{
    // The kind is checked first so that strings and booleans are turned away without relying on an
    // exception.
    if (value.kind() != Kind::number) {
        return std::nullopt;
    }
    try {
        return value.readInteger(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                                 "signed integer");
    } catch (const VantrelNetwork::DecodingError&) {
        return std::nullopt; // a fraction, or out of range
    }
}

std::optional<std::int64_t> integerText(std::string_view text)
{
    // std::from_chars accepts a leading minus but no plus, so one plus is removed by hand. The
    // minus must then be refused here, or "+-1" would be read as -1. In "++1" the second plus
    // stays and makes from_chars fail.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt; // "+-1"
        }
    }
    // A lone "+" arrives here empty. The empty test has to come first because front() on an empty
    // view is undefined.
    if (text.empty() || (text.front() == '-' && text.size() == 1)) {
        return std::nullopt;
    }
    std::int64_t result = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, result, 10);
    // Both tests are needed: "9223372036854775808" sets an out-of-range error, while "42.0" parses
    // 42 without error but stops at the dot, short of the end.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return result;
}

[[noreturn]] void failKeyNotFound(const JsonReader& container, std::string_view name)
{
    // The name is appended to the container's path: path "credits" and name "id" give
    // "credits.id", and an empty path gives just "id", without a leading dot.
    std::string path = container.codingPath();
    path += path.empty() ? "" : ".";
    path += name;
    throw VantrelNetwork::DecodingError(VantrelNetwork::DecodingError::Kind::keyNotFound, std::move(path),
                                        "No value associated with key " + std::string(name));
}

template <class T>
T required(std::optional<T> value, const JsonReader& container, std::string_view name)
{
    // Only an absent value fails; a present empty string or 0 is returned as it is.
    if (!value) {
        failKeyNotFound(container, name);
    }
    return std::move(*value);
}

} // namespace

std::optional<std::string> decodeString(const JsonReader& container, Keys keys)
{
    return firstAccepted(container, keys, [](const JsonReader& value) -> std::optional<std::string> {
        if (value.kind() != Kind::string) {
            return std::nullopt;
        }
        return value.readString();
    });
}

std::optional<std::string> decodeStringLike(const JsonReader& container, Keys keys)
{
    return firstAccepted(container, keys, [](const JsonReader& value) -> std::optional<std::string> {
        if (value.kind() == Kind::string) {
            return value.readString();
        }
        // Text is returned unchanged, so "007" keeps its zeros; only numbers are reformatted. A
        // fraction such as 1.5 gives nothing and the next key is tried.
        if (const std::optional<std::int64_t> number = wholeNumber(value)) {
            return std::to_string(*number);
        }
        return std::nullopt;
    });
}

std::optional<std::int64_t> decodeInt(const JsonReader& container, Keys keys)
{
    return firstAccepted(container, keys, [](const JsonReader& value) -> std::optional<std::int64_t> {
        // Text that does not convert is final for this key; wholeNumber is for the other kinds and
        // itself rejects what is not a number.
        if (value.kind() == Kind::string) {
            return integerText(value.readString());
        }
        return wholeNumber(value);
    });
}

std::optional<double> decodeDouble(const JsonReader& container, Keys keys)
{
    return firstAccepted(container, keys, [](const JsonReader& value) -> std::optional<double> {
        // Stays empty for kinds other than number and string, which then fall through to the
        // return at the end.
        std::optional<double> result;
        if (value.kind() == Kind::number) {
            try {
                result = value.readDouble();
            } catch (const VantrelNetwork::DecodingError&) {
                return std::nullopt; // beyond a double
            }
        } else if (value.kind() == Kind::string) {
            // Rejects leading white space and anything left over, as the whole-text rule asks.
            result = VantrelNetwork::Text::parseDouble(value.readString());
        }
        // Placed after both branches so that numbers and parsed text obey the same finite rule.
        if (result && !std::isfinite(*result)) {
            return std::nullopt;
        }
        return result;
    });
}

std::optional<bool> decodeBool(const JsonReader& container, Keys keys)
{
    return firstAccepted(container, keys, [](const JsonReader& value) -> std::optional<bool> {
        if (value.kind() == Kind::boolean) {
            return value.readBool();
        }
        // JSON numbers are turned away here, so 1 is absent although the text "1" means true.
        if (value.kind() != Kind::string) {
            return std::nullopt;
        }
        const std::string text = VantrelNetwork::Text::asciiLowercased(value.readString());
        if (text == "true" || text == "1") {
            return true;
        }
        if (text == "false" || text == "0") {
            return false;
        }
        return std::nullopt;
    });
}

std::optional<boost::uuids::uuid> decodeOptionalUUID(const JsonReader& container, Keys keys)
{
    return firstAccepted(container, keys, [](const JsonReader& value) -> std::optional<boost::uuids::uuid> {
        if (value.kind() != Kind::string) {
            return std::nullopt;
        }
        return AccountCoding::parseUUID(value.readString());
    });
}

std::optional<Date> decodeDate(const JsonReader& container, Keys keys)
{
    return firstAccepted(container, keys, [](const JsonReader& value) -> std::optional<Date> {
        // There is no kind test, as the accepted forms depend on the reader's date rule; its
        // DecodingError is the sign of a rejected value.
        try {
            return value.readDate();
        } catch (const VantrelNetwork::DecodingError&) {
            return std::nullopt;
        }
    });
}

std::optional<std::vector<std::string>> decodeStringArray(const JsonReader& container, Keys keys)
{
    return firstAccepted(container, keys, [](const JsonReader& value) -> std::optional<std::vector<std::string>> {
        if (value.kind() != Kind::array) {
            return std::nullopt;
        }
        const std::size_t count = value.count();
        // The reader is given the count and element size before the reserve below; keep that
        // order, so that anything it throws comes ahead of the allocation.
        value.admitDecodedElements(count, sizeof(std::string));
        std::vector<std::string> strings;
        strings.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const JsonReader element = value.element(i);
            // One element of another kind discards the whole array, including strings already
            // collected: ["a", 1] is absent, not ["a"].
            if (element.kind() != Kind::string) {
                return std::nullopt;
            }
            strings.push_back(element.readString());
        }
        return strings;
    });
}

std::optional<JsonReader> decodeNestedContainer(const JsonReader& container, Keys keys)
{
    return firstAccepted(container, keys, [](const JsonReader& value) -> std::optional<JsonReader> {
        if (value.kind() != Kind::object) {
            return std::nullopt;
        }
        // The reader itself is handed back, so it can serve as the container for further calls in
        // this namespace.
        return value;
    });
}

std::string decodeRequiredString(const JsonReader& container, Keys keys, std::string_view name)
{
    // The container is passed a second time only to supply the path for the error.
    return required(decodeString(container, keys), container, name);
}

std::string decodeRequiredStringLike(const JsonReader& container, Keys keys, std::string_view name)
{
    return required(decodeStringLike(container, keys), container, name);
}

std::int64_t decodeRequiredInt(const JsonReader& container, Keys keys, std::string_view name)
{
    return required(decodeInt(container, keys), container, name);
}

void requireObject(const JsonReader& value)
{
    if (value.kind() != Kind::object) {
        value.failTypeMismatch("an object");
    }
}

} // namespace Vantrel::LenientDecoding
