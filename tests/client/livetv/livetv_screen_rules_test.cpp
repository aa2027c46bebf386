/*
 * Pins down the rules behind the live TV browser: parsing section names, matching search text,
 * building the catalog query, merging copies of a channel, recognising a favourite under another
 * record, and ordering and paging lists. The tests call the rules directly on records made by
 * helpers, with no model or server involved. Several rules lean on the same two ideas. Identity
 * keys decide when two records are the same broadcast, and a merge lets one copy win while the
 * other fills its gaps.
 */
#include "client/livetv/livetv_screen_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace Vantrel {
namespace {

using namespace LiveTVScreenTesting;
namespace Rules = LiveTVBrowserRules;

// Each section must survive the trip to its raw value and back, and its id must equal that raw
// value, so a change to one raw value also changes the id.
TEST(LiveTVBrowseSectionTest, TheFourRawValuesParseBackAndNoOtherTextDoes)
{
    for (LiveTVBrowseSection section : {LiveTVBrowseSection::countries, LiveTVBrowseSection::channels,
                                        LiveTVBrowseSection::events, LiveTVBrowseSection::favorites}) {
        EXPECT_EQ(liveTVBrowseSectionFromRawValue(rawValue(section)), section);
        EXPECT_EQ(id(section), rawValue(section));
    }
    EXPECT_EQ(titleLocalizationKey(LiveTVBrowseSection::countries), "Countries");
    EXPECT_EQ(titleLocalizationKey(LiveTVBrowseSection::favorites), "Favorites");
    // Parsing is exact: a capital letter, a space on either side, an empty text or another
    // spelling gives nullopt, with no trimming or case folding first.
    for (const char* text : {"Countries", " countries", "countries ", "", "favourites"}) {
        EXPECT_EQ(liveTVBrowseSectionFromRawValue(text), std::nullopt) << text;
    }
}

TEST(LiveTVBrowserRulesTest, SearchMatchesTheFourteenTextsInOrderIgnoringCaseAndAccents)
{
    // The base channel has nothing that matches the query, and each case changes one field of it,
    // so a match can be put down to that field alone. The two false cases fix the limits of the
    // search: the next programme's summary and the guide id are left out.
    LiveTVChannel bare = channel(1, "Zzz");
    const auto only = [&](auto change) { return with(bare, change); };
    struct Case {
        const char* name;
        LiveTVChannel value;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"display name", only([](LiveTVChannel& c) { c.displayName = "CAFÉ TV"; }), true},
        {"name", only([](LiveTVChannel& c) { c.name = "Café"; }), true},
        {"normalized name", only([](LiveTVChannel& c) { c.normalizedName = "cafe"; }), true},
        {"event title", only([](LiveTVChannel& c) { c.eventTitle = "Le café"; }), true},
        {"current title", only([](LiveTVChannel& c) { c.currentProgram = program("Cafe talk"); }), true},
        {"current subtitle", only([](LiveTVChannel& c) { c.currentProgram = program("x", "cafés"); }), true},
        {"current summary", only([](LiveTVChannel& c) { c.currentProgram = program("x", std::nullopt, "a cafe"); }), true},
        {"next title", only([](LiveTVChannel& c) { c.nextProgram = program("CAFE"); }), true},
        {"next subtitle", only([](LiveTVChannel& c) { c.nextProgram = program("x", "Café"); }), true},
        {"next summary is not searched", only([](LiveTVChannel& c) { c.nextProgram = program("x", std::nullopt, "cafe"); }), false},
        {"country name", only([](LiveTVChannel& c) { c.country = country(5, "Cafeland"); }), true},
        {"country code", only([](LiveTVChannel& c) { c.country = country(5, "X", 1, "CAFE"); }), true},
        {"category name", only([](LiveTVChannel& c) { c.category = category(6, "Café"); }), true},
        {"category country name",
         only([](LiveTVChannel& c) {
             c.category = category(6, "x");
             c.category->countryName = "Cafe";
         }),
         true},
        {"availability reason", only([](LiveTVChannel& c) { c.availabilityReason = "cafe closed"; }), true},
        {"guide id is not searched", only([](LiveTVChannel& c) { c.epgChannelID = "cafe"; }), false},
        {"decomposed accent in the text", only([](LiveTVChannel& c) { c.displayName = "Cafe\xCC\x81"; }), true},
    };
    // Folding trims the ends and drops case and accents, so this query finds "CAFÉ TV", "Cafe
    // talk" and "cafés" alike.
    const std::string query = Rules::foldedSearchText("  café ");
    for (const Case& entry : cases) {
        EXPECT_EQ(Rules::channelMatchesSearch(query, entry.value), entry.matches) << entry.name;
        // Matching against texts folded beforehand must give the same answer as matching the
        // channel directly, or a list would filter differently depending on which way was used.
        EXPECT_EQ(Rules::foldedTextsMatch(query, Rules::foldedSearchTexts(entry.value)), entry.matches) << entry.name;
    }
    // A decomposed accent in the query is the same text as the precomposed one.
    EXPECT_TRUE(Rules::channelMatchesSearch(Rules::foldedSearchText("cafe\xCC\x81"), cases[0].value));
    // Spaces inside the query count: "a b" is found within "xa by" but not in "ab".
    EXPECT_TRUE(Rules::matchesSearchText(Rules::foldedSearchText("a b"), std::string_view("xa by")));
    EXPECT_FALSE(Rules::matchesSearchText(Rules::foldedSearchText("a b"), std::string_view("ab")));
    // A blank or absent text never satisfies a query that has content, whereas a query that folds
    // to nothing matches even an absent text. An empty search box therefore hides no channel.
    EXPECT_FALSE(Rules::matchesSearchText(query, std::string_view("   ")));
    EXPECT_FALSE(Rules::matchesSearchText(query, std::optional<std::string>()));
    EXPECT_TRUE(Rules::matchesSearchText(Rules::foldedSearchText(" \n "), std::optional<std::string>()));
    EXPECT_TRUE(Rules::channelMatchesSearch(Rules::foldedSearchText(""), bare));
}

