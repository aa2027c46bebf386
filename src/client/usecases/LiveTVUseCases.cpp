/*
 * Turns live TV requests into logged repository calls for the catalogue, the shared slots and the
 * favourites. Most methods are coroutines that prepare their log text, then give a repository call
 * and a success formatter to one local helper, which forwards them to the shared `run` shape. The
 * country listing instead loops over single-page calls, the slot heartbeat sorts its own errors so
 * that a lost membership stays recognisable, and the slot event stream is announced and passed on.
 * The coroutines reach their members through the object, so it must outlive a running task.
 */
#include "client/usecases/LiveTVUseCases.h"

#include "architecture/core/AppError.h"
#include "client/data/remote/LiveTVSlotRequests.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/CatalogUseCaseShape.h"

#include <source_location>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;
using AccountCoding::uuidText;
using CatalogUseCaseShape::constantText;

namespace {

/// One operation in the use cases' shape: `start` and `success` give the two lines, `context`
/// names the work in the cancellation and failure lines.
template <class Call, class Success>
auto liveTVOperation(const UseCaseLog& log, const char* function, std::string start, Call call, Success success,
                     const char* context, std::source_location where = std::source_location::current())
{
    // The default for `where` is evaluated at the call site, so it records the public method's
    // position; passing it on explicitly keeps that position instead of this helper's. `context`
    // is captured as a bare pointer and read only on cancellation or failure, so callers must pass
    // a literal or other text with static lifetime. With "joining live TV slot" the lines begin
    // "Cancelled joining live TV slot" and "Failed joining live TV slot: ".
    return CatalogUseCaseShape::run(
        log, function, constantText(std::move(start)), std::move(call), std::move(success),
        [context] { return std::string("Cancelled ") + context; },
        [context] { return std::string("Failed ") + context + ": "; }, CatalogUseCaseShape::Cancellation::rethrown,
        where);
}

// `List` cannot be deduced from `noun`, so callers name it. The returned lambda keeps only the
// pointer, which therefore needs static lifetime. Three slots give "Fetched 3 live TV slots"; an
// empty list is still a success and gives a count of 0.
template <class List>
auto fetchedCount(const char* noun)
{
    return [noun](const List& list) { return "Fetched " + std::to_string(list.size()) + " " + noun; };
}

// Start lines pass the requested number through this and success lines the number in the returned
// slot, so a reply for a different slot shows up in the log.
std::string slotNumberText(std::int64_t number) { return std::to_string(number); }

} // namespace

// Catalogue.

LiveTVCatalogUseCase::LiveTVCatalogUseCase(std::shared_ptr<LiveTVRepository> repository,
                                           std::shared_ptr<Architecture::Logger> logger)
    : repository_(std::move(repository)), log_(std::move(logger))
{
}

Task<LiveTVCountryPage> LiveTVCatalogUseCase::fetchCountriesPage(std::optional<std::int64_t> page,
                                                                 std::optional<std::int64_t> per) const
{
    // The init-capture copies the shared pointer, so the lambda co-owns the repository; naming
    // `repository_` inside it would capture `this` instead. An absent `page` or `per` is forwarded
    // as absent, with no default filled in here. The logged count covers this page's items, not a
    // total.
    co_return co_await liveTVOperation(
        log_, "fetchCountriesPage(page:per:)", "Fetching live TV countries",
        [=, repository = repository_] { return repository->fetchCountriesPage(page, per); },
        [](const LiveTVCountryPage& result) {
            return "Fetched " + std::to_string(result.items.size()) + " live TV countries";
        },
        "fetching live TV countries");
}

// Pages are fetched strictly one after another, because each page's `hasMore` decides whether the
// next is requested; this also keeps the items in page order. With 120 countries and `hasMore`
// false on page 3, it appends 50, 50 and 20 items. An empty page does not end the loop while
// `hasMore` is true. Start and success lines come from the page calls, so there is no line for the
// combined total.
Task<std::vector<LiveTVCountry>> LiveTVCatalogUseCase::fetchCountries() const
{
    std::vector<LiveTVCountry> countries;
    for (std::int64_t page = 1; page <= maximumCountryPages; ++page) {
        // A page that throws ends the coroutine here and the countries gathered so far are
        // discarded. The page call has already logged the error, so it is not caught and logged a
        // second time.
        LiveTVCountryPage result = co_await fetchCountriesPage(page, countriesPerPage);
        // The items can be moved out because `result` is local to this round and only its metadata
        // is read afterwards.
        countries.insert(countries.end(), std::make_move_iterator(result.items.begin()),
                         std::make_move_iterator(result.items.end()));
        // Tested after the append, so the last page's own items are part of the result.
        if (!result.metadata.hasMore) {
            co_return countries;
        }
    }
    // Reached only when page 200 still reports more, which at 50 per page means up to 10,000
    // countries. Failing keeps a cut-off list from passing as a complete one. This error arises
    // outside the shared helper, so it has to be logged here.
    throw log_.failure("fetchCountries()", "Failed fetching live TV countries: ",
                       AppError::unknown("Live TV country pages did not end"));
}

