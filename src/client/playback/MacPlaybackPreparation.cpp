/*
 * Chooses the source for a request and builds the prepared playback from it. `prepare` enters the
 * fallback wrapper, which runs the primary path once and, if that fails in a way another source
 * may cure, a second time with the fallback request. The primary path tries a local file before it
 * looks at the session, then branches to a site trailer, a live slot or a server grant. Owner
 * checks are repeated after suspensions because the signed-in user can change meanwhile. The
 * constructor has to fill in the default callbacks before it moves the dependencies into the
 * shared context.
 */
#include "client/playback/MacPlaybackPreparation.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Sleep.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/movie/MovieStreamEndpoint.h"
#include "client/playback/MacPlaybackIssue.h"
#include "client/playback/MacPlaybackPreparationContext.h"
#include "client/playback/MacPlaybackSourcePolicy.h"
#include "client/playback/MacPreparedPlayback.h"
#include "client/playback/PlaybackSession.h"
#include "client/session/StreamingAuthorizationURLProtocol.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <sys/stat.h>
#include <unistd.h>

namespace Vantrel {

using Architecture::Task;
using Prepared = MacPlaybackPreparation::Prepared;
using Context = MacPlaybackPreparation::Context;

namespace {

/// The grant request of a server-streamed media and the one path prefix its grant authorizes.
struct PlaybackGrantTarget {
    std::string identifier;
    // Set only for a movie whose endpoint gives a path that is not empty.
    std::optional<std::string> playlistPath;
    std::string pathPrefix;
};

/// Throws the movie stream endpoint's error for a refused stream path component.
PlaybackGrantTarget playbackGrantTarget(const MacPlaybackRequest::Media& media)
{
    if (const auto* movie = media.asMovie()) {
        const std::string id = AccountCoding::uuidText(movie->movieID);
        const MovieStreamEndpoint endpoint(movie->movieID, movie->streamPath);
        std::string playlist = endpoint.path();
        return PlaybackGrantTarget{"movie:" + id, playlist.empty() ? std::nullopt : std::optional(std::move(playlist)),
                                   "/api/movies/" + id + "/stream"};
    }
    if (const auto* episode = media.asEpisode()) {
        const std::string show = AccountCoding::uuidText(episode->showID);
        const std::string item = AccountCoding::uuidText(episode->episodeID);
        return PlaybackGrantTarget{"episode:" + show + ":" + item, std::nullopt,
                                   "/api/shows/" + show + "/episodes/" + item + "/stream"};
    }
    // The pointer is used unchecked, so the media must be a server trailer by now.
    // `preparePrimaryPlayback` takes site trailers and live slots out before it calls
    // `prepareGrant`.
    const auto& trailer = media.asTrailer()->playback;
    return PlaybackGrantTarget{trailer.streamIdentifier, std::nullopt, MacPlaybackPreparation::trailerStreamPathPrefix(trailer)};
}

Task<Prepared> prepareGrant(std::shared_ptr<Context> context, MacPlaybackRequest::Media media, boost::uuids::uuid owner)
{
    // Worked out before the first wait, so a refused stream path fails without a request being
    // sent.
    const PlaybackGrantTarget target = playbackGrantTarget(media);
    const PlaybackSessionResponsePayload payload =
        co_await context->dependencies.client->send<PlaybackSessionResponsePayload>(
            MacPlaybackSessionRequest(target.identifier, target.playlistPath, owner), context->decoder);
    context->requireActiveOwner(owner);
    // The session is read again after the grant arrives, because its access token goes into the
    // stream authorization below. If it now belongs to someone else, the call counts as cancelled
    // and not as a sign-in problem.
    const std::optional<UserSession> session = co_await context->dependencies.currentSession();
    if (!session || session->user().id() != owner) {
        throw Architecture::CancellationError();
    }
    Architecture::checkCancellation();

    const APIConfiguration& configuration = context->dependencies.configuration;
    VantrelNetwork::URL url = MacPlaybackSourcePolicy::normalizedGrantURL(payload.playbackURL, configuration);
    // A grant needs more than five seconds left. At 12:00:00, one that expires at 12:00:05 is
    // refused and one that expires at 12:00:06 passes.
    if (payload.expiresAt <= context->dependencies.now() + std::chrono::seconds(5)) {
        throw MacPlaybackIssue::invalidSource();
    }
    // Has to come before the parameters are built, since they take the URL by move.
    PlaybackSessionState state = PlaybackSessionLifetimePolicy::issuedState(
        url, payload.expiresAt, payload.renewAfter, payload.playbackSessionID);

    MacPreparedPlayback::Parameters parameters{std::move(url)};
    parameters.allowsExternalPlayback = true;
    parameters.session = std::move(state);
    // Nothing suspends between the session check and this call, so the token is that of the
    // session just compared with the owner.
    parameters.authorizationContexts = StreamingAuthorizationURLProtocol::configure(
        session->accessToken().token(), configuration.baseURL(), {target.pathPrefix});
    co_return MacPreparedPlayback::make(std::move(parameters));
}

Task<Prepared> prepareProviderTrailer(std::shared_ptr<Context> context, std::string key, boost::uuids::uuid owner)
{
    Prepared prepared = co_await context->dependencies.prepareProvider(std::move(key));
    // The playback already exists here and the caller will never receive it, so it must be retired
    // before the throw. A call to `checkCancellation` would throw too early for that.
    if (context->dependencies.activeOwner() != owner || Architecture::isCurrentTaskCancelled()) {
        prepared->retire();
        throw Architecture::CancellationError();
    }
    co_return prepared;
}

/// One request, without the video-site fallback.
Task<Prepared> preparePrimaryPlayback(std::shared_ptr<Context> context, MacPlaybackRequest request,
                                      boost::uuids::uuid owner)
{
    context->requireActiveOwner(owner);
    // Handled ahead of the session check, so a downloaded file plays without usable tokens, though
    // the owner must still be the active user. When the policy finds no file, control goes on to
    // the streamed sources.
    if (request.media.downloadAsset()) {
        const std::vector<MediaDownload> records = co_await context->dependencies.downloads();
        context->requireActiveOwner(owner);
        if (std::optional<VantrelNetwork::URL> file =
                MacPlaybackSourcePolicy::localFile(request, records, context->dependencies.localFileExists)) {
            MacPreparedPlayback::Parameters parameters{std::move(*file)};
            parameters.isLocal = true;
            co_return MacPreparedPlayback::make(std::move(parameters));
        }
    }

    const std::optional<UserSession> session = co_await context->dependencies.currentSession();
    // A missing session, another user's session and unusable tokens all end as a sign-in issue,
    // which also keeps the wrapper from trying the fallback.
    if (!session || session->user().id() != owner || !session->hasUsableTokens()) {
        throw MacPlaybackIssue::authenticationRequired();
    }
    Architecture::checkCancellation();

    if (const auto* trailer = request.media.asProviderTrailer()) {
        co_return co_await prepareProviderTrailer(context, trailer->key, owner);
    }
    if (const auto* live = request.media.asLiveTV()) {
        co_return co_await MacPlaybackPreparationLive::prepareSlot(context, *live, owner);
    }
    co_return co_await prepareGrant(context, request.media, owner);
}

Task<Prepared> prepareWithProviderFallback(std::shared_ptr<Context> context, MacPlaybackRequest request,
                                           boost::uuids::uuid owner)
{
    // The failure is carried out of the handler because C++ does not allow `co_await` inside a
    // catch block, and the fallback has to be awaited.
    std::exception_ptr primaryFailure;
    try {
        // The request is passed as a copy, since `providerFallback` still reads it after a
        // failure.
        co_return co_await preparePrimaryPlayback(context, request, owner);
    } catch (...) {
        primaryFailure = std::current_exception();
    }
    // In these cases another source would not help, so the first error passes unchanged. A network
    // error with status 401 stops here, while one with status 410 goes on to the fallback.
    if (Architecture::isCancellation(primaryFailure) || context->dependencies.activeOwner() != owner ||
        Architecture::isCurrentTaskCancelled() ||
        MacPlaybackIssue::classify(primaryFailure).kind() == MacPlaybackIssue::Kind::authenticationRequired) {
        std::rethrow_exception(primaryFailure);
    }
    std::optional<MacPlaybackRequest> fallback = request.providerFallback();
    if (!fallback) {
        std::rethrow_exception(primaryFailure);
    }

    std::exception_ptr fallbackFailure;
    try {
        // The second run takes the whole primary path, so owner, session and tokens are checked
        // again.
        co_return co_await preparePrimaryPlayback(context, std::move(*fallback), owner);
    } catch (...) {
        fallbackFailure = std::current_exception();
    }
    // Tested before `classify`, which has no case for cancellation and would let it end as
    // `providerUnavailable` below.
    if (Architecture::isCancellation(fallbackFailure)) {
        std::rethrow_exception(fallbackFailure);
    }
    MacPlaybackIssue issue = MacPlaybackIssue::classify(fallbackFailure);
    // Only these two kinds reach the caller as they are. Any other fallback failure becomes
    // `providerUnavailable`, and the primary failure is not reported.
    if (issue.kind() == MacPlaybackIssue::Kind::authenticationRequired ||
        issue.kind() == MacPlaybackIssue::Kind::providerRestricted) {
        throw issue;
    }
    throw MacPlaybackIssue::providerUnavailable();
}

Task<Prepared> refuseProviderPlayback(std::string)
{
    throw MacPlaybackIssue::providerUnavailable();
    // Never reached, but it makes the function a coroutine, so the error is thrown within the task
    // and not by the call that creates it.
    co_return nullptr;
}

Task<void> waitOneSecondForSlot()
{
    co_await Architecture::sleepFor(std::chrono::seconds(1));
}

std::chrono::nanoseconds continuousClockReading()
{
    // Only comparisons between readings matter to the slot deadline, so the clock's starting point
    // is of no importance.
    return Architecture::ContinuousClock::now().time_since_epoch();
}

std::chrono::system_clock::time_point systemClockReading()
{
    return std::chrono::system_clock::now();
}

} // namespace

std::string MacPlaybackPreparation::trailerStreamPathPrefix(const TrailerPlaybackMetadata& trailer)
{
    return "/api/trailers/" + boost::algorithm::to_lower_copy(AccountCoding::uuidText(trailer.trailerAssetID)) + "/stream";
}

void Context::requireActiveOwner(const UUID& owner) const
{
    // `activeOwner` returns an optional. An empty one differs from every owner, so a signed-out
    // state throws as well.
    if (dependencies.activeOwner() != owner) {
        throw Architecture::CancellationError();
    }
}

void Context::requireCurrent(const UUID& owner) const
{
    requireActiveOwner(owner);
    Architecture::checkCancellation();
}

MacPlaybackPreparation::MacPlaybackPreparation(Dependencies dependencies)
{
    // Calling an empty `std::function` throws, so the callbacks with a default are filled in
    // before anything can use them. The other dependencies the code calls must come from the
    // caller.
    if (!dependencies.localFileExists) {
        dependencies.localFileExists = readableRegularFileExists;
    }
    if (!dependencies.now) {
        dependencies.now = systemClockReading;
    }
    if (!dependencies.prepareProvider) {
        dependencies.prepareProvider = refuseProviderPlayback;
    }
    if (!dependencies.waitForSlot) {
        dependencies.waitForSlot = waitOneSecondForSlot;
    }
    if (!dependencies.continuousNow) {
        dependencies.continuousNow = continuousClockReading;
    }
    VantrelNetwork::JSONDecoder decoder =
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
    MacLivePlaybackLeaseStore::Operations operations =
        MacPlaybackPreparationLive::membershipOperations(dependencies.client, decoder);
    // Copied and not moved, because the context needs the same callbacks later.
    operations.activeOwner = dependencies.activeOwner;
    operations.sleep = dependencies.heartbeatPause;
    leases_ = MacLivePlaybackLeaseStore::make(std::move(operations));
    // Comes last: it moves the dependencies and the decoder away and copies `leases_`, which must
    // already be set.
    context_ = std::make_shared<Context>(Context{std::move(dependencies), leases_, std::move(decoder)});
}

MacPlaybackPreparation::~MacPlaybackPreparation() = default;

Task<Prepared> MacPlaybackPreparation::prepare(MacPlaybackRequest request, UUID owner)
{
    // The coroutine receives its own shared pointer to the context and never touches this object,
    // so it can finish after the preparation is destroyed.
    return prepareWithProviderFallback(context_, std::move(request), owner);
}

bool MacPlaybackPreparation::readableRegularFileExists(const VantrelNetwork::URL& url)
{
    if (boost::algorithm::to_lower_copy(url.scheme()) != "file") {
        return false;
    }
    const std::string path = url.path();
    struct stat status {};
    // The order matters: `status` is read only once `stat` has succeeded. A link to a regular file
    // passes because `stat` follows it, while a directory fails.
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), R_OK) == 0;
}

} // namespace Vantrel
