/*
 * Serves playback history, continue-watching lists, home sections and per-title states through the
 * network client, with a response cache behind the paged, home and per-title reads. Those reads
 * share one path: hop to the main executor, take the owner once, build a cache key from it, look
 * the entry up, judge its freshness, then hand the entry to VersionedPersonalRead::read with
 * closures for the request, the store and the fallback. The plain list reads go straight to the
 * client. Progress writes send first and then invalidate the title's cached entries under the same
 * owner.
 */
#include "client/data/remote/RemotePersonalizationRepository.h"

#include "architecture/runtime/Executor.h"
#include "client/data/remote/VersionedPersonalRead.h"
#include "client/domain/entities/account/AccountCoding.h"

#include <algorithm>

namespace Vantrel {

using Architecture::Task;
using Cache = PersonalizationResponseCache;
using UUID = boost::uuids::uuid;

namespace {

/// The fallback of the home sections and the per-title states: there is none.
template <class Value>
Task<Value> failUnsupported()
{
    // There is no co_await or co_return in this body, so it is an ordinary function: the error
    // leaves at the call itself, not when a returned task is awaited. The Task<Value> return type
    // is there so that it fits the fallback closures.
    throw VersionedPersonalizationContractError::unsupported();
}

/// The episodes without repeats, ordered by their upper-case text.
std::vector<UUID> normalizedEpisodeIDs(std::vector<UUID> ids)
{
    // Each ID is paired with its text so that the text is built once per ID instead of in each
    // comparison of the sort.
    std::vector<std::pair<std::string, UUID>> keyed;
    keyed.reserve(ids.size());
    for (const UUID& id : ids) {
        keyed.emplace_back(AccountCoding::uuidText(id), id);
    }
    // The sort has to come before the erase, since std::unique drops only neighbouring repeats.
    // With texts B, A, B the sort gives A, B, B and the erase leaves A, B. An empty list passes
    // through as empty.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    keyed.erase(std::unique(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                keyed.end());
    std::vector<UUID> result;
    result.reserve(keyed.size());
    for (auto& [text, id] : keyed) {
        result.push_back(id);
    }
    return result;
}

} // namespace

// The client, the response cache and the owner provider are used below without a check, so all
// three have to be set. The clock is called only once a cached entry has been found.
RemotePersonalizationRepository::RemotePersonalizationRepository(
    std::shared_ptr<VantrelNetwork::NetworkClient> client, VantrelNetwork::JSONEncoder encoder,
    VantrelNetwork::JSONDecoder decoder, std::shared_ptr<PersonalizationResponseCache> responseCache,
    OwnerUserIDProvider ownerUserIDProvider, double responseFreshnessTTL, DateProvider now)
    : client_(std::move(client)), encoder_(std::move(encoder)), decoder_(std::move(decoder)),
      responseCache_(std::move(responseCache)), ownerUserIDProvider_(std::move(ownerUserIDProvider)),
      responseFreshnessTTL_(responseFreshnessTTL), now_(std::move(now))
{
}

// Takes an exception_ptr, so a caller can pass std::current_exception() from a catch-all block.
bool RemotePersonalizationRepository::isNotModified(std::exception_ptr error) noexcept
{
    return VersionedPersonalRead::isNotModified(error);
}

bool RemotePersonalizationRepository::isUnsupportedVersionedContract(std::exception_ptr error) noexcept
{
    return VersionedPersonalRead::isUnsupportedContract(error);
}

// MARK: Plain reads

Task<std::vector<HistoryEntry>> RemotePersonalizationRepository::fetchHistory()
{
    // The operations here begin with this hop, so the members are used on the main executor
    // whichever executor the caller runs on. No cache is involved in this read; it is also the
    // source from which fetchMovieHistoryPage builds its fallback page.
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await client_->send<std::vector<HistoryEntry>>(GetMovieHistoryRequest(), decoder_);
}

Task<std::vector<ShowHistoryEntry>> RemotePersonalizationRepository::fetchShowHistory()
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await client_->send<std::vector<ShowHistoryEntry>>(GetShowHistoryRequest(), decoder_);
}

Task<std::vector<ContinueWatchingItem>> RemotePersonalizationRepository::fetchContinueWatching(Locale locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await client_->send<std::vector<ContinueWatchingItem>>(
        GetMovieContinueWatchingRequest(std::move(locale)), decoder_);
}