// The search text is trimmed before it goes into the query. Text that is only white space becomes
// nullopt instead of an empty string, so a blank filter equals a query without any search, and "
// news " is sent as "news".
TEST(LiveTVBrowserRulesTest, TheCatalogQueryCarriesTheFilterAndTheTrimmedText)
{
    const LiveTVChannelQuery blank = Rules::catalogQuery(LiveTVFilter{" \n ", std::nullopt, std::nullopt});
    EXPECT_EQ(blank, LiveTVChannelQuery(1, 50, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                        std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    const LiveTVChannelQuery full = Rules::catalogQuery(LiveTVFilter{"  news ", uuidNumber(1), uuidNumber(2)});
    EXPECT_EQ(full, LiveTVChannelQuery(1, 50, uuidNumber(1), std::nullopt, uuidNumber(2), "news", std::nullopt,
                                       std::nullopt, std::nullopt, std::nullopt, std::nullopt));
}

// The primary wins wherever it has a real value. White space counts as missing, so the icon "  "
// and the event title "\n" give way to the fallback's, while the logo source "override" stays.
TEST(LiveTVBrowserRulesTest, AMergedCopyTakesThePrimarysValuesAndFillsItsMissingOrBlankOnes)
{
    LiveTVChannel primary = with(channel(1, "Primary"), [](LiveTVChannel& c) {
        c.streamIconURL = "  ";
        c.logoSource = "override";
        c.eventTitle = "\n";
        c.availabilityReason = std::nullopt;
        c.epgSource = " ";
    });
    LiveTVChannel fallback = with(channel(2, "Fallback", "other"), [](LiveTVChannel& c) {
        c.streamIconURL = "https://i.invalid/s";
        c.logoSource = "stream";
        c.eventTitle = "Final";
        c.eventPriorityRank = 4;
        c.availabilityReason = "Soon";
        c.currentProgram = program("News");
        c.country = country(3, "Chile");
        c.isFavorite = true;
        c.isPPV = true;
        c.epgSource = std::nullopt;
    });
    const LiveTVChannel merged = Rules::mergedChannelCopy(primary, fallback);
    EXPECT_EQ(merged.id, primary.id);
    EXPECT_EQ(merged.providerKey, "xt");
    EXPECT_EQ(merged.displayName, "Primary");
    EXPECT_EQ(merged.streamIconURL, "https://i.invalid/s");
    EXPECT_EQ(merged.logoSource, "override");
    EXPECT_EQ(merged.eventTitle, "Final");
    EXPECT_EQ(merged.eventPriorityRank, 4);
    EXPECT_EQ(merged.availabilityReason, "Soon");
    EXPECT_EQ(merged.epgSource, std::nullopt) << "a blank primary takes the fallback's value, absent too";
    EXPECT_EQ(merged.currentProgram, program("News"));
    EXPECT_EQ(merged.country, country(3, "Chile"));
    // Flags do not all merge alike: isPPV stays with the primary although the fallback sets it,
    // while a favourite mark on the fallback carries over to the merged copy.
    EXPECT_FALSE(merged.isPPV);
    EXPECT_TRUE(merged.isFavorite);

    // An id and a favourite flag passed in override both copies, so false wins here although the
    // fallback is marked as a favourite.
    const LiveTVChannel named = Rules::mergedChannelCopy(primary, fallback, uuidNumber(9), false);
    EXPECT_EQ(named.id, uuidNumber(9));
    EXPECT_FALSE(named.isFavorite);
}

// Channel 1 comes in both lists. The later copy acts as the primary, giving the name "One live"
// and the event flag, while the earlier one supplies the icon the later copy lacks. The merged
// entry stays at the first position, so rows already on screen do not jump when more data comes
// in.
TEST(LiveTVBrowserRulesTest, MergingListsKeepsFirstPositionsAndTheLaterCopysValues)
{
    const LiveTVChannel plain = with(channel(1, "One"), [](LiveTVChannel& c) { c.streamIconURL = "https://i.invalid/1"; });
    const LiveTVChannel event = with(channel(1, "One live"), [](LiveTVChannel& c) {
        c.isEvent = true;
        c.eventTitle = "Final";
    });
    const std::vector<LiveTVChannel> merged = Rules::mergeChannels({plain, channel(2, "Two")}, {channel(3, "Three"), event});
    EXPECT_EQ(displayNames(merged), (std::vector<std::string>{"One live", "Two", "Three"}));
    EXPECT_TRUE(merged[0].isEvent);
    EXPECT_EQ(merged[0].streamIconURL, "https://i.invalid/1");
}

// A key has the form kind|provider|value. Blank guide, normalised and display names produce no
// key, since otherwise all channels with a blank name would count as the same broadcast; only the
// stream key is left.
TEST(LiveTVBrowserRulesTest, IdentityKeysFoldNamesButOnlyTheCaseOfTheProviderKey)
{
    const LiveTVChannel blank = with(channel(1, "x"), [](LiveTVChannel& c) {
        c.displayName = " ";
        c.normalizedName = "";
        c.epgChannelID = "\n";
    });
    EXPECT_EQ(Rules::favoriteIdentityKeys(blank), (std::vector<std::string>{"stream|xt|1"}));

    // Values are trimmed and folded: " Uno.AR " becomes "uno.ar" and "CANAL ÚNO" becomes "canal
    // uno". The provider "XT" is lowered to "xt". The keys come in the order stream, guide, name,
    // display.
    const LiveTVChannel upper = with(channel(1, "CANAL ÚNO", "XT"), [](LiveTVChannel& c) {
        c.epgChannelID = " Uno.AR ";
        c.normalizedName = "Úno";
    });
    EXPECT_EQ(Rules::favoriteIdentityKeys(upper),
              (std::vector<std::string>{"stream|xt|1", "epg|xt|uno.ar", "name|xt|uno", "display|xt|canal uno"}));
    const LiveTVChannel lower = with(channel(7, "canal uno", "xt"), [](LiveTVChannel& c) { c.providerStreamID = 8; });
    EXPECT_TRUE(Rules::channelsShareFavoriteIdentity(upper, lower)) << "same display key";
    // The provider key loses its case but keeps its accents, so "xté" and "xt" remain two
    // providers and equal display names do not join their channels.
    const LiveTVChannel accentedProvider = with(lower, [](LiveTVChannel& c) { c.providerKey = "xté"; });
    EXPECT_FALSE(Rules::channelsShareFavoriteIdentity(upper, accentedProvider));
    EXPECT_TRUE(Rules::channelsShareFavoriteIdentity(accentedProvider, with(accentedProvider, [](LiveTVChannel& c) {
                                                         c.displayName = "other";
                                                         c.normalizedName = "other";
                                                     }))) << "same id";
}

// A stored favourite may no longer be listed under its own id, so a listed channel is looked up by
// id first and then by each kind of key, strongest first. Each of the first four cases lists the
// weaker match ahead of the stronger one, so simply taking the first match would fail.
TEST(LiveTVBrowserRulesTest, AFavouriteResolvesByIdThenByStreamGuideNameAndDisplayKeys)
{
    const LiveTVChannel stored = with(channel(1, "Uno"), [](LiveTVChannel& c) {
        c.epgChannelID = "uno.ar";
        c.currentProgram = program("Stored show");
        c.streamIconURL = "https://i.invalid/stored";
    });
    const LiveTVFavoriteChannel fav = favorite(stored);
    // Builds a candidate whose logo source names its number, such as "src22". The resolved channel
    // takes the favourite's id, so this mark is what tells which candidate was chosen.
    const auto otherID = [](int n, auto change) {
        return with(with(channel(n, "Different"), change), [n](LiveTVChannel& c) { c.logoSource = "src" + std::to_string(n); });
    };
    struct Case {
        const char* name;
        std::vector<LiveTVChannel> available;
        std::optional<int> expectedSource;
    };
    const std::vector<Case> cases = {
        {"id beats a stream key", {otherID(20, [](LiveTVChannel& c) { c.providerStreamID = 1; }), otherID(1, [](LiveTVChannel&) {})}, 1},
        {"stream beats guide",
         {otherID(21, [](LiveTVChannel& c) { c.epgChannelID = "uno.ar"; }),
          otherID(22, [](LiveTVChannel& c) { c.providerStreamID = 1; })},
         22},
        {"guide beats name",
         {otherID(23, [](LiveTVChannel& c) { c.normalizedName = "Uno"; }),
          otherID(24, [](LiveTVChannel& c) { c.epgChannelID = "UNO.AR"; })},
         24},
        {"name beats display",
         {otherID(25, [](LiveTVChannel& c) { c.displayName = "uno"; }),
          otherID(26, [](LiveTVChannel& c) { c.normalizedName = "uno"; })},
         26},
        {"of two records with one key the later",
         {otherID(27, [](LiveTVChannel& c) { c.providerStreamID = 1; }),
          otherID(28, [](LiveTVChannel& c) { c.providerStreamID = 1; })},
         28},
        {"another provider never matches", {otherID(29, [](LiveTVChannel& c) {
              c.providerKey = "yy";
              c.providerStreamID = 1;
              c.displayName = "Uno";
          })},
         std::nullopt},
    };
    for (const Case& entry : cases) {
        const Rules::ChannelsByFavoriteID resolution = Rules::resolvedFavoriteDisplayChannels(entry.available, {fav});
        // With no match the favourite has no entry in the map at all, so callers must look it up
        // before reading; at() would throw here.
        if (!entry.expectedSource) {
            EXPECT_TRUE(resolution.empty()) << entry.name;
            continue;
        }
        ASSERT_EQ(resolution.size(), 1u) << entry.name;
        // The result is keyed by the favourite's own id and also carries it, even when the match
        // came from a record with another id, so selection and removal by the stored id keep
        // working.
        const LiveTVChannel& shown = resolution.at(stored.id);
        EXPECT_EQ(shown.id, stored.id) << entry.name;
        EXPECT_TRUE(shown.isFavorite) << entry.name;
        EXPECT_EQ(shown.logoSource, "src" + std::to_string(*entry.expectedSource)) << entry.name;
        EXPECT_EQ(shown.currentProgram, program("Stored show")) << entry.name << ": the stored record fills in";
    }
}

TEST(LiveTVBrowserRulesTest, AppendingAFavouriteReplacesTheSameBroadcastAndGoesLast)
{
    const LiveTVFavoriteChannel a = favorite(channel(1, "A"));
    const LiveTVFavoriteChannel b = favorite(channel(2, "B"));
    const LiveTVFavoriteChannel c = favorite(channel(3, "C"));
    // The server answers the add of channel 4 with its record under id 5, same stream as B.
    const LiveTVFavoriteChannel added = favorite(with(channel(5, "B again"), [](LiveTVChannel& v) { v.providerStreamID = 2; }));
    // Two entries go: A because its id is the one passed in, and B because the added record shares
    // its stream 2. C is left in front and the new record goes last.
    const std::vector<LiveTVFavoriteChannel> result = Rules::appendingFavorite(added, uuidNumber(1), {a, b, c});
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].channelID, uuidNumber(3));
    EXPECT_EQ(result[1].channelID, uuidNumber(5));

    EXPECT_EQ(Rules::favoritesMatchingOrder({uuidNumber(3), uuidNumber(1), uuidNumber(2)}, {a, b, c}),
              (std::vector<LiveTVFavoriteChannel>{c, a, b}));
    // An order that names id 9, which no favourite has, and leaves out 1 and 2 gives nullopt
    // instead of a partial list.
    EXPECT_EQ(Rules::favoritesMatchingOrder({uuidNumber(3), uuidNumber(9)}, {a, b, c}), std::nullopt);
    EXPECT_EQ(Rules::favoritesMatchingOrder({uuidNumber(1)}, {a, a}), (std::vector<LiveTVFavoriteChannel>{a}))
        << "a repeated id does not stop the program";
}

