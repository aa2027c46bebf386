/*
 * Checks the fixed data behind the movie and show browse screens: the library lists, the genre
 * cards with their gradient colours, and the slug made from a title. Expected values are spelled
 * out here as literal rows and compared by index, so the order of the tables is tested along with
 * their contents. A card's id is the link between the parts: it is looked up in the card table,
 * parsed back to a list value, and that value must sit at the same index in the list array. The
 * last test reads the shared tables from several threads and expects one address for each.
 */
#include "client/presentation/browse/AccessibilitySlug.h"
#include "client/presentation/browse/GenreLibraryList.h"
#include "client/domain/repositories/CatalogRepository.h"
#include "client/presentation/movies/MovieGenreCards.h"
#include "client/presentation/shows/ShowGenreCards.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel {
namespace {

// One expected library list. Rows have no enum value of their own; the position in the array pairs
// a row with the list value at the same index.
struct LibraryListRow {
    const char* cardID;
    const char* titleKey;
    const char* debugName;
    // Text of the sort value sent for the list, which can differ from the card id:
    // "longest-movies" sorts by "by-runtime", and "all-movies-a-z" by "all".
    const char* sortSegment;
};

// Walks the movie and show lists side by side, since both have six entries. Reordering either enum
// array, or inserting into it, shifts the later values onto the wrong rows and fails here. The
// bound is the literal 6, so a new list needs a row in its array and a higher bound.
TEST(BrowseLibraryLists, EveryCaseHasItsCardTitleLogNameArtworkAndServerOrder)
{
    const std::array<LibraryListRow, 6> movies{{
        {"top-movies", "Top Movies", "top movies", "top"},
        {"all-movies-a-z", "All Movies A-Z", "all movies alphabetical", "all"},
        {"library-popular-movies", "Library Popular Movies", "library popular movies", "library-popular"},
        {"highest-grossing-movies", "Highest Grossing Movies", "highest grossing movies", "highest-grossing"},
        {"most-voted-movies", "Most Voted Movies", "most voted movies", "most-voted"},
        {"longest-movies", "Longest Movies", "longest movies", "by-runtime"},
    }};
    const std::array<LibraryListRow, 6> shows{{
        {"top-shows", "Top Shows", "top shows", "top"},
        {"all-shows-a-z", "All Shows A-Z", "all shows alphabetical", "all"},
        {"library-popular-shows", "Library Popular Shows", "library popular shows", "library-popular"},
        {"most-binge-watched-shows", "Most Binge Watched Shows", "most binge watched shows", "most-binge-watched"},
        {"most-voted-shows", "Most Voted Shows", "most voted shows", "most-voted"},
        {"longest-shows", "Longest Shows", "longest shows", "by-runtime"},
    }};
    for (std::size_t i = 0; i < 6; ++i) {
        // Adds the index to any failure below, because the compared strings alone may not show
        // which row was being checked.
        SCOPED_TRACE(i);
        const MovieGenreLibraryList movie = allMovieGenreLibraryLists[i];
        EXPECT_EQ(cardID(movie), movies[i].cardID);
        // The artwork name is held to the same column as the card id, so for these lists the two
        // must stay identical.
        EXPECT_EQ(assetName(movie), movies[i].cardID);
        EXPECT_EQ(titleKey(movie), movies[i].titleKey);
        EXPECT_EQ(debugName(movie), movies[i].debugName);
        EXPECT_EQ(rawValue(sort(movie)), movies[i].sortSegment);
        // The parser returns an optional, and an empty one never equals a list value, so this
        // fails both for an unknown id and for an id that maps to a different list.
        EXPECT_EQ(movieGenreLibraryList(cardID(movie)), movie); // round trip
        const ShowGenreLibraryList show = allShowGenreLibraryLists[i];
        EXPECT_EQ(cardID(show), shows[i].cardID);
        EXPECT_EQ(assetName(show), shows[i].cardID);
        EXPECT_EQ(titleKey(show), shows[i].titleKey);
        EXPECT_EQ(debugName(show), shows[i].debugName);
        EXPECT_EQ(rawValue(sort(show)), shows[i].sortSegment);
        EXPECT_EQ(showGenreLibraryList(cardID(show)), show);
    }
}

// Parsing is an exact match that yields nullopt for everything else, including the empty string.
// Each parser also refuses the other medium's ids: "longest-shows" is no movie list and
// "longest-movies" no show list, even though both enums have a byRuntime value.
TEST(BrowseLibraryLists, CardIDsAreReadBackExactlyAsStored)
{
    // Stored routes carry these ids: letter case, blanks and the server's sort names are no match.
    const std::vector<std::pair<std::string, std::optional<MovieGenreLibraryList>>> movieCases{
        {"longest-movies", MovieGenreLibraryList::byRuntime},
        {"Longest-Movies", std::nullopt},
        {"by-runtime", std::nullopt},
        {" longest-movies", std::nullopt},
        {"longest-movies ", std::nullopt},
        {"", std::nullopt},
        {"longest-shows", std::nullopt},
    };
    for (const auto& [text, expected] : movieCases) {
        // The quotes keep leading and trailing blanks visible in a failure message.
        EXPECT_EQ(movieGenreLibraryList(text), expected) << '"' << text << '"';
    }
    const std::vector<std::pair<std::string, std::optional<ShowGenreLibraryList>>> showCases{
        {"longest-shows", ShowGenreLibraryList::byRuntime},
        {"most-binge-watched-shows", ShowGenreLibraryList::mostBingeWatched},
        {"Longest-shows", std::nullopt},
        {"by-runtime", std::nullopt},
        {"", std::nullopt},
        {"longest-movies", std::nullopt},
    };
    for (const auto& [text, expected] : showCases) {
        EXPECT_EQ(showGenreLibraryList(text), expected) << '"' << text << '"';
    }
}

// A run of other characters becomes a single hyphen, and none is left at either end. In
// "--War--&--Politics--" the five characters between the words collapse to one hyphen and the
// outer ones vanish, giving "war-politics"; " & " has nothing to keep and gives an empty slug.
// Accented and Greek letters are lower-cased rather than stripped, and an underscore counts as a
// separator.
TEST(AccessibilitySlug, KeepsLettersMarksAndNumbersAndHyphenatesTheRest)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Science Fiction", "science-fiction"},
        {"Action & Adventure", "action-adventure"},
        {"Sci-Fi & Fantasy", "sci-fi-fantasy"},
        {" & ", ""},
        {"", ""},
        {"--War--&--Politics--", "war-politics"},
        {"Ciencia ficción", "ciencia-ficción"},
        {"Cienci\xC3\xA1 e\xCC\x81", "cienciá-e\xCC\x81"}, // a decomposed é keeps its combining mark
        {"TV Movie 2", "tv-movie-2"},
        {"Ünïcödé_Ψ", "ünïcödé-ψ"},
    };
    for (const auto& [text, slug] : cases) {
        EXPECT_EQ(accessibilitySlug(text), slug) << '"' << text << '"';
    }
}

