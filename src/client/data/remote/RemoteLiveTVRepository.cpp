/*
 * Turns live TV operations into single requests through a shared network client and cleans much of
 * what comes back before handing it on. Each operation is a coroutine that first moves to the main
 * executor, then awaits the client, which decodes the reply with the one stored decoder. Countries
 * and categories may be dropped by cleaning, while channels, favourites and buckets are rewritten
 * one for one. Failures of the client pass through unchanged, except that a refused channel switch
 * can become a slot action error. Since the coroutines read the client and decoder after
 * suspending, the repository must outlive every task it has started.
 */
#include "client/data/remote/RemoteLiveTVRepository.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Executor.h"
#include "client/data/remote/LiveTVCatalogCleaning.h"
#include "client/data/remote/LiveTVRequests.h"
#include "network/coding/EmptyResponse.h"
#include "network/core/NetworkError.h"

namespace Vantrel {

using Architecture::Task;
using VantrelNetwork::NetworkError;
using namespace LiveTVRequests;
using namespace LiveTVSlotRequests;
namespace Cleaning = LiveTVCatalogCleaning;

namespace {

/// Every operation moves to the main executor first: the contract is the main actor's.
Architecture::HopAwaiter enterLiveTVMainExecutor() noexcept { return Architecture::hopTo(Architecture::mainExecutor()); }

// Cleans in place: each channel is moved out, sanitized and assigned back to its slot, so count
// and order stay as received and an empty list stays empty.
std::vector<LiveTVChannel> cleanedLiveTVChannels(std::vector<LiveTVChannel> channels)
{
    for (LiveTVChannel& channel : channels) {
        channel = Cleaning::sanitizeChannel(std::move(channel));
    }
    return channels;
}

// Favourites are likewise replaced one for one, which keeps the order of the list the server sent.
std::vector<LiveTVFavoriteChannel> cleanedLiveTVFavorites(std::vector<LiveTVFavoriteChannel> favorites)
{
    for (LiveTVFavoriteChannel& favorite : favorites) {
        favorite = Cleaning::sanitizeFavorite(std::move(favorite));
    }
    return favorites;
}

} // namespace

// A given session provider wins and `urlSession` is then ignored. With an empty provider, a lambda
// holding its own shared pointer takes its place, so that session stays alive as long as the
// provider does and every call yields the same one.
RemoteLiveTVRepository::RemoteLiveTVRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                                               VantrelNetwork::JSONDecoder decoder,
                                               std::shared_ptr<VantrelNetwork::URLSession> urlSession,
                                               URLSessionProvider urlSessionProvider, BaseURLProvider baseURLProvider,
                                               AuthTokenProvider authTokenProvider)
    : client_(std::move(client)), decoder_(std::move(decoder)),
      urlSessionProvider_(urlSessionProvider ? std::move(urlSessionProvider)
                                             : URLSessionProvider([urlSession] { return urlSession; })),
      baseURLProvider_(std::move(baseURLProvider)), authTokenProvider_(std::move(authTokenProvider))
{
}

// Reads a refusal out of a failed reply. It yields a value only when the error is a bad status,
// carries a body and that body decodes; in any other case the result is empty and the caller still
// has its original error.
std::optional<LiveTVSlotActionError> RemoteLiveTVRepository::decodeSlotActionError(
    const NetworkError& error, const VantrelNetwork::JSONDecoder& decoder)
{
    const NetworkError::BadStatus* badStatus = error.asBadStatus();
    if (!badStatus || !badStatus->body) {
        return std::nullopt;
    }
    try {
        return decoder.decode<LiveTVSlotActionError>(*badStatus->body);
    } catch (...) {
        // A body of another shape is an expected outcome, so the decoding failure ends here
        // instead of replacing the network error being examined.
        return std::nullopt;
    }
}