Task<std::vector<UnifiedContinueWatchingItem>> RemotePersonalizationRepository::fetchUnifiedContinueWatching(
    Locale locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await client_->send<std::vector<UnifiedContinueWatchingItem>>(
        GetUnifiedContinueWatchingRequest(std::move(locale)), decoder_);
}

Task<std::vector<ShowContinueWatchingItem>> RemotePersonalizationRepository::fetchShowContinueWatching(Locale locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await client_->send<std::vector<ShowContinueWatchingItem>>(
        GetShowContinueWatchingRequest(std::move(locale)), decoder_);
}

// MARK: History pages

Task<UserCollectionPage<HistoryEntry>> RemotePersonalizationRepository::fetchMovieHistoryPage(
    Locale locale, std::int64_t limit, std::optional<std::string> cursor)
{
    using Page = UserCollectionPage<HistoryEntry>;
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // Read once and kept: the cache key and the request then carry the same owner even if the
    // provider answers differently while this coroutine is suspended.
    const std::optional<UUID> owner = ownerUserIDProvider_();
    // The key takes the clamped limit, so limits that clamp to the same value look up the same
    // entry. The cursor is part of it too, which keeps the pages of one list apart.
    const Cache::CollectionKey key{Cache::Scope(owner, locale), Cache::CollectionKind::movieHistory,
                                   clampedPersonalPageLimit(limit), cursor};
    auto cached = co_await responseCache_->movieHistoryPage(key);
    // Worked out before the entry is moved into the read below; inside that argument list the
    // order of the two would not be guaranteed. Without an entry this is false and the clock is
    // not asked.
    const bool fresh = cached && cached->isFresh(now_(), responseFreshnessTTL_);
    // A copy of the shared pointer lets the store closure hold the cache by itself. The request
    // and fallback closures capture this, so the repository has to outlive the read.
    auto cache = responseCache_;
    co_return co_await VersionedPersonalRead::read<Page>(
        std::move(cached), fresh,
        [this, locale, limit, cursor, owner](std::optional<std::string> revision) {
            // The captured values are copied into the request rather than moved, which leaves the
            // closure usable for another call. Only the revision comes from the reader at call
            // time.
            return client_->send<Page>(GetMovieHistoryPageRequest(locale, limit, cursor, owner, std::move(revision)),
                                       decoder_);
        },
        [cache, key](const Page& page) { return cache->storeMovieHistoryPage(page, key); },
        [this, cache, key, limit, cursor]() -> Task<Page> {
            // The inner coroutine captures nothing and gets all it needs as parameters. Parameters
            // are copied into the coroutine frame, while captures would stay in the lambda object,
            // which can be gone by the time the coroutine resumes.
            return [](RemotePersonalizationRepository* self, std::shared_ptr<Cache> cache, Cache::CollectionKey key,
                      std::int64_t limit, std::optional<std::string> cursor) -> Task<Page> {
                // The fallback asks for the whole history, without limit or cursor, and applies
                // both here on the client side.
                Page page = Page::legacyPage(co_await self->fetchHistory(), limit, cursor);
                // Stored under the same key as a page from the versioned request, so a later
                // lookup of this page can find it.
                co_await cache->storeMovieHistoryPage(page, key);
                co_return page;
            }(this, cache, key, limit, cursor);
        });
}

// Follows the same steps as fetchMovieHistoryPage, with show entries and the cache's show methods.
Task<UserCollectionPage<ShowHistoryEntry>> RemotePersonalizationRepository::fetchShowHistoryPage(
    Locale locale, std::int64_t limit, std::optional<std::string> cursor)
{
    using Page = UserCollectionPage<ShowHistoryEntry>;
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const std::optional<UUID> owner = ownerUserIDProvider_();
    // The collection kind separates this key from that of a movie page with the same owner,
    // locale, limit and cursor.
    const Cache::CollectionKey key{Cache::Scope(owner, locale), Cache::CollectionKind::showHistory,
                                   clampedPersonalPageLimit(limit), cursor};
    auto cached = co_await responseCache_->showHistoryPage(key);
    const bool fresh = cached && cached->isFresh(now_(), responseFreshnessTTL_);
    auto cache = responseCache_;
    co_return co_await VersionedPersonalRead::read<Page>(
        std::move(cached), fresh,
        [this, locale, limit, cursor, owner](std::optional<std::string> revision) {
            return client_->send<Page>(GetShowHistoryPageRequest(locale, limit, cursor, owner, std::move(revision)),
                                       decoder_);
        },
        [cache, key](const Page& page) { return cache->storeShowHistoryPage(page, key); },
        [this, cache, key, limit, cursor]() -> Task<Page> {
            // Parameters instead of captures again, to keep the values alive in the coroutine
            // frame across its suspensions.
            return [](RemotePersonalizationRepository* self, std::shared_ptr<Cache> cache, Cache::CollectionKey key,
                      std::int64_t limit, std::optional<std::string> cursor) -> Task<Page> {
                Page page = Page::legacyPage(co_await self->fetchShowHistory(), limit, cursor);
                co_await cache->storeShowHistoryPage(page, key);
                co_return page;
            }(this, cache, key, limit, cursor);
        });
}

