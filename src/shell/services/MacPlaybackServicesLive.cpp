/*
 * Connects the playback window and the trailer preview to one composition by filling two sets of
 * functions. Each function captures the use cases, reporters or storage it needs by value, so the
 * environment reference is used just while the sets are built. User and session are looked up when
 * a function runs, not when it is made, so a change of user is noticed. Progress is queued at once
 * and sent by a spawned task, while the trailer extraction tools are built once, on first use, and
 * serve both sets.
 */
#include "shell/services/MacPlaybackServicesLive.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/config/AppVersion.h"
#include "client/config/Bundle.h"
#include "client/app/ConsoleRedaction.h"
#include "client/app/DownloadsDependencyKeys.h"
#include "client/app/PlaybackDependencyKeys.h"
#include "client/playback/MacPlaybackIssue.h"
#include "client/playback/MacPlaybackPreparation.h"
#include "client/telemetry/ClientErrorReport.h"
#include "client/reporting/ErrorReporting.h"
#include "client/support/RandomUUID.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "client/defaults/TrailerPreviewMutePreference.h"
#include "platform/playback/MacAVPlayerDriver.h"
#include "client/usecases/DownloadsUseCase.h"
#include "platform/playback/MediaProbe.h"
#include "platform/trailers/YtDlpStreamExtractor.h"
#include "shell/composition/AppEnvironment.h"

