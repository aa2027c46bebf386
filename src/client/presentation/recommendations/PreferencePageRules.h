#pragma once

// The decisions of the taste-profile page and its three editors, apart from any view: what a
// token editor adds and offers, the choice lists (genres, languages, moods, decades, runtimes,
// show lengths), the save state and Retry, which people hits may still be added and which
// library reference a hit or a typed identifier stands for. Texts are English keys of the
// string table; stored values are never translated. Pure; any thread.

#include "client/domain/entities/movie/SearchResult.h"
#include "client/domain/entities/recommendations/RecommendationPreferences.h"
#include "client/presentation/recommendations/RecommendationPreferencesViewModel.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::PreferencePageRules {

// Token editor.

/// The text without Unicode white space and line breaks at either end; inside unchanged.
std::string normalizedInput(std::string_view text);
/// What Return or "Add custom" hands on: the normalized text, none when it is empty (the field
/// then keeps what it holds). Never split, never compared with the list.
std::optional<std::string> submittedInput(std::string_view input);
/// "Remove %@" (or its translation, `format`) with the shown text for the placeholder.
std::string removeLabel(std::string_view shown, std::string_view format = "Remove %@");
/// "Add %@" (or its translation) with the shown text: the label of "Add person" and "Add example".
std::string addLabel(std::string_view shown, std::string_view format = "Add %@");
/// The options still open, in their order: those equal to no chosen value (exact, case-sensitive).
std::vector<std::string> openSuggestions(const std::vector<std::string>& options,
                                         const std::vector<std::string>& values);

// Choice lists.

/// The movie and show genre titles, each once, in code-point order (27 entries).
const std::vector<std::string>& genreOptions();
/// The ISO 639 codes that have a display name in `locale`, in ICU's order.
std::vector<std::string> languageOptions(std::string_view locale);
/// The language's display name in `locale`, else the code in upper case.
std::string languageDisplay(std::string_view code, std::string_view locale);
/// The sixteen moods; each is both the stored value and its string-table key.
const std::vector<std::string>& moodOptions();
/// From `year` rounded up to a multiple of ten down to 1900, as decimal texts.
std::vector<std::string> decadeOptions(std::int64_t year);
/// The stored decades from largest to smallest, as decimal texts.
std::vector<std::string> shownDecades(std::vector<std::int64_t> decades);
/// The number a shown decade stands for when removed: base 10, an optional sign; 0 when the
/// text does not read as one.
std::int64_t removedDecade(std::string_view shown);

inline constexpr std::array<RecommendationMovieRuntimeBucket, 4> runtimeChoices{
    RecommendationMovieRuntimeBucket::under90, RecommendationMovieRuntimeBucket::minutes90To120,
    RecommendationMovieRuntimeBucket::minutes120To180, RecommendationMovieRuntimeBucket::over180};
inline constexpr std::array<RecommendationShowLengthPreference, 4> showLengthChoices{
    RecommendationShowLengthPreference::limitedSeries, RecommendationShowLengthPreference::singleSeason,
    RecommendationShowLengthPreference::multiSeason, RecommendationShowLengthPreference::ongoing};
std::string_view runtimeTitle(RecommendationMovieRuntimeBucket bucket);
std::string_view showLengthTitle(RecommendationShowLengthPreference length);

// The page.

struct Section {
    std::string_view id;
    std::string_view title;
};
/// Interests, People, Viewing preferences, Examples, Notes.
const std::array<Section, 5>& sections();

/// The action "Retry" submits after a failure of the given operation.
enum class RetryAction { save, clear, refresh };
RetryAction retryAction(std::optional<RecommendationPreferencesViewModel::ErrorContext> context);

struct SaveState {
    std::string_view text;
    std::string_view symbol;
    friend bool operator==(const SaveState&, const SaveState&) = default;
};
/// "Saving…" while saving, else "Saved" without unsaved changes, else "Unsaved changes".
SaveState saveState(bool isSaving, bool hasUnsavedChanges);

// People editor.

/// A movie-database person id that names someone: 1 and above. A hit or a stored person with
/// a lower id counts as having none.
std::optional<std::int64_t> knownPersonID(std::optional<std::int64_t> id);
/// The hits that may still be added, in their order: a hit with a known id is hidden when a
/// chosen person has that id; any other hit when a chosen person has its name, trimmed and
/// lower-cased.
std::vector<SearchResult> availableResults(const std::vector<SearchResult>& results,
                                           const std::vector<RecommendationPersonPreference>& selected);
/// The person "Add person" stores: the hit's known id (none below 1), its title as the name, no role.
RecommendationPersonPreference personForHit(const SearchResult& hit);

// Example editor.

/// The library title a hit stands for: none without a library id or for a person.
std::optional<RecommendationExampleReference> reference(const SearchResult& hit);
/// The typed identifier (blanks around allowed, hex digits of either case) as a reference of `type`.
std::optional<RecommendationExampleReference> reference(std::string_view rawID, RecommendationMediaType type);
/// Whether "No matching titles" shows: a search may run, none runs, no error, and no hit
/// stands for a library title (chosen ones count).
bool showsEmptySearch(bool canSearch, bool isSearching, bool hasError, const std::vector<SearchResult>& results);
/// "Movie" or "Show".
std::string_view mediaTitle(RecommendationMediaType type);
/// The id in the standard 36-character form, upper case.
std::string identifierText(const boost::uuids::uuid& id);

} // namespace Vantrel::PreferencePageRules
