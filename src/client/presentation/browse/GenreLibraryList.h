#pragma once

// The fixed movie and show lists of the library that a window can open as a collection page,
// each named by the card identifier the browse screens and a window's stored navigation use.

#include <array>
#include <optional>
#include <string_view>

namespace Vantrel {

enum class MovieLibrarySort;
enum class ShowLibrarySort;

enum class MovieGenreLibraryList { top, allAlphabetical, libraryPopular, highestGrossing, mostVoted, byRuntime };
enum class ShowGenreLibraryList { top, allAlphabetical, libraryPopular, mostBingeWatched, mostVoted, byRuntime };

/// Every case in declaration order.
inline constexpr std::array<MovieGenreLibraryList, 6> allMovieGenreLibraryLists{
    MovieGenreLibraryList::top,             MovieGenreLibraryList::allAlphabetical, MovieGenreLibraryList::libraryPopular,
    MovieGenreLibraryList::highestGrossing, MovieGenreLibraryList::mostVoted,       MovieGenreLibraryList::byRuntime};
inline constexpr std::array<ShowGenreLibraryList, 6> allShowGenreLibraryLists{
    ShowGenreLibraryList::top,              ShowGenreLibraryList::allAlphabetical, ShowGenreLibraryList::libraryPopular,
    ShowGenreLibraryList::mostBingeWatched, ShowGenreLibraryList::mostVoted,       ShowGenreLibraryList::byRuntime};

/// "top-movies", "all-movies-a-z", "library-popular-movies", "highest-grossing-movies",
/// "most-voted-movies", "longest-movies".
std::string_view cardID(MovieGenreLibraryList list) noexcept;
/// "top-shows", "all-shows-a-z", "library-popular-shows", "most-binge-watched-shows",
/// "most-voted-shows", "longest-shows".
std::string_view cardID(ShowGenreLibraryList list) noexcept;

/// The name of the list's card artwork: its card identifier.
std::string_view assetName(MovieGenreLibraryList list) noexcept;
std::string_view assetName(ShowGenreLibraryList list) noexcept;

/// The English title, also the key of the localized title: "Top Movies", "All Movies A-Z", …
std::string_view titleKey(MovieGenreLibraryList list) noexcept;
std::string_view titleKey(ShowGenreLibraryList list) noexcept;

/// The lower-case name in log lines: "top movies", "all movies alphabetical", …
std::string_view debugName(MovieGenreLibraryList list) noexcept;
std::string_view debugName(ShowGenreLibraryList list) noexcept;

/// The server order the list is fetched in (`top` → top, `allAlphabetical` → all, the others
/// by the same name).
MovieLibrarySort sort(MovieGenreLibraryList list) noexcept;
ShowLibrarySort sort(ShowGenreLibraryList list) noexcept;

/// The list whose card identifier is exactly `cardID`; absent for any other text.
std::optional<MovieGenreLibraryList> movieGenreLibraryList(std::string_view cardID) noexcept;
std::optional<ShowGenreLibraryList> showGenreLibraryList(std::string_view cardID) noexcept;

} // namespace Vantrel