TEST(LiveTVBrowserRulesTest, ListsAreOrderedByTheirRulesStably)
{
    std::vector<LiveTVSlot> slots = Rules::sortedSlots({slot(3), slot(1), slot(2)});
    EXPECT_EQ(slots[0].slotNumber, 1);
    EXPECT_EQ(slots[2].slotNumber, 3);

    // Rank comes first, then the name without regard to case: C has rank 0, "a" comes before "B"
    // within rank 1, and "A" is last with rank 2 despite its name.
    const std::vector<LiveTVCountry> countries =
        Rules::sortedCountries({country(1, "B", 1), country(2, "a", 1), country(3, "C", 0), country(4, "A", 2)});
    std::vector<std::string> countryNames;
    for (const auto& value : countries) {
        countryNames.push_back(value.name);
    }
    EXPECT_EQ(countryNames, (std::vector<std::string>{"C", "a", "B", "A"}));

    // Buckets with a category come first, ordered by its rank (1 before 5), and those without one
    // follow by name. "One" and "Five" therefore stand ahead of "Alpha".
    const std::vector<LiveTVCountryCategoryBucket> buckets = Rules::sortedCountryCategories(
        {bucket("z", "Zeta"), bucket("five", "Five", category(5, "x", 5)), bucket("a", "Alpha"),
         bucket("one", "One", category(1, "y", 1))});
    std::vector<std::string> keys;
    for (const auto& value : buckets) {
        keys.push_back(value.groupKey);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"one", "five", "a", "z"}));

    // The three spellings of "news" compare as equal and so keep their input order, 1, 2, 4; an
    // unstable sort could shuffle them between refreshes.
    const std::vector<LiveTVChannel> channels =
        Rules::sortedChannels({channel(1, "news"), channel(2, "NEWS"), channel(3, "Arte"), channel(4, "News")});
    EXPECT_EQ(displayNames(channels), (std::vector<std::string>{"Arte", "news", "NEWS", "News"}));
    // Names that differ only in case must not come before each other in either direction. A
    // comparison that was true both ways would break the strict ordering that standard sorting
    // requires.
    EXPECT_FALSE(Rules::sortChannels(channel(1, "news"), channel(2, "NEWS")));
    EXPECT_FALSE(Rules::sortChannels(channel(2, "NEWS"), channel(1, "news")));
    EXPECT_TRUE(Rules::sortCountryCategories(bucket("a", "Z", category(1, "x", 1)), bucket("b", "A")));
}

