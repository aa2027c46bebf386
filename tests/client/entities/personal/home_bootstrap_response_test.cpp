/*
 * Checks the response that fills a home screen in one go: a small header plus up to seven optional
 * sections, each with a state and optionally a value, freshness times and a failure. The helpers
 * assemble JSON from the inside out, from section values to wrapped sections to the complete
 * response, and the tests then decode it, break one part at a time, encode it again or merge two
 * responses. Absent sections are normal throughout and leave older content alone in a merge, while
 * a malformed section fails the whole decoding.
 */
#include "client/entities/show/show_test_support.h"

#include "client/domain/entities/personal/HomeBootstrapResponse.h"

using namespace Vantrel;
using namespace Vantrel::ShowTesting;
using Scope = HomeBootstrapResponse::AccountScope;
using State = HomeBootstrapSectionState;

namespace {

// Shared by both recommendation sections, whose pages carry this block beside their items.
const std::string metadataJSON = R"({"generatedAt":1709287200,"cacheHit":true,"strategy":"s","profileVersion":1})";

// Mixes text dates with a numeric one on purpose, as both forms must be read within one object.
const std::string freshnessJSON =
    R"({"fetchedAt":"2024-03-01T10:00:00Z","freshUntil":"2024-03-01T10:05:00Z","staleUntil":1709290800,)"
    R"("revision":"sec-1"})";

// The decoded counterpart of the JSON above, so the two must change together. 10:00:00Z on
// 2024-03-01 is 1709287200; five minutes later is 1709287500 and a full hour later 1709290800.
HomeBootstrapFreshness freshness()
{
    return HomeBootstrapFreshness(secondsAfter1970(1'709'287'200), secondsAfter1970(1'709'287'500),
                                  secondsAfter1970(1'709'290'800), "sec-1");
}

// The value goes in as raw JSON, while the state is put between quotes without escaping. Freshness
// is always included, so cases that need it absent write their section by hand.
std::string section(const std::string& value, const std::string& state = "fresh")
{
    return R"({"state":")" + state + R"(","value":)" + value + R"(,"freshness":)" + freshnessJSON + "}";
}

/// Every section present, each with a small value.
std::string allSections()
{
    // Used for trending and for recent movies alike; only the state tells those two sections
    // apart.
    const std::string moviePage = R"({"items":[{"title":"Dune"}],"metadata":{"page":1,"per":20,"total":1,"pageCount":1}})";
    const std::string continueWatching = R"([{"kind":"movie","movieItem":{"movieID":)" + quotedID(3) +
                                         R"(,"runtimeMinute":12,"movie":{"title":"Dune"}}}])";
    const std::string movieWatchlist =
        R"({"items":[{"movieID":)" + quotedID(4) + R"(,"movie":{"title":"Dune"}}],"hasMore":false,"revision":"w"})";
    // This page has a cursor but no revision, the movie watchlist a revision but no cursor, so
    // both optional members are met present and absent.
    const std::string showWatchlist = R"({"items":[{"showID":)" + quotedID(5) + R"(,"show":)" + minimalShowItemJSON() +
                                      R"(}],"hasMore":true,"nextCursor":"c"})";
    const std::string recommendedMovies =
        R"({"items":[{"rank":1,"score":0.5,"reasonBullets":[],"movie":{"title":"Dune"}}],"metadata":)" + metadataJSON + "}";
    const std::string recommendedShows = R"({"items":[],"metadata":)" + metadataJSON + "}";
    // Recent movies are stale and recommended shows unavailable while the other five are fresh. A
    // decoder that mixed up sections or defaulted the state would be noticed.
    return R"({"trendingMovies":)" + section(moviePage) + R"(,"continueWatching":)" + section(continueWatching) +
           R"(,"recentMovies":)" + section(moviePage, "stale") + R"(,"movieWatchlist":)" + section(movieWatchlist) +
           R"(,"showWatchlist":)" + section(showWatchlist) + R"(,"recommendedMovies":)" + section(recommendedMovies) +
           R"(,"recommendedShows":)" + section(recommendedShows, "unavailable") + "}";
}

// The sections argument is a complete JSON object, so "{}" gives a valid response without any
// section.
std::string response(const std::string& sections, const std::string& scope = "authenticated")
{
    return R"({"version":2,"generatedAt":"2024-03-01T10:00:00Z","locale":"en-us","accountScope":")" + scope +
           R"(","revision":"home-9","sections":)" + sections + "}";
}

