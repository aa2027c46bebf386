#pragma once

#include "client/playback/MacPlaybackServices.h"
#include "client/trailers/MacTrailerPreviewModel.h"
#include "client/trailers/MacTrailerProviderPreparation.h"

namespace Vantrel {

struct AppEnvironment;

/// The production playback services of one composition: a playback preparation of its own
/// (with its live-slot lease store) over the composition's authenticated client, session
/// storage and downloads; checkpoints written to the progress outbox before they return, each
/// flushed in a task of its own whose failure is dropped; telemetry events only while the owner
/// is signed in; error reports for the owner. Video-site trailers are prepared, and switched to
/// another quality, by `MacTrailerProviderPreparation` over `liveTrailerProviderDependencies`.
/// Call on the main executor, once per composition.
MacPlaybackServices livePlaybackServices(const AppEnvironment& environment);

/// What video-site trailers are prepared with, shared by every composition: yt-dlp and the
/// remote extraction service of the deployment settings ("TrailerExtractorProgram",
/// "TrailerExtractionServiceBaseURL"), the trailer log on standard output, measurements by
/// `MediaProbe`, the application's selection cache, limiter and asset store. Made on first use,
/// never destroyed.
MacTrailerProviderPreparation::Dependencies liveTrailerProviderDependencies();

/// The trailer preview's player: libmpv drawing into the preview's view, filling it (cropped),
/// looping its file, without statistics.
std::shared_ptr<MacPlaybackDriving> makeTrailerPreviewDriver();

/// What a muted trailer preview of this composition is made with: the signed-in user of its
/// session storage, server grants from its playback use case authorized with the stored
/// session's token, the composition's shared sound choice, video-site trailers through
/// `preparePreview` over `liveTrailerProviderDependencies`, the trailer log on standard output,
/// and a player without statistics whose picture fills the preview's view.
MacTrailerPreviewModel::Collaborators liveTrailerPreviewCollaborators(const AppEnvironment& environment);

} // namespace Vantrel
