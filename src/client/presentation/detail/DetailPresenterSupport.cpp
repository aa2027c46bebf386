/*
 * Builds the display values of a detail page: chips with a visible text and a spoken label, short
 * runtime, season and year texts, and cards gathered into sections. The functions share no state,
 * so each can be called alone and in any order. Where input can turn out to have nothing worth
 * showing, the result is an empty optional and the caller simply leaves the piece out. Cards are
 * made one at a time by the card functions, and the finished lists are then handed over to be
 * wrapped into sections.
 */
#include "client/presentation/detail/DetailPresenterSupport.h"

#include "client/presentation/detail/DetailLocaleText.h"
#include "client/presentation/detail/DetailPresentationFormatter.h"
#include "client/presentation/detail/PlaybackLanguageFormatter.h"
#include "client/text/DecimalText.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace Vantrel::DetailPresenting {

namespace {

/// The localized format with its "%d" placeholders filled in order.
std::string filledWholeNumbers(const char* format, std::initializer_list<std::int64_t> values)
{
    // The format is looked up with its placeholders still in it, because the unfilled text is the
    // lookup key.
    std::string text = LocalizedText::resolved(format);
    for (const std::int64_t value : values) {
        // Each search restarts at the beginning, which works because inserted digits never contain
        // "%d". With 2 and 5, "%dh %dm" becomes "2h %dm", then "2h 5m". Values beyond the last
        // placeholder are dropped.
        const std::size_t at = text.find("%d");
        if (at == std::string::npos) {
            break;
        }
        text.replace(at, 2, std::to_string(value));
    }
    return text;
}

// The token goes into the pattern unescaped, so it must be plain letters. The word boundaries keep
// "cc" from matching inside "accent".
bool containsStandaloneToken(std::string_view token, std::string_view text)
{
    return TextPatterns::firstMatch(text, "(?i)\\b" + std::string(token) + "\\b").has_value();
}

} // namespace

DetailMetadataItem metadataItem(std::string id, std::string text, DetailMetadataItem::Style style,
                                const char* accessibilityFormat)
{
    // The label must be built before the return statement, which moves the text away.
    std::string label = LocalizedText::formatted(accessibilityFormat, {text});
    return {std::move(id), std::move(text), style, std::move(label)};
}

std::optional<DetailMetadataItem> ratingItem(double rating, std::optional<std::int64_t> voteCount,
                                             std::string_view displayLocale)
{
    // NaN makes both range comparisons false, so without the finiteness test it would pass as a
    // valid rating.
    if (!std::isfinite(rating) || rating <= 0 || rating > 10) {
        return std::nullopt;
    }
    std::string text = DetailLocaleText::oneFractionDigitText(rating, displayLocale);
    std::string label;
    // One vote has a sentence of its own, so a translation need not derive the singular. A
    // missing, zero or negative count falls through to the wording without votes.
    if (voteCount && *voteCount == 1) {
        label = LocalizedText::formatted("Community rating %@ out of 10 from one rating", {text});
    } else if (voteCount && *voteCount > 1) {
        label = LocalizedText::formatted("Community rating %@ out of 10 from %@ ratings",
                                         {text, DetailLocaleText::groupedCountText(*voteCount, displayLocale)});
    } else {
        label = LocalizedText::formatted("Community rating %@ out of 10", {text});
    }
    return DetailMetadataItem{"community-rating", std::move(text), DetailMetadataItem::Style::rating, std::move(label)};
}

std::string runtimeText(std::int64_t minutes)
{
    const std::int64_t m = std::max<std::int64_t>(minutes, 0);
    // Zero is caught here and gives "0m"; otherwise the multiple-of-60 test below would turn it
    // into "0h". 120 minutes gives "2h", and 125 splits into 2 and 5.
    if (m <= 59) {
        return filledWholeNumbers("%dm", {m});
    }
    if (m % 60 == 0) {
        return filledWholeNumbers("%dh", {m / 60});
    }
    return filledWholeNumbers("%dh %dm", {m / 60, m % 60});
}

std::optional<std::string> seasonCountText(std::optional<std::int64_t> count)
{
    if (!count || *count < 1) {
        return std::nullopt;
    }
    // Only the word is localized; the number is written without grouping and always comes first.
    return std::to_string(*count) + " " + LocalizedText::resolved(*count == 1 ? "season" : "seasons");
}

std::optional<std::string> releaseYear(const std::optional<std::string>& date)
{
    const std::optional<std::string> trimmed = DetailPresentationFormatter::trimmedNonEmpty(date);
    // The length test is needed because taking four characters of "12" would yield "12", which
    // reads as a number and would pass for a year.
    if (!trimmed || trimmed->size() < 4) {
        return std::nullopt;
    }
    const std::string year = trimmed->substr(0, 4);
    return parseSignedDecimal(year) ? std::optional<std::string>(year) : std::nullopt;
}

