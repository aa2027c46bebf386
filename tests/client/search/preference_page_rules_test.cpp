/*
 * Checks the free functions behind the preferences page, which turn plain values into what the
 * page shows or submits. Most tests walk a table of inputs and expected outputs, with no model,
 * clock or request involved. The rules cover typed text, suggestion and decade lists, labels,
 * retry and save states, the hiding of people already chosen, and the references made from hits or
 * identifiers. The helper `hit` builds search results and `titles` reduces them to names for
 * comparison.
 */
#include "client/presentation/recommendations/PreferencePageRules.h"
#include "client/presentation/recommendations/RecommendationPeopleSearchViewModel.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel {
namespace PreferencePageRulesTests {

namespace Rules = PreferencePageRules;
using Context = RecommendationPreferencesViewModel::ErrorContext;

// The person ID and the resource ID are set independently of the type, so a test can build odd
// mixtures such as a person that carries a resource ID.
SearchResult hit(SearchMediaType type, std::optional<std::int64_t> personID, std::string title,
                 std::optional<boost::uuids::uuid> resourceID = std::nullopt)
{
    SearchResult result = RecommendationPeopleSearchViewModel::uiTestPerson();
    result.mediaType = type;
    result.tmdbPersonID = personID;
    result.title = std::move(title);
    result.resourceID = resourceID;
    return result;
}

// Keeps the order of the hits, so comparing two title lists also checks that filtering doesn't
// reorder them.
std::vector<std::string> titles(const std::vector<SearchResult>& hits)
{
    std::vector<std::string> out;
    for (const SearchResult& h : hits) {
        out.push_back(h.title);
    }
    return out;
}

// Contains hex letters, so the tests below can tell lower-case input from upper-case output.
const boost::uuids::uuid someID = boost::uuids::string_generator()("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");

TEST(PreferencePageRules, TypedTextIsTrimmedOfUnicodeBlanksAndLineBreaksOnly)
{
    struct Case {
        std::string typed;
        std::optional<std::string> submitted;
    };
    // The no-break space U+00A0 and the line separator U+2028 are trimmed like ordinary blanks.
    // Text with nothing left gives no value instead of an empty string. Only the ends are touched:
    // " a  b " becomes "a  b" with both inner spaces kept.
    const std::vector<Case> cases{
        {"  Drama \n", "Drama"},
        {"\t\u00A0Sci-Fi\u2028", "Sci-Fi"},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"Drama, Comedy", "Drama, Comedy"}, // splitting is the model's
        {" a  b ", "a  b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::submittedInput(c.typed), c.submitted) << c.typed;
    }
    EXPECT_EQ(Rules::removeLabel("Drama"), "Remove Drama");
    // The name replaces "%@" wherever it stands, so a translation may put the name before the
    // verb.
    EXPECT_EQ(Rules::removeLabel("Drama", "%@ entfernen"), "Drama entfernen");
    EXPECT_EQ(Rules::addLabel("Keanu"), "Add Keanu");
}

TEST(PreferencePageRules, SuggestionsLeaveOutExactlyEqualValues)
{
    // The comparison is case-sensitive: "drama" doesn't hide "Drama", while "Comedy" hides its
    // equal. "Custom" matches no option and has no effect, and the remaining options keep their
    // order.
    EXPECT_EQ(Rules::openSuggestions({"Action", "Drama", "Comedy"}, {"drama", "Comedy", "Custom"}),
              (std::vector<std::string>{"Action", "Drama"}));
    EXPECT_TRUE(Rules::openSuggestions({"Drama"}, {"Drama"}).empty());
}

TEST(PreferencePageRules, GenresAreTheSharedTablesOnceEachInCodePointOrder)
{
    // Plain code point order explains the unusual places: "Sci-Fi & Fantasy" precedes "Science
    // Fiction" because the hyphen sorts before "e", and "TV Movie" precedes "Talk" because "V"
    // sorts before "a".
    const std::vector<std::string> expected{
        "Action",   "Action & Adventure", "Adventure", "Animation",        "Comedy",          "Crime",    "Documentary",
        "Drama",    "Family",             "Fantasy",   "History",          "Horror",          "Kids",     "Music",
        "Mystery",  "News",               "Reality",   "Romance",          "Sci-Fi & Fantasy", "Science Fiction",
        "Soap",     "TV Movie",           "Talk",      "Thriller",         "War",             "War & Politics",
        "Western"};
    EXPECT_EQ(Rules::genreOptions(), expected);
}

TEST(PreferencePageRules, LanguagesAreNamedCodesInICUOrderAndUnnamedCodesShowUpperCase)
{
    const std::vector<std::string> codes = Rules::languageOptions("en");
    // Only a lower bound is checked, since the exact number of languages depends on the ICU data
    // in use.
    ASSERT_GT(codes.size(), 100u);
    EXPECT_NE(std::find(codes.begin(), codes.end(), "en"), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), "ja"), codes.end());
    // A code that ICU has no name for isn't offered as an option. It can still be displayed, and
    // then falls back to the code in capitals, as "QX" below.
    EXPECT_EQ(std::find(codes.begin(), codes.end(), "qx"), codes.end());
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end())); // ICU lists its codes alphabetically
    EXPECT_EQ(Rules::languageDisplay("ja", "en"), "Japanese");
    // The second argument is the language the name is written in, so "fr" shown for "de" gives the
    // German word.
    EXPECT_EQ(Rules::languageDisplay("fr", "de"), "Französisch");
    EXPECT_EQ(Rules::languageDisplay("qx", "en"), "QX");
}

