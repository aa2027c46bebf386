#include "client/presentation/browse/GenreLibraryList.h"

#include <array>
#include <utility>

namespace Vantrel {
namespace {

constexpr std::array<std::pair<MovieGenreLibraryList, std::string_view>, 6> movieCards = {{
    {MovieGenreLibraryList::top, "top-movies"},
    {MovieGenreLibraryList::allAlphabetical, "all-movies-a-z"},
    {MovieGenreLibraryList::libraryPopular, "library-popular-movies"},
    {MovieGenreLibraryList::highestGrossing, "highest-grossing-movies"},
    {MovieGenreLibraryList::mostVoted, "most-voted-movies"},
    {MovieGenreLibraryList::byRuntime, "longest-movies"},
}};

constexpr std::array<std::pair<ShowGenreLibraryList, std::string_view>, 6> showCards = {{
    {ShowGenreLibraryList::top, "top-shows"},
    {ShowGenreLibraryList::allAlphabetical, "all-shows-a-z"},
    {ShowGenreLibraryList::libraryPopular, "library-popular-shows"},
    {ShowGenreLibraryList::mostBingeWatched, "most-binge-watched-shows"},
    {ShowGenreLibraryList::mostVoted, "most-voted-shows"},
    {ShowGenreLibraryList::byRuntime, "longest-shows"},
}};

template <class List, std::size_t N>
std::string_view cardOf(const std::array<std::pair<List, std::string_view>, N>& table, List list) noexcept
{
    for (const auto& [each, text] : table) {
        if (each == list) {
            return text;
        }
    }
    return {};
}

template <class List, std::size_t N>
std::optional<List> listOf(const std::array<std::pair<List, std::string_view>, N>& table, std::string_view card) noexcept
{
    for (const auto& [each, text] : table) {
        if (text == card) {
            return each;
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view cardID(MovieGenreLibraryList list) noexcept { return cardOf(movieCards, list); }
std::string_view cardID(ShowGenreLibraryList list) noexcept { return cardOf(showCards, list); }

std::optional<MovieGenreLibraryList> movieGenreLibraryList(std::string_view cardID) noexcept
{
    return listOf(movieCards, cardID);
}

std::optional<ShowGenreLibraryList> showGenreLibraryList(std::string_view cardID) noexcept
{
    return listOf(showCards, cardID);
}

} // namespace Vantrel