// The key holders save folding the same names again, and their answers must equal freshly made
// keys. Each loop runs twice so that the second round asks for entries already met in the first.
TEST(LiveTVBrowserRulesTest, KeptKeysAreTheKeysMadeAfresh)
{
    Rules::FavoriteIdentityKeys identity;
    Rules::NameSortKeys names;
    const LiveTVChannel accented = with(channel(1, "Ñandú TV", "XT"), [](LiveTVChannel& c) { c.epgChannelID = "n.ar"; });
    // Same id as the channel above but another display name: a holder that looked entries up by id
    // alone would return the old keys here.
    const LiveTVChannel renamed = with(accented, [](LiveTVChannel& c) { c.displayName = "Otro"; });
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(identity.of(accented), Rules::favoriteIdentityKeys(accented));
        EXPECT_EQ(identity.of(renamed), Rules::favoriteIdentityKeys(renamed)) << "another text is another entry";
    }
    const std::vector<LiveTVChannel> list{channel(1, "news"), channel(2, "Ñu"), channel(3, "NEWS"), channel(4, "arte"),
                                          channel(5, "Nu")};
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Rules::sortedChannels(list, &names), Rules::sortedChannels(list));
    }
}

// A repeated key keeps its position and takes the newest values, even when both copies are on the
// same page: country 3 arrives as "Three" and then "Again", giving New, Two, Again.
TEST(LiveTVBrowserRulesTest, PageMergesKeepOneEntryPerKeyWithTheNewestValues)
{
    const std::vector<LiveTVCountry> countries =
        Rules::mergeCountries({country(1, "Old"), country(2, "Two")}, {country(1, "New"), country(3, "Three"), country(3, "Again")});
    ASSERT_EQ(countries.size(), 3u);
    EXPECT_EQ(countries[0].name, "New");
    EXPECT_EQ(countries[2].name, "Again");
    // The bucket "news" is present in both pages, so its count is replaced by 7; the counts are
    // not added up to 10.
    const std::vector<LiveTVCountryCategoryBucket> buckets =
        Rules::mergeCountryCategories({bucket("news", "News", std::nullopt, 3)}, {bucket("news", "News", std::nullopt, 7)});
    ASSERT_EQ(buckets.size(), 1u);
    EXPECT_EQ(buckets[0].channelCount, 7);
}