// MARK: Home

Task<SharedHomeBootstrapResponse> RemotePersonalizationRepository::cachedHomeSnapshot(Locale locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const std::optional<UUID> owner = ownerUserIDProvider_();
    // Answers from the cache alone: no request is sent and the age is not compared with the
    // freshness limit here, so a caller that needs current sections has to use fetchHomeSections.
    co_return co_await responseCache_->homeSnapshot(Cache::Scope(owner, locale));
}

Task<HomeBootstrapResponse> RemotePersonalizationRepository::fetchHomeSections(std::set<HomeBootstrapSectionID> sections,
                                                                               Locale locale, std::int64_t limit,
                                                                               bool forceRevalidation)
{
    using AccountScope = HomeBootstrapResponse::AccountScope;
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // An empty set is refused before the owner, the cache or the client is touched, with the same
    // error the fallback below throws.
    if (sections.empty()) {
        throw VersionedPersonalizationContractError::unsupported();
    }
    const std::optional<UUID> owner = ownerUserIDProvider_();
    const Cache::Scope scope(owner, locale);
    // No owner means the anonymous scope. Both the cached wave and the server's response are held
    // against this value.
    const AccountScope expected = owner ? AccountScope::authenticated : AccountScope::anonymous;
    // The lookup, the request and the store all take this one clamped value, so a wave is stored
    // under the limit it was asked for.
    const std::int64_t clamped = clampedPersonalPageLimit(limit);
    auto cached = co_await responseCache_->homeWave(scope, sections, clamped);
    // This has to precede the freshness test. With an owner set and an anonymous wave cached, the
    // entry is dropped, fresh becomes false and the read starts without an entry.
    if (cached && cached->value.accountScope != expected) {
        cached.reset(); // a wave of the other scope stands for nothing in this call
    }
    // Forcing only turns off the freshness shortcut. A recent entry with forceRevalidation set
    // gives false here, yet the entry itself is still passed to the read.
    const bool fresh = !forceRevalidation && cached && cached->isFresh(now_(), responseFreshnessTTL_);
    auto cache = responseCache_;
    co_return co_await VersionedPersonalRead::read<HomeBootstrapResponse>(
        std::move(cached), fresh,
        [this, sections, locale, clamped, owner](std::optional<std::string> revision) {
            return client_->send<HomeBootstrapResponse>(
                GetHomeBootstrapRequest(sections, locale, clamped, owner, std::move(revision)), decoder_);
        },
        [cache, scope, sections, clamped, expected](const HomeBootstrapResponse& response) -> Task<void> {
            // Checked before storing, so a response of the other scope does not reach the cache:
            // expecting authenticated and receiving anonymous throws. This closure is not a
            // coroutine either; it throws when called and otherwise passes on the cache's own
            // task.
            if (response.accountScope != expected) {
                throw VersionedPersonalizationContractError::accountScopeMismatch(expected, response.accountScope);
            }
            return cache->storeHomeWave(response, scope, sections, clamped);
        },
        [] { return failUnsupported<HomeBootstrapResponse>(); });
}

// MARK: Per-title state

Task<MovieUserState> RemotePersonalizationRepository::fetchMovieUserState(UUID movieID, Locale locale,
                                                                          bool forceRevalidation)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const std::optional<UUID> owner = ownerUserIDProvider_();
    // The last part of the key is the episode list, which stays empty for a movie.
    const Cache::ItemKey key{Cache::Scope(owner, locale), Cache::ItemKey::Kind::movie, movieID, {}};
    auto cached = co_await responseCache_->movieState(key);
    const bool fresh = !forceRevalidation && cached && cached->isFresh(now_(), responseFreshnessTTL_);
    auto cache = responseCache_;
    co_return co_await VersionedPersonalRead::read<MovieUserState>(
        std::move(cached), fresh,
        [this, movieID, locale, owner](std::optional<std::string> revision) {
            return client_->send<MovieUserState>(GetMovieUserStateRequest(movieID, locale, owner, std::move(revision)),
                                                 decoder_);
        },
        [cache, key](const MovieUserState& state) { return cache->storeMovieState(state, key); },
        [] { return failUnsupported<MovieUserState>(); });
}

