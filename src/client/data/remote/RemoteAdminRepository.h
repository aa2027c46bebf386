#pragma once

#include "client/data/remote/RemoteAdminRequests.h"
#include "client/domain/entities/account/UserDTO.h"
#include "client/domain/repositories/AdminRepository.h"
#include "network/client/NetworkClient.h"
#include "network/coding/JSONCoder.h"

#include <functional>
#include <memory>

namespace Vantrel {

/// The admin contract over the server's admin API, through the client it is given (the
/// authenticated one in the application). Every operation hops to the main executor, asks the
/// access check, sends one request value and decodes its reply with the repository's decoder;
/// it logs nothing, retries nothing and converts nothing, so every failure of the client
/// reaches the caller unchanged.
///
/// While the access check answers false (nobody signed in, or no administrator) every
/// operation fails at once with `AppError::unknown("Admin access required")` and sends nothing.
class RemoteAdminRepository final : public AdminRepository {
public:
    using Requests = RemoteAdminRequests;
    /// Whether the signed-in person may use the admin API; asked at every call, on the main
    /// executor.
    using AccessCheck = std::function<bool()>;

    /// `encoder` writes the import body (snake-case keys); the other bodies keep their field
    /// names. `decoder` reads every reply.
    RemoteAdminRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client, VantrelNetwork::JSONEncoder encoder,
                          VantrelNetwork::JSONDecoder decoder, UserPublicDTOMapper userMapper, AccessCheck accessCheck);

    /// The text of the refusal while the access check answers false.
    static constexpr const char* accessRequiredText = "Admin access required";

    VANTREL_ADMIN_REQUIRED_OPERATIONS(, override);
    VANTREL_ADMIN_DEFAULTED_OPERATIONS(, override);

private:
    /// Hops to the main executor, checks access, sends `request` and decodes a `Response`.
    template <class Response, class Request>
    Architecture::Task<Response> send(Request request);
    /// The same, for a request built after the access check (its building may fail).
    template <class Response, class MakeRequest>
    Architecture::Task<Response> sendMade(MakeRequest makeRequest);

    std::shared_ptr<VantrelNetwork::NetworkClient> client_;
    VantrelNetwork::JSONEncoder encoder_;
    VantrelNetwork::JSONDecoder decoder_;
    UserPublicDTOMapper userMapper_;
    AccessCheck accessCheck_;
};

} // namespace Vantrel
