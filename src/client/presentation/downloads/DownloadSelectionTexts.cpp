/*
 * Builds the detail, count and size lines from the offered options. The detail functions turn an
 * option into a list of optional parts and leave trimming, skipping and separators to `joined`;
 * the other lines are filled into localized formats. Nothing is stored between calls.
 */
#include "client/presentation/downloads/DownloadSelectionTexts.h"

#include "client/domain/entities/downloads/DownloadOptions.h"
#include "client/presentation/downloads/DownloadsTextFormat.h"
#include "client/text/LocalizedText.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace Vantrel {

namespace {

// Works byte by byte, and an absent text becomes an empty one. The `unsigned char` parameter is
// needed because `std::toupper` is undefined for negative values other than EOF, which a signed
// `char` holds for non-ASCII bytes.
std::string selectionUpperCased(std::optional<std::string> text)
{
    std::string value = text.value_or(std::string());
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return value;
}

// Returns a view into the caller's text, so it must not outlive that text. For " eac3 " the first
// kept index is 1 and the last is 4, which gives a length of 4 - 1 + 1 = 4.
std::string_view selectionTrimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::string DownloadSelectionTexts::joined(const std::vector<std::optional<std::string>>& parts)
{
    std::string text;
    for (const std::optional<std::string>& part : parts) {
        const std::string_view trimmed = part ? selectionTrimmed(*part) : std::string_view();
        if (trimmed.empty()) {
            continue;
        }
        // The separator is written only between two kept parts, so skipped ones leave no gap:
        // "DE", a blank part and " SRT" give "DE · SRT".
        if (!text.empty()) {
            text += " \u00B7 ";
        }
        text += trimmed;
    }
    return text;
}

std::string DownloadSelectionTexts::videoDetail(const DownloadVideoOption& option)
{
    std::vector<std::optional<std::string>> parts{option.dynamicRange};
    parts.insert(parts.end(), option.sourceTags.begin(), option.sourceTags.end());
    return joined(parts);
}

std::string DownloadSelectionTexts::audioDetail(const DownloadAudioOption& option)
{
    // A missing language stays absent rather than being upper-cased, and an unset Atmos flag
    // counts as false.
    return joined({option.languageCode ? std::optional(selectionUpperCased(option.languageCode)) : std::nullopt, option.codec,
                   option.channels,
                   option.isAtmos.value_or(false) ? std::optional(LocalizedText::resolved("Atmos")) : std::nullopt});
}

std::string DownloadSelectionTexts::subtitleDetail(const DownloadSubtitleOption& option)
{
    return joined({option.languageCode ? std::optional(selectionUpperCased(option.languageCode)) : std::nullopt,
                   option.format ? std::optional(selectionUpperCased(option.format)) : std::nullopt});
}

std::string DownloadSelectionTexts::countsText(std::size_t audioCount, std::size_t subtitleCount)
{
    // The casts select the `std::int64_t` kind of argument, the only one "%d" accepts.
    return DownloadsTextFormat::filled("Audio: %d \u00B7 Subtitles: %d",
                                       {static_cast<std::int64_t>(audioCount), static_cast<std::int64_t>(subtitleCount)});
}

std::optional<std::int64_t> DownloadSelectionTexts::selectedEstimate(const std::vector<DownloadVideoOption>& options,
                                                                     const std::string& selectedID)
{
    const auto found = std::find_if(options.begin(), options.end(),
                                    [&](const DownloadVideoOption& option) { return option.id == selectedID; });
    // An unknown id and an option without an estimate look the same to the caller: both give none.
    return found == options.end() ? std::nullopt : found->estimatedBytes;
}

std::string DownloadSelectionTexts::estimatedSizeText(const std::string& formattedSize)
{
    // The argument is a view of `formattedSize`, which stays alive for the whole call.
    return DownloadsTextFormat::filled("Estimated video size: %@", {std::string_view(formattedSize)});
}

} // namespace Vantrel
