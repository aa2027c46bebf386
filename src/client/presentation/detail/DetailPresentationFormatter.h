#pragma once

// The text functions of the detail pages: homepage links, country and other names out of the
// movie database's loosely shaped JSON, resolutions and bitrates out of free-text track
// descriptions, language codes, texts chosen among per-locale rows, a person's age and a
// movie's overview. Pure; any thread. Locale identifiers are language tags or ICU names
// ("de-DE", "pt_BR"); ICU stays in the .cpp files.

#include "architecture/core/Clock.h"
#include "client/domain/entities/movie/AnyCodable.h"
#include "network/core/URL.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

struct Movie;
struct PersonDetail;

namespace DetailPresentationFormatter {

/// The text without white space and line breaks at either end; none when nothing is left.
std::optional<std::string> trimmedNonEmpty(const std::optional<std::string>& text);
std::optional<std::string> trimmedNonEmpty(std::string_view text);

/// A homepage as the page shows it: the host followed by the path (the address itself when it
/// has no host), with the address to open. Only an http or https address opens: a text with any
/// other scheme ("file:", "javascript:") is kept as a plain value without an address.
struct HomepageLink {
    std::string value;
    std::optional<VantrelNetwork::URL> url;
    friend bool operator==(const HomepageLink&, const HomepageLink&) = default;
};
/// None for a blank text or one that makes no address; a text without a scheme is read as
/// "https://" followed by it.
std::optional<HomepageLink> homepageLink(const std::optional<std::string>& homepage);

/// The names of the countries in a JSON value (lists, objects with "name" or "iso_3166_1",
/// codes, plain names), region codes named in `displayLocale`, repeats removed.
std::vector<std::string> countryNames(const AnyCodable& json, std::string_view displayLocale);
/// The "name" (else "title") texts of a JSON value's objects and its plain strings, repeats removed.
std::vector<std::string> names(const AnyCodable& json);
/// The first non-blank string under one of `keys`, searched depth-first through objects and
/// lists; a bare string gives none.
std::optional<std::string> firstString(const std::vector<std::string>& keys, const AnyCodable& json);

/// The language part of a locale identifier, lower-cased: "pt_BR" gives "pt", " EN-us " "en".
std::optional<std::string> normalizedLanguageCode(const std::optional<std::string>& locale);

/// "4K", "1440P", "1080P" or "720P" for the highest resolution named among the texts (the first
/// one on a tie); none when no text names one.
std::optional<std::string> maxResolutionDescription(const std::vector<std::optional<std::string>>& descriptions);

/// The texts in their first order with later exact repeats removed.
std::vector<std::string> orderedUnique(const std::vector<std::string>& texts);

/// "384 kbps" out of "AAC 5.1 384kbps": two to five digits (not part of a longer number)
/// followed by "kbps", "kb/s" or "kbit/s" in any case; none otherwise.
std::optional<std::string> kbpsDescription(std::string_view text);

/// Whether the details or the identifier say "default", in any case.
bool hasDefaultTrackFlag(const std::optional<std::string>& details, std::string_view identifier);

/// The text of the row for `locale` among per-locale rows: the row whose locale equals it
/// exactly, else the first row of the same language (each only when its text is not blank),
/// else the first row with a non-blank text; trimmed. None for no rows.
template <class Row>
std::optional<std::string> localizedString(const std::optional<std::string>& locale, const std::vector<Row>& rows,
                                           std::string Row::*localeOf, std::optional<std::string> Row::*valueOf)
{
    if (rows.empty()) {
        return std::nullopt;
    }
    if (locale) {
        for (const Row& row : rows) {
            if (row.*localeOf == *locale) {
                if (auto text = trimmedNonEmpty(row.*valueOf)) {
                    return text;
                }
                break;
            }
        }
    }
    if (const std::optional<std::string> language = normalizedLanguageCode(locale)) {
        for (const Row& row : rows) {
            if (normalizedLanguageCode(row.*localeOf) == language) {
                if (auto text = trimmedNonEmpty(row.*valueOf)) {
                    return text;
                }
                break;
            }
        }
    }
    for (const Row& row : rows) {
        if (auto text = trimmedNonEmpty(row.*valueOf)) {
            return text;
        }
    }
    return std::nullopt;
}

/// The whole years of a person's life up to `referenceDate`, or to the death day when there is
/// one ("yyyy-MM-dd" texts read in the process's time zone); none without a readable birthday
/// or when the end comes before it.
std::optional<int> personAge(const PersonDetail& person, Architecture::Date referenceDate);

/// The movie's overview among its movie-database locale rows, by the rule of `localizedString`.
std::optional<std::string> movieOverview(const Movie& movie, const std::optional<std::string>& locale);

} // namespace DetailPresentationFormatter

} // namespace Vantrel