// Uses the converting decoder, which takes snake-case keys and also the camel-case ones that most
// fixtures here are written in.
HomeBootstrapResponse decodedResponse(const std::string& json)
{
    return snakeCaseDecoder().decode<HomeBootstrapResponse>(json);
}

// The cast on the first term makes the whole sum unsigned, matching the counts it is compared
// with. A new section has to be added here by hand, or the counts will miss it.
std::size_t presentCount(const HomeBootstrapSections& s)
{
    return std::size_t(s.trendingMovies.has_value()) + s.continueWatching.has_value() + s.recentMovies.has_value() +
           s.movieWatchlist.has_value() + s.showWatchlist.has_value() + s.recommendedMovies.has_value() +
           s.recommendedShows.has_value();
}

} // namespace

TEST(HomeBootstrapResponseTest, DecodesSectionsThatArePresent)
{
    const HomeBootstrapResponse full = decodedResponse(response(allSections()));
    EXPECT_EQ(full.version, 2);
    EXPECT_EQ(full.generatedAt, secondsAfter1970(1'709'287'200));
    EXPECT_EQ(full.locale, "en-us");
    EXPECT_EQ(full.accountScope, Scope::authenticated);
    EXPECT_EQ(full.revision, "home-9");
    // Counting first guards the lines below, which dereference the optional sections directly.
    EXPECT_EQ(presentCount(full.sections), 7U);
    EXPECT_EQ(full.sections.recentMovies->state, State::stale);
    EXPECT_EQ(full.sections.recommendedShows->state, State::unavailable);
    EXPECT_EQ(full.sections.trendingMovies->freshness, freshness());
    // The identity joins the kind and the movie identifier, which the fixture made from the number
    // 3.
    EXPECT_EQ(full.sections.continueWatching->value->front().id(), "movie:00000000-0000-0000-0000-000000000003");
    EXPECT_EQ(full.sections.showWatchlist->value->nextCursor, "c");
    EXPECT_EQ(full.sections.showWatchlist->value->origin, UserCollectionPageOrigin::versioned);
    EXPECT_EQ(full.sections.recommendedMovies->value->items.size(), 1U);

    struct Case {
        const char* label;
        std::string sections;
        std::size_t present;
    };
    // Counts sections, not values: one with a state and a null value is still present, while a
    // null section is not. Unknown section names and extra members inside a section are ignored.
    const Case cases[] = {
        {"no sections", "{}", 0},
        {"null sections and unknown keys", R"({"trendingMovies":null,"recentMovies":null,"upNext":{"state":"x"}})", 0},
        {"snake-case section key", R"({"continue_watching":{"state":"fresh","value":[]}})", 1},
        {"value null", R"({"continueWatching":{"state":"fresh","value":null,"freshness":null,"error":null}})", 1},
        {"extra keys in a section", R"({"continueWatching":{"state":"stale","value":[],"ttl":5}})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(presentCount(decodedResponse(response(c.sections)).sections), c.present);
    }

    // An unavailable section may consist of just a state and a failure. Its missing value and
    // freshness stay absent instead of turning into an empty page.
    const HomeBootstrapResponse unavailable = decodedResponse(
        response(R"({"showWatchlist":{"state":"unavailable","error":{"code":"timeout","retryable":true}}})", "anonymous"));
    const HomeBootstrapSection<UserCollectionPage<ShowWatchlistItem>> expected(
        State::unavailable, std::nullopt, std::nullopt, HomeBootstrapFailure("timeout", true));
    EXPECT_EQ(unavailable.sections.showWatchlist, expected);
    EXPECT_EQ(unavailable.accountScope, Scope::anonymous);

    // Snake-case keys of the response itself, extra keys anywhere.
    const HomeBootstrapResponse snake = decodedResponse(
        R"({"version":1,"generated_at":0,"locale":"","account_scope":"anonymous","revision":"","sections":{},"debug":{}})");
    // Empty locale and revision text is accepted as it is, and a time of 0 is a real date, 1970,
    // not a missing one.
    EXPECT_EQ(snake, HomeBootstrapResponse(1, secondsAfter1970(0), "", Scope::anonymous, "", HomeBootstrapSections()));
}

TEST(HomeBootstrapResponseTest, OneBadPartFailsTheWholeResponse)
{
    // Fully valid, so each case derived from it has a single fault and the reported path can only
    // point there.
    const std::string good = response(allSections());
    struct Case {
        const char* label;
        std::string json;
        /// Where the decoding fails.
        const char* path;
    };
    // Swaps one section and leaves the other six valid.
    const auto withSection = [](const std::string& key, const std::string& value) {
        return response(withMember(allSections(), key, value));
    };
    // The path pins down which part failed: keys are joined by dots and list positions stand in
    // brackets, as in value[0]. Passing an empty value to withMember takes the member out, which
    // differs from passing null; both must fail for required members. The score case replaces the
    // 11 characters of "score":0.5 in the text, so that fixture must keep its exact spelling. A
    // list item whose kind is movie but which has no movie fails at its kind.
    const Case cases[] = {
        {"unknown state", withSection("trendingMovies", R"({"state":"expired"})"), "sections.trendingMovies.state"},
        {"state in capitals", withSection("trendingMovies", R"({"state":"Fresh"})"), "sections.trendingMovies.state"},
        {"section without a state", withSection("continueWatching", R"({"value":[]})"), "sections.continueWatching.state"},
        {"null state", withSection("continueWatching", R"({"state":null,"value":[]})"),
         "sections.continueWatching.state"},
        {"section not an object", withSection("recentMovies", "[]"), "sections.recentMovies"},
        {"watchlist page without hasMore", withSection("movieWatchlist", R"({"state":"fresh","value":{"items":[]}})"),
         "sections.movieWatchlist.value.hasMore"},
        {"malformed list item", withSection("continueWatching", R"({"state":"fresh","value":[{"kind":"movie"}]})"),
         "sections.continueWatching.value[0].kind"},
        {"score beyond a double", std::string(good).replace(good.find(R"("score":0.5)"), 11, R"("score":1e400)"),
         "sections.recommendedMovies.value.items[0].score"},
        {"freshness without its revision",
         withSection("recentMovies", R"({"state":"stale","freshness":)" + withMember(freshnessJSON, "revision", "") + "}"),
         "sections.recentMovies.freshness.revision"},
        {"failure without retryable", withSection("recentMovies", R"({"state":"unavailable","error":{"code":"x"}})"),
         "sections.recentMovies.error.retryable"},
        {"unknown account scope", response("{}", "guest"), "accountScope"},
        {"missing version", withMember(good, "version", ""), "version"},
        {"missing generatedAt", withMember(good, "generatedAt", ""), "generatedAt"},
        {"missing locale", withMember(good, "locale", ""), "locale"},
        {"null revision", withMember(good, "revision", "null"), "revision"},
        {"missing sections", withMember(good, "sections", ""), "sections"},
        {"null sections", withMember(good, "sections", "null"), "sections"},
        {"version as text", withMember(good, "version", R"("2")"), "version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The helper hands back the decoding error, so the test checks where it arose and not
        // merely that one was raised.
        EXPECT_EQ(decodingFailure<HomeBootstrapResponse>(snakeCaseDecoder(), c.json).codingPath(), c.path);
    }
}

TEST(HomeBootstrapResponseTest, EncodesPresentPartsOnlyAndReadsBackEqual)
{
    const HomeBootstrapResponse full = decodedResponse(response(allSections()));
    EXPECT_EQ(roundTripped(full), full);

    HomeBootstrapSections one;
    // An empty list is a value and is written as [], whereas the two absent arguments, freshness
    // and failure, must leave no key behind. The same goes for the six sections never set.
    one.continueWatching.emplace(State::fresh, std::vector<UnifiedContinueWatchingItem>{}, std::nullopt, std::nullopt);
    const HomeBootstrapResponse partial(1, secondsAfter1970(5), "fr-fr", Scope::anonymous, "r", one);
    // Exact text again, so the sorted key order matters, and the date must come out as the plain
    // number 5.
    EXPECT_EQ(encoded(partial), R"({"accountScope":"anonymous","generatedAt":5,"locale":"fr-fr","revision":"r",)"
                                R"("sections":{"continueWatching":{"state":"fresh","value":[]}},"version":1})");
    EXPECT_EQ(roundTripped(partial), partial);
}

TEST(HomeBootstrapResponseTest, MergingLaysTheNewerResponseOver)
{
    // The base for both merges: version 2, authenticated, revision home-9, with all seven sections
    // filled.
    const HomeBootstrapResponse snapshot = decodedResponse(response(allSections()));

    // Only continue watching comes back: it replaces that section and keeps the other six.
    HomeBootstrapSections onlyContinueWatching;
    // Empty on purpose, while the snapshot's section holds an item and freshness times. The
    // section must be replaced as a whole, with nothing of the old one filled in.
    onlyContinueWatching.continueWatching.emplace(State::stale, std::vector<UnifiedContinueWatchingItem>{},
                                                  std::nullopt, HomeBootstrapFailure("partial", false));
    const HomeBootstrapResponse newer(2, snapshot.generatedAt + std::chrono::seconds(60), "es-mx", Scope::anonymous,
                                      "home-10", onlyContinueWatching);
    const HomeBootstrapResponse merged = snapshot.merging(newer);
    // Starts from a copy of the snapshot's sections and changes the one that came back, so the
    // comparison also proves that the other six are untouched.
    HomeBootstrapSections expectedSections = snapshot.sections;
    expectedSections.continueWatching = onlyContinueWatching.continueWatching;
    EXPECT_EQ(merged, HomeBootstrapResponse(2, newer.generatedAt, "es-mx", Scope::anonymous, "home-10",
                                            expectedSections));

    // An older response keeps the snapshot's version and time but brings locale, scope and revision.
    const HomeBootstrapResponse older(1, snapshot.generatedAt - std::chrono::seconds(60), "de-de", Scope::anonymous,
                                      "home-8", HomeBootstrapSections());
    // Version 2 stands against 1, and the snapshot's time stands against one 60 seconds earlier.
    // The revision still moves from home-9 to home-8, so it cannot be used to tell which response
    // is the more recent. The snapshot itself is constant, as merging returns a new response.
    EXPECT_EQ(snapshot.merging(older), HomeBootstrapResponse(2, snapshot.generatedAt, "de-de", Scope::anonymous,
                                                             "home-8", snapshot.sections));
    // Nothing is cleared by absent sections; merging into nothing takes the newer sections.
    HomeBootstrapSections sections = snapshot.sections;
    // Unlike merging on the response, this changes the sections in place, hence the copy.
    sections.merge(HomeBootstrapSections());
    EXPECT_EQ(sections, snapshot.sections);
    HomeBootstrapSections empty;
    empty.merge(snapshot.sections);
    EXPECT_EQ(empty, snapshot.sections);
}

TEST(HomeBootstrapResponseTest, SectionIdentifiersAndRawValues)
{
    std::vector<std::string> names;
    // Collects the names in list order, so the comparison below fixes both the spelling and the
    // order. Each name must also lead back to the identifier it came from.
    for (const HomeBootstrapSectionID id : allHomeBootstrapSectionIDs) {
        names.emplace_back(rawValue(id));
        EXPECT_EQ(homeBootstrapSectionIDFromRawValue(rawValue(id)), id);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"trendingMovies", "continueWatching", "recentMovies", "movieWatchlist",
                                               "showWatchlist", "recommendedMovies", "recommendedShows"}));
    // The lookup is exact, in letter case and in form. A section key in snake case is accepted in
    // a response only because the decoder converts keys first; these raw values get no such
    // conversion.
    EXPECT_EQ(homeBootstrapSectionIDFromRawValue("TrendingMovies"), std::nullopt);
    EXPECT_EQ(homeBootstrapSectionIDFromRawValue("trending_movies"), std::nullopt);
    EXPECT_EQ(homeBootstrapSectionStateFromRawValue("unavailable"), State::unavailable);
    EXPECT_EQ(accountScopeFromRawValue("authenticated"), Scope::authenticated);
    EXPECT_EQ(accountScopeFromRawValue("Anonymous"), std::nullopt);
    // Identifiers travel as plain strings, not as numbers or objects.
    EXPECT_EQ(encoded(std::vector<HomeBootstrapSectionID>{HomeBootstrapSectionID::recommendedShows}),
              R"(["recommendedShows"])");
    EXPECT_EQ(plainDecoder().decode<HomeBootstrapSectionID>(R"("showWatchlist")"), HomeBootstrapSectionID::showWatchlist);
    // An unknown name is an error when decoded, while the lookup function answers with no value.
    decodingFailure<HomeBootstrapSectionID>(plainDecoder(), R"("upNext")");
}