// Sanitizing can reject a country, so the accepted ones are gathered in a new list in their
// received order.
Task<LiveTVCountryPage> RemoteLiveTVRepository::fetchCountriesPage(std::optional<std::int64_t> page,
                                                                   std::optional<std::int64_t> per)
{
    co_await enterLiveTVMainExecutor();
    LiveTVCountryPage read = co_await client_->send<LiveTVCountryPage>(GetCountriesRequest(page, per), decoder_);
    std::vector<LiveTVCountry> kept;
    kept.reserve(read.items.size());
    for (const LiveTVCountry& country : read.items) {
        if (std::optional<LiveTVCountry> cleaned = Cleaning::sanitizeCountryEntry(country)) {
            kept.push_back(std::move(*cleaned));
        }
    }
    // The metadata is passed on as read, not recounted: if 1 of 50 countries is rejected, the page
    // holds 49 items beside unchanged metadata. Don't derive paging from the item count.
    co_return LiveTVCountryPage(std::move(kept), read.metadata);
}

// Works as the country page does, but on a plain list: rejected categories vanish without an
// error, so an empty result can also mean that none was accepted.
Task<std::vector<LiveTVCategory>> RemoteLiveTVRepository::fetchCategories()
{
    co_await enterLiveTVMainExecutor();
    const auto read = co_await client_->send<std::vector<LiveTVCategory>>(GetCategoriesRequest(), decoder_);
    std::vector<LiveTVCategory> kept;
    kept.reserve(read.size());
    for (const LiveTVCategory& category : read) {
        if (std::optional<LiveTVCategory> cleaned = Cleaning::sanitizeCategory(category)) {
            kept.push_back(std::move(*cleaned));
        }
    }
    co_return kept;
}

// The reply is a page, yet only its items are returned; a caller needing anything else from the
// page can't get it here.
Task<std::vector<LiveTVChannel>> RemoteLiveTVRepository::fetchChannels(LiveTVChannelQuery query)
{
    co_await enterLiveTVMainExecutor();
    LiveTVChannelPage page = co_await client_->send<LiveTVChannelPage>(GetChannelsRequest(query), decoder_);
    co_return cleanedLiveTVChannels(std::move(page.items));
}

Task<LiveTVCountryCategoryPage> RemoteLiveTVRepository::fetchCountryCategories(boost::uuids::uuid countryID,
                                                                              std::optional<std::int64_t> page,
                                                                              std::optional<std::int64_t> per,
                                                                              std::optional<std::string> search)
{
    co_await enterLiveTVMainExecutor();
    LiveTVCountryCategoryPage read = co_await client_->send<LiveTVCountryCategoryPage>(
        GetCountryCategoriesRequest(countryID, page, per, search), decoder_);
    // A bucket is never dropped, only rewritten, so the page keeps its length and its other
    // fields.
    for (LiveTVCountryCategoryBucket& bucket : read.items) {
        bucket = Cleaning::sanitizeBucket(std::move(bucket));
    }
    co_return read;
}

Task<LiveTVChannelPage> RemoteLiveTVRepository::fetchCountryCategoryChannels(boost::uuids::uuid countryID,
                                                                            std::string categoryKey,
                                                                            std::optional<std::int64_t> page,
                                                                            std::optional<std::int64_t> per,
                                                                            std::optional<std::string> search)
{
    co_await enterLiveTVMainExecutor();
    co_return co_await client_->send<LiveTVChannelPage>(
        GetCountryCategoryChannelsRequest(countryID, std::move(categoryKey), page, per, search), decoder_);
}

Task<std::vector<LiveTVChannel>> RemoteLiveTVRepository::fetchEvents(LiveTVChannelQuery query)
{
    co_await enterLiveTVMainExecutor();
    LiveTVChannelPage page = co_await client_->send<LiveTVChannelPage>(GetEventsRequest(query), decoder_);
    co_return cleanedLiveTVChannels(std::move(page.items));
}

Task<LiveTVChannel> RemoteLiveTVRepository::fetchChannel(boost::uuids::uuid id)
{
    co_await enterLiveTVMainExecutor();
    co_return Cleaning::sanitizeChannel(co_await client_->send<LiveTVChannel>(GetChannelRequest(id), decoder_));
}

Task<std::vector<LiveTVFavoriteChannel>> RemoteLiveTVRepository::fetchFavorites()
{
    co_await enterLiveTVMainExecutor();
    co_return cleanedLiveTVFavorites(
        co_await client_->send<std::vector<LiveTVFavoriteChannel>>(GetFavoritesRequest(), decoder_));
}

