/*
 * Drives the live TV view model through a harness whose board stands in for the server, and checks
 * paging at three nested levels: countries, the category buckets of a country, and the channels of
 * a bucket. An action goes in with send or start; a request without a prepared answer stays held
 * on the board until release or an error ends it, which lets a test act while a load is running.
 * Row-appeared actions ask for further pages, while selections, refreshes and clears load page one
 * again. The tests then compare the recorded request arguments, the merged lists, the error text
 * and the log lines.
 */
#include "client/livetv/livetv_screen_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace Vantrel {
namespace {

using namespace LiveTVScreenTesting;
using A = LiveTVAction;

// The zero-padded names make text order equal number order, and the ids follow the same numbers.
// numberedCountries(3, 51) gives C051, C052 and C053 with ids 51 to 53, which continues a first
// page of 50 without overlap.
std::vector<LiveTVCountry> numberedCountries(int count, int first = 1)
{
    std::vector<LiveTVCountry> list;
    for (int n = first; n < first + count; ++n) {
        // Even the longest 32-bit number needs 13 bytes with the letter and the terminator, so 16
        // are enough.
        char name[16];
        std::snprintf(name, sizeof name, "C%03d", n);
        list.push_back(country(n, name));
    }
    return list;
}

class LiveTVScreenCountryBrowserTest : public ::testing::Test {
protected:
    LiveTVHarness h;
    // Bound to the model that the harness holds, so h has to stay declared above it: members are
    // initialised in the order of their declaration.
    LiveTVViewModel& m = *h.model;
    const LiveTVCountry argentina = country(1, "Argentina");
    // The form in which the board records Argentina's id. The number must stay the same as in
    // country(1, ...) above, or the argument comparisons fail.
    const std::string countryArgument = "country=" + idText(uuidNumber(1));