std::optional<std::string> videoQuality(const std::vector<std::optional<std::string>>& descriptions)
{
    const std::optional<std::string> label = DetailPresentationFormatter::maxResolutionDescription(descriptions);
    if (!label) {
        return std::nullopt;
    }
    // The comparisons are exact, including the capital P. Both 4K spellings share one text, the
    // three middle resolutions fold into "HD", and a label in neither list is returned unchanged.
    if (*label == "4K" || *label == "2160P") {
        return std::string("4K");
    }
    if (*label == "1440P" || *label == "1080P" || *label == "720P") {
        return std::string("HD");
    }
    return label;
}

void appendFeatureItems(std::vector<DetailMetadataItem>& items, bool hasDolbyVision, bool hasHDR, bool hasAtmos)
{
    using Style = DetailMetadataItem::Style;
    // Dolby Vision takes the place of HDR, so a title with both flags gets one video badge. Atmos
    // is tested separately and can join either.
    if (hasDolbyVision) {
        items.push_back(metadataItem("dolby-vision", LocalizedText::resolved("Dolby Vision"), Style::badge,
                                     "Video feature %@"));
    } else if (hasHDR) {
        items.push_back(metadataItem("hdr", LocalizedText::resolved("HDR"), Style::badge, "Video feature %@"));
    }
    if (hasAtmos) {
        items.push_back(metadataItem("dolby-atmos", LocalizedText::resolved("Dolby Atmos"), Style::badge,
                                     "Audio feature %@"));
    }
}

std::optional<DetailMetadataItem> subtitleBadge(const std::vector<std::string>& subtitleTexts)
{
    using Style = DetailMetadataItem::Style;
    // SDH is sought in every text before captions are considered, so it wins wherever it stands:
    // "English CC" followed by "English SDH" yields the SDH badge.
    for (const std::string& text : subtitleTexts) {
        if (containsStandaloneToken("sdh", text)) {
            return DetailMetadataItem{"sdh", "SDH", Style::badge,
                                      LocalizedText::resolved("Subtitles for deaf and hard-of-hearing viewers")};
        }
    }
    for (const std::string& text : subtitleTexts) {
        // The phrase is matched as a substring, so "Closed Captions" counts too, while the short
        // "cc" has to stand as a word.
        if (TextPatterns::lowercased(text).find("closed caption") != std::string::npos ||
            containsStandaloneToken("cc", text)) {
            return DetailMetadataItem{"closed-captions", "CC", Style::badge, LocalizedText::resolved("Closed captions")};
        }
    }
    return std::nullopt;
}

std::optional<std::string> compactLanguageSummary(const std::vector<std::optional<std::string>>& codes,
                                                  std::string_view displayLocale)
{
    const std::vector<std::string> names = PlaybackLanguageFormatter::compactDisplayNames(codes, displayLocale);
    return names.empty() ? std::nullopt : std::optional<std::string>(joined(names));
}

bool isExpandableQuickFact(std::string_view id, std::string_view value)
{
    // Counting characters instead of bytes gives accented and non-Latin values the same limits as
    // plain ASCII.
    const std::size_t characters = TextPatterns::characterCount(value);
    // A comma means several languages, so even a short list such as "Thai, Lao" can expand.
    if (id == "audio-languages" || id == "subtitle-languages") {
        return value.find(',') != std::string_view::npos || characters > 14;
    }
    for (const std::string_view wide :
         {"original-title", "origin-countries", "production-countries", "networks", "created-by", "type"}) {
        if (id == wide) {
            return characters > 20;
        }
    }
    // The limit depends on the id: a 21-character value expands under "networks", but under an id
    // not named above it stays on one line until it reaches 33.
    return characters > 32;
}

DetailInfoCardItem factCard(std::string id, std::string label, std::string value)
{
    // Must run before the id is moved into the card.
    const bool expandable = isExpandableQuickFact(id, value);
    // The value is copied here and moved only on the next line, so both fields hold the full text.
    DetailInfoCardItem card{std::move(id), std::move(label), value};
    card.expandedValue = std::move(value);
    card.isExpandable = expandable;
    card.lineLimit = expandable ? 2 : 1;
    return card;
}

DetailInfoCardItem linkCard(std::string id, const char* label, std::string value,
                            std::optional<VantrelNetwork::URL> url, int lineLimit, std::string symbolName)
{
    DetailInfoCardItem card{std::move(id), LocalizedText::resolved(label), std::move(value)};
    card.url = std::move(url);
    card.lineLimit = lineLimit;
    card.symbolName = std::move(symbolName);
    return card;
}

std::vector<DetailInfoSection> infoSections(std::vector<DetailInfoCardItem> facts,
                                            std::vector<DetailInfoCardItem> links)
{
    std::vector<DetailInfoSection> sections;
    // An empty list adds no section, so the page gets no section without cards; two empty lists
    // give an empty result.
    if (!facts.empty()) {
        sections.push_back(DetailInfoSection::quickFacts(std::move(facts)));
    }
    if (!links.empty()) {
        sections.push_back(DetailInfoSection::links(std::move(links)));
    }
    return sections;
}

std::string joined(const std::vector<std::string>& texts)
{
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        out += (i == 0 ? "" : ", ") + texts[i];
    }
    return out;
}

} // namespace Vantrel::DetailPresenting