Task<std::vector<LiveTVCategory>> LiveTVCatalogUseCase::fetchCategories() const
{
    co_return co_await liveTVOperation(
        log_, "fetchCategories()", "Fetching live TV categories",
        [repository = repository_] { return repository->fetchCategories(); },
        fetchedCount<std::vector<LiveTVCategory>>("live TV categories"), "fetching live TV categories");
}

// The query is taken by value so that it lives in the coroutine frame across suspension, then
// moves into the lambda. That lambda is not mutable, so the repository receives the query as a
// const object.
Task<std::vector<LiveTVChannel>> LiveTVCatalogUseCase::fetchChannels(LiveTVChannelQuery query) const
{
    co_return co_await liveTVOperation(
        log_, "fetchChannels(query:)", "Fetching live TV channels",
        [query = std::move(query), repository = repository_] { return repository->fetchChannels(query); },
        fetchedCount<std::vector<LiveTVChannel>>("live TV channels"), "fetching live TV channels");
}

// A plain function that returns the other overload's task. The temporary query is safe to pass
// because that overload takes it by value.
Task<std::vector<LiveTVChannel>> LiveTVCatalogUseCase::fetchChannels() const
{
    return fetchChannels(LiveTVChannelQuery());
}

// Events share the channel query and result types; what sets them apart is the repository call and
// the wording of the log lines.
Task<std::vector<LiveTVChannel>> LiveTVCatalogUseCase::fetchEvents(LiveTVChannelQuery query) const
{
    co_return co_await liveTVOperation(
        log_, "fetchEvents(query:)", "Fetching live TV events",
        [query = std::move(query), repository = repository_] { return repository->fetchEvents(query); },
        fetchedCount<std::vector<LiveTVChannel>>("live TV events"), "fetching live TV events");
}

Task<std::vector<LiveTVChannel>> LiveTVCatalogUseCase::fetchEvents() const { return fetchEvents(LiveTVChannelQuery()); }

Task<LiveTVCountryCategoryPage> LiveTVCatalogUseCase::fetchCountryCategories(boost::uuids::uuid countryID,
                                                                            std::optional<std::int64_t> page,
                                                                            std::optional<std::int64_t> per,
                                                                            std::optional<std::string> search) const
{
    // Built once and copied into the success lambda, so both lines carry the same ID. `page`,
    // `per` and `search` reach the repository but are not logged here, and the cancellation and
    // failure lines name no country because their context is fixed text.
    const std::string country = "countryID=" + uuidText(countryID);
    co_return co_await liveTVOperation(
        log_, "fetchCountryCategories(countryID:page:per:search:)", "Fetching live TV country categories for " + country,
        [=, repository = repository_] { return repository->fetchCountryCategories(countryID, page, per, search); },
        [country](const LiveTVCountryCategoryPage& result) {
            return "Fetched " + std::to_string(result.items.size()) + " live TV country categories for " + country;
        },
        "fetching live TV country categories");
}

Task<LiveTVChannelPage> LiveTVCatalogUseCase::fetchCountryCategoryChannels(boost::uuids::uuid countryID,
                                                                          std::string categoryKey,
                                                                          std::optional<std::int64_t> page,
                                                                          std::optional<std::int64_t> per,
                                                                          std::optional<std::string> search) const
{
    // The category key is logged exactly as the caller gave it. The success line reuses this text,
    // so it describes the requested target and takes only the item count from the reply.
    const std::string target = "countryID=" + uuidText(countryID) + " categoryKey=" + categoryKey;
    co_return co_await liveTVOperation(
        log_, "fetchCountryCategoryChannels(countryID:categoryKey:page:per:search:)",
        "Fetching live TV country category channels for " + target,
        [=, repository = repository_] {
            return repository->fetchCountryCategoryChannels(countryID, categoryKey, page, per, search);
        },
        [target](const LiveTVChannelPage& result) {
            return "Fetched " + std::to_string(result.items.size()) + " live TV country category channels for " +
                   target;
        },
        "fetching live TV country category channels");
}

