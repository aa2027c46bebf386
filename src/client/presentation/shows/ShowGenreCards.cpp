/*
 * Turns two constant tables and the library-list helpers into the cards that the shows browse page
 * displays. Each of the two accessors fills a function-local static vector by running a lambda,
 * then hands out the same vector by reference on later calls. Library-list cards take their text
 * from the helpers and their colours from a table by position, while genre cards come whole from
 * one row each.
 */
#include "client/presentation/shows/ShowGenreCards.h"

#include "client/presentation/browse/GenreLibraryList.h"

#include <array>
#include <cstdint>

namespace Vantrel {
namespace {

// Paired with `allShowGenreLibraryLists` by position, so reordering either one changes which card
// gets which colours. The lookup is unchecked: a seventh list would need a seventh pair here.
constexpr std::array<ShowGenreCardBackground, 6> showBrowseListBackgrounds{{
    {0xFFB703, 0xFB8500},
    {0x4CC9F0, 0x3A86FF},
    {0x52B788, 0x1B4332},
    {0x72EFDD, 0x22577A},
    {0x9D4EDD, 0x3C096C},
    {0x577590, 0x1D3557},
}};

struct ShowGenreRow {
    const char* id;
    const char* genre;
    const char* assetName;
    std::uint32_t start;
    std::uint32_t end;
};

// Row order is card order. The asset name is kept apart from the id because they can differ:
// "sci-fi-fantasy" uses the artwork "science-fiction" and "war-politics" uses "war".
constexpr std::array<ShowGenreRow, 16> showGenreRows{{
    {"action-adventure", "Action & Adventure", "action", 0xFF6B6B, 0xC9184A},
    {"animation", "Animation", "animation", 0x80FFDB, 0x5390D9},
    {"comedy", "Comedy", "comedy", 0xFFE066, 0xFFC300},
    {"crime", "Crime", "crime", 0x5B5F97, 0x1B1B2F},
    {"documentary", "Documentary", "documentary", 0x8AC6D0, 0x1F7A8C},
    {"drama", "Drama", "drama", 0xC3A995, 0x6B4F4F},
    {"family", "Family", "family", 0xB5E48C, 0x52B788},
    {"kids", "Kids", "kids", 0xFFCF99, 0xFF7B54},
    {"mystery", "Mystery", "mystery", 0x6930C3, 0x140152},
    {"news", "News", "news", 0x4CC9F0, 0x4361EE},
    {"reality", "Reality", "reality", 0xFFBF69, 0xFF922B},
    {"sci-fi-fantasy", "Sci-Fi & Fantasy", "science-fiction", 0x4EA8DE, 0x03045E},
    {"soap", "Soap", "soap", 0xFF99C8, 0xFF477E},
    {"talk", "Talk", "talk", 0x80FFDB, 0x64DFDF},
    {"war-politics", "War & Politics", "war", 0xA7C957, 0x386641},
    {"western", "Western", "western", 0xF4A261, 0xBC6C25},
}};

} // namespace

const std::vector<ShowGenreCard>& browseShowLists()
{
    static const std::vector<ShowGenreCard> cards = [] {
        std::vector<ShowGenreCard> built;
        for (std::size_t index = 0; index < allShowGenreLibraryLists.size(); ++index) {
            const ShowGenreLibraryList list = allShowGenreLibraryLists[index];
            const std::string title(titleKey(list));
            built.push_back({std::string(cardID(list)), title, title, std::string(assetName(list)),
                             showBrowseListBackgrounds[index]});
        }
        return built;
    }();
    return cards;
}

const std::vector<ShowGenreCard>& showGenres()
{
    static const std::vector<ShowGenreCard> cards = [] {
        std::vector<ShowGenreCard> built;
        for (const ShowGenreRow& row : showGenreRows) {
            // The genre name fills both `title` and `genre`, so rewording it changes the
            // localization key and the value sent to the server together.
            built.push_back({row.id, row.genre, row.genre, row.assetName, {row.start, row.end}});
        }
        return built;
    }();
    return cards;
}

} // namespace Vantrel
