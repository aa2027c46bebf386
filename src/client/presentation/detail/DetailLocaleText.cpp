/*
 * Turns dates, numbers, names and titles into text for a given locale, and date text back into
 * dates, by way of ICU. Text crosses into ICU as UTF-16 and comes back as UTF-8, and locale
 * identifiers pass through one lenient reader. Costly ICU objects are kept per thread, so no
 * locking is needed, but a pointer from a cache is good only until that cache is next emptied. An
 * ICU failure does not throw: each function falls back to plain text, empty text, zero or no
 * value.
 */
#include "client/presentation/detail/DetailLocaleText.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locdspnm.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace Vantrel::DetailLocaleText {

namespace {

icu::UnicodeString unicodeOf(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8Of(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

/// A language tag ("de-DE") or an ICU name ("en_US_POSIX"); the root locale when neither reads.
icu::Locale icuLocaleOf(std::string_view identifier)
{
    // Hyphens replace underscores so that "de_DE" reads as the language tag "de-DE".
    std::string tag(identifier);
    for (char& c : tag) {
        if (c == '_') {
            c = '-';
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    if (U_SUCCESS(status) && !locale.isBogus()) {
        return locale;
    }
    // The fallback takes the identifier as given, underscores included, since an ICU name with
    // keywords such as "de_DE@currency=EUR" is not a language tag.
    locale = icu::Locale::createCanonical(std::string(identifier).c_str());
    return locale.isBogus() ? icu::Locale::getRoot() : locale;
}

// ICU counts time as a double of milliseconds since 1970. Anything finer is cut toward zero, so
// 1.5 ms becomes 1 and a date does not come back from `dateOf` with its microseconds.
UDate udateOf(Architecture::Date date)
{
    return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

Architecture::Date dateOf(UDate value)
{
    return Architecture::Date(std::chrono::duration_cast<Architecture::Date::duration>(
        std::chrono::milliseconds(static_cast<std::int64_t>(value))));
}

/// Making an ICU date format (and, for a skeleton, the pattern generator that finds its
/// pattern) costs far more than formatting with it, and a page of cards formats hundreds of
/// dates. Each thread keeps the formats it made, by `key` (what built the format: locale,
/// pattern or skeleton, time zone); there are a handful in practice, and past 64 all are
/// dropped at once. A format never leaves its thread: ICU formats are not safe to use from two
/// threads at once. Null when `make` fails.
template <class Make>
const icu::SimpleDateFormat* cachedDateFormat(const std::string& key, Make make)
{
    thread_local std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>> formats;
    if (const auto found = formats.find(key); found != formats.end()) {
        return found->second.get();
    }
    std::unique_ptr<icu::SimpleDateFormat> made = make();
    // A failure is not stored, so the next call with this key tries again.
    if (!made) {
        return nullptr;
    }
    // Emptying the map destroys the formats behind pointers returned earlier on this thread;
    // callers must use theirs at once and not hold it across another call.
    if (formats.size() >= 64) {
        formats.clear();
    }
    return formats.emplace(key, std::move(made)).first->second.get();
}

/// What a format is made from, the process's default locale and time zone included (a format
/// without a zone of its own, or for an empty locale, takes them when made).
std::string dateFormatKey(std::string_view kind, std::string_view locale, std::string_view pattern,
                          const std::optional<std::string>& timeZone)
{
    // The default zone's identifier goes into the key, so a change of the process's zone leads to
    // a new format instead of one still bound to the old zone.
    std::string defaultZone;
    if (!timeZone) {
        icu::UnicodeString id;
        utf8Of(std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault())->getID(id)).swap(defaultZone);
    }
    std::string key;
    for (const std::string_view part : {kind, locale, pattern, std::string_view(timeZone ? *timeZone : defaultZone),
                                        std::string_view(icu::Locale::getDefault().getName())}) {
        // The closing NUL keeps the parts apart: without it, "ab" then "c" and "a" then "bc" would
        // make the same key.
        key.append(part).push_back('\0');
    }
    // Tells a zone that was asked for from a default zone with the same identifier.
    key.push_back(timeZone ? '1' : '0');
    return key;
}

} // namespace

std::string currentLocaleIdentifier()
{
    return icu::Locale::getDefault().getName();
}

// Only an absent locale is replaced; an empty string that is present is passed on as it is.
std::string displayLocale(const std::optional<std::string>& locale)
{
    return locale ? *locale : currentLocaleIdentifier();
}

namespace {

enum class NameKind { region, language };

/// Making a namer costs several times more than a lookup, and a page names the same few
/// languages hundreds of times: each thread keeps the namers it made, by locale.
icu::LocaleDisplayNames* cachedNamer(std::string_view locale)
{
    // `std::less<>` lets the map be searched with a `string_view`, so a hit copies no string.
    thread_local std::map<std::string, std::unique_ptr<icu::LocaleDisplayNames>, std::less<>> namers;
    auto found = namers.find(locale);
    if (found == namers.end()) {
        if (namers.size() >= 16) {
            namers.clear();
        }
        // Without this setting ICU answers an unknown code with the code itself, which
        // `localeDataName` could not tell from a real name; with it the result is bogus and
        // becomes no value.
        UDisplayContext contexts[] = {UDISPCTX_NO_SUBSTITUTE};
        found = namers
                    .emplace(std::string(locale),
                             std::unique_ptr<icu::LocaleDisplayNames>(
                                 icu::LocaleDisplayNames::createInstance(icuLocaleOf(locale), contexts, 1)))
                    .first;
    }
    // Null when ICU could not make the namer. The null is kept too, so later calls for that locale
    // get the same answer until the map is emptied.
    return found->second.get();
}

std::optional<std::string> localeDataName(NameKind kind, std::string_view code, std::string_view locale)
{
    icu::LocaleDisplayNames* names = cachedNamer(locale);
    if (!names) {
        return std::nullopt;
    }
    icu::UnicodeString name;
    // ICU reads these codes as C strings, and a `string_view` need not end in a NUL.
    const std::string terminated(code);
    if (kind == NameKind::region) {
        names->regionDisplayName(terminated.c_str(), name);
    } else {
        names->languageDisplayName(terminated.c_str(), name);
    }
    if (name.isBogus()) {
        return std::nullopt;
    }
    name.trim();
    return name.isEmpty() ? std::nullopt : std::optional<std::string>(utf8Of(name));
}

} // namespace

std::optional<std::string> regionName(std::string_view regionCode, std::string_view locale)
{
    return localeDataName(NameKind::region, regionCode, locale);
}

std::optional<std::string> languageName(std::string_view languageCode, std::string_view locale)
{
    return localeDataName(NameKind::language, languageCode, locale);
}

// With no break iterator given, ICU finds the words by the locale's own rules, and it lower-cases
// the rest of each word: "SCIENCE fiction" becomes "Science Fiction". The locale matters for the
// letters as well, as a Turkish "i" gets a dotted capital.
std::string titleCased(std::string_view text, std::string_view locale)
{
    icu::UnicodeString unicode = unicodeOf(text);
    unicode.toTitle(nullptr, icuLocaleOf(locale));
    return utf8Of(unicode);
}

// Reduces text to a key for comparing, not for showing: letters and digits only, without case or
// accents. "Amélie 2!" is folded to "amélie 2!", the "é" is split into "e" and a combining accent,
// and the accent, space and mark are dropped, which leaves "amelie2". Case folding also turns
// "Straße" into "strasse". Text with no letter or digit gives an empty key.
std::string foldedKey(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decomposition = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString unicode = unicodeOf(text);
    unicode.foldCase();
    // Without the decomposition an accented letter stays one letter and keeps its accent in the
    // key.
    if (U_SUCCESS(status)) {
        unicode = decomposition->normalize(unicode, status);
    }
    icu::UnicodeString kept;
    for (int32_t i = 0; i < unicode.length();) {
        const UChar32 c = unicode.char32At(i);
        // Combining marks are not letters, so the accents go with everything else.
        if (u_isalpha(c) || u_isdigit(c)) {
            kept.append(u_tolower(c));
        }
        // A character beyond the basic plane takes two UTF-16 units, so the step is 2 there; a
        // step of 1 would test its second half as a character of its own.
        i += U16_LENGTH(c);
    }
    return utf8Of(kept);
}

// Joins a letter and its combining accent into one character, so "e" followed by U+0301 becomes
// "é" and both spellings compare equal. The text comes back unchanged when ICU fails.
std::string composed(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* composition = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    const icu::UnicodeString normalized = composition->normalize(unicodeOf(text), status);
    return U_FAILURE(status) ? std::string(text) : utf8Of(normalized);
}

// Exactly one decimal, ties going to the even digit: 7.25 gives "7.2", 7.75 gives "7.8" and 7
// gives "7.0". The separator is the locale's, so German shows "7,2".
std::string oneFractionDigitText(double value, std::string_view locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(icuLocaleOf(locale))
                                        .precision(icu::number::Precision::fixedFraction(1))
                                        .roundingMode(UNUM_ROUND_HALFEVEN)
                                        .formatDouble(value, status)
                                        .toString(status);
    if (U_FAILURE(status)) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
        return buffer;
    }
    return utf8Of(text);
}

std::string groupedCountText(std::int64_t value, std::string_view locale)
{
    // Making a formatter (the locale's symbols and numbering system) costs far more than
    // formatting, and a page writes many counts in one locale: each thread keeps the formatters
    // it made, by locale (what a formatter does depends on the locale's text alone).
    thread_local std::map<std::string, icu::number::LocalizedNumberFormatter, std::less<>> formatters;
    auto found = formatters.find(locale);
    if (found == formatters.end()) {
        if (formatters.size() >= 16) {
            formatters.clear();
        }
        // Making the formatter reports no error; a problem shows in the status of `formatInt`
        // below.
        found = formatters.emplace(std::string(locale), icu::number::NumberFormatter::withLocale(icuLocaleOf(locale))).first;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = found->second.formatInt(value, status).toString(status);
    // The fallback is bare digits: 1234567 reads "1234567" instead of the "1,234,567" of en-US.
    return U_FAILURE(status) ? std::to_string(value) : utf8Of(text);
}

// Follows the process's default locale, as it takes none. The integer precision overrides the two
// decimals dollars normally carry, so 1500000 reads "$1,500,000" in en-US.
std::string usDollarText(std::int64_t amount)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(icu::Locale::getDefault())
                                        .unit(icu::CurrencyUnit(u"USD", status))
                                        .precision(icu::number::Precision::integer())
                                        .formatInt(amount, status)
                                        .toString(status);
    return U_FAILURE(status) ? "$" + std::to_string(amount) : utf8Of(text);
}

std::optional<Architecture::Date> parsedPOSIXDate(std::string_view text, std::string_view pattern,
                                                  const std::optional<std::string>& timeZone)
{
    const icu::SimpleDateFormat* format = cachedDateFormat(dateFormatKey("parse", "", pattern, timeZone), [&] {
        UErrorCode status = U_ZERO_ERROR;
        // The fixed locale keeps month names and digits independent of the user's language, which
        // is why the key above leaves its locale part empty.
        auto made = std::make_unique<icu::SimpleDateFormat>(unicodeOf(pattern), icu::Locale("en_US_POSIX"), status);
        if (U_FAILURE(status)) {
            return std::unique_ptr<icu::SimpleDateFormat>();
        }
        if (timeZone) {
            // The format takes ownership of the zone. An identifier ICU does not know gives a zone
            // that behaves like GMT, not an error.
            made->adoptTimeZone(icu::TimeZone::createTimeZone(unicodeOf(*timeZone)));
        }
        // A lenient format would roll 30 February over into March; a strict one refuses it.
        made->setLenient(false);
        return made;
    });
    if (!format) {
        return std::nullopt;
    }
    const icu::UnicodeString unicode = unicodeOf(text);
    icu::ParsePosition position(0);
    const UDate parsed = format->parse(unicode, position);
    // ICU stops quietly at the first character the pattern does not need. "2024-05-01x" read with
    // "yyyy-MM-dd" ends at 10 while the length is 11, so it is refused. The returned value cannot
    // signal failure, as 0 is also a valid date.
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length()) {
        return std::nullopt;
    }
    return dateOf(parsed);
}

std::optional<Architecture::Date> parsedInternetDate(std::string_view text)
{
    // A whole-text match is required, so "12:30:00.250Z" fits the first pattern and "12:30:00Z"
    // falls through to the second. `XXX` reads "Z" or an offset such as "+02:00", which fixes the
    // instant whatever the format's own zone.
    for (const char* pattern : {"yyyy-MM-dd'T'HH:mm:ss.SSSXXX", "yyyy-MM-dd'T'HH:mm:ssXXX"}) {
        if (auto date = parsedPOSIXDate(text, pattern)) {
            return date;
        }
    }
    return std::nullopt;
}

// The skeleton names the wanted fields and the locale decides their order and punctuation: "yMMMd"
// gives "May 1, 2024" in en-US and "1. Mai 2024" in German. Empty text means that no format could
// be made.
std::string templatedDate(Architecture::Date date, std::string_view skeleton, std::string_view locale,
                          const std::optional<std::string>& timeZone)
{
    const icu::SimpleDateFormat* format = cachedDateFormat(dateFormatKey("skeleton", locale, skeleton, timeZone), [&] {
        const icu::Locale icuLocale = icuLocaleOf(locale);
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(icuLocale, status));
        if (U_FAILURE(status)) {
            return std::unique_ptr<icu::SimpleDateFormat>();
        }
        const icu::UnicodeString pattern = generator->getBestPattern(unicodeOf(skeleton), status);
        // The status still holds a failure of `getBestPattern`, and ICU does no work on a failed
        // status, so the check below covers both calls.
        auto made = std::make_unique<icu::SimpleDateFormat>(pattern, icuLocale, status);
        if (U_FAILURE(status)) {
            return std::unique_ptr<icu::SimpleDateFormat>();
        }
        if (timeZone) {
            made->adoptTimeZone(icu::TimeZone::createTimeZone(unicodeOf(*timeZone)));
        }
        return made;
    });
    if (!format) {
        return {};
    }
    icu::UnicodeString out;
    format->format(udateOf(date), out);
    return utf8Of(out);
}

// Takes a literal pattern, so the field order is the caller's and not a locale's. The format is
// made anew on each call, which costs more than the cached path of `templatedDate` when used for
// many dates.
std::string formattedPOSIXDate(Architecture::Date date, std::string_view pattern,
                               const std::optional<std::string>& timeZone)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(unicodeOf(pattern), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) {
        return {};
    }
    if (timeZone) {
        format.adoptTimeZone(icu::TimeZone::createTimeZone(unicodeOf(*timeZone)));
    }
    icu::UnicodeString out;
    format.format(udateOf(date), out);
    return utf8Of(out);
}

// The locale's own long form, with no skeleton to choose the fields. This format is not cached
// either.
std::string longStyleDate(Architecture::Date date, std::string_view locale, const std::optional<std::string>& timeZone)
{
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kLong, icuLocaleOf(locale)));
    if (!format) {
        return {};
    }
    if (timeZone) {
        format->adoptTimeZone(icu::TimeZone::createTimeZone(unicodeOf(*timeZone)));
    }
    icu::UnicodeString out;
    format->format(udateOf(date), out);
    return utf8Of(out);
}

// Counts completed years, as for an age: from 15 June 2000 to 14 June 2024 is 23, and a day later
// 24. An `end` before `start` gives a negative count. The calendar uses the process's default time
// zone, which decides the day an instant falls on.
int wholeYearsBetween(Architecture::Date start, Architecture::Date end)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(status);
    if (U_FAILURE(status)) {
        return 0;
    }
    calendar.setTime(udateOf(start), status);
    // `fieldDifference` also moves the calendar forward by the years it counted, so the calendar
    // no longer stands at `start` afterwards.
    const int years = calendar.fieldDifference(udateOf(end), UCAL_YEAR, status);
    return U_FAILURE(status) ? 0 : years;
}

} // namespace Vantrel::DetailLocaleText