Task<LiveTVChannel> LiveTVCatalogUseCase::fetchChannel(boost::uuids::uuid id) const
{
    // The success line repeats the requested ID and ignores the returned channel, so it does not
    // confirm which channel came back.
    const std::string text = "id=" + uuidText(id);
    co_return co_await liveTVOperation(
        log_, "fetchChannel(id:)", "Fetching live TV channel " + text,
        [=, repository = repository_] { return repository->fetchChannel(id); },
        [text](const LiveTVChannel&) { return "Fetched live TV channel " + text; }, "fetching live TV channel");
}

// The start and success lines say "live TV availability", while the cancellation and failure lines
// say "live TV channel availability"; a log search has to allow for both.
Task<LiveTVChannelAvailability> LiveTVCatalogUseCase::fetchAvailability(boost::uuids::uuid channelID) const
{
    const std::string text = "channelID=" + uuidText(channelID);
    co_return co_await liveTVOperation(
        log_, "fetchAvailability(channelID:)", "Fetching live TV availability " + text,
        [=, repository = repository_] { return repository->fetchChannelAvailability(channelID); },
        [text](const LiveTVChannelAvailability&) { return "Fetched live TV availability " + text; },
        "fetching live TV channel availability");
}

// Slots.

LiveTVSlotsUseCase::LiveTVSlotsUseCase(std::shared_ptr<LiveTVRepository> repository,
                                       std::shared_ptr<Architecture::Logger> logger)
    : repository_(std::move(repository)), log_(std::move(logger))
{
}

Task<std::vector<LiveTVSlot>> LiveTVSlotsUseCase::fetchSlots() const
{
    co_return co_await liveTVOperation(
        log_, "fetchSlots()", "Fetching live TV slots", [repository = repository_] { return repository->fetchSlots(); },
        fetchedCount<std::vector<LiveTVSlot>>("live TV slots"), "fetching live TV slots");
}

Task<LiveTVSlot> LiveTVSlotsUseCase::fetchSlot(std::int64_t number) const
{
    co_return co_await liveTVOperation(
        log_, "fetchSlot(number:)", "Fetching live TV slot number=" + slotNumberText(number),
        [=, repository = repository_] { return repository->fetchSlot(number); },
        [](const LiveTVSlot& slot) { return "Fetched live TV slot number=" + slotNumberText(slot.slotNumber); },
        "fetching live TV slot");
}

// Also the call to repeat after `heartbeatSlot` reports a stale membership, since nothing here
// rejoins by itself.
Task<LiveTVSlot> LiveTVSlotsUseCase::joinSlot(std::int64_t number) const
{
    co_return co_await liveTVOperation(
        log_, "joinSlot(number:)", "Joining live TV slot number=" + slotNumberText(number),
        [=, repository = repository_] { return repository->joinSlot(number); },
        [](const LiveTVSlot& slot) { return "Joined live TV slot number=" + slotNumberText(slot.slotNumber); },
        "joining live TV slot");
}

Task<LiveTVSlot> LiveTVSlotsUseCase::leaveSlot(std::int64_t number) const
{
    co_return co_await liveTVOperation(
        log_, "leaveSlot(number:)", "Leaving live TV slot number=" + slotNumberText(number),
        [=, repository = repository_] { return repository->leaveSlot(number); },
        [](const LiveTVSlot& slot) { return "Left live TV slot number=" + slotNumberText(slot.slotNumber); },
        "leaving live TV slot");
}

// Written out by hand because the shared helper would convert a stale-membership error to
// `AppError`, and the caller could no longer tell it from other failures. A failure takes one of
// three exits: cancellation rethrown, stale membership rethrown, or anything else converted and
// logged as an error.
Task<LiveTVSlot> LiveTVSlotsUseCase::heartbeatSlot(std::int64_t number) const
{
    constexpr const char* function = "heartbeatSlot(number:)";
    log_.info(function, [number] { return "Sending live TV heartbeat slot=" + slotNumberText(number); });
    std::exception_ptr failure;
    try {
        const LiveTVSlot slot = co_await repository_->heartbeatSlot(number);
        log_.info(function, [&] { return "Heartbeat acknowledged for live TV slot=" + slotNumberText(slot.slotNumber); });
        co_return slot;
    } catch (const Architecture::CancellationError&) {
        log_.info(function, [] { return std::string("Cancelled sending live TV heartbeat"); });
        throw;
    } catch (...) {
        // Kept as a pointer so the error can be classified after the handler and, if stale,
        // rethrown with its original type. Success returns inside the `try` and cancellation
        // leaves by throwing, so `failure` is set whenever the code below runs.
        failure = std::current_exception();
    }
    // Checked before the conversion below, because the test needs the original exception.
    if (LiveTVSlotRequests::isStaleMembership(failure)) {
        log_.info(function, [number] {
            return "Live TV heartbeat found stale membership slot=" + slotNumberText(number) + "; rejoin required";
        });
        std::rethrow_exception(failure);
    }
    throw log_.failure(function, "Failed sending live TV heartbeat: ", convertToAppError(failure));
}

