#pragma once

#include "client/session/SessionStorage.h"

#include <memory>

namespace Vantrel {

class DownloadTransferStopRelay;
class PersonalizationResponseCache;
class ErrorReportFlushRelay;
class SessionTelemetryRelay;

/// The relays one composition makes empty, first, and fills as their targets appear.
struct CompositionRelays {
    std::shared_ptr<DownloadTransferStopRelay> downloadTransferStop;
    std::shared_ptr<ErrorReportFlushRelay> errorReportFlush;
    std::shared_ptr<SessionTelemetryRelay> sessionTelemetry;
};

/// The session storage's three identity-change hooks over the composition's relays:
/// - before a change: a signed-in user's telemetry app session ends (and is flushed), then the
///   download transfers stop;
/// - a change rolled back: when a user was signed in, the telemetry app session resumes and the
///   transfers start again; from signed out, nothing;
/// - after a change: the personal-state cache hears of it first (it empties itself, and on a
///   sign-out deletes that account's home snapshot files), then the error reports are flushed,
///   then the telemetry reporter hears of the new identity, signed in exactly when there is a
///   next user.
/// The hooks hold the relays and the cache; the relays hold their targets weakly.
SessionStorage::Hooks makeIdentityChangeHooks(CompositionRelays relays,
                                              std::shared_ptr<PersonalizationResponseCache> responseCache);

} // namespace Vantrel
