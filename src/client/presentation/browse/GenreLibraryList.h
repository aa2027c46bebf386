#pragma once

// The fixed movie and show lists of the library that a window can open as a collection page,
// each named by the card identifier the browse screens and a window's stored navigation use.

#include <optional>
#include <string_view>

namespace Vantrel {

enum class MovieGenreLibraryList { top, allAlphabetical, libraryPopular, highestGrossing, mostVoted, byRuntime };
enum class ShowGenreLibraryList { top, allAlphabetical, libraryPopular, mostBingeWatched, mostVoted, byRuntime };

/// "top-movies", "all-movies-a-z", "library-popular-movies", "highest-grossing-movies",
/// "most-voted-movies", "longest-movies".
std::string_view cardID(MovieGenreLibraryList list) noexcept;
/// "top-shows", "all-shows-a-z", "library-popular-shows", "most-binge-watched-shows",
/// "most-voted-shows", "longest-shows".
std::string_view cardID(ShowGenreLibraryList list) noexcept;

/// The list whose card identifier is exactly `cardID`; absent for any other text.
std::optional<MovieGenreLibraryList> movieGenreLibraryList(std::string_view cardID) noexcept;
std::optional<ShowGenreLibraryList> showGenreLibraryList(std::string_view cardID) noexcept;

} // namespace Vantrel
