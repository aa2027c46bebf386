#include "shell/composition/IdentityChangeHooks.h"

#include "client/app/LateBoundRelays.h"
#include "client/app/SessionTelemetryRelay.h"

namespace Vantrel {

using Architecture::Task;
using UUID = boost::uuids::uuid;

namespace {

// Coroutines of their own, so that each frame holds the relays it uses.

Task<void> beforeIdentityChange(CompositionRelays relays, std::optional<UUID> from)
{
    if (from) {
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

Task<void> identityDidChange(CompositionRelays relays, std::optional<UUID> to)
{
    relays.errorReportFlush->scheduleFlush();
    relays.sessionTelemetry->scheduleIdentityChange(to.has_value());
    co_return;
}

} // namespace

SessionStorage::Hooks makeIdentityChangeHooks(CompositionRelays relays)
{
    return SessionStorage::Hooks{
        [relays](std::optional<UUID> from, std::optional<UUID>) { return beforeIdentityChange(relays, from); },
        [relays](std::optional<UUID> from, std::optional<UUID>) { return identityChangeAborted(relays, from); },
        [relays](std::optional<UUID>, std::optional<UUID> to) { return identityDidChange(relays, to); },
    };
}

} // namespace Vantrel
