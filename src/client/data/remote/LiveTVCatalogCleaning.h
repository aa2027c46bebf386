#pragma once

// The cleaning the remote live-TV repository applies to what it read: blank names dropped,
// codes trimmed and upper-cased, and entries that name a language rather than a country (code
// EN, name "English") taken out. Pure; nothing fails and nothing is cached.

#include "client/domain/entities/livetv/LiveTVCatalog.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::LiveTVCatalogCleaning {

/// Absent when the country's name is blank; else the name trimmed and the code trimmed and
/// upper-cased (a blank code becomes absent).
std::optional<LiveTVCountry> sanitizeCountry(const std::optional<LiveTVCountry>& country);
/// `sanitizeCountry`, and absent for a language posing as a country.
std::optional<LiveTVCountry> sanitizeCountryEntry(const std::optional<LiveTVCountry>& country);
/// Absent when the name is blank; a language posing as the category's country clears both
/// country fields, the category stays.
std::optional<LiveTVCategory> sanitizeCategory(const std::optional<LiveTVCategory>& category);
/// The channel with its country and category cleaned; every other field as read.
LiveTVChannel sanitizeChannel(LiveTVChannel channel);
LiveTVFavoriteChannel sanitizeFavorite(LiveTVFavoriteChannel favorite);
LiveTVCountryCategoryBucket sanitizeBucket(LiveTVCountryCategoryBucket bucket);

/// True when the code's language is called `name` in English or Spanish and no region of that
/// code is: EN/"English" and ES/"Español" are languages, ES/"Spain" a country. Names are
/// compared by `normalizedLookupKey`; a code ICU has no name for has none.
bool isLanguageAliasCountry(const std::optional<std::string>& code, const std::optional<std::string>& name);

/// The text folded for case and diacritics, keeping only letters and digits: "Côte d'Ivoire"
/// gives "cotedivoire".
std::string normalizedLookupKey(std::string_view text);

/// The display name of a language code ("en") or a region code ("US") in a locale ("en", "es");
/// absent when ICU has none (it gives the code back) or the code is not made of ASCII letters.
std::optional<std::string> languageDisplayName(std::string_view code, const char* locale);
std::optional<std::string> regionDisplayName(std::string_view code, const char* locale);

} // namespace Vantrel::LiveTVCatalogCleaning
