/*
 * Builds the fact and link cards of a person's page and formats the dates they show. Each fact
 * passes through one helper that drops blank values, so missing data leaves no empty card. Profile
 * identifiers are joined to a fixed site prefix and become a link only if the resulting address
 * still points to that site. The order in which cards are added is the order they keep in their
 * section, with facts ahead of links.
 */
#include "client/presentation/detail/MacPersonInfoPresenter.h"

#include "client/domain/entities/movie/PersonDetail.h"
#include "client/presentation/detail/DetailLinks.h"
#include "client/presentation/detail/DetailLocaleText.h"
#include "client/presentation/detail/DetailPresentationFormatter.h"
#include "client/text/LocalizedText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace Vantrel::MacPersonInfoPresenter {

namespace {

using DetailPresentationFormatter::trimmedNonEmpty;

// Each prefix ends with a slash, so an appended handle lands in the path and cannot extend the
// host name.
constexpr std::string_view instagramPrefix = "https://www.instagram.com/";
constexpr std::string_view xPrefix = "https://x.com/";
constexpr std::string_view facebookPrefix = "https://www.facebook.com/";

std::string lowerCasedPersonText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isWebAddressWithHost(const VantrelNetwork::URL& url)
{
    // Schemes and hosts are case-insensitive, so "HTTPS" has to count as "https".
    const std::string scheme = lowerCasedPersonText(url.scheme());
    const std::optional<std::string> host = url.host();
    return (scheme == "https" || scheme == "http") && host && !host->empty();
}

DetailInfoCardItem personInfoItem(std::string id, const char* label, std::string value,
                                  std::optional<VantrelNetwork::URL> url = std::nullopt)
{
    DetailInfoCardItem item{std::move(id), LocalizedText::resolved(label), std::move(value)};
    item.url = std::move(url);
    return item;
}

void addPersonFact(std::vector<DetailInfoCardItem>& facts, const char* id, const char* label,
                   const std::optional<std::string>& value)
{
    if (std::optional<std::string> text = trimmedNonEmpty(value)) {
        facts.push_back(personInfoItem(id, label, std::move(*text)));
    }
}

void addPersonLink(std::vector<DetailInfoCardItem>& links, const char* id, const char* label,
                   const std::optional<std::string>& identifier, std::string_view prefix, std::string_view shownPrefix)
{
    const std::optional<std::string> handle = trimmedNonEmpty(identifier);
    // Without this check a blank identifier would show as a lone "@" or as nothing. An identifier
    // that yields no valid link adds no card at all, not even a plain text one.
    if (!handle) {
        return;
    }
    if (std::optional<VantrelNetwork::URL> url = profileLink(prefix, *handle)) {
        links.push_back(personInfoItem(id, label, std::string(shownPrefix) + *handle, std::move(url)));
    }
}

std::optional<DetailInfoCardItem> homepageItem(const std::optional<std::string>& homepage)
{
    const std::optional<std::string> text = trimmedNonEmpty(homepage);
    std::optional<VantrelNetwork::URL> url = text ? VantrelNetwork::URL::make(*text) : std::nullopt;
    // Text that parses as an address but uses another scheme, such as "ftp", gives no card.
    if (!url || !isWebAddressWithHost(*url)) {
        return std::nullopt;
    }
    return personInfoItem("homepage", "Homepage", *text, std::move(url));
}

} // namespace

std::optional<std::string> calendarDay(const std::optional<std::string>& text, std::string_view skeleton,
                                       std::string_view locale)
{
    std::optional<std::string> trimmed = trimmedNonEmpty(text);
    if (!trimmed) {
        return std::nullopt;
    }
    // Parsing and formatting must use the same zone. Midnight GMT shown in a zone west of it would
    // fall on the previous day.
    static const std::optional<std::string> gmt = std::string("GMT");
    constexpr std::string_view dayPattern = "yyyy-MM-dd";
    const std::optional<Architecture::Date> date = DetailLocaleText::parsedPOSIXDate(*trimmed, dayPattern, gmt);
    // "1970-3-5" reads as a day too, but only the exact form is taken for one.
    if (!date || DetailLocaleText::formattedPOSIXDate(*date, dayPattern, gmt) != *trimmed) {
        return trimmed;
    }
    return DetailLocaleText::templatedDate(*date, skeleton, locale, gmt);
}

