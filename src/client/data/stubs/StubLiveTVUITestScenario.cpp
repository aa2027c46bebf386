/*
 * Builds a fixed live-TV fixture from environment variables. A mode variable decides whether there
 * is a repository at all; a second one is normalized to text, matched to a scenario and handed to
 * makeRepository. That function works bottom-up, because each value is copied into the next:
 * countries into categories, both into channels, channels into favourites and slots, and all of
 * them into one Configuration. Ids and times are constants, so the same scenario gives the same
 * fixture each time.
 */
#include "client/data/stubs/StubLiveTVUITestScenario.h"

#include "client/data/stubs/StubLiveTVRepository.h"
#include "client/domain/entities/account/AccountCoding.h"

#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <cctype>

namespace Vantrel::LiveTVUITestRepositoryFactory {

namespace {

using UUID = boost::uuids::uuid;

/// The fixture's ids are all zeros but for their last four hexadecimal digits.
UUID uiTestID(const char* lastFourDigits)
{
    // The parse result is dereferenced unchecked, so the argument must be exactly four hexadecimal
    // digits: "e201" completes the last group to 00000000e201. A shorter or longer text would not
    // form a UUID.
    return *AccountCoding::parseUUID(std::string("00000000-0000-0000-0000-00000000") + lastFourDigits);
}

/// The programmes' base time, in seconds since 1970.
constexpr std::int64_t uiTestBaseTime = 1710000000;

// The offset is in seconds from the base time, so 3600 gives 1710003600, one hour later.
LiveTVDate uiTestInstant(std::int64_t offset) { return LiveTVDate(std::chrono::seconds(uiTestBaseTime + offset)); }

std::string lowercasedASCII(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Channels, slots and the availability record all carry this same advice, whatever their state.
LiveTVPlaybackRetryAdvice uiTestRetryAdvice()
{
    return LiveTVPlaybackRetryAdvice(LiveTVPlaybackRetryAction::retrySameSlotStream, 3, false, true, "Retry shortly.");
}

LiveTVCountry makeCountry(const char* id, std::string code, std::string name, std::int64_t sortOrder)
{
    return LiveTVCountry(uiTestID(id), std::move(code), std::move(name), sortOrder, true);
}

LiveTVCategory makeCategory(const char* id, std::string providerCategoryID, std::string name,
                            const LiveTVCountry& country)
{
    // The country's code and name are copied in, so a category agrees with the country it was made
    // from; a later change to that country object would not reach it.
    return LiveTVCategory(uiTestID(id), "ui-test", std::move(providerCategoryID), std::move(name), country.code,
                          country.name, 1, true);
}

std::optional<LiveTVProgram> uiTestProgram(const std::optional<std::string>& title, const LiveTVCategory& category,
                                           std::int64_t startOffset)
{
    // A missing title means no programme at all, not a programme with an empty title.
    if (!title) {
        return std::nullopt;
    }
    // Every programme lasts 3600 seconds. With the offsets makeChannel passes, the current one
    // runs from 0 to 3600 and the next from 3600 to 7200, so they meet without gap or overlap.
    return LiveTVProgram(*title, std::nullopt, std::nullopt, category.name, std::nullopt, uiTestInstant(startOffset),
                         uiTestInstant(startOffset + 3600));
}

LiveTVChannel makeChannel(const char* id, std::int64_t providerStreamID, const std::string& name, bool isEvent,
                          LiveTVAvailabilityState availabilityState, std::optional<std::string> availabilityReason,
                          const LiveTVCountry& country, const LiveTVCategory& category,
                          std::optional<std::string> currentProgramTitle, std::optional<std::string> nextProgramTitle)
{
    // The normalized name is lower case with hyphens for spaces: "Stadium Sports 1" becomes
    // "stadium-sports-1". It is a separate string, so it can be moved below while the name itself
    // is still copied.
    std::string normalized = lowercasedASCII(name);
    std::replace(normalized.begin(), normalized.end(), ' ', '-');
    const UUID channelID = uiTestID(id);
    // The event number, title, start and end are filled only when isEvent is true; the event title
    // is then the channel's own name and the event lasts from offset 0 to 3600. The comparison
    // with e201 holds only for the first channel, the one that is a favourite in every scenario.
    return LiveTVChannel(
        channelID, "ui-test", providerStreamID, name, name, std::move(normalized), std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, std::nullopt, "ui-test-" + std::to_string(providerStreamID), false, isEvent,
        isEvent ? std::optional<std::int64_t>(1) : std::nullopt, isEvent ? std::optional<std::string>(name) : std::nullopt,
        isEvent ? std::optional<LiveTVDate>(uiTestInstant(0)) : std::nullopt,
        isEvent ? std::optional<LiveTVDate>(uiTestInstant(3600)) : std::nullopt, availabilityState,
        std::move(availabilityReason), true, uiTestInstant(0), uiTestRetryAdvice(), channelID == uiTestID("e201"),
        uiTestProgram(currentProgramTitle, category, 0), uiTestProgram(nextProgramTitle, category, 3600), "ui-test",
        country, category);
}

LiveTVSlot makeSlot(const char* id, std::int64_t slotNumber, std::int64_t viewerCount, bool currentUserIsViewer,
                    bool currentUserIsController, std::optional<LiveTVChannel> currentChannel)
{
    // Both values are read before the return statement moves currentChannel. Function arguments
    // have no fixed evaluation order, so reading the channel among them could find it already
    // moved from.
    const bool tuned = currentChannel.has_value();
    std::optional<std::string> failureReason = tuned ? currentChannel->availabilityReason : std::nullopt;
    // The state depends only on whether a channel is present, not on its availability: slot 3 is
    // playing and at the same time carries the failure reason "Signal lost" from its channel.
    return LiveTVSlot(uiTestID(id), slotNumber, tuned ? LiveTVSlotState::playing : LiveTVSlotState::idle, viewerCount,
                      std::move(failureReason), tuned, currentUserIsViewer, currentUserIsController,
                      uiTestRetryAdvice(), std::move(currentChannel));
}

std::int64_t scenarioViewerCount(LiveTVUITestScenario scenario)
{
    return scenario == LiveTVUITestScenario::viewer ? 2 : 3;
}

/// The category's id as a group key: its text in lower case.
std::string uiTestGroupKey(const LiveTVCategory& category) { return boost::uuids::to_string(category.id); }

} // namespace

std::string normalizedScenario(const EnvironmentLookup& environment)
{
    // An empty lookup is treated like an unset variable, so it also ends in "controller".
    const std::optional<std::string> value =
        environment ? environment("VANTREL2_UI_TEST_LIVE_TV_SCENARIO") : std::nullopt;
    if (!value) {
        return "controller";
    }
    const auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
    const auto first = std::find_if_not(value->begin(), value->end(), isBlank);
    // The search runs backwards, and base() turns its result into the position just after the last
    // non-blank character. For " Viewer " the range from first to last is "Viewer", which is then
    // lowercased.
    const auto last = std::find_if_not(value->rbegin(), value->rend(), isBlank).base();
    // For text of blanks only, first is the end and last is the beginning; the comparison keeps
    // that reversed range from reaching the string constructor and gives "" instead.
    return first < last ? lowercasedASCII(std::string(first, last)) : std::string();
}

LiveTVUITestScenario scenarioNamed(const std::string& normalized)
{
    // The comparisons are exact, so the text must already be normalized: "Viewer" with a capital
    // would fall through to controller.
    if (normalized == "controller-reorder") {
        return LiveTVUITestScenario::controllerReorder;
    }
    if (normalized == "viewer") {
        return LiveTVUITestScenario::viewer;
    }
    return LiveTVUITestScenario::controller;
}

std::shared_ptr<StubLiveTVRepository> makeRepositoryIfRequested(const EnvironmentLookup& environment)
{
    // The mode value is not trimmed or lowercased, unlike the scenario: " 1" or "true" yields
    // null, as does an unset variable. The empty lookup is tested first so that it is not called.
    if (!environment || environment("VANTREL2_UI_TEST_MODE") != std::optional<std::string>("1")) {
        return nullptr;
    }
    return makeRepository(scenarioNamed(normalizedScenario(environment)));
}

std::shared_ptr<StubLiveTVRepository> makeRepository(LiveTVUITestScenario scenario)
{
    const LiveTVCountry unitedStates = makeCountry("e001", "US", "United States", 2);
    const LiveTVCountry france = makeCountry("e002", "FR", "France", 1);
    const LiveTVCategory sports = makeCategory("e101", "sports", "Sports", unitedStates);
    const LiveTVCategory news = makeCategory("e102", "news", "News", unitedStates);
    const LiveTVCategory frenchSports = makeCategory("e103", "fr-sports", "FR - Sports", france);

    const LiveTVChannel fullFirst = makeChannel("e201", 1, "ARNA", false, LiveTVAvailabilityState::available,
                                                std::nullopt, unitedStates, sports, "Morning Sports",
                                                "Press Conference");
    // Two versions of channel e201 exist. This copy, without programmes, goes into the channel
    // list and the first favourite; the full one goes into slot 1, the category's channels and the
    // single-channel answers.
    LiveTVChannel listedFirst = fullFirst;
    listedFirst.currentProgram.reset();
    listedFirst.nextProgram.reset();
    const LiveTVChannel event = makeChannel("e202", 2, "Stadium Sports 1", true, LiveTVAvailabilityState::startingSoon,
                                            "Kickoff soon", france, frenchSports, "Continental Cup Final",
                                            "Post Match");
    // Without titles this channel has no current or next programme.
    const LiveTVChannel worldNews =
        makeChannel("e203", 3, "World News", false, LiveTVAvailabilityState::temporarilyUnavailable, "Signal lost",
                    unitedStates, news, std::nullopt, std::nullopt);

    const LiveTVFavoriteChannel firstFavorite(fullFirst.id, uiTestInstant(0), listedFirst);
    // Made in every scenario, since it is also the answer for an added favourite; only
    // controllerReorder puts it in the list as well.
    const LiveTVFavoriteChannel eventFavorite(event.id, uiTestInstant(500), event);
    std::vector<LiveTVFavoriteChannel> favorites{firstFavorite};
    if (scenario == LiveTVUITestScenario::controllerReorder) {
        favorites.push_back(eventFavorite);
    }

    // Slots 1 and 3 are tuned, 2 and 4 idle. The user's roles appear in slot 1 only, so the single
    // viewer of slot 3 is someone else.
    std::vector<LiveTVSlot> slots{
        makeSlot("e301", 1, scenarioViewerCount(scenario), true, scenario == LiveTVUITestScenario::controller,
                 fullFirst),
        makeSlot("e302", 2, 0, false, false, std::nullopt),
        makeSlot("e303", 3, 1, false, false, worldNews),
        makeSlot("e304", 4, 0, false, false, std::nullopt),
    };
    // Copied now because the vector is moved into the configuration below, after which front()
    // could not be relied on.
    LiveTVSlot firstSlot = slots.front();

    StubLiveTVRepository::Configuration configuration;
    // France comes first, in line with its sort order 1 against 2 for the United States.
    configuration.countries = std::vector<LiveTVCountry>{france, unitedStates};
    configuration.categories = std::vector<LiveTVCategory>{sports, news, frenchSports};
    configuration.channels = std::vector<LiveTVChannel>{listedFirst, event, worldNews};
    // Each bucket's key must equal the key of its channel list in the next map; both come from
    // uiTestGroupKey on the same category. The label is separate: the French bucket reads "Sports"
    // while its category is named "FR - Sports".
    configuration.countryCategoriesByCountryID = StubLiveTVRepository::CountryCategoriesByCountryID{
        {france.id, {LiveTVCountryCategoryBucket(uiTestGroupKey(frenchSports), "Sports", 1, frenchSports)}},
        {unitedStates.id,
         {LiveTVCountryCategoryBucket(uiTestGroupKey(sports), "Sports", 1, sports),
          LiveTVCountryCategoryBucket(uiTestGroupKey(news), "News", 1, news)}},
    };
    configuration.countryCategoryChannelsByCountryID = StubLiveTVRepository::CountryCategoryChannelsByCountryID{
        {france.id, {{uiTestGroupKey(frenchSports), {event}}}},
        {unitedStates.id, {{uiTestGroupKey(sports), {fullFirst}}, {uiTestGroupKey(news), {worldNews}}}},
    };
    configuration.events = std::vector<LiveTVChannel>{event};
    configuration.channel = fullFirst;
    // Only e201 has an entry here; e202 and e203 do not.
    configuration.fetchedChannelsByID = std::map<UUID, LiveTVChannel>{{fullFirst.id, fullFirst}};
    configuration.favorites = std::move(favorites);
    configuration.addedFavorite = eventFavorite;
    configuration.slots = std::move(slots);
    configuration.slot = std::move(firstSlot);
    // Repeats the state and reason given to e203 above; change them together, or the availability
    // answer will contradict the channel.
    configuration.channelAvailability =
        LiveTVChannelAvailability(worldNews.id, LiveTVAvailabilityState::temporarilyUnavailable, "Signal lost", true,
                                  uiTestInstant(0), uiTestRetryAdvice());
    return std::make_shared<StubLiveTVRepository>(std::move(configuration));
}

} // namespace Vantrel::LiveTVUITestRepositoryFactory
