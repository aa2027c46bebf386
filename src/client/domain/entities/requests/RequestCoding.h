#pragma once

// The lenient reads and the date form shared by the media request records.

#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace Vantrel::RequestCoding {

using VantrelNetwork::Date;
using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

/// A date from text, read as it stands: seconds since 1970 when the whole text is a decimal
/// number in the C locale (optional sign, digits, optional fraction and exponent; a finite
/// value, held at the limits of `Date`); else an internet date-time with, then without,
/// fractional seconds; else a "yyyy-MM-dd" day at midnight UTC; else absent. Leading white
/// space makes it no number.
std::optional<Date> dateFromText(std::string_view text);

/// "yyyy-MM-dd" exactly (four, two and two digits): midnight UTC of a day that exists; else
/// absent.
std::optional<Date> dateFromDay(std::string_view text);

/// The request records' text date rule: `dateFromText` of the text without white space and line
/// breaks at either end; blank text is absent.
std::optional<Date> decodeDateText(std::string_view text);

/// How a date read from text is read.
enum class DateText { trimmed, asWritten };

/// Never fails: a JSON number is seconds since 1970 (fraction kept); a text goes through
/// `decodeDateText` (trimmed) or `dateFromText` (as written); anything else, a missing key and
/// null are absent.
std::optional<Date> readLenientDate(const JsonReader& container, std::string_view key, DateText form);

/// Never fails: a UUID text (either letter case) gives the identifier; anything else is absent.
std::optional<boost::uuids::uuid> readLenientUUID(const JsonReader& container, std::string_view key);

/// The date's seconds since 1970, rounded to the nearest whole second, halves away from zero.
std::int64_t wholeSeconds(Date date) noexcept;

/// Writes the date as whole seconds, whatever the encoder's date rule; nothing when absent.
void encodeWholeSeconds(JsonWriter& writer, std::string_view key, const std::optional<Date>& date);

} // namespace Vantrel::RequestCoding