TEST(AccessibilitySlug, LowerCasesTheSameUnderATurkishProcessLocale)
{
    // Copied into a string because the buffer setlocale returns may be overwritten by the next
    // call.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "tr_TR.UTF-8"); // may be missing; the root-locale mapping must not care
    EXPECT_EQ(accessibilitySlug("TITLE"), "title");
    // The locale is process-wide, so it is put back for later tests. The check above is an EXPECT,
    // which does not leave the function on failure, so this line is still reached.
    std::setlocale(LC_ALL, before.c_str());
}

// One expected card, shared by the movie and show tests. Colours are packed as 0xRRGGBB.
struct CardRow {
    const char* id;
    const char* title;
    // Compared for show cards only; movie rows leave it null because the movie card is built
    // without a genre.
    const char* genre;
    // Usually equal to the id, but some show genres borrow another name: "action-adventure" uses
    // "action" and "sci-fi-fantasy" uses "science-fiction".
    const char* assetName;
    std::uint32_t start;
    std::uint32_t end;
};

// Packs three channels into 0xRRGGBB, the form the show rows write directly. rgb(255, 183, 3)
// gives 0xFF0000 | 0x00B700 | 0x000003, which is 0xFFB703. Each channel must lie in 0 to 255, as a
// larger one would spill into its neighbour's bits.
std::uint32_t rgb(int red, int green, int blue)
{
    return static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
}

