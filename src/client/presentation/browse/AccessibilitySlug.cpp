/*
 * Builds the slug in one pass over the lower-cased UTF-8 text, copying letters, marks and numbers
 * byte for byte and remembering a skipped run as one pending hyphen.
 */
#include "client/presentation/browse/AccessibilitySlug.h"

#include "client/text/TextPatterns.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace Vantrel {

std::string accessibilitySlug(std::string_view text)
{
    const std::string lowered = TextPatterns::lowercased(text);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(lowered.data());
    const auto length = static_cast<std::int32_t>(lowered.size());
    constexpr std::uint32_t keptCategories = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK;

    std::string slug;
    slug.reserve(lowered.size());
    bool pendingHyphen = false;
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 scalar = 0;
        U8_NEXT(bytes, offset, length, scalar);
        // U8_NEXT yields a negative value for ill-formed UTF-8, so broken bytes separate words
        // just as punctuation does.
        if (scalar < 0 || (U_GET_GC_MASK(scalar) & keptCategories) == 0) {
            // One "-" stands for a whole run; none at either end.
            pendingHyphen = !slug.empty();
            continue;
        }
        // The hyphen is written only once another kept character follows, so "drama!" ends as
        // "drama".
        if (pendingHyphen) {
            slug.push_back('-');
            pendingHyphen = false;
        }
        slug.append(lowered, static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start));
    }
    return slug;
}

} // namespace Vantrel
