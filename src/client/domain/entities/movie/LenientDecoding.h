#pragma once

// Lenient reading of records that arrive in more than one shape (the person and credit
// records): each field tries an ordered list of keys, and each key accepts its value in
// several forms.
//
// Every function walks `keys` in order and takes the first key whose value it accepts; later
// keys are not looked at. Keys are matched exactly, after the decoder's key rule: through a
// snake-case-converting decoder "place_of_birth" is presented as "placeOfBirth" and "tmdb_id"
// as "tmdbId" (never "tmdbID"). So key lists name the camelCase field, the converted form and
// the raw snake_case form.
//
// The optional functions never fail: a missing key, null, a value of no accepted form or a
// text that does not convert all count as absent, and the next key is tried. A required
// function fails with a key-not-found `DecodingError` naming `name` (not one of the keys) when
// its optional partner finds nothing: "No value associated with key <name>".
//
// `container` must be an object; the record decoders check that before calling these.

#include "network/coding/JsonReader.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::LenientDecoding {

using VantrelNetwork::Date;
using VantrelNetwork::JsonReader;
using Keys = std::initializer_list<std::string_view>;

/// A JSON string (the empty string counts as present).
std::optional<std::string> decodeString(const JsonReader& container, Keys keys);
/// A JSON string; else a whole number in the signed 64-bit range as its decimal text (603 →
/// "603").
std::optional<std::string> decodeStringLike(const JsonReader& container, Keys keys);
/// A whole number in the signed 64-bit range; else a string of an optional "+" or "-" and one
/// or more ASCII digits, nothing else, within that range ("+7" → 7, " 42", "42.0", "0x10" →
/// absent).
std::optional<std::int64_t> decodeInt(const JsonReader& container, Keys keys);
/// A JSON number; else a string that does not begin with white space and reads whole as a
/// floating-point number the way `strtod` reads it in the C locale. Results that are not
/// finite ("nan", "inf", "1e999") count as absent: such a value would break every ordering of
/// ratings or popularity.
std::optional<double> decodeDouble(const JsonReader& container, Keys keys);
/// A JSON boolean; else a string that, lower-cased, is "true" or "1" (true), "false" or "0"
/// (false).
std::optional<bool> decodeBool(const JsonReader& container, Keys keys);
/// A string in the 36-character 8-4-4-4-12 hexadecimal form, letters in either case.
std::optional<boost::uuids::uuid> decodeOptionalUUID(const JsonReader& container, Keys keys);
/// A date by the decoder's own date rule; a value the rule rejects counts as absent.
std::optional<Date> decodeDate(const JsonReader& container, Keys keys);
/// An array whose elements are all strings ([] counts as present).
std::optional<std::vector<std::string>> decodeStringArray(const JsonReader& container, Keys keys);
/// A JSON object.
std::optional<JsonReader> decodeNestedContainer(const JsonReader& container, Keys keys);

std::string decodeRequiredString(const JsonReader& container, Keys keys, std::string_view name);
std::string decodeRequiredStringLike(const JsonReader& container, Keys keys, std::string_view name);
std::int64_t decodeRequiredInt(const JsonReader& container, Keys keys, std::string_view name);

/// Fails unless the value is a JSON object, with the decoder's type-mismatch error.
void requireObject(const JsonReader& value);

} // namespace Vantrel::LenientDecoding
