/*
 * Tries the candidate paths in order, one request at a time, and stops at the first that gets a
 * reply. A failure is kept only until a later path succeeds or fails.
 */
#include "client/data/remote/RemoteStatusRepository.h"

#include "network/coding/EmptyResponse.h"

#include <exception>

namespace Vantrel {

std::optional<VantrelNetwork::HTTPHeaders> RemoteStatusRepository::StatusRequest::headers() const
{
    return VantrelNetwork::HTTPHeaders::defaultJSON();
}

RemoteStatusRepository::RemoteStatusRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                                               VantrelNetwork::JSONDecoder decoder,
                                               std::vector<std::string> candidatePaths)
    : client_(std::move(client)), decoder_(std::move(decoder)), candidatePaths_(std::move(candidatePaths))
{
}

Architecture::Task<void> RemoteStatusRepository::checkServerStatus()
{
    std::exception_ptr lastFailure;
    for (const std::string& path : candidatePaths_) {
        try {
            co_await client_->send<VantrelNetwork::EmptyResponse>(StatusRequest(path), decoder_);
            co_return;
        } catch (...) {
            lastFailure = std::current_exception();
        }
    }
    // With paths a, b and c, if a fails and b answers, c is not requested and a's error is
    // dropped; this point is reached only when no path succeeded.
    if (lastFailure) {
        std::rethrow_exception(lastFailure);
    }
}

} // namespace Vantrel