std::optional<std::string> formattedCalendarDate(const std::optional<std::string>& text, std::string_view locale)
{
    return calendarDay(text, "yMMMMd", locale);
}

std::optional<VantrelNetwork::URL> profileLink(std::string_view prefix, std::string_view handle)
{
    const std::optional<std::string> segment = trimmedNonEmpty(handle);
    // These characters would end the path segment or start a query or fragment, and the dot forms
    // are path steps, so "name/about" and ".." are both refused.
    if (!segment || *segment == "." || *segment == ".." || segment->find_first_of("/\\?#") != std::string::npos) {
        return std::nullopt;
    }
    std::optional<VantrelNetwork::URL> url = VantrelNetwork::URL::make(std::string(prefix) + *segment);
    // The prefix is parsed as well, so the finished address can be compared with the host it was
    // meant to have. The web address test has already ensured a non-empty host, so a prefix
    // without a host can never match.
    const std::optional<VantrelNetwork::URL> site = VantrelNetwork::URL::make(prefix);
    if (!url || !site || !isWebAddressWithHost(*url) ||
        lowerCasedPersonText(url->host().value_or("")) != lowerCasedPersonText(site->host().value_or(""))) {
        return std::nullopt;
    }
    return url;
}

std::string popularityText(double popularity)
{
    std::array<char, 64> buffer{};
    // std::to_chars ignores the locale, so the separator is always a point: 12.34 gives "12.3". A
    // value too long for the buffer, such as 1e70, reports an error and gives an empty string,
    // which the fact helper then drops.
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), popularity,
                                            std::chars_format::fixed, 1);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

std::vector<DetailInfoSection> sections(const PersonDetail& person, std::string_view locale)
{
    std::vector<DetailInfoCardItem> facts;
    addPersonFact(facts, "known-for", "Known for", person.knownForDepartment);
    addPersonFact(facts, "born", "Born", formattedCalendarDate(person.birthday, locale));
    addPersonFact(facts, "died", "Died", formattedCalendarDate(person.deathday, locale));
    addPersonFact(facts, "birth-place", "Place of Birth", person.placeOfBirth);
    if (person.popularity) {
        addPersonFact(facts, "popularity", "Popularity", popularityText(*person.popularity));
    }
    std::string aliases;
    for (const std::string& alias : person.aliases) {
        if (const std::optional<std::string> name = trimmedNonEmpty(std::string_view(alias))) {
            // The separator is added only once something has been kept, so "Ann", a blank and "Bo"
            // give "Ann, Bo". If nothing is kept, the empty string adds no card.
            aliases += aliases.empty() ? *name : ", " + *name;
        }
    }
    addPersonFact(facts, "aliases", "Also known as", aliases);

    std::vector<DetailInfoCardItem> links;
    if (std::optional<DetailInfoCardItem> homepage = homepageItem(person.homepage)) {
        links.push_back(std::move(*homepage));
    }
    addPersonLink(links, "imdb", "IMDb", person.imdbID, DetailLinks::titleDatabasePersonPrefix(), "");
    addPersonLink(links, "instagram", "Instagram", person.instagramID, instagramPrefix, "@");
    addPersonLink(links, "x", "X", person.twitterID, xPrefix, "@");
    addPersonLink(links, "facebook", "Facebook", person.facebookID, facebookPrefix, "");
    // The number is turned into text so that it takes the same path as the other handles; its
    // digits contain none of the refused characters.
    addPersonLink(links, "tmdb", "TMDB", std::to_string(person.tmdbPersonID), DetailLinks::movieDatabasePersonPrefix(), "");

    std::vector<DetailInfoSection> result;
    // A section is added only when it has cards.
    if (!facts.empty()) {
        result.push_back(DetailInfoSection::quickFacts(std::move(facts)));
    }
    if (!links.empty()) {
        result.push_back(DetailInfoSection::links(std::move(links)));
    }
    return result;
}

} // namespace Vantrel::MacPersonInfoPresenter