Task<LiveTVSlot> LiveTVSlotsUseCase::switchSlotChannel(std::int64_t number, boost::uuids::uuid channelID) const
{
    // The leading space lets this be appended straight after the slot number, as in "slot number=2
    // channelID=…". In the success line the number comes from the reply but the channel from the
    // request.
    const std::string channel = " channelID=" + uuidText(channelID);
    co_return co_await liveTVOperation(
        log_, "switchSlotChannel(number:channelID:)",
        "Switching live TV slot number=" + slotNumberText(number) + channel,
        [=, repository = repository_] { return repository->switchSlotChannel(number, channelID); },
        [channel](const LiveTVSlot& slot) {
            return "Switched live TV slot number=" + slotNumberText(slot.slotNumber) + channel;
        },
        "switching live TV slot channel");
}

// Logs only the start. There is no handler, so an error while opening the stream reaches the
// caller as the repository threw it, neither logged nor converted here.
Task<Architecture::AsyncStream<LiveTVSlotEvent>> LiveTVSlotsUseCase::streamSlotEvents(std::int64_t number) const
{
    log_.info("streamSlotEvents(number:)",
              [number] { return "Streaming live TV slot events number=" + slotNumberText(number); });
    co_return co_await repository_->streamSlotEvents(number);
}

// Favourites.

LiveTVFavoritesUseCase::LiveTVFavoritesUseCase(std::shared_ptr<LiveTVRepository> repository,
                                               std::shared_ptr<Architecture::Logger> logger)
    : repository_(std::move(repository)), log_(std::move(logger))
{
}

Task<std::vector<LiveTVFavoriteChannel>> LiveTVFavoritesUseCase::fetchFavorites() const
{
    co_return co_await liveTVOperation(
        log_, "fetchFavorites()", "Fetching live TV favorites",
        [repository = repository_] { return repository->fetchFavorites(); },
        fetchedCount<std::vector<LiveTVFavoriteChannel>>("live TV favorites"), "fetching live TV favorites");
}

Task<LiveTVFavoriteChannel> LiveTVFavoritesUseCase::addFavorite(boost::uuids::uuid channelID) const
{
    const std::string text = "channelID=" + uuidText(channelID);
    co_return co_await liveTVOperation(
        log_, "addFavorite(channelID:)", "Adding live TV favorite " + text,
        [=, repository = repository_] { return repository->addFavorite(channelID); },
        [text](const LiveTVFavoriteChannel&) { return "Added live TV favorite " + text; }, "adding live TV favorite");
}

// There is no result to describe, so the success text is fixed and built from the requested ID
// before the call is made.
Task<void> LiveTVFavoritesUseCase::removeFavorite(boost::uuids::uuid channelID) const
{
    const std::string text = "channelID=" + uuidText(channelID);
    co_await liveTVOperation(log_, "removeFavorite(channelID:)", "Removing live TV favorite " + text,
                             [=, repository = repository_] { return repository->removeFavorite(channelID); },
                             constantText("Removed live TV favorite " + text), "removing live TV favorite");
}

Task<std::vector<LiveTVFavoriteChannel>> LiveTVFavoritesUseCase::reorderFavorites(
    std::vector<boost::uuids::uuid> channelIDs) const
{
    // Read before the vector is moved into the lambda. Function arguments are evaluated in no
    // fixed order, so calling `size()` inside the argument list could see the vector already
    // emptied. The start line gives this count and the success line the size of the returned list,
    // so the two may differ.
    const std::size_t requested = channelIDs.size();
    co_return co_await liveTVOperation(
        log_, "reorderFavorites(channelIDs:)", "Reordering live TV favorites count=" + std::to_string(requested),
        [channelIDs = std::move(channelIDs), repository = repository_] {
            return repository->reorderFavorites(channelIDs);
        },
        [](const std::vector<LiveTVFavoriteChannel>& favorites) {
            return "Reordered live TV favorites count=" + std::to_string(favorites.size());
        },
        "reordering live TV favorites");
}

} // namespace Vantrel
