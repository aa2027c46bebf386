/*
 * Text rules behind the history list items: which language a locale or an image counts as, and
 * when a text or an image group counts as absent. Both language rules end in the same split, so
 * their codes can be compared directly; only the image rule trims and rewrites separators first.
 * Absence is passed on as an empty optional, never as an empty string.
 */
#include "client/presentation/shared/HistoryEnrichment.h"

#include "client/text/TextPatterns.h"

#include <algorithm>

namespace Vantrel::HistoryEnrichment {
namespace {

/// The first non-empty part of `text` split at "-", lower-cased.
std::optional<std::string> firstLanguagePart(std::string_view text)
{
    std::size_t start = 0;
    // For "-en" the first pass finds an empty part and moves on to index 1, where the missing
    // separator is clamped to the length 3 and "en" is returned. Text of separators alone, or
    // none, runs past the end and gives none.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('-', start), text.size());
        if (end > start) {
            return TextPatterns::lowercased(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace

std::string lowercasedText(std::string_view text) { return TextPatterns::lowercased(text); }

std::optional<std::string> localeLanguageCode(const std::optional<std::string>& locale)
{
    if (!locale || locale->empty()) {
        return std::nullopt;
    }
    return firstLanguagePart(*locale);
}

std::optional<std::string> imageLanguage(const std::optional<std::string>& iso639_1)
{
    std::optional<std::string> trimmed = trimmedText(iso639_1);
    if (!trimmed) {
        return std::nullopt;
    }
    std::replace(trimmed->begin(), trimmed->end(), '_', '-');
    return firstLanguagePart(*trimmed);
}

std::optional<std::string> trimmedText(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const std::string_view trimmed = TextPatterns::trimmingWhitespace(*text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    // Copied, because the view points into the caller's string.
    return std::string(trimmed);
}

std::optional<ImageGroup> imageGroupOf(std::optional<std::string> poster, std::optional<std::string> backdrop,
                                       std::optional<std::string> logo)
{
    if (!poster && !backdrop && !logo) {
        return std::nullopt;
    }
    return ImageGroup(std::move(poster), std::move(backdrop), std::move(logo));
}

} // namespace Vantrel::HistoryEnrichment