TEST(MovieGenreCards, BrowseListsAndGenresAreTheFixedTables)
{
    const std::vector<CardRow> lists{
        {"top-movies", "Top Movies", nullptr, "top-movies", rgb(255, 183, 3), rgb(251, 133, 0)},
        {"all-movies-a-z", "All Movies A-Z", nullptr, "all-movies-a-z", rgb(76, 201, 240), rgb(58, 134, 255)},
        {"library-popular-movies", "Library Popular Movies", nullptr, "library-popular-movies", rgb(82, 183, 136), rgb(27, 67, 50)},
        {"highest-grossing-movies", "Highest Grossing Movies", nullptr, "highest-grossing-movies", rgb(255, 123, 84), rgb(214, 40, 40)},
        {"most-voted-movies", "Most Voted Movies", nullptr, "most-voted-movies", rgb(157, 78, 221), rgb(60, 9, 108)},
        {"longest-movies", "Longest Movies", nullptr, "longest-movies", rgb(87, 117, 144), rgb(29, 53, 87)},
    };
    const std::vector<CardRow> genres{
        {"action", "Action", nullptr, "action", rgb(255, 107, 107), rgb(201, 24, 74)},
        {"adventure", "Adventure", nullptr, "adventure", rgb(255, 209, 102), rgb(239, 71, 111)},
        {"animation", "Animation", nullptr, "animation", rgb(128, 255, 219), rgb(83, 144, 217)},
        {"comedy", "Comedy", nullptr, "comedy", rgb(255, 224, 102), rgb(255, 195, 0)},
        {"crime", "Crime", nullptr, "crime", rgb(91, 95, 151), rgb(27, 27, 47)},
        {"documentary", "Documentary", nullptr, "documentary", rgb(138, 198, 208), rgb(31, 122, 140)},
        {"drama", "Drama", nullptr, "drama", rgb(195, 169, 149), rgb(107, 79, 79)},
        {"family", "Family", nullptr, "family", rgb(181, 228, 140), rgb(82, 183, 136)},
        {"fantasy", "Fantasy", nullptr, "fantasy", rgb(184, 146, 255), rgb(108, 99, 255)},
        {"history", "History", nullptr, "history", rgb(232, 210, 174), rgb(142, 108, 136)},
        {"horror", "Horror", nullptr, "horror", rgb(157, 2, 8), rgb(36, 0, 70)},
        {"music", "Music", nullptr, "music", rgb(114, 239, 221), rgb(128, 255, 114)},
        {"mystery", "Mystery", nullptr, "mystery", rgb(105, 48, 195), rgb(20, 1, 82)},
        {"romance", "Romance", nullptr, "romance", rgb(255, 153, 200), rgb(255, 71, 126)},
        {"science-fiction", "Science Fiction", nullptr, "science-fiction", rgb(78, 168, 222), rgb(3, 4, 94)},
        {"thriller", "Thriller", nullptr, "thriller", rgb(67, 97, 238), rgb(58, 12, 163)},
        {"tv-movie", "TV Movie", nullptr, "tv-movie", rgb(250, 214, 67), rgb(244, 162, 89)},
        {"war", "War", nullptr, "war", rgb(167, 201, 87), rgb(56, 102, 65)},
        {"western", "Western", nullptr, "western", rgb(244, 162, 97), rgb(188, 108, 37)},
    };
    // Both tables go through one loop as pairs of pointers, which avoids copying the vectors and
    // relies on both accessors returning references to the same type.
    for (const auto& [table, expected] : {std::pair{&movieBrowseLists(), &lists}, std::pair{&movieGenres(), &genres}}) {
        // ASSERT rather than EXPECT: a size mismatch ends the test before the loop can index past
        // the shorter table.
        ASSERT_EQ(table->size(), expected->size());
        for (std::size_t i = 0; i < table->size(); ++i) {
            const MovieGenreCard& card = (*table)[i];
            const CardRow& row = (*expected)[i];
            // Compares the whole card at once, colours included, and names the row's id on
            // failure.
            EXPECT_EQ(card, (MovieGenreCard{row.id, row.title, row.assetName, {row.start, row.end}})) << row.id;
        }
    }
    // A browse card opens its list through the card id; a genre card sends its title.
    for (std::size_t i = 0; i < 6; ++i) {
        // Ties the card order to the enum order: the card at index i must parse to list value i.
        EXPECT_EQ(movieGenreLibraryList(movieBrowseLists()[i].id), allMovieGenreLibraryLists[i]);
    }
}

