/*
 * Writes the model's fields directly and checks the lists and flags derived from them, without
 * loading anything. A displayed list depends on the raw lists, the selected section, country or
 * bucket, and the filter, so the tests change one of these and read the list again. The last tests
 * cover the reuse of derived lists, the notification of observers and the reset to the initial
 * state.
 */
#include "client/livetv/livetv_screen_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace Vantrel {
namespace {

using namespace LiveTVScreenTesting;

class LiveTVScreenStateTest : public ::testing::Test {
protected:
    LiveTVHarness h;
    // Initialised from h, so it has to stay below it.
    LiveTVViewModel& m = *h.model;
};

TEST_F(LiveTVScreenStateTest, EachSectionShowsItsOwnChannelsThroughTheBrowseFilters)
{
    const LiveTVCountry ar = country(50, "Argentina");
    const LiveTVChannel inAR = with(channel(1, "Uno"), [&](LiveTVChannel& c) { c.country = ar; });
    m.channels.set({inAR, channel(2, "Dos")});
    m.events.set({channel(3, "Final")});
    m.countryCategoryChannels.set({channel(4, "Cuatro")});
    // Channel 5 is in none of the other lists, so its name can come only from the record kept in
    // the favourite.
    m.favorites.set({favorite(channel(5, "Stored only"))});

    m.selectedSection.set(LiveTVBrowseSection::channels);
    EXPECT_EQ(displayNames(m.displayedChannels()), (std::vector<std::string>{"Uno", "Dos"}));
    m.selectedSection.set(LiveTVBrowseSection::events);
    EXPECT_EQ(displayNames(m.displayedChannels()), (std::vector<std::string>{"Final"}));
    m.selectedSection.set(LiveTVBrowseSection::favorites);
    EXPECT_EQ(displayNames(m.displayedChannels()), (std::vector<std::string>{"Stored only"}))
        << "a favourite not loaded shows its stored record";
    m.selectedSection.set(LiveTVBrowseSection::countries);
    EXPECT_TRUE(m.displayedChannels().empty()) << "no bucket selected";
    // This list needs the countries section but no selected bucket, whereas displayedChannels
    // stays empty there until a bucket is selected.
    EXPECT_EQ(displayNames(m.displayedCountryCategoryChannels()), (std::vector<std::string>{"Cuatro"}));
    m.selectedCountryCategory.set(bucket("k", "K"));
    EXPECT_EQ(displayNames(m.displayedChannels()), (std::vector<std::string>{"Cuatro"}));

    // The browse filters ignore the search text; the catalog filters apply it.
    m.filter.set(LiveTVFilter{"cuatro", std::nullopt, std::nullopt});
    // "cuatro" matches neither Uno nor Dos, and both are still shown.
    m.selectedSection.set(LiveTVBrowseSection::channels);
    EXPECT_EQ(displayNames(m.displayedChannels()), (std::vector<std::string>{"Uno", "Dos"}));
    // Uno carries the country with number 50 and Dos carries none, so Uno alone passes.
    m.filter.set(LiveTVFilter{"", ar.id, std::nullopt});
    EXPECT_EQ(displayNames(m.displayedChannels()), (std::vector<std::string>{"Uno"})) << "no country fails a country filter";
    EXPECT_TRUE(m.displayedCountryCategoryChannels().empty()) << "outside the countries section";
    m.selectedSection.set(LiveTVBrowseSection::countries);
    // Back in the countries section with a text that Cuatro does not contain: here the list is
    // emptied by the search, not by the section.
    m.filter.set(LiveTVFilter{"nothing", std::nullopt, std::nullopt});
    EXPECT_TRUE(m.displayedCountryCategoryChannels().empty());
}

TEST_F(LiveTVScreenStateTest, TheSearchListMergesChannelsAndEventsAndAddsFavouritesOnlyWithoutText)
{
    const LiveTVChannel plain = with(channel(1, "Beta"), [](LiveTVChannel& c) { c.streamIconURL = "https://i.invalid/b"; });
    // Has the same id as the channel above, so the two merge into one entry. The event's name
    // wins, while its icon of one space counts as missing and is taken from the channel.
    const LiveTVChannel event = with(channel(1, "Beta Final"), [](LiveTVChannel& c) { c.streamIconURL = " "; });
    m.channels.set({plain, channel(2, "alpha")});
    m.events.set({event});
    m.favorites.set({favorite(channel(3, "Gamma"))});

    // Spaces and a line break count as no text, so the favourite is added to the list.
    m.filter.set(LiveTVFilter{" \n ", std::nullopt, std::nullopt});
    EXPECT_FALSE(m.isSearchVisible()) << "blank text follows the presented flag alone";
    // Sorting ignores case: a plain comparison of characters would put "Beta Final" before
    // "alpha".
    EXPECT_EQ(displayNames(m.displayedSearchChannels()), (std::vector<std::string>{"alpha", "Beta Final", "Gamma"}));
    EXPECT_EQ(m.displayedSearchChannels()[1].streamIconURL, "https://i.invalid/b") << "the event copy's blank is filled";

    // "Gamma" contains an "a" too, so it is missing because favourites are left out during a
    // search, not because it fails to match.
    m.filter.set(LiveTVFilter{"a", std::nullopt, std::nullopt});
    EXPECT_TRUE(m.isSearchVisible());
    EXPECT_EQ(displayNames(m.displayedSearchChannels()), (std::vector<std::string>{"alpha", "Beta Final"}))
        << "favourites not loaded are not searched";
}

TEST_F(LiveTVScreenStateTest, CountriesAndBucketsPassTheirFilters)
{
    m.countries.set({country(1, "Argentina"), country(2, "Chile")});
    // The first bucket's name differs from its category's name, so a search for the category
    // cannot succeed through the bucket's own name.
    m.countryCategories.set({bucket("news", "Noticias", category(10, "News")), bucket("misc", "Varios")});
    EXPECT_EQ(m.displayedCountries().size(), 2u);
    EXPECT_TRUE(m.displayedCountryCategories().empty()) << "no country selected";

    m.selectedCountry.set(country(1, "Argentina"));
    EXPECT_EQ(m.displayedCountryCategories().size(), 2u);
    // Case is ignored, so "NEWS" finds the category "News". The same text also filters the
    // countries, and neither of them contains it.
    m.filter.set(LiveTVFilter{"NEWS", std::nullopt, std::nullopt});
    ASSERT_EQ(m.displayedCountryCategories().size(), 1u) << "the category's name matches";
    EXPECT_TRUE(m.displayedCountries().empty());
    // The filter's country narrows the country list to Chile but leaves the buckets alone, which
    // belong to the selected country, Argentina. Of the two buckets, the category filter keeps the
    // one with category 10.
    m.filter.set(LiveTVFilter{"", uuidNumber(2), uuidNumber(10)});
    ASSERT_EQ(m.displayedCountries().size(), 1u);
    EXPECT_EQ(m.displayedCountries()[0].name, "Chile");
    ASSERT_EQ(m.displayedCountryCategories().size(), 1u) << "a bucket without a category fails a category filter";
    EXPECT_EQ(m.displayedCountryCategories()[0].groupKey, "news");
}

TEST_F(LiveTVScreenStateTest, DerivedListsAreMadeOncePerChangeOfWhatTheyRead)
{
    m.selectedSection.set(LiveTVBrowseSection::channels);
    m.channels.set({channel(1, "Uno")});
    // The list is returned by reference, so equal addresses on two reads show that the stored list
    // was handed back.
    const std::vector<LiveTVChannel>* first = &m.displayedChannels();
    EXPECT_EQ(first, &m.displayedChannels());
    const std::vector<LiveTVCountry>* countries = &m.displayedCountries();
    // The channel list has to be made again after this, while the country list must stay where it
    // is.
    m.channels.set({channel(1, "Uno"), channel(2, "Dos")});
    EXPECT_EQ(m.displayedChannels().size(), 2u);
    EXPECT_EQ(countries, &m.displayedCountries()) << "the country list reads no channel";
}

TEST_F(LiveTVScreenStateTest, NoSlotCanBeSwitchedWhileNoneIsJoined)
{
    LiveTVSlot controlled = slot(1, channel(1, "Uno"));
    // The record says that the user both views and controls the slot, but that does not make it
    // the active one. The lookup by number at the end shows that the slot is present, so the
    // refusal is not due to an empty list.
    controlled.currentUserIsController = true;
    controlled.currentUserIsViewer = true;
    m.slots.set({controlled});
    EXPECT_FALSE(m.canSwitchChannels());
    EXPECT_EQ(m.activeSlot(), nullptr);
    ASSERT_NE(m.slot(1), nullptr);
}

TEST_F(LiveTVScreenStateTest, WritingAnEqualValueTellsNoObserver)
{
    int notified = 0;
    // Kept in a variable so that the subscription object lives through all the writes below.
    auto subscription = m.selectedCountry.observe([&](const auto&) { ++notified; });
    m.selectedCountry.set(country(1, "Argentina"));
    m.selectedCountry.set(country(1, "Argentina"));
    EXPECT_EQ(notified, 1);
    // Same id and name but sort order 2 instead of 1: equality covers the whole value, so this is
    // the second notification. Clearing the country is the third, and clearing it again adds none.
    m.selectedCountry.set(country(1, "Argentina", 2));
    m.selectedCountry.set(std::nullopt);
    m.selectedCountry.set(std::nullopt);
    EXPECT_EQ(notified, 3);
}

TEST_F(LiveTVScreenStateTest, InvalidatingRestoresTheInitialStateAndMovesTheGeneration)
{
    // The fields get values other than their initial ones, so the checks after the reset would
    // notice one that was not restored.
    m.channels.set({channel(1, "Uno")});
    m.selectedSection.set(LiveTVBrowseSection::countries);
    m.filter.set(LiveTVFilter{"x", uuidNumber(1), std::nullopt});
    m.isSearchPresented.set(true);
    m.activePlayerSlotNumber.set(2);
    m.activePlayerLeavesSlotOnDismiss.set(true);
    m.presentedProgramPanelSlotNumber.set(2);
    m.errorMessage.set("boom");
    m.invalidateContext();
    EXPECT_EQ(m.contextGeneration(), 1u);
    EXPECT_TRUE(m.channels->empty());
    EXPECT_EQ(*m.selectedSection, LiveTVBrowseSection::favorites);
    EXPECT_EQ(*m.filter, LiveTVFilter{});
    EXPECT_FALSE(*m.isSearchPresented);
    EXPECT_EQ(*m.activePlayerSlotNumber, std::nullopt);
    EXPECT_FALSE(*m.activePlayerLeavesSlotOnDismiss);
    EXPECT_EQ(*m.presentedProgramPanelSlotNumber, std::nullopt);
    EXPECT_EQ(*m.errorMessage, std::nullopt);
    // Nothing has changed since the first reset, yet the generation moves again: it counts resets,
    // not changes.
    m.invalidateContext();
    EXPECT_EQ(m.contextGeneration(), 2u);
    // At the largest 64-bit value the next step wraps to 0, which is well defined for unsigned
    // numbers. A later generation can therefore be the smaller number, so generations can be
    // tested for being equal but not for which is newer.
    m.setContextGenerationForTesting(std::numeric_limits<std::uint64_t>::max());
    m.invalidateContext();
    EXPECT_EQ(m.contextGeneration(), 0u);
    // Resetting does not load anything by itself.
    EXPECT_TRUE(h.board->calls().empty());
}

} // namespace
} // namespace Vantrel