Task<ShowUserState> RemotePersonalizationRepository::fetchShowUserState(UUID showID, std::vector<UUID> episodeIDs,
                                                                        Locale locale, bool forceRevalidation)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // The normalized list goes into both the cache key and the request, so callers naming the same
    // episodes in another order or with repeats share one entry.
    const std::vector<UUID> episodes = normalizedEpisodeIDs(std::move(episodeIDs));
    const std::optional<UUID> owner = ownerUserIDProvider_();
    const Cache::ItemKey key{Cache::Scope(owner, locale), Cache::ItemKey::Kind::show, showID, episodes};
    auto cached = co_await responseCache_->showState(key);
    const bool fresh = !forceRevalidation && cached && cached->isFresh(now_(), responseFreshnessTTL_);
    auto cache = responseCache_;
    co_return co_await VersionedPersonalRead::read<ShowUserState>(
        std::move(cached), fresh,
        [this, showID, episodes, locale, owner](std::optional<std::string> revision) {
            return client_->send<ShowUserState>(
                GetShowUserStateRequest(showID, episodes, locale, owner, std::move(revision)), decoder_);
        },
        [cache, key](const ShowUserState& state) { return cache->storeShowState(state, key); },
        [] { return failUnsupported<ShowUserState>(); });
}

// MARK: Writes

Task<HistoryEntry> RemotePersonalizationRepository::updateProgress(UUID movieID, ProgressUpdateRequest request)
{
    // Takes the current owner after the hop and leaves the work to the overload with an explicit
    // owner.
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await updateProgress(movieID, std::move(request), ownerUserIDProvider_());
}

Task<HistoryEntry> RemotePersonalizationRepository::updateProgress(UUID movieID, ProgressUpdateRequest request,
                                                                   std::optional<UUID> ownerUserID)
{
    // The owner given here is used as it is, without asking the provider, so a caller can record
    // progress for the user it started with.
    co_await Architecture::hopTo(Architecture::mainExecutor());
    HistoryEntry entry = co_await client_->send<HistoryEntry>(
        UpdateMovieProgressRequest(movieID, std::move(request), encoder_, ownerUserID), decoder_);
    // Reached only when the send succeeded; a failed write leaves the cache as it was. It is
    // awaited before returning, so a caller that reads next meets the cache after the
    // invalidation.
    co_await responseCache_->invalidateMovie(movieID, ownerUserID);
    co_return entry;
}

Task<ShowHistoryEntry> RemotePersonalizationRepository::updateProgress(UUID showID, UUID episodeID,
                                                                       ProgressUpdateRequest request)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await updateProgress(showID, episodeID, std::move(request), ownerUserIDProvider_());
}

Task<ShowHistoryEntry> RemotePersonalizationRepository::updateProgress(UUID showID, UUID episodeID,
                                                                       ProgressUpdateRequest request,
                                                                       std::optional<UUID> ownerUserID)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    ShowHistoryEntry entry = co_await client_->send<ShowHistoryEntry>(
        UpdateShowProgressRequest(showID, episodeID, std::move(request), encoder_, ownerUserID), decoder_);
    // Invalidates by show, not by episode: one show can have several cached states, one for each
    // episode list asked for, and this episode may be in more than one of them.
    co_await responseCache_->invalidateShow(showID, ownerUserID);
    co_return entry;
}

Task<TrailerStreamSession> RemotePersonalizationRepository::createTrailerPlaybackSession(
    std::string streamIdentifier, std::optional<std::string> deviceFingerprint)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // The session is created for the current owner, with no overload to name another. The result
    // is returned without being cached, and no cached entry is invalidated.
    const std::optional<UUID> owner = ownerUserIDProvider_();
    co_return co_await client_->send<TrailerStreamSession>(
        CreateTrailerPlaybackSessionRequest(std::move(streamIdentifier),
                                            TrailerStreamSessionRequest(std::nullopt, std::move(deviceFingerprint)),
                                            encoder_, owner),
        decoder_);
}

} // namespace Vantrel
