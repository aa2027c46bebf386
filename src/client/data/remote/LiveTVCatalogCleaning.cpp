/*
 * Cleans live-TV entries by passing them down a chain: a favorite hands over its channel, a
 * channel its country and category, a bucket its category alone. At the bottom, text is trimmed
 * and codes are upper-cased before the alias test runs, because that test looks names up in ICU by
 * code and needs the bare letters. Both sides of the comparison go through normalizedLookupKey, so
 * case, accents and punctuation do not count. The functions share no mutable state.
 */
#include "client/data/remote/LiveTVCatalogCleaning.h"

#include "client/data/remote/LiveTVRequests.h"
#include "client/text/TextPatterns.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <vector>

namespace Vantrel::LiveTVCatalogCleaning {

using LiveTVRequests::trimmed;

namespace {

constexpr std::array<const char*, 2> countryValidationLocales{"en", "es"};

// The root locale keeps the result independent of the user's language: under Turkish rules "i"
// would become a dotted capital and "id" would no longer match "ID".
std::string uppercasedCode(const std::string& text)
{
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    unicode.toUpper(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

std::optional<std::string> trimmedUppercasedCode(const std::optional<std::string>& text)
{
    std::optional<std::string> inner = trimmed(text);
    if (inner) {
        return uppercasedCode(*inner);
    }
    return inner;
}

bool isASCIILetterCode(std::string_view code)
{
    // The empty check is needed because all_of is true for an empty range. Digits fail too, so a
    // numeric region such as "419" gets no name.
    return !code.empty() && std::ranges::all_of(code, [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

std::string asciiLowercasedCode(std::string_view text)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return result;
}

/// ICU's name, or none when it gave the code back.
std::optional<std::string> displayNameUnlessCode(const icu::UnicodeString& name, std::string_view code)
{
    std::string text;
    name.toUTF8String(text);
    // The comparison is exact, so the code has to be passed in the letter case in which ICU would
    // give it back.
    if (text.empty() || text == code) {
        return std::nullopt;
    }
    return text;
}

std::vector<std::string> displayNameLookupKeys(std::string_view code,
                                    std::optional<std::string> (*displayName)(std::string_view, const char*))
{
    std::vector<std::string> keys;
    for (const char* locale : countryValidationLocales) {
        // A locale without a name for the code adds no key, so the list may be empty, and then
        // nothing matches it.
        if (std::optional<std::string> name = displayName(code, locale)) {
            keys.push_back(normalizedLookupKey(*name));
        }
    }
    return keys;
}

} // namespace

std::optional<std::string> languageDisplayName(std::string_view code, const char* locale)
{
    if (!isASCIILetterCode(code)) {
        return std::nullopt;
    }
    // ICU keeps language codes in lower case, so an unknown "XQ" comes back as "xq"; lowering it
    // first lets displayNameUnlessCode recognise the echo.
    const std::string language = asciiLowercasedCode(code);
    icu::UnicodeString name;
    icu::Locale(language.c_str()).getDisplayLanguage(icu::Locale(locale), name);
    return displayNameUnlessCode(name, language);
}

std::optional<std::string> regionDisplayName(std::string_view code, const char* locale)
{
    if (!isASCIILetterCode(code)) {
        return std::nullopt;
    }
    const std::string region(code);
    icu::UnicodeString name;
    // The empty language makes the second argument count as the region; given alone, "ES" would be
    // read as the Spanish language.
    icu::Locale("", region.c_str()).getDisplayCountry(icu::Locale(locale), name);
    return displayNameUnlessCode(name, region);
}

std::string normalizedLookupKey(std::string_view text)
{
    const std::string folded = TextPatterns::caseAndDiacriticFolded(text);
    std::string key;
    key.reserve(folded.size());
    std::int32_t offset = 0;
    const auto length = static_cast<std::int32_t>(folded.size());
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 c = 0;
        // U8_NEXT moves offset past the whole character and sets c negative for ill-formed bytes,
        // which the next test then drops.
        U8_NEXT(folded.data(), offset, length, c);
        if (c >= 0 && u_isalnum(c)) {
            const UChar32 lower = u_tolower(c);
            // A character already in lower case is copied as its original bytes, from start to
            // offset; otherwise the lower-case form is encoded anew, since its byte length may
            // differ.
            if (lower == c) {
                key.append(folded, static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start));
            } else {
                char bytes[U8_MAX_LENGTH];
                std::int32_t written = 0;
                UBool error = false;
                U8_APPEND(bytes, written, U8_MAX_LENGTH, lower, error);
                key.append(bytes, static_cast<std::size_t>(written));
            }
        }
    }
    return key;
}

bool isLanguageAliasCountry(const std::optional<std::string>& code, const std::optional<std::string>& name)
{
    if (!code || !name || code->empty() || name->empty()) {
        return false;
    }
    const std::string key = normalizedLookupKey(*name);
    // A name made only of punctuation, such as "---", folds to nothing and cannot name a language.
    if (key.empty()) {
        return false;
    }
    // For EN and "English" the keys are "english" and "ingles", so the name is found; for ES and
    // "Spain" they are "spanish" and "espanol", and the search ends here with false.
    const std::vector<std::string> languages = displayNameLookupKeys(*code, languageDisplayName);
    if (std::ranges::find(languages, key) == languages.end()) {
        return false;
    }
    // A region name wins over a language name. ICU knows no region EN and echoes the code, so the
    // list is empty and EN with "English" counts as an alias.
    const std::vector<std::string> regions = displayNameLookupKeys(*code, regionDisplayName);
    return std::ranges::find(regions, key) == regions.end();
}

std::optional<LiveTVCountry> sanitizeCountry(const std::optional<LiveTVCountry>& country)
{
    if (!country) {
        return std::nullopt;
    }
    std::optional<std::string> name = trimmed(country->name);
    if (!name) {
        return std::nullopt;
    }
    return LiveTVCountry(country->id, trimmedUppercasedCode(country->code), std::move(*name), country->sortOrder,
                         country->isActive);
}

std::optional<LiveTVCountry> sanitizeCountryEntry(const std::optional<LiveTVCountry>& country)
{
    std::optional<LiveTVCountry> cleaned = sanitizeCountry(country);
    // Tests the cleaned values: a code still wrapped in spaces would fail the ASCII letter check
    // and never be seen as an alias.
    if (cleaned && isLanguageAliasCountry(cleaned->code, cleaned->name)) {
        return std::nullopt;
    }
    return cleaned;
}

std::optional<LiveTVCategory> sanitizeCategory(const std::optional<LiveTVCategory>& category)
{
    if (!category) {
        return std::nullopt;
    }
    std::optional<std::string> name = trimmed(category->name);
    if (!name) {
        return std::nullopt;
    }
    std::optional<std::string> countryCode = trimmedUppercasedCode(category->countryCode);
    std::optional<std::string> countryName = trimmed(category->countryName);
    // Both fields go together, so the category never keeps a code without the name that was
    // rejected with it.
    if (isLanguageAliasCountry(countryCode, countryName)) {
        countryCode.reset();
        countryName.reset();
    }
    return LiveTVCategory(category->id, category->providerKey, category->providerCategoryID, std::move(*name),
                          std::move(countryCode), std::move(countryName), category->sortOrder, category->isActive);
}

LiveTVChannel sanitizeChannel(LiveTVChannel channel)
{
    // A rejected country or category leaves the field absent; the channel itself is kept either
    // way.
    channel.country = sanitizeCountryEntry(channel.country);
    channel.category = sanitizeCategory(channel.category);
    return channel;
}

LiveTVFavoriteChannel sanitizeFavorite(LiveTVFavoriteChannel favorite)
{
    favorite.channel = sanitizeChannel(std::move(favorite.channel));
    return favorite;
}

LiveTVCountryCategoryBucket sanitizeBucket(LiveTVCountryCategoryBucket bucket)
{
    bucket.category = sanitizeCategory(bucket.category);
    return bucket;
}

} // namespace Vantrel::LiveTVCatalogCleaning
