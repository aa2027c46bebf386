/*
 * Writes time points as text through ICU in the default locale, either as a calendar day or as a
 * distance from a given instant. Formatters are built anew on each call, so a changed default
 * locale takes effect on the next one. When ICU cannot supply a formatter the result is an empty
 * string.
 */
#include "client/text/DateText.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace Vantrel::DateText {

std::string abbreviatedDate(std::chrono::system_clock::time_point date)
{
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icu::Locale::getDefault()));
    if (!format) {
        return {};
    }
    // UDate counts milliseconds since the 1970 epoch, while the system clock's own tick may be
    // finer.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    icu::UnicodeString text;
    format->format(static_cast<UDate>(milliseconds), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string relativeNamed(std::chrono::system_clock::time_point date, std::chrono::system_clock::time_point now)
{
    // Positive means `date` lies ahead of `now`; the sign is carried through to the formatter,
    // which picks future or past wording from it.
    const double seconds = std::chrono::duration<double>(date - now).count();
    struct Step {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    // Must stay ordered from largest to smallest, because the loop stops at the first unit that
    // fits. Months and years are fixed lengths of 30 and 365 days.
    static constexpr Step steps[] = {
        {365.0 * 86400.0, UDAT_REL_UNIT_YEAR}, {30.0 * 86400.0, UDAT_REL_UNIT_MONTH}, {7.0 * 86400.0, UDAT_REL_UNIT_WEEK},
        {86400.0, UDAT_REL_UNIT_DAY},          {3600.0, UDAT_REL_UNIT_HOUR},          {60.0, UDAT_REL_UNIT_MINUTE},
    };
    double offset = std::trunc(seconds);
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const Step& step : steps) {
        if (std::fabs(seconds) >= step.seconds) {
            // Cutting toward zero counts whole units only: 5,400 s ahead gives 1 hour, and 45 days
            // back gives -1 month. Elapsed time decides, not the calendar, so 20 hours ahead stays
            // in hours even across midnight.
            offset = std::trunc(seconds / step.seconds);
            unit = step.unit;
            break;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale::getDefault(), nullptr, UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) {
        return {};
    }
    icu::UnicodeString text;
    formatter.format(offset, unit, text, status);
    if (U_FAILURE(status)) {
        return {};
    }
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace Vantrel::DateText
