// Hands numbered reports to an error reporter over the file-backed defaults, nobody signed in (so
// nothing is sent), and prints each report's event id once `report` returned. The durability
// test kills it at random moments.
// Usage: error_report_child <root> <suite> <queue key>

#include "architecture/runtime/BlockingWait.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/reporting/ProductionErrorReporter.h"
#include "client/support/RandomUUID.h"
#include "network/core/NetworkError.h"
#include "platform/FileUserDefaults.h"

#include <chrono>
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
    Vantrel::ProductionErrorReporter::Configuration configuration;
    configuration.client = std::make_shared<UnreachableClient>();
    configuration.defaults = std::make_shared<Vantrel::FileUserDefaults>(argv[1], argv[2]);
    configuration.queueKey = argv[3];
    configuration.maximumQueuedReports = 1'000'000;
    configuration.appVersionProvider = [] { return std::optional<std::string>("1"); };
    const auto reporter = Vantrel::ProductionErrorReporter::make(std::move(configuration));
    // Bounded, so a child whose parent died stops by itself.
    for (int number = 0; number < 5000; ++number) {
        const boost::uuids::uuid id = Vantrel::randomUUID();
        Architecture::blockingWait(reporter->report(
            Vantrel::ClientErrorReport(id, Vantrel::ClientErrorType::storage, std::nullopt,
                                       "write failed #" + std::to_string(number), std::nullopt, std::nullopt,
                                       std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt, std::nullopt, std::nullopt, std::chrono::system_clock::now()),
            std::nullopt));
        const std::string line = Vantrel::AccountCoding::uuidText(id) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return 1;
        }
    }
    return 0;
}
