/*
 * Builds the three callbacks that session storage gets for a change of signed-in user. Each lambda
 * captures the shared relays by value, the last one the response cache too, and passes copies on
 * to a coroutine, so a suspended hook does not depend on the Hooks object that started it.
 */
#include "shell/composition/IdentityChangeHooks.h"

#include "client/app/LateBoundRelays.h"
#include "client/app/SessionTelemetryRelay.h"
#include "client/data/remote/PersonalizationResponseCache.h"

namespace Vantrel {

using Architecture::Task;
using UUID = boost::uuids::uuid;

namespace {

// Coroutines of their own, so that each frame holds the relays it uses.

Task<void> beforeIdentityChange(CompositionRelays relays, std::optional<UUID> from)
{
    if (from) {
        // Awaited, so the session has ended before the transfers stop and before the hook
        // completes.
        co_await relays.sessionTelemetry->endCurrentSession();
    }
    co_await relays.downloadTransferStop->stop();
}

Task<void> identityChangeAborted(CompositionRelays relays, std::optional<UUID> from)
{
    if (!from) {
        co_return;
    }
    relays.sessionTelemetry->scheduleResumeCurrentSession();
    co_await relays.downloadTransferStop->resume();
}

Task<void> identityDidChange(CompositionRelays relays, std::shared_ptr<PersonalizationResponseCache> responseCache,
                             std::optional<UUID> from, std::optional<UUID> to)
{
    // Awaited first: the flush and the telemetry change are only scheduled once the cache has
    // finished with the old identity, and not at all if it throws.
    co_await responseCache->activeIdentityDidChange(from, to);
    relays.errorReportFlush->scheduleFlush();
    relays.sessionTelemetry->scheduleIdentityChange(to.has_value());
}

} // namespace

SessionStorage::Hooks makeIdentityChangeHooks(CompositionRelays relays,
                                              std::shared_ptr<PersonalizationResponseCache> responseCache)
{
    return SessionStorage::Hooks{
        [relays](std::optional<UUID> from, std::optional<UUID>) { return beforeIdentityChange(relays, from); },
        [relays](std::optional<UUID> from, std::optional<UUID>) { return identityChangeAborted(relays, from); },
        [relays, responseCache](std::optional<UUID> from, std::optional<UUID> to) {
            return identityDidChange(relays, responseCache, from, to);
        },
    };
}

} // namespace Vantrel
