#pragma once

// The pieces the movie and show presenters share: chips with their spoken labels, the rating
// chip, runtime and season texts, video quality, feature and subtitle badges, language
// summaries and the fact and link cards. Labels are localized in the current locale; numbers
// and language names in the display locale passed in.

#include "client/presentation/detail/DetailInfoValues.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::DetailPresenting {

/// A chip whose spoken label is the localized format with the text in place of its "%@".
DetailMetadataItem metadataItem(std::string id, std::string text, DetailMetadataItem::Style style,
                                const char* accessibilityFormat);
/// The community rating chip: only for a finite rating above 0 and at most 10, one fraction
/// digit; its spoken label names the vote count when there is more than none.
std::optional<DetailMetadataItem> ratingItem(double rating, std::optional<std::int64_t> voteCount,
                                             std::string_view displayLocale);
/// "45m", "1h", "2h 5m" (localized formats); a negative count reads as 0.
std::string runtimeText(std::int64_t minutes);
/// "1 season", "3 seasons"; none below 1.
std::optional<std::string> seasonCountText(std::optional<std::int64_t> count);
/// The first four characters of the trimmed text when they read as a whole number ("2024" of
/// "2024-05-01"); none for "TBA", "12" or "20xx-01-01".
std::optional<std::string> releaseYear(const std::optional<std::string>& date);
/// "4K" or "HD" for the best resolution named among the texts; another label as it comes.
std::optional<std::string> videoQuality(const std::vector<std::optional<std::string>>& descriptions);
/// Appends "dolby-vision" (or else "hdr") and "dolby-atmos" as the flags say.
void appendFeatureItems(std::vector<DetailMetadataItem>& items, bool hasDolbyVision, bool hasHDR, bool hasAtmos);
/// "sdh" when a text holds the word SDH, else "closed-captions" for the word CC or "closed
/// caption"; each text is a subtitle's identifier, label and file name joined by spaces.
std::optional<DetailMetadataItem> subtitleBadge(const std::vector<std::string>& subtitleTexts);
/// The languages' display names, each once, joined with ", "; none when no name is left.
std::optional<std::string> compactLanguageSummary(const std::vector<std::optional<std::string>>& codes,
                                                  std::string_view displayLocale);

/// Whether a quick fact's value is long enough to expand: language lists from a comma or 15
/// characters, titles, countries, networks, creators and types from 21, the rest from 33
/// (user-perceived characters).
bool isExpandableQuickFact(std::string_view id, std::string_view value);
/// A quick-fact card (its label already localized): the value also as its expanded value, 2
/// lines when expandable, else 1.
DetailInfoCardItem factCard(std::string id, std::string label, std::string value);
/// A link card: its localized label, the value, the address when there is one, a line limit and
/// an icon-map key.
DetailInfoCardItem linkCard(std::string id, const char* label, std::string value,
                            std::optional<VantrelNetwork::URL> url, int lineLimit, std::string symbolName);
/// The sections of a page: quick facts, then links, each only when it has a card.
std::vector<DetailInfoSection> infoSections(std::vector<DetailInfoCardItem> facts,
                                            std::vector<DetailInfoCardItem> links);

/// The texts joined with ", ".
std::string joined(const std::vector<std::string>& texts);

} // namespace Vantrel::DetailPresenting
