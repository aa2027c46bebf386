/*
 * Builds a live-TV model whose repository calls end up on a switchboard, where a test reads and
 * answers them. A call goes from the model through a use case to SwitchboardLiveTV, which writes
 * its arguments as text and hands them to the board under a name; the answer given for that name
 * comes back as the awaited result. The builders make ids from small numbers, so the same number
 * gives the same id wherever it is used. Tests thus link a channel, a favourite and a filter by
 * number alone.
 */
#pragma once

// The live-TV screen model over a repository whose calls wait on the switchboard until the
// test answers them, with small builders of the values it shows.

#include "client/switchboard_harness.h"

#include "client/app/LiveTVDependencyKeys.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/repositories/LiveTVRepository.h"
#include "client/presentation/livetv/LiveTVViewModel.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::LiveTVScreenTesting {

using UUID = boost::uuids::uuid;

/// "00000000-0000-0000-0000-<n in 12 digits>".
inline UUID uuidNumber(int n)
{
    // The text has 24 fixed characters, 12 digits and the terminator, 37 in all. n must not be
    // negative, since the minus sign would take the place of a digit.
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", n);
    // The decimal digits are read as hexadecimal, so uuidNumber(10) ends in the byte 0x10, not
    // 0x0a. Different numbers still give different ids.
    return *AccountCoding::parseUUID(text);
}
// Used both for the recorded calls and for the text that tests expect, so the two agree on how an
// id is written.
inline std::string idText(const UUID& id) { return AccountCoding::uuidText(id); }

// Used by channel() and slot(), so what they build advises against a retry unless a test changes
// it.
inline LiveTVPlaybackRetryAdvice advice()
{
    return LiveTVPlaybackRetryAdvice(LiveTVPlaybackRetryAction::doNotRetry, std::nullopt, false, false, "");
}

// Countries share the code "AR" and sort order 1 unless told otherwise, so tests tell them apart
// by number and name. country(1, "Argentina") and country(1, "Argentina", 2) have the same id but
// are not equal.
inline LiveTVCountry country(int n, std::string name, std::int64_t sortOrder = 1, std::optional<std::string> code = "AR")
{
    return LiveTVCountry(uuidNumber(n), std::move(code), std::move(name), sortOrder, true);
}

inline LiveTVCategory category(int n, std::string name, std::int64_t sortOrder = 1)
{
    // n becomes the id and also, as text, the third value. Ids are not kept apart by kind:
    // category(1) and country(1) have the same one, so use other numbers where a mix-up should
    // show.
    return LiveTVCategory(uuidNumber(n), "xt", std::to_string(n), std::move(name), "AR", "Argentina", sortOrder, true);
}

inline LiveTVProgram program(std::string title, std::optional<std::string> subtitle = std::nullopt,
                             std::optional<std::string> summary = std::nullopt)
{
    return LiveTVProgram(std::move(title), std::move(subtitle), std::move(summary), std::nullopt, std::nullopt,
                         LiveTVDate{}, LiveTVDate{});
}