    /// The countries section with its first page of countries loaded.
    void openCountries(std::vector<LiveTVCountry> list, bool more)
    {
        // Selecting a section loads the whole catalog, so the other parts need answers too, even
        // where they are empty. The last argument becomes the "has more" mark of the first
        // countries page.
        h.answerCatalog(std::move(list), {category(10, "News")}, {}, {}, {}, more);
        h.send(A::selectSection(LiveTVBrowseSection::countries));
        // A failed ASSERT leaves just this helper. The calling test runs on with the failure
        // recorded, so later failures in it may be mere consequences.
        ASSERT_TRUE(m.hasLoadedCatalog());
    }
    /// Argentina opened, its buckets answered with `buckets`.
    void openArgentina(std::vector<LiveTVCountryCategoryBucket> buckets, bool more = false)
    {
        openCountries({argentina}, false);
        // No bucket answer is prepared at this point, so the request waits on the board and the
        // release below supplies page one.
        h.start(A::selectCountry(argentina.id));
        h.release("countryCategories", page(std::move(buckets), 1, more));
    }
    std::size_t held(const char* name) const { return h.board->heldCount(name); }
};

TEST_F(LiveTVScreenCountryBrowserTest, OneOfTheLastFiveCountriesLoadsTheNextPageOneRequestAtATime)
{
    openCountries(numberedCountries(50), true);
    ASSERT_EQ(m.countries->size(), 50u);
    // With 50 rows the last five are indexes 45 to 49. Index 44 is one short of them, so the count
    // stays at the one request of the catalog load.
    h.send(A::countryAppeared((*m.countries)[44].id));
    EXPECT_EQ(h.callCount("countries"), 1u) << "the 45th asks nothing";

    // Page two is kept open so that the next row appears while the load is still running.
    h.board->hold("countries");
    h.start(A::countryAppeared((*m.countries)[45].id));
    ASSERT_TRUE(h.held("countries"));
    EXPECT_EQ(h.board->heldArguments("countries"), (std::vector<std::string>{"page=2 per=50"}));
    EXPECT_TRUE(*m.isLoadingMoreCountries);
    // Index 49 lies in the last five as well, so its position would allow a request; the running
    // load is what prevents it.
    h.send(A::countryAppeared((*m.countries)[49].id));
    EXPECT_EQ(h.callCount("countries"), 2u) << "one request at a time";

    // Page 2 repeats a country of page 1 and one of its own.
    std::vector<LiveTVCountry> second = numberedCountries(3, 51);
    second.push_back(country(51, "C051 again"));
    second.push_back(country(1, "C001"));
    h.release("countries", page(second, 2, false));
    // 50 loaded rows and 5 new records make 55, less the two ids that occur twice, 51 and 1. The
    // later record of id 51 wins, and its name "C051 again" still sorts before C052, so it stands
    // at index 50.
    EXPECT_EQ(m.countries->size(), 53u);
    EXPECT_EQ(m.countries->back().name, "C053");
    EXPECT_EQ((*m.countries)[50].name, "C051 again");
    EXPECT_FALSE(*m.isLoadingMoreCountries);
    // The last row qualifies by position and no load is running any more, so the page's "no more"
    // mark alone decides here.
    h.send(A::countryAppeared(m.countries->back().id));
    EXPECT_EQ(h.callCount("countries"), 2u) << "the server said no more";
}

TEST_F(LiveTVScreenCountryBrowserTest, WithThreeCountriesEveryRowQualifiesAndAFailedPageIsAskedAgain)
{
    // Three rows are fewer than the window of five, so even index 0 counts as one of the last.
    openCountries(numberedCountries(3), true);
    h.board->answerWithError("countries", serverError());
    h.send(A::countryAppeared((*m.countries)[0].id));
    // A failure must not advance the page counter. Page two is asked for, fails, and is asked for
    // again by the next row; otherwise its countries would be skipped for good.
    EXPECT_EQ(h.board->calls("countries").back(), "countries page=2 per=50");
    EXPECT_EQ(*m.countryBrowserErrorMessage, "Network error: HTTP 503");
    EXPECT_EQ(m.countries->size(), 3u);
    EXPECT_EQ(h.errorLines().back(), "ERROR Failed to load more live TV countries: Network error: HTTP 503");
    h.send(A::countryAppeared((*m.countries)[1].id));
    EXPECT_EQ(h.board->calls("countries").back(), "countries page=2 per=50") << "the same page again";
    // One request from the catalog load and two attempts at page two.
    EXPECT_EQ(h.callCount("countries"), 3u);
}

TEST_F(LiveTVScreenCountryBrowserTest, AServerPageAtTheLargestNumberAsksForNoFurtherPage)
{
    // The page says that more follow, and its number is the largest a 64-bit integer holds. Adding
    // one for the next page would overflow, so the model has to stop before it computes that
    // number.
    h.board->answerWith("countries", LiveTVCountryPage(numberedCountries(3),
                                                      metadata(std::numeric_limits<std::int64_t>::max(), true)));
    h.board->answerWith("categories", std::vector<LiveTVCategory>{});
    h.board->answerWith("channels", std::vector<LiveTVChannel>{});
    h.board->answerWith("events", std::vector<LiveTVChannel>{});
    h.board->answerWith("favorites", std::vector<LiveTVFavoriteChannel>{});
    h.send(A::selectSection(LiveTVBrowseSection::countries));
    // Index 2 of three rows is inside the window and the page claims more, so the page number is
    // the one reason left for asking nothing.
    h.send(A::countryAppeared((*m.countries)[2].id));
    EXPECT_EQ(h.callCount("countries"), 1u);
    EXPECT_FALSE(*m.isLoadingMoreCountries);
}

TEST_F(LiveTVScreenCountryBrowserTest, BucketsPageOnAndAKeyInTwoPagesIsKeptOnceWithTheLaterValues)
{
    std::vector<LiveTVCountryCategoryBucket> first;
    for (int n = 1; n <= 50; ++n) {
        // Starting at 101 keeps the numbers at three digits, so the buckets stand in the order k1
        // to k50 and index 44 is k45.
        first.push_back(bucket("k" + std::to_string(n), "Group " + std::to_string(100 + n), category(100 + n, "c", n)));
    }
    openArgentina(first, true);
    EXPECT_EQ(h.board->calls("countryCategories").front(), "countryCategories " + countryArgument + " page=1 per=50 search=-");
    ASSERT_EQ(m.countryCategories->size(), 50u);
    EXPECT_EQ(m.displayedCountryCategories().size(), 50u);
    h.send(A::countryCategoryAppeared((*m.countryCategories)[44].groupKey));
    EXPECT_EQ(h.callCount("countryCategories"), 1u);

    h.start(A::countryCategoryAppeared((*m.countryCategories)[45].groupKey));
    EXPECT_EQ(h.board->heldArguments("countryCategories"), (std::vector<std::string>{countryArgument + " page=2 per=50 search=-"}));
    h.start(A::countryCategoryAppeared((*m.countryCategories)[47].groupKey));
    EXPECT_EQ(held("countryCategories"), 1u) << "a further page during a load is dropped";
    // k50 comes again with a count of 99 and replaces the loaded record in its place, index 49.
    // Only "new" adds a row: 50 + 2 - 1 = 51.
    h.release("countryCategories", bucketPage({bucket("k50", "Group 150", category(150, "c", 50), 99), bucket("new", "Zeta")}, 2));
    ASSERT_EQ(m.countryCategories->size(), 51u);
    EXPECT_EQ((*m.countryCategories)[49].channelCount, 99);
    EXPECT_EQ(m.countryCategories->back().groupKey, "new") << "a bucket without a category goes last";
    // Page one and page two. The row that appeared during the load was not remembered for later.
    EXPECT_EQ(h.callCount("countryCategories"), 2u);
}

TEST_F(LiveTVScreenCountryBrowserTest, ResetLoadsDuringALoadBecomeOneFollowUpFromPageOneWithTheNewText)
{
    openCountries({argentina}, false);
    // A refresh also asks for the slots; with an empty answer ready, that request does not stay
    // open.
    h.board->answerWith("slots", std::vector<LiveTVSlot>{});
    h.start(A::selectCountry(argentina.id));
    ASSERT_TRUE(h.held("countryCategories"));
    // Typed while the buckets load (its own refresh has not run yet), then two more resets.
    h.send(A::updateSearchQuery("ne"));
    h.start(A::refresh());
    h.start(A::clearSelectedCountryCategory());
    h.send(A::countryCategoryAppeared("news")); // a further page: dropped
    EXPECT_EQ(held("countryCategories"), 1u);
    // The first answer still claims a further page, yet the follow-up begins again at page one
    // because resets are waiting. It carries "ne", which was typed after the first request had
    // gone out.
    h.release("countryCategories", bucketPage({bucket("news", "News")}, 1, true));
    ASSERT_TRUE(h.held("countryCategories"));
    EXPECT_EQ(h.board->heldArguments("countryCategories"),
              (std::vector<std::string>{countryArgument + " page=1 per=50 search=ne"}));
    h.release("countryCategories", bucketPage({bucket("news", "News")}));
    // The first load and one follow-up: the refresh and the clear that came during it share a
    // single request.
    EXPECT_EQ(h.callCount("countryCategories"), 2u);
    EXPECT_FALSE(*m.isLoadingCountryCategories);
}

TEST_F(LiveTVScreenCountryBrowserTest, AStaleBucketAnswerIsDroppedWithoutAFollowUp)
{
    openCountries({argentina}, false);
    h.start(A::selectCountry(argentina.id));
    ASSERT_TRUE(h.held("countryCategories"));
    // The context changes while the request is open, so the answer released next belongs to the
    // old context and must not reach the list.
    m.invalidateContext();
    h.release("countryCategories", bucketPage({bucket("news", "News")}));
    EXPECT_TRUE(m.countryCategories->empty());
    // The loading mark has to fall even though the answer is thrown away, or the screen would show
    // a load that never ends.
    EXPECT_FALSE(*m.isLoadingCountryCategories);
    EXPECT_EQ(h.callCount("countryCategories"), 1u);
    EXPECT_EQ(*m.countryBrowserErrorMessage, std::nullopt);
}

TEST_F(LiveTVScreenCountryBrowserTest, AFailedBucketPageKeepsTheListAndAsksTheSamePageNextTime)
{
    std::vector<LiveTVCountryCategoryBucket> first{bucket("a", "A"), bucket("b", "B"), bucket("c", "C")};
    // With three buckets each row lies in the last five, so both "c" and "a" can ask for the next
    // page below.
    openArgentina(first, true);
    h.board->answerWithError("countryCategories", serverError());
    h.send(A::countryCategoryAppeared("c"));
    EXPECT_EQ(*m.countryBrowserErrorMessage, "Network error: HTTP 503");
    EXPECT_EQ(m.countryCategories->size(), 3u);
    EXPECT_EQ(h.errorLines().back(), "ERROR Failed to load live TV country categories for countryID=" +
                                         idText(uuidNumber(1)) + ": Network error: HTTP 503");
    // Page two once more: the failed attempt left the page counter at one.
    h.send(A::countryCategoryAppeared("a"));
    EXPECT_EQ(h.board->calls("countryCategories").back(),
              "countryCategories " + countryArgument + " page=2 per=50 search=-");
}

TEST_F(LiveTVScreenCountryBrowserTest, ABucketReloadReselectsByKeyWithItsNewCountOrClearsIt)
{
    openArgentina({bucket("news", "News", std::nullopt, 3), bucket("kids", "Kids")});
    h.start(A::selectCountryCategory("news"));
    EXPECT_EQ(h.board->heldArguments("countryCategoryChannels"),
              (std::vector<std::string>{countryArgument + " key=news page=1 per=50 search=-"}));
    // Answered as b, A and shown as A, b: the list is sorted. displayedChannels returns the
    // bucket's channels while a bucket is open.
    h.release("countryCategoryChannels", channelPage({channel(2, "b"), channel(1, "A")}, 1, true));
    EXPECT_EQ(displayNames(m.displayedChannels()), (std::vector<std::string>{"A", "b"}));

    // A search reload of the bucket level while a bucket is open reloads its channels from page 1.
    h.start(A::clearSelectedCountryCategory());
    // The open bucket is written straight into the state, with the old count of 3 and one old
    // channel, so that the reload has something to replace.
    m.selectedCountryCategory.set(bucket("news", "News", std::nullopt, 3));
    m.countryCategoryChannels.set({channel(1, "A")});
    h.start(A::countryAppeared(argentina.id)); // a country row while a country is open: nothing
    EXPECT_EQ(h.callCount("countries"), 1u);

    h.board->answerWith("countryCategories", bucketPage({bucket("news", "News", std::nullopt, 8)}));
    h.board->answerWith("countryCategoryChannels", channelPage({channel(3, "C")}));
    h.answerCatalog({argentina}, {category(10, "News")}, {}, {}, {});
    h.board->answerWith("slots", std::vector<LiveTVSlot>{});
    // One refresh renews both levels. The selection is found again by its key "news" and takes the
    // new record, so the count goes from 3 to 8, and channel A gives way to C.
    h.send(A::refresh());
    ASSERT_TRUE(m.selectedCountryCategory->has_value());
    EXPECT_EQ((*m.selectedCountryCategory)->channelCount, 8);
    EXPECT_EQ(displayNames(*m.countryCategoryChannels), (std::vector<std::string>{"C"}));

    // The key "news" is now missing from the answer. The selection goes, and with it its channels
    // and their page data, which would otherwise describe a bucket no longer on the list.
    h.board->answerWith("countryCategories", bucketPage({bucket("kids", "Kids")}));
    h.send(A::refresh());
    EXPECT_EQ(*m.selectedCountryCategory, std::nullopt);
    EXPECT_TRUE(m.countryCategoryChannels->empty());
    EXPECT_EQ(m.countryCategoryChannelsMetadata(), std::nullopt);
}

TEST_F(LiveTVScreenCountryBrowserTest, BucketChannelsPageOnAndAFailureNamesCountryAndKey)
{
    openArgentina({bucket("news", "News")});
    std::vector<LiveTVChannel> first;
    for (int n = 1; n <= 50; ++n) {
        first.push_back(channel(n, "Ch " + std::to_string(100 + n)));
    }
    h.start(A::selectCountryCategory("news"));
    h.release("countryCategoryChannels", page(first, 1, true));
    h.send(A::countryCategoryChannelAppeared((*m.countryCategoryChannels)[44].id));
    EXPECT_EQ(h.callCount("countryCategoryChannels"), 1u);
    h.start(A::countryCategoryChannelAppeared((*m.countryCategoryChannels)[45].id));
    EXPECT_EQ(h.board->heldArguments("countryCategoryChannels"),
              (std::vector<std::string>{countryArgument + " key=news page=2 per=50 search=-"}));
    // Channel 50 comes again under a new name and 51 is new, so 50 + 2 - 1 = 51 rows remain. The
    // page claims more, which lets the last row ask once more and meet the error.
    h.release("countryCategoryChannels", channelPage({channel(50, "Ch 150 HD"), channel(51, "Ch 151")}, 2, true));
    EXPECT_EQ(m.countryCategoryChannels->size(), 51u);
    h.board->answerWithError("countryCategoryChannels", serverError());
    h.send(A::countryCategoryChannelAppeared(m.countryCategoryChannels->back().id));
    EXPECT_EQ(h.errorLines().back(), "ERROR Failed to load live TV country category channels for countryID=" +
                                         idText(uuidNumber(1)) + " categoryKey=news: Network error: HTTP 503");
    EXPECT_EQ(m.countryCategoryChannels->size(), 51u);
}

// Compares two ways a bucket's channel list can grow: page two put behind the 50 loaded channels,
// or the whole list written anew. Both must end in the same order with the same marks.
TEST(LiveTVScreenBucketPagesTest, AFurtherPageIsAppendedAloneOnlyWhereTheWholeListWouldComeOutTheSame)
{
    const LiveTVChannel stored = channel(900, "Stored favourite");
    // Gives a channel the provider stream of the stored favourite under another id, so it has to
    // count as the same broadcast.
    const auto streamOfFavourite = [](LiveTVChannel value) {
        value.providerStreamID = 900;
        return value;
    };
    // A mark set by the server. The model derives marks from its own favourites, so this one is
    // expected to be gone afterwards.
    const auto flaggedByServer = [](LiveTVChannel value) {
        value.isFavorite = true;
        return value;
    };
    struct Case {
        const char* name;
        std::vector<LiveTVChannel> page;
        bool appended;
        std::vector<std::string> lastNames;
        std::vector<bool> lastFavourites;
    };
    // The first case is the plain append; the six others each hold one thing that rules it out.
    // "Ch 1495", for instance, sorts between "Ch 149" and "Ch 150", so it cannot go behind index
    // 49. The last names and marks describe the tail of the finished list.
    const std::vector<Case> cases{
        {"after the loaded ones, a server mark dropped",
         {channel(51, "Ch 151"), flaggedByServer(channel(52, "Ch 152"))},
         true,
         {"Ch 150", "Ch 151", "Ch 152"},
         {false, false, false}},
        {"a name that sorts among the loaded ones", {channel(51, "Ch 1495")}, false, {"Ch 1495", "Ch 150"}, {false, false}},
        {"a loaded channel again", {channel(50, "Ch 150 HD"), channel(51, "Ch 151")}, false, {"Ch 150 HD", "Ch 151"}, {false, false}},
        {"a favourite's stream", {streamOfFavourite(channel(51, "Ch 151"))}, false, {"Ch 150", "Ch 151"}, {false, true}},
        {"a favourite's id", {channel(900, "Ch 151")}, false, {"Ch 150", "Ch 151"}, {false, true}},
        {"a channel of the channel list", {channel(700, "Ch 151")}, false, {"Ch 150", "Ch 151"}, {false, false}},
        {"one channel twice in the page", {channel(51, "Ch 151"), channel(51, "Ch 151")}, false, {"Ch 150", "Ch 151"}, {false, false}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new harness for each case keeps pages, marks and filters of one case out of the next.
        LiveTVHarness h;
        LiveTVViewModel& m = *h.model;
        const LiveTVCountry argentina = country(1, "Argentina");
        h.answerCatalog({argentina}, {category(10, "News")}, {channel(700, "Listed")}, {}, {favorite(stored)});
        h.send(A::selectSection(LiveTVBrowseSection::countries));
        h.start(A::selectCountry(argentina.id));
        h.release("countryCategories", page(std::vector<LiveTVCountryCategoryBucket>{bucket("news", "News")}, 1, false));
        std::vector<LiveTVChannel> first;
        for (int n = 1; n <= 50; ++n) {
            first.push_back(channel(n, "Ch " + std::to_string(100 + n)));
        }
        h.start(A::selectCountryCategory("news"));
        h.release("countryCategoryChannels", page(first, 1, true));
        // Both derived lists are read before page two arrives, so the comparisons at the end prove
        // that they follow a list that grows, not just a first reading.
        ASSERT_EQ(m.displayedCountryCategoryChannels().size(), 50u);
        ASSERT_EQ(m.displayedChannels().size(), 50u);
        const std::vector<LiveTVFavoriteChannel> favouritesBefore = *m.favorites;

        // Notes for each change from which index the list was extended. It is declared before the
        // subscription that writes to it by reference, and so outlives it.
        std::vector<std::optional<std::size_t>> changes;
        const Architecture::Subscription watching = m.countryCategoryChannels.observe(
            [&](const auto&) { changes.push_back(m.countryCategoryChannels.appendedFrom()); });
        h.start(A::countryCategoryChannelAppeared((*m.countryCategoryChannels)[45].id));
        h.release("countryCategoryChannels", channelPage(test.page, 2, false));

        ASSERT_FALSE(changes.empty());
        // The first change decides, since marking may write the list again later. An append must
        // report 50, the old size, and a rewrite must not; the comparison fails on a mistake in
        // either direction.
        EXPECT_EQ(changes.front() == std::optional<std::size_t>(50), test.appended);
        const std::vector<LiveTVChannel>& list = *m.countryCategoryChannels;
        // Guards the subtraction below: stepping back further than the list is long would be
        // undefined.
        ASSERT_GE(list.size(), test.lastNames.size());
        const std::vector<LiveTVChannel> last(list.end() - static_cast<std::ptrdiff_t>(test.lastNames.size()), list.end());
        EXPECT_EQ(displayNames(last), test.lastNames);
        std::vector<bool> marks;
        for (const LiveTVChannel& value : last) {
            marks.push_back(value.isFavorite);
        }
        EXPECT_EQ(marks, test.lastFavourites);
        // The lists made of the bucket follow it, whichever way it grew.
        EXPECT_EQ(m.displayedCountryCategoryChannels(), list);
        EXPECT_EQ(m.displayedChannels(), list);
        if (test.appended) {
            // Compared in the append case alone; a rewrite may bring new channel records into the
            // favourites.
            EXPECT_EQ(*m.favorites, favouritesBefore);
        }
        // A search text given after the pages came finds a channel of the last one; without
        // it, every channel is shown again.
        m.filter.modify([&](LiveTVFilter& value) { value.query = test.lastNames.back(); });
        EXPECT_EQ(displayNames(m.displayedCountryCategoryChannels()), (std::vector<std::string>{test.lastNames.back()}));
        m.filter.modify([](LiveTVFilter& value) { value.query.clear(); });
        EXPECT_EQ(m.displayedCountryCategoryChannels(), list);
    }
}

TEST_F(LiveTVScreenCountryBrowserTest, SelectionsOfUnknownKeysChangeNothing)
{
    openArgentina({bucket("news", "News")});
    h.send(A::selectCountry(uuidNumber(77)));
    EXPECT_EQ(*m.selectedCountry, argentina);
    h.send(A::selectCountryCategory("missing"));
    EXPECT_EQ(*m.selectedCountryCategory, std::nullopt);
    // The bucket "news" is still loaded, but the country it belongs to is gone, so selecting it
    // must not open its channels.
    m.countries.set({});
    h.send(A::selectCountryCategory("news"));
    EXPECT_EQ(*m.selectedCountryCategory, std::nullopt) << "its country has left the list";
    h.send(A::clearSelectedCountry());
    EXPECT_EQ(*m.selectedCountry, std::nullopt);
    EXPECT_TRUE(m.countryCategories->empty());
    // None of the refused selections sent a request for channels.
    EXPECT_EQ(h.callCount("countryCategoryChannels"), 0u);
}

} // namespace
} // namespace Vantrel