// There is a next page only when stored metadata says more follow, and it is the stored number
// plus one.
TEST(LiveTVBrowserRulesTest, TheNextPageFollowsTheStoredOneAndThereIsNoneAfterTheLargestNumber)
{
    EXPECT_EQ(Rules::nextPageNumber(std::nullopt), std::nullopt);
    EXPECT_EQ(Rules::nextPageNumber(metadata(1, false)), std::nullopt);
    EXPECT_EQ(Rules::nextPageNumber(metadata(1, true)), 2);
    // Adding one to the largest 64-bit number would overflow, which is undefined for signed
    // integers, so the rule has to stop before the addition.
    EXPECT_EQ(Rules::nextPageNumber(metadata(std::numeric_limits<std::int64_t>::max(), true)), std::nullopt);
    const std::vector<LiveTVChannel> three{channel(1, "a"), channel(2, "b"), channel(3, "c")};
    const auto idOf = [](const LiveTVChannel& c) { return c.id; };
    // In a list this short even the first entry is near the end, so paging can go on when a page
    // brings only a few rows. An empty list has no such entry and gives false.
    EXPECT_TRUE(Rules::isNearEnd(three, uuidNumber(1), idOf));
    EXPECT_FALSE(Rules::isNearEnd(std::vector<LiveTVChannel>{}, uuidNumber(1), idOf));
    std::vector<LiveTVChannel> ten;
    for (int n = 1; n <= 10; ++n) {
        ten.push_back(channel(n, "c"));
    }
    // With ten entries the boundary lies between the fifth and the sixth: the last five count as
    // near the end, so the next page is asked for before the user reaches the bottom.
    EXPECT_FALSE(Rules::isNearEnd(ten, uuidNumber(5), idOf));
    EXPECT_TRUE(Rules::isNearEnd(ten, uuidNumber(6), idOf));
}

} // namespace
} // namespace Vantrel
