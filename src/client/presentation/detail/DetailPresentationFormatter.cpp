/*
 * Turns loosely shaped input into display texts, with absence reported as an empty optional or
 * list instead of an error. The JSON functions wrap recursive helpers: the collectors append to
 * one vector in the order they meet values, and orderedUnique then drops the repeats. Nearly all
 * text passes through trimmedNonEmpty first, so blank and missing input take the same path. Region
 * names, date parsing and year counting are left to DetailLocaleText, and no function keeps state
 * between calls.
 */
#include "client/presentation/detail/DetailPresentationFormatter.h"

#include "client/domain/entities/movie/Movie.h"
#include "client/domain/entities/movie/PersonDetail.h"
#include "client/presentation/detail/DetailLocaleText.h"
#include "client/text/TextPatterns.h"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <utility>

namespace Vantrel::DetailPresentationFormatter {

namespace {

using Object = AnyCodable::Object;
using Array = AnyCodable::Array;

// Shifts only the bytes a to z, whatever the process locale, so the bytes of multi-byte UTF-8
// characters stay intact.
std::string upperASCII(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    return text;
}

bool containsText(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

/// A trimmed non-blank string value, if the JSON value is one.
std::optional<std::string> nonBlankString(const AnyCodable& json)
{
    const auto* text = std::get_if<std::string>(&json.value());
    return text ? trimmedNonEmpty(std::string_view(*text)) : std::nullopt;
}

/// The host and path of an address, or the address itself without a host.
std::string displayText(const VantrelNetwork::URL& url)
{
    const std::optional<std::string> host = url.host();
    if (!host || host->empty()) {
        return url.absoluteString();
    }
    return *host + url.path();
}

// Walks the value recursively and appends to `out`, repeats included. An object is tried as a
// name, then as a code, and only then are its members searched, so a country with both a name and
// a code is listed once.
void collectCountryNames(const AnyCodable& json, std::string_view locale, std::vector<std::string>& out)
{
    const AnyCodable::Value& value = json.value();
    if (const auto* list = std::get_if<Array>(&value)) {
        for (const AnyCodable& element : *list) {
            collectCountryNames(element, locale, out);
        }
    } else if (const auto* object = std::get_if<Object>(&value)) {
        // A blank or non-string name does not end the search; the object's code is tried next.
        if (const auto name = object->find("name"); name != object->end()) {
            if (auto text = nonBlankString(name->second)) {
                out.push_back(std::move(*text));
                return;
            }
        }
        const std::string* code = nullptr;
        for (const char* key : {"iso_3166_1", "iso3166_1"}) {
            if (const auto found = object->find(key); found != object->end()) {
                // The pointer refers to the string inside `json`, so nothing is copied. A key
                // whose value is not a string sets it back to null and lets the next spelling be
                // tried.
                if ((code = std::get_if<std::string>(&found->second.value()))) {
                    break;
                }
            }
        }
        if (code) {
            const std::string upper = upperASCII(*code);
            out.push_back(DetailLocaleText::regionName(upper, locale).value_or(upper));
            return;
        }
        // With neither name nor code the object is treated as a container, and any string inside
        // it can become an entry.
        for (const auto& [key, member] : *object) {
            collectCountryNames(member, locale, out);
        }
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        const std::optional<std::string> trimmed = trimmedNonEmpty(std::string_view(*text));
        if (!trimmed) {
            return;
        }
        // Two or three bytes are taken for a region code: "us" is looked up as "US". If the locale
        // has no name for it, the text stays as written, while the object branch above falls back
        // to the upper-cased code.
        if (trimmed->size() == 2 || trimmed->size() == 3) {
            out.push_back(DetailLocaleText::regionName(upperASCII(*trimmed), locale).value_or(*trimmed));
        } else {
            out.push_back(*trimmed);
        }
    }
}

void collectNames(const AnyCodable& json, std::vector<std::string>& out)
{
    const AnyCodable::Value& value = json.value();
    if (const auto* list = std::get_if<Array>(&value)) {
        for (const AnyCodable& element : *list) {
            collectNames(element, out);
        }
    } else if (const auto* object = std::get_if<Object>(&value)) {
        // The order sets the priority: {"name": " ", "title": "Noir"} gives "Noir". Once a text is
        // found the object's other members are not searched, so names nested beside it are left
        // out.
        for (const char* key : {"name", "title"}) {
            if (const auto found = object->find(key); found != object->end()) {
                if (auto text = nonBlankString(found->second)) {
                    out.push_back(std::move(*text));
                    return;
                }
            }
        }
        for (const auto& [key, member] : *object) {
            collectNames(member, out);
        }
    } else if (auto text = nonBlankString(json)) {
        out.push_back(std::move(*text));
    }
}

// The score ranks resolutions against each other; the label is what the page shows.
struct ResolutionScore {
    int score;
    std::string label;
};

std::optional<ResolutionScore> resolutionOf(const std::optional<std::string>& description)
{
    const std::optional<std::string> trimmed = description ? trimmedNonEmpty(std::string_view(*description)) : std::nullopt;
    if (!trimmed) {
        return std::nullopt;
    }
    const std::string lowered = TextPatterns::lowercased(*trimmed);
    // Tested before the table, so "UHD 1080p" counts as 2160.
    if (containsText(lowered, "4k") || containsText(lowered, "uhd")) {
        return ResolutionScore{2160, "4K"};
    }
    // Highest first, so a text naming two resolutions counts as the higher one.
    static constexpr std::array<std::pair<std::string_view, int>, 4> table{
        {{"2160p", 2160}, {"1440p", 1440}, {"1080p", 1080}, {"720p", 720}}};
    for (const auto& [key, score] : table) {
        if (containsText(lowered, key)) {
            // The 2160p entry takes the label "4K", the same as the check above; the others show
            // their key in upper case, such as "1440P".
            return ResolutionScore{score, score >= 2000 ? "4K" : upperASCII(std::string(key))};
        }
    }
    // Catches sizes written without the "p", such as "1920x1080", once no table key has matched.
    if (containsText(lowered, "1080")) {
        return ResolutionScore{1080, "1080P"};
    }
    if (containsText(lowered, "720")) {
        return ResolutionScore{720, "720P"};
    }
    return std::nullopt;
}

// All keys are tried on an object before any of its members is entered, so a match at this level
// wins over a deeper one, and an earlier key wins over a later one.
std::optional<std::string> firstStringIn(const std::vector<std::string>& keys, const AnyCodable& json)
{
    const AnyCodable::Value& value = json.value();
    if (const auto* object = std::get_if<Object>(&value)) {
        for (const std::string& key : keys) {
            if (const auto found = object->find(key); found != object->end()) {
                if (auto text = nonBlankString(found->second)) {
                    return text;
                }
            }
        }
        for (const auto& [key, member] : *object) {
            if (auto text = firstStringIn(keys, member)) {
                return text;
            }
        }
    } else if (const auto* list = std::get_if<Array>(&value)) {
        for (const AnyCodable& element : *list) {
            if (auto text = firstStringIn(keys, element)) {
                return text;
            }
        }
    }
    return std::nullopt;
}

// No time zone is passed, so the day is read in the process's zone, the one wholeYearsBetween
// counts in.
std::optional<Architecture::Date> dayOf(const std::optional<std::string>& text)
{
    const std::optional<std::string> trimmed = trimmedNonEmpty(text);
    return trimmed ? DetailLocaleText::parsedPOSIXDate(*trimmed, "yyyy-MM-dd") : std::nullopt;
}

} // namespace

std::optional<std::string> trimmedNonEmpty(std::string_view text)
{
    const std::string_view trimmed = TextPatterns::trimmingWhitespace(text);
    // The result is a copy, so it may outlive the text it was trimmed from.
    return trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
}

std::optional<std::string> trimmedNonEmpty(const std::optional<std::string>& text)
{
    // The explicit view selects the other overload; a std::string converts equally well to both,
    // so the call would be ambiguous without it.
    return text ? trimmedNonEmpty(std::string_view(*text)) : std::nullopt;
}

std::optional<HomepageLink> homepageLink(const std::optional<std::string>& homepage)
{
    const std::optional<std::string> trimmed = trimmedNonEmpty(homepage);
    if (!trimmed) {
        return std::nullopt;
    }
    std::optional<VantrelNetwork::URL> url = VantrelNetwork::URL::make(*trimmed);
    if (url && !url->scheme().empty()) {
        // Lower-cased before comparing, so "HTTPS" is accepted too.
        const std::string scheme = TextPatterns::lowercased(url->scheme());
        if (scheme != "http" && scheme != "https") {
            // Another scheme opens nothing from a detail page: the text is shown as it is.
            return HomepageLink{*trimmed, std::nullopt};
        }
    } else {
        url = VantrelNetwork::URL::make("https://" + *trimmed);
        if (!url) {
            return std::nullopt;
        }
    }
    // Braced initializers run left to right, so the display text is built before the address is
    // moved out. Swapping the two would read a moved-from value.
    return HomepageLink{displayText(*url), std::move(url)};
}

std::vector<std::string> countryNames(const AnyCodable& json, std::string_view displayLocale)
{
    std::vector<std::string> out;
    collectCountryNames(json, displayLocale, out);
    // Repeats are removed after codes are named, so a code and a plain name that lead to the same
    // text merge into one entry.
    return orderedUnique(out);
}

std::vector<std::string> names(const AnyCodable& json)
{
    std::vector<std::string> out;
    collectNames(json, out);
    return orderedUnique(out);
}

std::optional<std::string> firstString(const std::vector<std::string>& keys, const AnyCodable& json)
{
    return firstStringIn(keys, json);
}

std::optional<std::string> normalizedLanguageCode(const std::optional<std::string>& locale)
{
    const std::optional<std::string> trimmed = trimmedNonEmpty(locale);
    if (!trimmed) {
        return std::nullopt;
    }
    std::string_view rest(*trimmed);
    while (!rest.empty()) {
        // With no separator left, find_first_of gives npos, which is cut to the length so the
        // whole rest is taken.
        const std::size_t end = std::min(rest.find_first_of("-_"), rest.size());
        if (end > 0) {
            return TextPatterns::lowercased(rest.substr(0, end));
        }
        // Skips a leading separator: "_en-US" gives "en", and a text of separators alone ends the
        // loop with none.
        rest.remove_prefix(1);
    }
    return std::nullopt;
}

std::optional<std::string> maxResolutionDescription(const std::vector<std::optional<std::string>>& descriptions)
{
    std::optional<ResolutionScore> best;
    for (const auto& description : descriptions) {
        std::optional<ResolutionScore> resolution = resolutionOf(description);
        // For "1080p", "uhd" and "720p" the best score goes from 1080 to 2160 and stays there,
        // giving "4K".
        if (resolution && resolution->score > 0 && (!best || resolution->score > best->score)) {
            best = std::move(resolution);
        }
    }
    return best ? std::optional<std::string>(best->label) : std::nullopt;
}

std::vector<std::string> orderedUnique(const std::vector<std::string>& texts)
{
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (const std::string& text : texts) {
        // The insert reports false for a text already seen. The match is exact, so texts differing
        // only in case both stay.
        if (seen.insert(text).second) {
            out.push_back(text);
        }
    }
    return out;
}

std::optional<std::string> kbpsDescription(std::string_view text)
{
    const std::optional<std::string> trimmed = trimmedNonEmpty(text);
    if (!trimmed) {
        return std::nullopt;
    }
    // Digits right after another digit belong to a longer number: "123456 kbps" names no rate.
    const auto match = TextPatterns::firstMatch(*trimmed, R"((?i)(?<!\d)(\d{2,5})\s*(kbps|kb/s|kbit/s))");
    if (!match || match->size() < 2 || !(*match)[1]) {
        return std::nullopt;
    }
    // The unit is rewritten whichever spelling matched: "640 kbit/s" becomes "640 kbps".
    return *(*match)[1] + " kbps";
}

bool hasDefaultTrackFlag(const std::optional<std::string>& details, std::string_view identifier)
{
    return (details && containsText(TextPatterns::lowercased(*details), "default")) ||
           containsText(TextPatterns::lowercased(identifier), "default");
}

std::optional<int> personAge(const PersonDetail& person, Architecture::Date referenceDate)
{
    const std::optional<Architecture::Date> birth = dayOf(person.birthday);
    if (!birth) {
        return std::nullopt;
    }
    // A death day that is missing or does not read falls back to the reference date, so the person
    // is then counted as living.
    const Architecture::Date end = dayOf(person.deathday).value_or(referenceDate);
    if (end < *birth) {
        return std::nullopt;
    }
    // A birthday not yet reached in the last year does not count: 1950-06-15 to 2000-06-14 is 49.
    return DetailLocaleText::wholeYearsBetween(*birth, end);
}

std::optional<std::string> movieOverview(const Movie& movie, const std::optional<std::string>& locale)
{
    if (!movie.tmdb) {
        return std::nullopt;
    }
    // The member pointers tell the shared template which fields hold the locale and the text. For
    // "pt-PT" with rows "en" and "pt_BR", no locale is equal, so the "pt_BR" overview is chosen by
    // language, unless it is blank.
    return localizedString(locale, movie.tmdb->locales, &MovieLocale::locale, &MovieLocale::overview);
}

} // namespace Vantrel::DetailPresentationFormatter
