/*
 * Sends rating reads and writes through the network client and keeps the response cache in step
 * with accepted writes. The list reads build one request and decode the reply. The writes hand
 * their work to one coroutine template together with two callables: one builds the request for a
 * given owner, the other drops the matching cache entries for that same owner. The order inside
 * that template matters: owner, send, invalidate, reply.
 */
#include "client/data/remote/RemoteRatingsRepository.h"

#include "architecture/runtime/Executor.h"
#include "network/coding/EmptyResponse.h"

namespace Vantrel {

using Architecture::Task;

namespace {
namespace ratingsrepository {

/// One write: the owner read once on the main executor, the request made for it and sent, and
/// only after the server accepted it the owner's cached state of the title dropped.
template <class Reply, class MakeRequest, class Invalidate>
Task<Reply> ownedWrite(std::shared_ptr<VantrelNetwork::NetworkClient> client, VantrelNetwork::JSONDecoder decoder,
                       RemoteRatingsRepository::OwnerUserIDProvider ownerProvider, MakeRequest makeRequest,
                       Invalidate invalidate)
{
    // The hop comes first so that the owner provider is called on the main executor, whichever
    // thread started the write.
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // Kept in a local because the send suspends: the request and the later invalidation then name
    // the same account. An empty owner is not rejected here; both callables receive it as it is.
    const std::optional<boost::uuids::uuid> owner = ownerProvider();
    // A failed send leaves the coroutine here by exception, so the cached entries stay in place
    // and the caller gets the client's error.
    Reply reply = co_await client->send<Reply>(makeRequest(owner), decoder);
    // Awaited before the reply is handed back, so a caller that reads the title after its write
    // finishes does not race with the invalidation.
    co_await invalidate(owner);
    co_return reply;
}

} // namespace ratingsrepository
} // namespace

RemoteRatingsRepository::RemoteRatingsRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                                                 VantrelNetwork::JSONEncoder encoder,
                                                 VantrelNetwork::JSONDecoder decoder,
                                                 std::shared_ptr<PersonalizationResponseCache> responseCache,
                                                 OwnerUserIDProvider ownerUserIDProvider)
    : client_(std::move(client)), encoder_(std::move(encoder)), decoder_(std::move(decoder)),
      responseCache_(std::move(responseCache)), ownerUserIDProvider_(std::move(ownerUserIDProvider))
{
}

Task<std::vector<RatedMovieItem>> RemoteRatingsRepository::fetchMovieRatings(Locale locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // The client and decoder are reached through this object after the hop, so the repository must
    // outlive the running read.
    co_return co_await client_->send<std::vector<RatedMovieItem>>(GetMovieRatingsRequest(std::move(locale)), decoder_);
}

Task<MovieRatingEntry> RemoteRatingsRepository::rateMovie(UUID movieID, RatingUpdateRequest request)
{
    // Not a coroutine itself: it returns the helper's task. The helper takes its arguments by
    // value and the callables capture copies instead of this object, so the returned task does not
    // depend on the repository's lifetime.
    return ratingsrepository::ownedWrite<MovieRatingEntry>(
        client_, decoder_, ownerUserIDProvider_,
        [movieID, request, encoder = encoder_](OwnerID owner) { return RateMovieRequest(movieID, request, encoder, owner); },
        [cache = responseCache_, movieID](OwnerID owner) { return cache->invalidateMovie(movieID, owner); });
}

Task<void> RemoteRatingsRepository::removeMovieRating(UUID movieID)
{
    // Awaiting here turns the helper's task of an empty reply into a task of void. The identifier
    // alone is enough for the request, so no encoder is captured.
    co_await ratingsrepository::ownedWrite<VantrelNetwork::EmptyResponse>(
        client_, decoder_, ownerUserIDProvider_,
        [movieID](OwnerID owner) { return RemoveMovieRatingRequest(movieID, owner); },
        [cache = responseCache_, movieID](OwnerID owner) { return cache->invalidateMovie(movieID, owner); });
}

Task<std::vector<RatedShowItem>> RemoteRatingsRepository::fetchShowRatings(Locale locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await client_->send<std::vector<RatedShowItem>>(GetShowRatingsRequest(std::move(locale)), decoder_);
}

Task<ShowRatingEntry> RemoteRatingsRepository::rateShow(UUID showID, RatingUpdateRequest request)
{
    // Same path as a movie rating, but the invalidation goes through the show entry point of the
    // cache; mixing up the two would leave the show's cached state in place.
    return ratingsrepository::ownedWrite<ShowRatingEntry>(
        client_, decoder_, ownerUserIDProvider_,
        [showID, request, encoder = encoder_](OwnerID owner) { return RateShowRequest(showID, request, encoder, owner); },
        [cache = responseCache_, showID](OwnerID owner) { return cache->invalidateShow(showID, owner); });
}

Task<void> RemoteRatingsRepository::removeShowRating(UUID showID)
{
    co_await ratingsrepository::ownedWrite<VantrelNetwork::EmptyResponse>(
        client_, decoder_, ownerUserIDProvider_,
        [showID](OwnerID owner) { return RemoveShowRatingRequest(showID, owner); },
        [cache = responseCache_, showID](OwnerID owner) { return cache->invalidateShow(showID, owner); });
}

} // namespace Vantrel