// Same comparison as for movies, but show cards also carry a genre string. In these rows it equals
// the title, so "War & Politics" keeps its ampersand there while its id is "war-politics".
TEST(ShowGenreCards, BrowseListsAndGenresAreTheFixedTables)
{
    const std::vector<CardRow> lists{
        {"top-shows", "Top Shows", "Top Shows", "top-shows", 0xFFB703, 0xFB8500},
        {"all-shows-a-z", "All Shows A-Z", "All Shows A-Z", "all-shows-a-z", 0x4CC9F0, 0x3A86FF},
        {"library-popular-shows", "Library Popular Shows", "Library Popular Shows", "library-popular-shows", 0x52B788, 0x1B4332},
        {"most-binge-watched-shows", "Most Binge Watched Shows", "Most Binge Watched Shows", "most-binge-watched-shows", 0x72EFDD, 0x22577A},
        {"most-voted-shows", "Most Voted Shows", "Most Voted Shows", "most-voted-shows", 0x9D4EDD, 0x3C096C},
        {"longest-shows", "Longest Shows", "Longest Shows", "longest-shows", 0x577590, 0x1D3557},
    };
    const std::vector<CardRow> genres{
        {"action-adventure", "Action & Adventure", "Action & Adventure", "action", 0xFF6B6B, 0xC9184A},
        {"animation", "Animation", "Animation", "animation", 0x80FFDB, 0x5390D9},
        {"comedy", "Comedy", "Comedy", "comedy", 0xFFE066, 0xFFC300},
        {"crime", "Crime", "Crime", "crime", 0x5B5F97, 0x1B1B2F},
        {"documentary", "Documentary", "Documentary", "documentary", 0x8AC6D0, 0x1F7A8C},
        {"drama", "Drama", "Drama", "drama", 0xC3A995, 0x6B4F4F},
        {"family", "Family", "Family", "family", 0xB5E48C, 0x52B788},
        {"kids", "Kids", "Kids", "kids", 0xFFCF99, 0xFF7B54},
        {"mystery", "Mystery", "Mystery", "mystery", 0x6930C3, 0x140152},
        {"news", "News", "News", "news", 0x4CC9F0, 0x4361EE},
        {"reality", "Reality", "Reality", "reality", 0xFFBF69, 0xFF922B},
        {"sci-fi-fantasy", "Sci-Fi & Fantasy", "Sci-Fi & Fantasy", "science-fiction", 0x4EA8DE, 0x03045E},
        {"soap", "Soap", "Soap", "soap", 0xFF99C8, 0xFF477E},
        {"talk", "Talk", "Talk", "talk", 0x80FFDB, 0x64DFDF},
        {"war-politics", "War & Politics", "War & Politics", "war", 0xA7C957, 0x386641},
        {"western", "Western", "Western", "western", 0xF4A261, 0xBC6C25},
    };
    for (const auto& [table, expected] : {std::pair{&browseShowLists(), &lists}, std::pair{&showGenres(), &genres}}) {
        ASSERT_EQ(table->size(), expected->size());
        for (std::size_t i = 0; i < table->size(); ++i) {
            const ShowGenreCard& card = (*table)[i];
            const CardRow& row = (*expected)[i];
            EXPECT_EQ(card, (ShowGenreCard{row.id, row.title, row.genre, row.assetName, {row.start, row.end}})) << row.id;
        }
    }
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(showGenreLibraryList(browseShowLists()[i].id), allShowGenreLibraryLists[i]);
    }
}

// Eight threads call the accessors concurrently, and each records the address it was given. Equal
// addresses show that no thread got a table of its own.
TEST(GenreCards, ThreadsReadingFirstAllSeeTheOneTable)
{
    std::array<const void*, 8> seen{};
    std::vector<std::thread> readers;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The index is captured by value because the loop variable moves on while threads run. The
        // array is captured by reference, and every thread writes only its own slot, so no lock is
        // needed.
        readers.emplace_back([&seen, i] {
            // Half start with the show tables, half with the movie tables.
            seen[i] = i % 2 ? static_cast<const void*>(&showGenres()) : static_cast<const void*>(&movieGenres());
            (void)browseShowLists();
            (void)movieBrowseLists();
        });
    }
    for (std::thread& reader : readers) {
        // Joining has to come before the slots are read: it makes each thread's write visible
        // here, and destroying a joinable std::thread would terminate the process.
        reader.join();
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Odd slots hold the show table's address and even ones the movie table's, matching the
        // choice made inside the threads.
        EXPECT_EQ(seen[i], i % 2 ? static_cast<const void*>(&showGenres()) : static_cast<const void*>(&movieGenres()));
    }
    // These counts match the rows in the two card tests, so adding or removing a genre means
    // updating both places.
    EXPECT_EQ(showGenres().size(), 16u);
    EXPECT_EQ(movieGenres().size(), 19u);
}

} // namespace
} // namespace Vantrel
