#pragma once

#include "client/playback/MacPlaybackServices.h"

namespace Vantrel {

struct AppEnvironment;

/// The production playback services of one composition: a playback preparation of its own
/// (with its live-slot lease store) over the composition's authenticated client, session
/// storage and downloads; checkpoints written to the progress outbox before they return, each
/// flushed in a task of its own whose failure is dropped; telemetry events only while the owner
/// is signed in; error reports for the owner. Call on the main executor, once per composition.
MacPlaybackServices livePlaybackServices(const AppEnvironment& environment);

} // namespace Vantrel
