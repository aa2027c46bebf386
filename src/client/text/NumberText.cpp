#include "client/text/NumberText.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace Vantrel::NumberText {

std::string integerWithoutGrouping(std::int64_t value, std::string_view localeIdentifier)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(
        icu::StringPiece(localeIdentifier.data(), static_cast<int32_t>(localeIdentifier.size())), status);
    if (U_FAILURE(status)) {
        locale = icu::Locale::getRoot();
        status = U_ZERO_ERROR;
    }
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(locale)
                                        .grouping(UNUM_GROUPING_OFF)
                                        .formatInt(value, status)
                                        .toString(status);
    if (U_FAILURE(status)) {
        return std::to_string(value);
    }
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

} // namespace Vantrel::NumberText