TEST(PreferencePageRules, DecadesStartAtTheYearRoundedUpAndEndAt1900)
{
    struct Case {
        std::int64_t year;
        std::string first;
        std::size_t count;
    };
    // 2020 is already a full decade, so the list runs from 2020 down to 1900, which is 120 / 10 +
    // 1 = 13 entries. 2021 and 2025 both round up to 2030 and give one entry more.
    for (const Case& c : std::vector<Case>{{2020, "2020", 13}, {2021, "2030", 14}, {2025, "2030", 14}}) {
        const std::vector<std::string> decades = Rules::decadeOptions(c.year);
        ASSERT_EQ(decades.size(), c.count) << c.year;
        EXPECT_EQ(decades.front(), c.first);
        EXPECT_EQ(decades.back(), "1900");
    }
    // Chosen decades are shown newest first. A value such as 1985 that starts no decade is shown
    // as it is, neither rounded nor dropped.
    EXPECT_EQ(Rules::shownDecades({1990, 2010, 1985}), (std::vector<std::string>{"2010", "1990", "1985"}));
    struct Removal {
        std::string shown;
        std::int64_t value;
    };
    // One optional sign followed by digits alone is read as a number. Everything else gives 0:
    // stray letters, a bare or doubled sign, empty text, and twenty nines, which exceed the 64-bit
    // range.
    for (const Removal& r : std::vector<Removal>{
             {"1990", 1990}, {"+1990", 1990}, {"-10", -10}, {"x", 0}, {"19x0", 0}, {"", 0}, {"+", 0}, {"+-5", 0},
             {"99999999999999999999", 0}}) {
        EXPECT_EQ(Rules::removedDecade(r.shown), r.value) << r.shown;
    }
}

TEST(PreferencePageRules, FixedTablesAndTheirTexts)
{
    // The size and both ends are pinned, so adding, removing or moving an entry at either end
    // shows up here.
    EXPECT_EQ(Rules::moodOptions().size(), 16u);
    EXPECT_EQ(Rules::moodOptions().front(), "Adventurous");
    EXPECT_EQ(Rules::moodOptions().back(), "Uplifting");
    // The titles are reached by index, so the order of these tables is part of what is checked,
    // not only their wording.
    EXPECT_EQ(Rules::runtimeTitle(Rules::runtimeChoices[0]), "Under 90 minutes");
    EXPECT_EQ(Rules::runtimeTitle(Rules::runtimeChoices[3]), "More than 180 minutes");
    EXPECT_EQ(Rules::showLengthTitle(Rules::showLengthChoices[2]), "Multi-season");
    EXPECT_EQ(Rules::sections()[2].id, "viewing");
    EXPECT_EQ(Rules::sections()[2].title, "Viewing preferences");
}