/// Channel `n` of provider "xt", stream `n`, named `displayName`; no optional value set.
inline LiveTVChannel channel(int n, std::string displayName, std::string providerKey = "xt")
{
    // displayName fills three values and is therefore copied rather than moved. Two channels with
    // the same n have the same id whatever their names, which is how a test makes two copies of
    // one channel.
    return LiveTVChannel(uuidNumber(n), std::move(providerKey), n, displayName, displayName, displayName,
                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false,
                         false, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         LiveTVAvailabilityState::available, std::nullopt, true, std::nullopt, advice(), false,
                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// Changes a copy and returns it, so a builder call can be adjusted in place, as in with(channel(1,
// "Uno"), [&](LiveTVChannel& c) { c.country = ar; }). A channel passed by name is left as it was.
template <class F>
LiveTVChannel with(LiveTVChannel value, F change)
{
    change(value);
    return value;
}

// Takes its channel id from the stored record, so the two cannot disagree.
inline LiveTVFavoriteChannel favorite(const LiveTVChannel& stored)
{
    return LiveTVFavoriteChannel(stored.id, std::nullopt, stored);
}

inline LiveTVSlot slot(std::int64_t number, std::optional<LiveTVChannel> current = std::nullopt)
{
    // Slot ids start from 9000, so slot(1) gets number 9001 and does not share an id with the
    // low-numbered channels that tests use.
    return LiveTVSlot(uuidNumber(9000 + static_cast<int>(number)), number, LiveTVSlotState::playing, 1, std::nullopt,
                      false, false, false, advice(), std::move(current));
}

// Without a category the bucket fails any category filter. The count is just a given number and is
// not tied to the channels a test answers with.
inline LiveTVCountryCategoryBucket bucket(std::string key, std::string name, std::optional<LiveTVCategory> of = std::nullopt,
                                          std::int64_t count = 10)
{
    return LiveTVCountryCategoryBucket(std::move(key), std::move(name), count, std::move(of));
}

// The 50 and 500 are the same however many items a page holds, so a test that wants a further page
// must say so through hasMore.
inline LiveTVPageMetadata metadata(std::int64_t page, bool hasMore) { return LiveTVPageMetadata(page, 50, 500, hasMore); }

// Item is deduced from the vector, so the argument has to be a real vector and not a braced list.
template <class Item>
LiveTVPage<Item> page(std::vector<Item> items, std::int64_t number = 1, bool hasMore = false)
{
    return LiveTVPage<Item>(std::move(items), metadata(number, hasMore));
}

// Naming the vector type here lets tests write bucketPage({bucket("news", "News")}), which page()
// alone could not deduce. channelPage exists for the same reason.
inline LiveTVCountryCategoryPage bucketPage(std::vector<LiveTVCountryCategoryBucket> items, std::int64_t number = 1,
                                            bool hasMore = false)
{
    return page(std::move(items), number, hasMore);
}
inline LiveTVChannelPage channelPage(std::vector<LiveTVChannel> items, std::int64_t number = 1, bool hasMore = false)
{
    return page(std::move(items), number, hasMore);
}

// Wraps the error without throwing it, so that it can be handed over as the failure of a call.
inline std::exception_ptr serverError(int status = 503)
{
    return std::make_exception_ptr(VantrelNetwork::NetworkError::badStatus(status, std::nullopt));
}

/// The repository of the switchboard: each call is named and waits for the test, which may
/// also answer a name automatically. Calls are recorded as "name arguments".
class SwitchboardLiveTV final : public LiveTVRepository {
public:
    // The board is shared with the harness, so calls recorded here can be read there.
    explicit SwitchboardLiveTV(std::shared_ptr<HomeTesting::Switchboard> board) : board_(std::move(board)) {}

    Architecture::Task<LiveTVCountryPage> fetchCountriesPage(std::optional<std::int64_t> page,
                                                             std::optional<std::int64_t> per) override
    {
        // Returns the board's task itself instead of awaiting it, so the arguments are turned into
        // text when the method is called.
        return board_->call<LiveTVCountryPage>("countries", "page=" + number(page) + " per=" + number(per));
    }
    Architecture::Task<std::vector<LiveTVCategory>> fetchCategories() override
    {
        return board_->call<std::vector<LiveTVCategory>>("categories", "");
    }
    Architecture::Task<std::vector<LiveTVChannel>> fetchChannels(LiveTVChannelQuery query) override
    {
        return board_->call<std::vector<LiveTVChannel>>("channels", queryText(query));
    }
    Architecture::Task<LiveTVCountryCategoryPage> fetchCountryCategories(UUID countryID, std::optional<std::int64_t> page,
                                                                         std::optional<std::int64_t> per,
                                                                         std::optional<std::string> search) override
    {
        // A missing search is written as "-" and an empty one as nothing after "search=", so a
        // test can tell the two apart. Tests compare this text whole, so changing the order or the
        // spacing breaks them.
        return board_->call<LiveTVCountryCategoryPage>("countryCategories", "country=" + idText(countryID) + " page=" +
                                                                                number(page) + " per=" + number(per) +
                                                                                " search=" + search.value_or("-"));
    }
    Architecture::Task<LiveTVChannelPage> fetchCountryCategoryChannels(UUID countryID, std::string categoryKey,
                                                                       std::optional<std::int64_t> page,
                                                                       std::optional<std::int64_t> per,
                                                                       std::optional<std::string> search) override
    {
        // The key goes in as given, between the country and the page: "country=<id> key=news
        // page=1 per=50 search=cin".
        return board_->call<LiveTVChannelPage>("countryCategoryChannels",
                                               "country=" + idText(countryID) + " key=" + categoryKey + " page=" +
                                                   number(page) + " per=" + number(per) +
                                                   " search=" + search.value_or("-"));
    }
    Architecture::Task<std::vector<LiveTVChannel>> fetchEvents(LiveTVChannelQuery query) override
    {
        return board_->call<std::vector<LiveTVChannel>>("events", queryText(query));
    }
    Architecture::Task<LiveTVChannel> fetchChannel(UUID id) override
    {
        // Recorded as "channel", one letter short of the list request "channels"; answering the
        // wrong name leaves the call waiting.
        return board_->call<LiveTVChannel>("channel", idText(id));
    }
    Architecture::Task<std::vector<LiveTVFavoriteChannel>> fetchFavorites() override
    {
        return board_->call<std::vector<LiveTVFavoriteChannel>>("favorites", "");
    }
    Architecture::Task<LiveTVFavoriteChannel> addFavorite(UUID channelID) override
    {
        return board_->call<LiveTVFavoriteChannel>("addFavorite", idText(channelID));
    }
    Architecture::Task<void> removeFavorite(UUID channelID) override
    {
        // The board needs a value to hand back, so a test answers this name with an int, which is
        // dropped. A failure given as the answer still reaches the caller through the co_await.
        co_await board_->call<int>("removeFavorite", idText(channelID));
    }
    Architecture::Task<std::vector<LiveTVFavoriteChannel>> reorderFavorites(std::vector<UUID> channelIDs) override
    {
        // Joined by commas without spaces and in the order received, so a recorded call shows the
        // requested order. An empty list gives an empty text.
        std::string ids;
        for (const UUID& id : channelIDs) {
            ids += (ids.empty() ? "" : ",") + idText(id);
        }
        return board_->call<std::vector<LiveTVFavoriteChannel>>("reorderFavorites", ids);
    }
    Architecture::Task<std::vector<LiveTVSlot>> fetchSlots() override
    {
        return board_->call<std::vector<LiveTVSlot>>("slots", "");
    }
    // This call and the three after it differ in name only, so slotCall writes their argument, the
    // slot number.
    Architecture::Task<LiveTVSlot> fetchSlot(std::int64_t number) override { return slotCall("fetchSlot", number); }
    Architecture::Task<LiveTVSlot> joinSlot(std::int64_t number) override { return slotCall("joinSlot", number); }
    Architecture::Task<LiveTVSlot> leaveSlot(std::int64_t number) override { return slotCall("leaveSlot", number); }
    Architecture::Task<LiveTVSlot> heartbeatSlot(std::int64_t number) override { return slotCall("heartbeatSlot", number); }
    Architecture::Task<LiveTVSlot> switchSlotChannel(std::int64_t number, UUID channelID) override
    {
        // The slot number comes first, then a space and the channel id.
        return board_->call<LiveTVSlot>("switchSlotChannel", std::to_string(number) + " " + idText(channelID));
    }
    Architecture::Task<Architecture::AsyncStream<LiveTVSlotEvent>> streamSlotEvents(std::int64_t number) override
    {
        // Answered in two steps: the call itself is given a stream, and events then arrive through
        // that stream.
        return board_->call<Architecture::AsyncStream<LiveTVSlotEvent>>("streamSlotEvents", std::to_string(number));
    }
    Architecture::Task<LiveTVChannelAvailability> fetchChannelAvailability(UUID channelID) override
    {
        // Recorded under "availability" rather than the method's name, and tests must answer it
        // under that name.
        return board_->call<LiveTVChannelAvailability>("availability", idText(channelID));
    }

    // Writes a query as, for example, "page=1 per=50 country=- category=- search=uno", with "-"
    // for whatever is not set. The search stays last because it may contain spaces and is read
    // back as everything after "search=".
    static std::string queryText(const LiveTVChannelQuery& query)
    {
        return "page=" + number(query.page) + " per=" + number(query.per) +
               " country=" + (query.countryID ? idText(*query.countryID) : "-") +
               " category=" + (query.categoryID ? idText(*query.categoryID) : "-") +
               " search=" + query.search.value_or("-");
    }

private:
    static std::string number(std::optional<std::int64_t> value) { return value ? std::to_string(*value) : "-"; }
    // The parameter hides the helper number() above, so the slot number is written with
    // std::to_string.
    Architecture::Task<LiveTVSlot> slotCall(const char* name, std::int64_t number)
    {
        return board_->call<LiveTVSlot>(name, std::to_string(number));
    }

    std::shared_ptr<HomeTesting::Switchboard> board_;
};

/// The model made in a dependency context whose live-TV use cases go to the switchboard.
struct LiveTVHarness : SwitchboardTesting::SwitchboardHarness<LiveTVViewModel> {
    // The base part is built first, so board exists by the time it is passed on, and repository
    // exists before the constructor body puts it into the context.
    std::shared_ptr<SwitchboardLiveTV> repository = std::make_shared<SwitchboardLiveTV>(board);

    explicit LiveTVHarness(LiveTVViewModelSettings settings = {})
    {
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        // The repository itself and the three use cases lead to the same object,
                        // so a request is recorded on one board whichever way the model makes it.
                        setLiveTVRepository(values, repository);
                        setLiveTVCatalogUseCase(values, LiveTVCatalogUseCase(repository, useCaseLogger));
                        setLiveTVSlotsUseCase(values, LiveTVSlotsUseCase(repository, useCaseLogger));
                        setLiveTVFavoritesUseCase(values, LiveTVFavoritesUseCase(repository, useCaseLogger));
                        values.set<Architecture::LoggerKey>(logger);
                        values.set<Architecture::ClockKey>(clock);
                    })
                    .scope([&] { return std::make_shared<LiveTVViewModel>(std::move(settings)); });
    }

    /// Every catalog request answered at once with these values.
    void answerCatalog(std::vector<LiveTVCountry> countries, std::vector<LiveTVCategory> categories,
                       std::vector<LiveTVChannel> channels, std::vector<LiveTVChannel> events,
                       std::vector<LiveTVFavoriteChannel> favorites, bool moreCountries = false)
    {
        // Countries come as a page, while the other four are plain lists. The answer is set by
        // name and not by page number, so a test with moreCountries has to arrange the following
        // page itself.
        board->answerWith("countries", page(std::move(countries), 1, moreCountries));
        board->answerWith("categories", std::move(categories));
        board->answerWith("channels", std::move(channels));
        board->answerWith("events", std::move(events));
        board->answerWith("favorites", std::move(favorites));
    }
    // Keeps the five catalog requests waiting, so a test can look at the model in mid-load. The
    // names must match those in answerCatalog, or a load would be held only in part.
    void holdCatalog()
    {
        for (const char* name : {"countries", "categories", "channels", "events", "favorites"}) {
            board->hold(name);
        }
    }
    // Picks the lines that begin with "ERROR ", so the word further along in a message does not
    // count.
    std::vector<std::string> errorLines() const
    {
        std::vector<std::string> result;
        for (const std::string& line : lines()) {
            if (line.starts_with("ERROR ")) {
                result.push_back(line);
            }
        }
        return result;
    }
};

// Keeps order and repeats, so comparing the result also checks sorting and duplicates.
inline std::vector<std::string> displayNames(const std::vector<LiveTVChannel>& list)
{
    std::vector<std::string> names;
    for (const LiveTVChannel& value : list) {
        names.push_back(value.displayName);
    }
    return names;
}

} // namespace Vantrel::LiveTVScreenTesting
