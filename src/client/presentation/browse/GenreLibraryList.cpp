/*
 * Keeps the fixed texts and the sort of each movie and show library list in two constant tables,
 * one row per list. The accessors go from a list to its row by using the enum value as the index,
 * while the card id lookups search the same table the other way. Compile-time checks tie the order
 * of the rows to the enum values, which the indexing depends on.
 */
#include "client/presentation/browse/GenreLibraryList.h"

#include "client/domain/repositories/CatalogRepository.h"

#include <array>
#include <utility>

namespace Vantrel {
namespace {

// One row shape serves both tables. The views point at string literals, which live as long as the
// program, so the accessors can hand them out without copying.
template <class List, class Sort>
struct LibraryListRow {
    List list;
    std::string_view cardID;
    std::string_view titleKey;
    std::string_view debugName;
    Sort sort;
};

using MovieListRow = LibraryListRow<MovieGenreLibraryList, MovieLibrarySort>;
using ShowListRow = LibraryListRow<ShowGenreLibraryList, ShowLibrarySort>;

// Rows must follow the order of the enum. A case added to the enum needs a row at its own position
// and a larger array size, because rowOf indexes without a bounds check. Card ids must stay
// distinct within a table, since the lookup returns the first match.
constexpr std::array<MovieListRow, 6> movieLibraryListRows = {{
    {MovieGenreLibraryList::top, "top-movies", "Top Movies", "top movies", MovieLibrarySort::top},
    {MovieGenreLibraryList::allAlphabetical, "all-movies-a-z", "All Movies A-Z", "all movies alphabetical", MovieLibrarySort::all},
    {MovieGenreLibraryList::libraryPopular, "library-popular-movies", "Library Popular Movies", "library popular movies",
     MovieLibrarySort::libraryPopular},
    {MovieGenreLibraryList::highestGrossing, "highest-grossing-movies", "Highest Grossing Movies", "highest grossing movies",
     MovieLibrarySort::highestGrossing},
    {MovieGenreLibraryList::mostVoted, "most-voted-movies", "Most Voted Movies", "most voted movies", MovieLibrarySort::mostVoted},
    {MovieGenreLibraryList::byRuntime, "longest-movies", "Longest Movies", "longest movies", MovieLibrarySort::byRuntime},
}};

constexpr std::array<ShowListRow, 6> showLibraryListRows = {{
    {ShowGenreLibraryList::top, "top-shows", "Top Shows", "top shows", ShowLibrarySort::top},
    {ShowGenreLibraryList::allAlphabetical, "all-shows-a-z", "All Shows A-Z", "all shows alphabetical", ShowLibrarySort::all},
    {ShowGenreLibraryList::libraryPopular, "library-popular-shows", "Library Popular Shows", "library popular shows",
     ShowLibrarySort::libraryPopular},
    {ShowGenreLibraryList::mostBingeWatched, "most-binge-watched-shows", "Most Binge Watched Shows",
     "most binge watched shows", ShowLibrarySort::mostBingeWatched},
    {ShowGenreLibraryList::mostVoted, "most-voted-shows", "Most Voted Shows", "most voted shows", ShowLibrarySort::mostVoted},
    {ShowGenreLibraryList::byRuntime, "longest-shows", "Longest Shows", "longest shows", ShowLibrarySort::byRuntime},
}};

// Compares each row's enum value with its position. With the first two movie rows swapped, row 0
// would hold the value 1, the result would be false and the build would stop at the assertion.
template <class Row, std::size_t N>
constexpr bool rowsStandInCaseOrder(const std::array<Row, N>& rows)
{
    for (std::size_t index = 0; index < N; ++index) {
        if (static_cast<std::size_t>(rows[index].list) != index) {
            return false;
        }
    }
    return true;
}

// Every case has its row, at its own position: `rowOf` indexes by the case.
static_assert(rowsStandInCaseOrder(movieLibraryListRows));
static_assert(rowsStandInCaseOrder(showLibraryListRows));

// Valid only for a declared case: a value cast from an integer outside the table would index past
// its end.
const MovieListRow& rowOf(MovieGenreLibraryList list) noexcept
{
    return movieLibraryListRows[static_cast<std::size_t>(list)];
}

const ShowListRow& rowOf(ShowGenreLibraryList list) noexcept
{
    return showLibraryListRows[static_cast<std::size_t>(list)];
}

// A linear scan for an exact, case-sensitive match: "top-movies" finds the top list, while
// "Top-Movies" or an empty id gives nullopt. The return type is taken from the row's list field,
// so one template serves both enums.
template <class Row, std::size_t N>
auto libraryListWithCardID(const std::array<Row, N>& rows, std::string_view card) noexcept -> std::optional<decltype(Row::list)>
{
    for (const Row& row : rows) {
        if (row.cardID == card) {
            return row.list;
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view cardID(MovieGenreLibraryList list) noexcept { return rowOf(list).cardID; }
std::string_view cardID(ShowGenreLibraryList list) noexcept { return rowOf(list).cardID; }
// The artwork shares the card id, so changing a card id in the table also changes the asset name
// asked for.
std::string_view assetName(MovieGenreLibraryList list) noexcept { return rowOf(list).cardID; }
std::string_view assetName(ShowGenreLibraryList list) noexcept { return rowOf(list).cardID; }
std::string_view titleKey(MovieGenreLibraryList list) noexcept { return rowOf(list).titleKey; }
std::string_view titleKey(ShowGenreLibraryList list) noexcept { return rowOf(list).titleKey; }
std::string_view debugName(MovieGenreLibraryList list) noexcept { return rowOf(list).debugName; }
std::string_view debugName(ShowGenreLibraryList list) noexcept { return rowOf(list).debugName; }
MovieLibrarySort sort(MovieGenreLibraryList list) noexcept { return rowOf(list).sort; }
ShowLibrarySort sort(ShowGenreLibraryList list) noexcept { return rowOf(list).sort; }

// Searches the movie rows alone, so a show id such as "top-shows" gives nullopt here. For each id
// in the table it is the inverse of cardID.
std::optional<MovieGenreLibraryList> movieGenreLibraryList(std::string_view cardID) noexcept
{
    return libraryListWithCardID(movieLibraryListRows, cardID);
}

std::optional<ShowGenreLibraryList> showGenreLibraryList(std::string_view cardID) noexcept
{
    return libraryListWithCardID(showLibraryListRows, cardID);
}

} // namespace Vantrel
