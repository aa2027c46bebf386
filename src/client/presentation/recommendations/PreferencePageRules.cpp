/*
 * Holds the taste-profile page's rules as free functions that work from their arguments and from
 * fixed tables built once. Several rules share a helper so that they cannot disagree. Person ids
 * pass through knownPersonID both when hits are filtered and when a person is stored, and names
 * are compared through nameKey. The reference overloads decide what counts as a library title, and
 * showsEmptySearch relies on the one for hits. Input that cannot be read gives an empty optional,
 * or 0 in removedDecade, rather than an exception.
 */
#include "client/presentation/recommendations/PreferencePageRules.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/detail/DetailLocaleText.h"
#include "client/presentation/movies/MovieGenreCards.h"
#include "client/presentation/shows/ShowGenreCards.h"
#include "client/text/TextPatterns.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <set>

namespace Vantrel::PreferencePageRules {

namespace {

// Replaces the first placeholder only; a format without one comes back unchanged. "Remove %@" with
// "Drama" finds it at 7 and swaps two characters, giving "Remove Drama". The inserted value is not
// searched again, so a "%@" inside it stays as it is.
std::string formatted(std::string_view format, std::string_view value)
{
    std::string text(format);
    if (const std::size_t at = text.find("%@"); at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

std::string lowerCased(std::string_view text)
{
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result the same for every user language; under Turkish rules "I"
    // would become a dotless letter and names would stop matching.
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

// Both sides of a name comparison must go through this key. " Ann Lee " and "ann lee" then agree,
// while inner spacing and accents still count.
std::string nameKey(std::string_view name)
{
    return lowerCased(TextPatterns::trimmingWhitespace(name));
}

} // namespace

std::string normalizedInput(std::string_view text)
{
    return std::string(TextPatterns::trimmingWhitespace(text));
}

std::optional<std::string> submittedInput(std::string_view input)
{
    std::string text = normalizedInput(input);
    // Tested after trimming, so a field holding nothing but blanks submits nothing.
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

std::string removeLabel(std::string_view shown, std::string_view format)
{
    return formatted(format, shown);
}

std::string addLabel(std::string_view shown, std::string_view format)
{
    return formatted(format, shown);
}

std::vector<std::string> openSuggestions(const std::vector<std::string>& options, const std::vector<std::string>& values)
{
    std::vector<std::string> open;
    for (const std::string& option : options) {
        if (std::find(values.begin(), values.end(), option) == values.end()) {
            open.push_back(option);
        }
    }
    return open;
}

const std::vector<std::string>& genreOptions()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The set merges titles that movies and shows have in common.
    static const std::vector<std::string> options = [] {
        std::set<std::string> titles; // byte order of UTF-8 is code-point order
        for (const MovieGenreCard& card : movieGenres()) {
            titles.insert(card.title);
        }
        for (const ShowGenreCard& card : showGenres()) {
            titles.insert(card.title);
        }
        return std::vector<std::string>(titles.begin(), titles.end());
    }();
    return options;
}

std::vector<std::string> languageOptions(std::string_view locale)
{
    std::vector<std::string> codes;
    // ICU ends this array with a null pointer, which is the only sign of its length.
    for (const char* const* code = icu::Locale::getISOLanguages(); *code != nullptr; ++code) {
        if (DetailLocaleText::languageName(*code, locale)) {
            codes.emplace_back(*code);
        }
    }
    return codes;
}

std::string languageDisplay(std::string_view code, std::string_view locale)
{
    if (!code.empty()) {
        if (std::optional<std::string> name = DetailLocaleText::languageName(code, locale)) {
            return *name;
        }
    }
    std::string upper(code);
    // Changes ASCII letters only and ignores the C locale, so a code without a name, say "xx",
    // reads "XX" everywhere. An empty code skips the lookup and stays empty.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    return upper;
}

const std::vector<std::string>& moodOptions()
{
    static const std::vector<std::string> moods{
        "Adventurous", "Cozy",  "Dark",  "Emotional",   "Epic",  "Exciting", "Feel-good",         "Funny",
        "Hopeful",     "Romantic", "Scary", "Smart", "Suspenseful", "Tense", "Thought-provoking", "Uplifting"};
    return moods;
}

std::vector<std::string> decadeOptions(std::int64_t year)
{
    std::vector<std::string> decades;
    // Adding 9 before the division rounds up while leaving exact decades alone: 2024 gives 2033 /
    // 10 * 10 = 2030, and 2020 gives 2029 / 10 * 10 = 2020. A year of 1890 or earlier starts below
    // 1900 and yields an empty list.
    for (std::int64_t decade = (year + 9) / 10 * 10; decade >= 1900; decade -= 10) {
        decades.push_back(std::to_string(decade));
    }
    return decades;
}

std::vector<std::string> shownDecades(std::vector<std::int64_t> decades)
{
    // Sorted as numbers before conversion, because as text "990" would come before "1990" in
    // descending order. The vector is a copy, so the caller's order is untouched.
    std::sort(decades.begin(), decades.end(), std::greater<>());
    std::vector<std::string> shown;
    shown.reserve(decades.size());
    for (const std::int64_t decade : decades) {
        shown.push_back(std::to_string(decade));
    }
    return shown;
}

std::int64_t removedDecade(std::string_view shown)
{
    // std::from_chars accepts a leading minus but no plus, so the plus is taken off by hand. The
    // second test then stops "+-5" from being read as -5.
    if (!shown.empty() && shown.front() == '+') {
        shown.remove_prefix(1);
        if (!shown.empty() && shown.front() == '-') {
            return 0;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
    // The whole text must be used up: "1990s" stops at the "s" and gives 0, as does a number too
    // large for 64 bits. Since "0" gives 0 as well, callers cannot tell it from unreadable text.
    if (shown.empty() || error != std::errc() || end != shown.data() + shown.size()) {
        return 0;
    }
    return value;
}

std::string_view runtimeTitle(RecommendationMovieRuntimeBucket bucket)
{
    switch (bucket) {
    case RecommendationMovieRuntimeBucket::under90:
        return "Under 90 minutes";
    case RecommendationMovieRuntimeBucket::minutes90To120:
        return "90 to 120 minutes";
    case RecommendationMovieRuntimeBucket::minutes120To180:
        return "120 to 180 minutes";
    case RecommendationMovieRuntimeBucket::over180:
        return "More than 180 minutes";
    }
    // Reached only by a value outside the named buckets. Leaving out a default case lets compilers
    // warn when a new bucket has no title.
    return {};
}

std::string_view showLengthTitle(RecommendationShowLengthPreference length)
{
    switch (length) {
    case RecommendationShowLengthPreference::limitedSeries:
        return "Limited series";
    case RecommendationShowLengthPreference::singleSeason:
        return "Single season";
    case RecommendationShowLengthPreference::multiSeason:
        return "Multi-season";
    case RecommendationShowLengthPreference::ongoing:
        return "Ongoing";
    }
    return {};
}

const std::array<Section, 5>& sections()
{
    static constexpr std::array<Section, 5> table{{{"interests", "Interests"},
                                                   {"people", "People"},
                                                   {"viewing", "Viewing preferences"},
                                                   {"examples", "Examples"},
                                                   {"notes", "Notes"}}};
    return table;
}

// An empty context equals neither enumerator, so it falls through to refresh, as does any context
// other than save and clear.
RetryAction retryAction(std::optional<RecommendationPreferencesViewModel::ErrorContext> context)
{
    using Context = RecommendationPreferencesViewModel::ErrorContext;
    if (context == Context::save) {
        return RetryAction::save;
    }
    if (context == Context::clear) {
        return RetryAction::clear;
    }
    return RetryAction::refresh;
}

SaveState saveState(bool isSaving, bool hasUnsavedChanges)
{
    // Saving is tested first, so it hides the unsaved flag for as long as the save runs.
    if (isSaving) {
        return {"Saving…", "arrow.triangle.2.circlepath"};
    }
    if (!hasUnsavedChanges) {
        return {"Saved", "checkmark.circle.fill"};
    }
    return {"Unsaved changes", "pencil.circle"};
}

std::optional<std::int64_t> knownPersonID(std::optional<std::int64_t> id)
{
    return id && *id >= 1 ? id : std::nullopt;
}

// A hit with a known id is judged by id alone, so namesakes stay apart. With id 5 "Ann Lee"
// chosen, a hit "Ann Lee" with id 7 is still offered, while a hit "ann lee" without an id is
// hidden.
std::vector<SearchResult> availableResults(const std::vector<SearchResult>& results,
                                           const std::vector<RecommendationPersonPreference>& selected)
{
    std::set<std::int64_t> ids;
    std::set<std::string> names;
    for (const RecommendationPersonPreference& person : selected) {
        if (const std::optional<std::int64_t> id = knownPersonID(person.tmdbPersonID)) {
            ids.insert(*id);
        }
        // Added even for people with an id, because a hit without one can be matched by name only.
        names.insert(nameKey(person.name));
    }
    std::vector<SearchResult> open;
    for (const SearchResult& hit : results) {
        const std::optional<std::int64_t> id = knownPersonID(hit.tmdbPersonID);
        const bool chosen = id ? ids.contains(*id) : names.contains(nameKey(hit.title));
        if (!chosen) {
            open.push_back(hit);
        }
    }
    return open;
}

// Filters the id just as availableResults does, so once this person is among the selected, the
// same hit is no longer offered: by its id if that is 1 or more, otherwise by its name.
RecommendationPersonPreference personForHit(const SearchResult& hit)
{
    return RecommendationPersonPreference(knownPersonID(hit.tmdbPersonID), hit.title, "");
}

std::optional<RecommendationExampleReference> reference(const SearchResult& hit)
{
    // Checked before the media type because the cases below dereference the id.
    if (!hit.resourceID) {
        return std::nullopt;
    }
    switch (hit.mediaType) {
    case SearchMediaType::movie:
        return RecommendationExampleReference(RecommendationMediaType::movie, *hit.resourceID);
    case SearchMediaType::show:
        return RecommendationExampleReference(RecommendationMediaType::show, *hit.resourceID);
    case SearchMediaType::person:
        return std::nullopt;
    }
    return std::nullopt;
}

// Checks only the form of the identifier. Whether the library has such a title, or has it under
// this type, is not known until its details are fetched.
std::optional<RecommendationExampleReference> reference(std::string_view rawID, RecommendationMediaType type)
{
    if (const std::optional<boost::uuids::uuid> id = AccountCoding::parseUUID(TextPatterns::trimmingWhitespace(rawID))) {
        return RecommendationExampleReference(type, *id);
    }
    return std::nullopt;
}

bool showsEmptySearch(bool canSearch, bool isSearching, bool hasError, const std::vector<SearchResult>& results)
{
    if (!canSearch || isSearching || hasError) {
        return false;
    }
    // Also true for an empty list, so a finished search without hits counts as empty, as does one
    // that found only people.
    return std::none_of(results.begin(), results.end(),
                        [](const SearchResult& hit) { return reference(hit).has_value(); });
}

std::string_view mediaTitle(RecommendationMediaType type)
{
    return type == RecommendationMediaType::movie ? "Movie" : "Show";
}

std::string identifierText(const boost::uuids::uuid& id)
{
    return AccountCoding::uuidText(id);
}

} // namespace Vantrel::PreferencePageRules