namespace Vantrel {

namespace {

using Architecture::Task;
using UUID = boost::uuids::uuid;

/// The screen the playback telemetry names.
constexpr const char* playbackTelemetryScreen = "MacPlaybackWindowView";

// Takes its arguments by value because the task outlives the checkpoint call that spawns it. The
// spawner drops the handle and nobody awaits the result, so an exception has to end here.
Task<void> flushCheckpointOfMovie(PlaybackUseCase useCase, PlaybackUseCase::Update update)
{
    try {
        co_await useCase.flushQueuedMovieProgress(std::move(update));
    } catch (...) {
        // The outbox keeps the update for the next flush.
    }
}

Task<void> flushCheckpointOfEpisode(PlaybackUseCase useCase, PlaybackUseCase::Update update)
{
    try {
        co_await useCase.flushQueuedShowProgress(std::move(update));
    } catch (...) {
        // The outbox keeps the update for the next flush.
    }
}

// Code and text come from the issue and the content detail from the request's identity. Live
// channels are filed as liveTV and all other media as playback. Each call draws a new report id,
// so the same failure happening twice gives two reports.
ClientErrorReport playbackErrorReport(const MacPlaybackIssue& issue, const MacPlaybackRequest& request,
                                      const UUID& owner)
{
    // The renderer and platform texts are what the server groups playback reports by.
    ClientErrorReport::Details details{{"renderer", "AVPlayerView"}, {"content", request.identity()}};
    return ClientErrorReport(randomUUID(), request.media.isLive() ? ClientErrorType::liveTV : ClientErrorType::playback,
                             issue.telemetryCode(), issue.message(), std::move(details), std::nullopt, std::nullopt,
                             AppVersion::telemetryValue(), "macos", std::nullopt, owner, std::nullopt, std::nullopt,
                             std::nullopt, std::chrono::system_clock::now());
}

std::shared_ptr<Architecture::Logger> trailerConsoleLogger()
{
    // The redacting sink wraps the writer, so a log line passes through the redaction before it
    // reaches standard output.
    return std::make_shared<Architecture::ConsoleLogger>(
        std::make_shared<Architecture::SystemClock>(), Architecture::LogLevel::info, false,
        secretRedactingSink(Architecture::ConsoleLogger::writeToStandardOutput));
}

// Returns an object that is not freed by its one caller, which keeps it for the life of the
// process.
MacTrailerProviderPreparation::Dependencies* makeLiveTrailerProviderDependencies()
{
    const Bundle& bundle = Bundle::main();
    auto* dependencies = new MacTrailerProviderPreparation::Dependencies;
    TrailerStreamFetchEnvironment& fetch = dependencies->selection.fetch;
    fetch.extractor = std::make_shared<YtDlpStreamExtractor>(ytDlpStreamExtractorConfiguration(bundle));
    fetch.serviceBaseURL = extractionServiceBaseURL(bundle.textValue(extractionServiceBaseURLSetting));
    fetch.logger = trailerConsoleLogger();
    dependencies->selection.probeMedia = [](VantrelNetwork::URL url) { return MediaProbe::describe(std::move(url)); };
    // Quality selection and item making get the same probe; this copy has to follow the assignment
    // above, or it would copy an empty function.
    dependencies->items.probeMedia = dependencies->selection.probeMedia;
    return dependencies;
}

} // namespace

MacTrailerProviderPreparation::Dependencies liveTrailerProviderDependencies()
{
    // The first call builds the object, and calls arriving meanwhile on other threads wait for it.
    // Because the static is a plain pointer, no destructor runs at exit and late calls still find
    // the object. Callers receive a copy, so changing theirs leaves the shared one as it was.
    static const MacTrailerProviderPreparation::Dependencies* const dependencies = makeLiveTrailerProviderDependencies();
    return *dependencies;
}

MacPlaybackServices livePlaybackServices(const AppEnvironment& environment)
{
    const PlaybackUseCase playback = environment.container.resolve<PlaybackUseCaseKey>();
    const std::shared_ptr<DownloadsUseCase> downloads = environment.container.resolve<DownloadsUseCaseKey>();
    const std::shared_ptr<SessionTelemetryReporting> telemetry =
        environment.container.resolve<SessionTelemetryReporterKey>();
    const std::shared_ptr<ErrorReporting> errors = environment.container.resolve<ErrorReporterKey>();
    const std::shared_ptr<SessionStorage> storage = environment.sessionStorage;

    // Shared by the preparation and the event function, so both judge the current user by the same
    // source.
    std::function<std::optional<UUID>()> activeOwner = [storage] { return storage->activeUserIDSnapshot(); };

    MacPlaybackPreparation::Dependencies dependencies{environment.configuration};
    dependencies.activeOwner = activeOwner;
    dependencies.currentSession = [storage] { return storage->currentSession(); };
    dependencies.downloads = [downloads] { return downloads->downloads(); };
    dependencies.client = environment.networkFactory.makeAuthenticatedClient();
    // The trailer dependencies are made at the first trailer, not with the composition.
    dependencies.prepareProvider = [](std::string key) {
        return MacTrailerProviderPreparation::prepare(std::move(key), liveTrailerProviderDependencies());
    };
    // The dependencies must be complete by now, since they are moved into the preparation. Copies
    // of the prepare function share this one object.
    auto preparation = std::make_shared<MacPlaybackPreparation>(std::move(dependencies));

    MacPlaybackServices services;
    services.activeOwner = activeOwner;
    services.prepare = [preparation](MacPlaybackRequest request, UUID owner) {
        return preparation->prepare(std::move(request), owner);
    };
    services.prepareTrailerQuality = [](MacPlaybackServices::Prepared source, std::string optionID) {
        return MacTrailerProviderPreparation::selectQuality(std::move(source), std::move(optionID),
                                                            liveTrailerProviderDependencies());
    };
    services.checkpoint = [playback](const MacPlaybackRequest& request, UUID owner, std::int64_t minute) {
        // Minute 0 is a valid position and is recorded; negative values are dropped before
        // anything is queued.
        if (minute < 0) {
            return;
        }
        // Queuing happens within this call and sending in the spawned task, so the progress is
        // already queued when the function returns, even if the sending fails later. The owner
        // goes into the queued update, which ties it to the user who was watching. Media that is
        // neither a movie nor an episode matches neither branch and leaves no progress.
        if (const auto* movie = request.media.asMovie()) {
            PlaybackUseCase::Update update = playback.enqueueOwnedMovieProgress(movie->movieID, minute, owner);
            Architecture::spawn(flushCheckpointOfMovie(playback, std::move(update)), &Architecture::mainExecutor());
        } else if (const auto* episode = request.media.asEpisode()) {
            PlaybackUseCase::Update update =
                playback.enqueueOwnedShowProgress(episode->showID, episode->episodeID, minute, owner);
            Architecture::spawn(flushCheckpointOfEpisode(playback, std::move(update)), &Architecture::mainExecutor());
        }
    };
    services.event = [activeOwner, telemetry](const std::string& name, const MacPlaybackRequest& request, UUID owner) {
        // The action is submitted without an owner, so it is dropped once the user has changed: an
        // event from A's window is not sent while B is signed in. With nobody signed in the empty
        // optional differs from any owner, and the event is dropped too.
        if (activeOwner() != owner) {
            return;
        }
        telemetry->submitAction(name, std::string(playbackTelemetryScreen), request.identity());
    };
    services.report = [errors](const MacPlaybackIssue& issue, const MacPlaybackRequest& request, UUID owner) {
        // Unlike events, reports are not held back after a change of user, because the owner
        // travels both inside the report and beside it.
        errors->submit(playbackErrorReport(issue, request, owner), owner);
    };
    return services;
}

std::shared_ptr<MacPlaybackDriving> makeTrailerPreviewDriver()
{
    // Looping lets a preview run on without the model having to restart it, and filling the view
    // applies to previews made here.
    MacAVPlayerDriver::Options options;
    options.rendersIntoView = true;
    options.fillsView = true;
    options.loopsFile = true;
    options.collectsStatistics = false;
    return std::make_shared<MacAVPlayerDriver>(std::move(options));
}

// Gathers what the preview model needs from the same composition as the player. Sessions for
// trailers are issued by the playback use case, while video-site trailers go through the shared
// extraction dependencies.
MacTrailerPreviewModel::Collaborators liveTrailerPreviewCollaborators(const AppEnvironment& environment)
{
    const std::shared_ptr<SessionStorage> storage = environment.sessionStorage;
    const PlaybackUseCase playback = environment.container.resolve<PlaybackUseCaseKey>();
    MacTrailerPreviewModel::Collaborators collaborators;
    collaborators.activeOwner = [storage] { return storage->activeUserIDSnapshot(); };
    collaborators.issueSession = [playback](TrailerPlaybackMetadata trailer) {
        return playback.createTrailerPlaybackSession(trailer.streamIdentifier, std::nullopt);
    };
    // Passes a function instead of a session, so the session can be read when a grant is
    // authorized and not when the preview is set up.
    collaborators.authorizeGrant = MacTrailerPreviewModel::grantAuthorization([storage] { return storage->currentSession(); });
    collaborators.mute = environment.container.resolve<TrailerPreviewMuteKey>();
    // The trailer dependencies are made at the first video-site trailer, not with the preview.
    collaborators.prepareProvider = [](std::string key) {
        return MacTrailerProviderPreparation::preparePreview(std::move(key), liveTrailerProviderDependencies());
    };
    // Hands over the factory itself, so no driver exists until the model asks for one, and each
    // request makes a new one.
    collaborators.makeDriver = makeTrailerPreviewDriver;
    collaborators.logger = trailerConsoleLogger();
    return collaborators;
}

} // namespace Vantrel
