/*
 * Fallback bodies for admin operations that an implementation may leave out. Each one first hops
 * to the main executor, then either forwards to a narrower overload of the same name or throws
 * before anything is forwarded. The forwarding calls are virtual, so they land in the
 * implementation's override. Which overload is reached depends only on the number and types of the
 * arguments, so a changed argument list can turn a forward into a call to itself.
 */
#include "client/domain/repositories/AdminRepository.h"

#include "architecture/runtime/Executor.h"
#include "network/core/URLError.h"
#include "network/support/Text.h"

namespace Vantrel {

using Architecture::Task;

namespace {

/// What a default that cannot serve its arguments throws: nothing was sent.
[[noreturn]] void failUnsupportedArguments() { throw VantrelNetwork::URLError(VantrelNetwork::URLError::Code::unsupportedURL); }

/// The one value of a set of at most one, or none when it is empty.
template <class T>
std::optional<T> soleValueOf(const std::set<T>& values)
{
    // An empty set means no filter and becomes an empty optional. With two or more values this
    // would silently keep only the smallest, so callers check the size first.
    return values.empty() ? std::nullopt : std::optional<T>(*values.begin());
}

// Returns an awaiter, so each caller has to `co_await` the result.
Architecture::HopAwaiter hopToMainExecutor() noexcept { return Architecture::hopTo(Architecture::mainExecutor()); }

} // namespace

Task<User> AdminRepository::createUser(AdminCreateUserRequest)
{
    co_await hopToMainExecutor();
    // The `co_await` above makes this function a coroutine, so the exception is raised inside its
    // body and not in the plain call. As the helper never returns, the missing `co_return` is
    // never reached.
    failUnsupportedArguments();
}

Task<TorrentDownloadsPage> AdminRepository::fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                                  std::optional<Status> status,
                                                                  std::optional<MediaType> mediaType,
                                                                  std::optional<UUID> rorAravItemID,
                                                                  std::optional<HLSStatus> hlsStatus,
                                                                  std::optional<std::string> infoHash, bool)
{
    co_await hopToMainExecutor();
    // Seven arguments select the required overload. The flag is left out, so the answer is the
    // same whether it was true or false.
    co_return co_await fetchTorrentDownloads(page, per, status, mediaType, rorAravItemID, hlsStatus,
                                             std::move(infoHash));
}

Task<ShutdownStatus> AdminRepository::resumeShutdown()
{
    co_await hopToMainExecutor();
    failUnsupportedArguments();
}

Task<TorrentDownloadsPage> AdminRepository::fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                                  std::set<Status> statuses,
                                                                  std::set<MediaType> mediaTypes,
                                                                  std::optional<UUID> rorAravItemID,
                                                                  std::optional<HLSStatus> hlsStatus,
                                                                  std::optional<std::string> infoHash,
                                                                  bool includeFailed)
{
    co_await hopToMainExecutor();
    // Either set alone can cause the refusal: two statuses with no media type fail, while one of
    // each, or none, passes.
    if (statuses.size() > 1 || mediaTypes.size() > 1) {
        failUnsupportedArguments();
    }
    // `soleValueOf` yields optionals, which select the single-filter overload; passing the sets
    // themselves would call this function again. The flag is handed on here, and it is up to that
    // overload to use it.
    co_return co_await fetchTorrentDownloads(page, per, soleValueOf(statuses), soleValueOf(mediaTypes), rorAravItemID,
                                             hlsStatus, std::move(infoHash), includeFailed);
}

Task<AdminUserSessionActivityPage> AdminRepository::fetchAnalyticsUserSessions(std::int64_t page, std::int64_t per,
                                                                              std::optional<UUID> userID)
{
    co_await hopToMainExecutor();
    // Dropping the person would return a listing that isn't limited to them, so the call is
    // refused instead.
    if (userID) {
        failUnsupportedArguments();
    }
    co_return co_await fetchAnalyticsUserSessions(page, per);
}

Task<AdminPlaybackHistoryPage> AdminRepository::fetchPlaybackHistory(std::int64_t, std::int64_t, std::optional<double>,
                                                                     std::optional<UUID>, std::optional<UUID>,
                                                                     std::optional<UUID>)
{
    co_await hopToMainExecutor();
    failUnsupportedArguments();
}

Task<AdminUserListPage> AdminRepository::fetchAnalyticsUsers(std::int64_t page, std::int64_t per,
                                                             std::optional<std::string> query)
{
    co_await hopToMainExecutor();
    // The presence test must come first, since the query is dereferenced after it. A query of "
    // \n" trims to empty and gets the plain listing, while "ann" is refused.
    if (query && !VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*query).empty()) {
        failUnsupportedArguments();
    }
    co_return co_await fetchAnalyticsUsers(page, per);
}

Task<AdminContentEpisodeViewerPage> AdminRepository::fetchAnalyticsContentEpisodeViewers(UUID, std::int64_t,
                                                                                       std::int64_t)
{
    co_await hopToMainExecutor();
    failUnsupportedArguments();
}

Task<AdminRequestsPage> AdminRepository::fetchRequests(std::int64_t page, std::int64_t per,
                                                       std::optional<std::string> locale,
                                                       std::set<MediaRequestStatus> statuses,
                                                       std::set<MediaRequestMediaType> mediaTypes,
                                                       std::optional<std::string> query)
{
    co_await hopToMainExecutor();
    if (statuses.size() > 1 || mediaTypes.size() > 1) {
        failUnsupportedArguments();
    }
    // Only the sets need narrowing; the locale and query already have the type the required
    // overload takes, so even a blank query is passed on untrimmed.
    co_return co_await fetchRequests(page, per, std::move(locale), soleValueOf(statuses), soleValueOf(mediaTypes),
                                     std::move(query));
}

Task<AdminActivityFeed> AdminRepository::fetchAnalyticsActivity(std::int64_t page, std::int64_t per,
                                                                std::optional<Date> since, std::optional<UUID> userID,
                                                                std::set<ActivityFilter> types)
{
    co_await hopToMainExecutor();
    if (types.size() > 1) {
        failUnsupportedArguments();
    }
    // One filter type goes through as that type and an empty set as no filter, while two have
    // already been refused above.
    co_return co_await fetchAnalyticsActivity(page, per, since, userID, soleValueOf(types));
}

} // namespace Vantrel
