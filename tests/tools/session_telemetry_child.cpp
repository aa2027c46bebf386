// Records heartbeats of a signed-in user with a session telemetry reporter over the file-backed
// defaults and prints each event's id once `recordLifecycle` returned; nothing is ever sent. The
// durability test kills it while it records.
// Usage: session_telemetry_child <root> <suite> <queue key>

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/telemetry/ProductionSessionTelemetryReporter.h"
#include "network/core/NetworkError.h"
#include "platform/FileUserDefaults.h"

#include <string>
#include <unistd.h>

namespace {

class UnreachableClient final : public VantrelNetwork::NetworkClient {
public:
    Architecture::Task<VantrelNetwork::NetworkResponse> sendRequest(const VantrelNetwork::URLRequestConvertible&,
                                                                    VantrelNetwork::ResponseBodyReader) override
    {
        throw VantrelNetwork::NetworkError::unknown();
        co_return VantrelNetwork::NetworkResponse{};
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        return 2;
    }
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main(loop);
    const boost::uuids::uuid user = *Vantrel::AccountCoding::parseUUID("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
    Vantrel::ProductionSessionTelemetryReporter::Configuration configuration;
    configuration.client = std::make_shared<UnreachableClient>();
    configuration.ownerUserIDSnapshotProvider = [user] { return std::optional(user); };
    configuration.sessionAuthorizationContextProvider =
        [user]() -> Architecture::Task<std::optional<Vantrel::SessionTelemetryAuthorizationContext>> {
        co_return Vantrel::SessionTelemetryAuthorizationContext{user, "c1", "g1"};
    };
    configuration.defaults = std::make_shared<Vantrel::FileUserDefaults>(argv[1], argv[2]);
    configuration.queueKey = argv[3];
    configuration.maximumQueuedEvents = 1'000'000;
    configuration.appVersionProvider = [] { return std::optional<std::string>("1"); };
    // Timers never fire: nothing is sent.
    configuration.retrySleeper = [](double) -> Architecture::Task<void> { throw Architecture::CancellationError(); };
    const auto reporter = Vantrel::ProductionSessionTelemetryReporter::make(std::move(configuration));
    // Bounded, so a child whose parent died stops by itself.
    for (int number = 0; number < 2000; ++number) {
        Architecture::runUntilComplete(loop, reporter->recordLifecycle(Vantrel::ClientSessionLifecycleEvent::appHeartbeat));
        const auto queued = Architecture::blockingWait(reporter->queuedEvents());
        const std::string line = Vantrel::AccountCoding::uuidText(queued.back().event.id()) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return 1;
        }
    }
    return 0;
}