Task<LiveTVFavoriteChannel> RemoteLiveTVRepository::addFavorite(boost::uuids::uuid channelID)
{
    co_await enterLiveTVMainExecutor();
    co_return Cleaning::sanitizeFavorite(
        co_await client_->send<LiveTVFavoriteChannel>(AddFavoriteRequest(channelID), decoder_));
}

// Completes without a value once the reply has been decoded as an empty response; a failure is
// thrown from the await.
Task<void> RemoteLiveTVRepository::removeFavorite(boost::uuids::uuid channelID)
{
    co_await enterLiveTVMainExecutor();
    co_await client_->send<VantrelNetwork::EmptyResponse>(RemoveFavoriteRequest(channelID), decoder_);
}

// The IDs are moved into the payload in the order given. The result is the list the server answers
// with, not one rebuilt from those IDs.
Task<std::vector<LiveTVFavoriteChannel>> RemoteLiveTVRepository::reorderFavorites(
    std::vector<boost::uuids::uuid> channelIDs)
{
    co_await enterLiveTVMainExecutor();
    co_return cleanedLiveTVFavorites(co_await client_->send<std::vector<LiveTVFavoriteChannel>>(
        ReorderFavoritesRequest(ReorderFavoritesPayload{std::move(channelIDs)}), decoder_));
}

Task<std::vector<LiveTVSlot>> RemoteLiveTVRepository::fetchSlots()
{
    co_await enterLiveTVMainExecutor();
    co_return co_await client_->send<std::vector<LiveTVSlot>>(GetSlotsRequest(), decoder_);
}

Task<LiveTVSlot> RemoteLiveTVRepository::fetchSlot(std::int64_t number)
{
    co_await enterLiveTVMainExecutor();
    co_return co_await client_->send<LiveTVSlot>(GetSlotRequest(number), decoder_);
}

// A refusal reaches the caller as the client's own error; only switchSlotChannel translates it.
Task<LiveTVSlot> RemoteLiveTVRepository::joinSlot(std::int64_t number)
{
    co_await enterLiveTVMainExecutor();
    co_return co_await client_->send<LiveTVSlot>(JoinSlotRequest(number), decoder_);
}

Task<LiveTVSlot> RemoteLiveTVRepository::leaveSlot(std::int64_t number)
{
    co_await enterLiveTVMainExecutor();
    co_return co_await client_->send<LiveTVSlot>(LeaveSlotRequest(number), decoder_);
}

// Sends one heartbeat per call; nothing here repeats it, so the caller sets the rhythm.
Task<LiveTVSlot> RemoteLiveTVRepository::heartbeatSlot(std::int64_t number)
{
    co_await enterLiveTVMainExecutor();
    co_return co_await client_->send<LiveTVSlot>(HeartbeatSlotRequest(number), decoder_);
}

// Has three outcomes: the slot on success, a slot action error when the failure carries a readable
// refusal, and otherwise the client's error.
Task<LiveTVSlot> RemoteLiveTVRepository::switchSlotChannel(std::int64_t number, boost::uuids::uuid channelID)
{
    co_await enterLiveTVMainExecutor();
    // Declared outside the try so that the refusal survives the handler and can be thrown after
    // it.
    std::optional<LiveTVSlotActionError> refusal;
    try {
        co_return co_await client_->send<LiveTVSlot>(
            SwitchSlotChannelRequest(number, LiveTVSwitchChannelRequest(channelID)), decoder_);
    } catch (const NetworkError& error) {
        refusal = decodeSlotActionError(error, decoder_);
        // The bare rethrow keeps the original exception, for instance for a lost connection or a
        // bad status without a body.
        if (!refusal) {
            throw;
        }
    }
    // Reached only with a decoded refusal, since success has returned and other errors have been
    // rethrown; the dereference therefore always finds a value.
    throw LiveTVRepositoryError::slotAction(std::move(*refusal));
}

Task<LiveTVChannelAvailability> RemoteLiveTVRepository::fetchChannelAvailability(boost::uuids::uuid channelID)
{
    co_await enterLiveTVMainExecutor();
    co_return co_await client_->send<LiveTVChannelAvailability>(GetChannelAvailabilityRequest(channelID), decoder_);
}

} // namespace Vantrel
