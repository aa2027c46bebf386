#pragma once

#include "client/domain/repositories/StatusRepository.h"
#include "network/client/NetworkClient.h"
#include "network/coding/JSONCoder.h"
#include "network/request/GetRequest.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel {

/// Probes the server with a plain GET on each candidate path in turn, through the client it is
/// given (the status client in the application: no bearer token), until one answers. Runs in
/// its caller's isolation and logs nothing.
class RemoteStatusRepository final : public StatusRepository {
public:
    /// GET on the path with the default JSON headers, no query.
    struct StatusRequest final : VantrelNetwork::GetRequest {
        explicit StatusRequest(std::string path) : probePath(std::move(path)) {}
        std::string probePath;
        std::string path() const override { return probePath; }
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
    };

    RemoteStatusRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client, VantrelNetwork::JSONDecoder decoder,
                           std::vector<std::string> candidatePaths);

    /// Succeeds at once without paths; otherwise with the first path that answers (the reply's
    /// content is not looked at), or fails with the last path's error. Every path is tried,
    /// whatever the earlier ones failed with.
    Architecture::Task<void> checkServerStatus() override;

private:
    std::shared_ptr<VantrelNetwork::NetworkClient> client_;
    VantrelNetwork::JSONDecoder decoder_;
    std::vector<std::string> candidatePaths_;
};

} // namespace Vantrel
