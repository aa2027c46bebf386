/*
 * Builds the card vectors of the movies browse page from constant tables. List cards get their
 * texts from helpers called with the list and their background by position, while a genre card
 * comes wholly from one row. Each accessor keeps its vector in a function-local static, so callers
 * share one read-only copy and may hold the reference while the program runs.
 */
#include "client/presentation/movies/MovieGenreCards.h"

#include "client/presentation/browse/GenreLibraryList.h"

#include <array>
#include <cstdint>

namespace Vantrel {
namespace {

// Matched by index to `allMovieGenreLibraryLists`: index 2 gives the third list 0x52B788 and
// 0x1B4332. Reordering the lists shifts the colours, and `operator[]` checks no bounds, so a
// seventh list needs a seventh pair here.
constexpr std::array<MovieGenreCardBackground, 6> movieBrowseListBackgrounds{{
    {0xFFB703, 0xFB8500},
    {0x4CC9F0, 0x3A86FF},
    {0x52B788, 0x1B4332},
    {0xFF7B54, 0xD62828},
    {0x9D4EDD, 0x3C096C},
    {0x577590, 0x1D3557},
}};

struct MovieGenreRow {
    const char* id;
    const char* title;
    std::uint32_t start;
    std::uint32_t end;
};

// Cards keep the row order, so a new row belongs at its alphabetical place and the array size must
// grow with it.
constexpr std::array<MovieGenreRow, 19> movieGenreRows{{
    {"action", "Action", 0xFF6B6B, 0xC9184A},
    {"adventure", "Adventure", 0xFFD166, 0xEF476F},
    {"animation", "Animation", 0x80FFDB, 0x5390D9},
    {"comedy", "Comedy", 0xFFE066, 0xFFC300},
    {"crime", "Crime", 0x5B5F97, 0x1B1B2F},
    {"documentary", "Documentary", 0x8AC6D0, 0x1F7A8C},
    {"drama", "Drama", 0xC3A995, 0x6B4F4F},
    {"family", "Family", 0xB5E48C, 0x52B788},
    {"fantasy", "Fantasy", 0xB892FF, 0x6C63FF},
    {"history", "History", 0xE8D2AE, 0x8E6C88},
    {"horror", "Horror", 0x9D0208, 0x240046},
    {"music", "Music", 0x72EFDD, 0x80FF72},
    {"mystery", "Mystery", 0x6930C3, 0x140152},
    {"romance", "Romance", 0xFF99C8, 0xFF477E},
    {"science-fiction", "Science Fiction", 0x4EA8DE, 0x03045E},
    {"thriller", "Thriller", 0x4361EE, 0x3A0CA3},
    {"tv-movie", "TV Movie", 0xFAD643, 0xF4A259},
    {"war", "War", 0xA7C957, 0x386641},
    {"western", "Western", 0xF4A261, 0xBC6C25},
}};

} // namespace

const std::vector<MovieGenreCard>& movieBrowseLists()
{
    static const std::vector<MovieGenreCard> cards = [] {
        std::vector<MovieGenreCard> built;
        for (std::size_t index = 0; index < allMovieGenreLibraryLists.size(); ++index) {
            const MovieGenreLibraryList list = allMovieGenreLibraryLists[index];
            built.push_back({std::string(cardID(list)), std::string(titleKey(list)), std::string(assetName(list)),
                             movieBrowseListBackgrounds[index]});
        }
        return built;
    }();
    return cards;
}

const std::vector<MovieGenreCard>& movieGenres()
{
    static const std::vector<MovieGenreCard> cards = [] {
        std::vector<MovieGenreCard> built;
        for (const MovieGenreRow& row : movieGenreRows) {
            // The id doubles as the artwork name: the "war" row gives "war" for both.
            built.push_back({row.id, row.title, row.id, {row.start, row.end}});
        }
        return built;
    }();
    return cards;
}

} // namespace Vantrel