TEST(PreferencePageRules, RetryRepeatsWhatFailedAndSaveStateReadsSavingFirst)
{
    EXPECT_EQ(Rules::retryAction(Context::save), Rules::RetryAction::save);
    EXPECT_EQ(Rules::retryAction(Context::clear), Rules::RetryAction::clear);
    EXPECT_EQ(Rules::retryAction(Context::load), Rules::RetryAction::refresh);
    // With no recorded context the retry falls back to a refresh, the same as after a failed load.
    EXPECT_EQ(Rules::retryAction(std::nullopt), Rules::RetryAction::refresh);

    // The first flag says that a save is running, the second that there are unsaved changes. A
    // running save wins, so both together read "Saving…".
    EXPECT_EQ(Rules::saveState(true, true), (Rules::SaveState{"Saving…", "arrow.triangle.2.circlepath"}));
    EXPECT_EQ(Rules::saveState(true, false).text, "Saving…");
    EXPECT_EQ(Rules::saveState(false, false), (Rules::SaveState{"Saved", "checkmark.circle.fill"}));
    EXPECT_EQ(Rules::saveState(false, true), (Rules::SaveState{"Unsaved changes", "pencil.circle"}));
}

TEST(PreferencePageRules, ChosenPeopleHideHitsByIdElseByName)
{
    const auto person = [](std::optional<std::int64_t> id, std::string name) {
        return RecommendationPersonPreference(id, std::move(name), "");
    };
    struct Case {
        const char* what;
        std::vector<RecommendationPersonPreference> selected;
        std::vector<std::string> offered;
    };
    // Two hits carry an ID and one doesn't, so each case can meet both ways of matching.
    const std::vector<SearchResult> hits{hit(SearchMediaType::person, 7, "Keanu Reeves"),
                                         hit(SearchMediaType::person, std::nullopt, "Ana de Armas"),
                                         hit(SearchMediaType::person, 9, "Carrie-Anne Moss")};
    // A hit with an ID is hidden only by a chosen person with the same ID: 7 hides "Keanu Reeves"
    // even under the name "K. Reeves", while the full name without an ID hides nothing. A hit
    // without an ID is matched by name, so "  ANA DE ARMAS " is trimmed and lowered to "ana de
    // armas" and hides its hit although the chosen person has ID 3.
    const std::vector<Case> cases{
        {"nothing chosen", {}, {"Keanu Reeves", "Ana de Armas", "Carrie-Anne Moss"}},
        {"id hides whatever the name", {person(7, "K. Reeves")}, {"Ana de Armas", "Carrie-Anne Moss"}},
        {"a name without the id hides no hit with an id", {person(std::nullopt, "Keanu Reeves")},
         {"Keanu Reeves", "Ana de Armas", "Carrie-Anne Moss"}},
        {"a hit without id hides by trimmed lower-case name", {person(3, "  ANA DE ARMAS ")},
         {"Keanu Reeves", "Carrie-Anne Moss"}},
        {"every hit chosen", {person(7, "x"), person(9, "y"), person(std::nullopt, "ana de armas")}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(titles(Rules::availableResults(hits, c.selected)), c.offered) << c.what;
    }
}

TEST(PreferencePageRules, PersonIdZeroNamesNobody)
{
    // Both hits share the ID 0. If 0 were matched like a real ID, choosing the first would hide
    // the second as well.
    const std::vector<SearchResult> hits{hit(SearchMediaType::person, 0, "First Zero"),
                                         hit(SearchMediaType::person, 0, "Second Zero")};
    // The 0 is turned into a missing ID when the person is made from the hit, so what gets stored
    // is known by its name alone.
    const RecommendationPersonPreference added = Rules::personForHit(hits[0]);
    EXPECT_EQ(added, RecommendationPersonPreference(std::nullopt, "First Zero", ""));
    EXPECT_EQ(titles(Rules::availableResults(hits, {added})), std::vector<std::string>{"Second Zero"});
    // A profile stored earlier with person 0 hides only that name.
    EXPECT_EQ(titles(Rules::availableResults(hits, {RecommendationPersonPreference(0, "First Zero", "")})),
              std::vector<std::string>{"Second Zero"});
    // Any other ID is kept, and the third field starts out empty.
    EXPECT_EQ(Rules::personForHit(hit(SearchMediaType::person, 31, "Keanu")),
              RecommendationPersonPreference(31, "Keanu", ""));
}

TEST(PreferencePageRules, ExampleReferencesFromHitsAndTypedIdentifiers)
{
    EXPECT_EQ(Rules::reference(hit(SearchMediaType::movie, std::nullopt, "M", someID)),
              RecommendationExampleReference(RecommendationMediaType::movie, someID));
    EXPECT_EQ(Rules::reference(hit(SearchMediaType::show, std::nullopt, "S", someID)),
              RecommendationExampleReference(RecommendationMediaType::show, someID));
    // The type is decisive: a person gives no reference even with a resource ID, and the movie
    // below gives none because its resource ID is missing.
    EXPECT_EQ(Rules::reference(hit(SearchMediaType::person, 4, "P", someID)), std::nullopt);
    EXPECT_EQ(Rules::reference(hit(SearchMediaType::movie, std::nullopt, "M")), std::nullopt);

    struct Typed {
        std::string text;
        bool valid;
    };
    // Only the hyphenated form is accepted, in either letter case and with blanks around it. The
    // Boost generator would also read the forms without hyphens or in braces, so the rule is
    // stricter than the parser. The fifth text fails because "g" is no hex digit.
    for (const Typed& t : std::vector<Typed>{{"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", true},
                                             {" \t0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\n", true},
                                             {"0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d", false},
                                             {"{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}", false},
                                             {"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4g", false},
                                             {"", false}}) {
        const auto parsed = Rules::reference(t.text, RecommendationMediaType::show);
        EXPECT_EQ(parsed.has_value(), t.valid) << t.text;
        if (parsed) {
            // UUIDs compare by their bytes, so the upper-case spelling must give the same
            // reference as the lower-case one.
            EXPECT_EQ(*parsed, RecommendationExampleReference(RecommendationMediaType::show, someID));
        }
    }
    // Identifiers are written in capitals, unlike the lower case that Boost produces by itself.
    EXPECT_EQ(Rules::identifierText(someID), "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    EXPECT_EQ(Rules::mediaTitle(RecommendationMediaType::movie), "Movie");
    EXPECT_EQ(Rules::mediaTitle(RecommendationMediaType::show), "Show");
}

TEST(PreferencePageRules, EmptySearchShowsOnlyForASettledSearchWithoutLibraryTitles)
{
    const std::vector<SearchResult> people{hit(SearchMediaType::person, 4, "P")};
    const std::vector<SearchResult> titleHit{hit(SearchMediaType::movie, std::nullopt, "M", someID)};
    // The message needs the flags true, false, false. Each of the last three checks flips exactly
    // one of them, and each flip alone is enough to suppress it.
    EXPECT_TRUE(Rules::showsEmptySearch(true, false, false, {}));
    EXPECT_TRUE(Rules::showsEmptySearch(true, false, false, people));
    EXPECT_FALSE(Rules::showsEmptySearch(true, false, false, titleHit)); // chosen or not
    EXPECT_FALSE(Rules::showsEmptySearch(false, false, false, {}));
    EXPECT_FALSE(Rules::showsEmptySearch(true, true, false, {}));
    EXPECT_FALSE(Rules::showsEmptySearch(true, false, true, {}));
}

} // namespace PreferencePageRulesTests
} // namespace Vantrel
