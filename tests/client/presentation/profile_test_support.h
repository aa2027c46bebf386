/*
 * Serves canned replies to the account code and records what was asked. A request is noted as
 * method and path, parked if its path is held, and then answered from the reply table, so a test
 * can look at the model while a request is still open. The client, the session store and the
 * logger are shared between the world and the dependency values it hands out, which is why effects
 * of a model's actions can be read back here. Fill in the reply table and the held paths before
 * the action that needs them.
 */
#pragma once

// The world of a profile screen model in tests: the real account use cases and repositories
// over a mock network client answering by path, and a session store over an in-memory keychain.
// Whoever uses it installs the main executor first (a drivable loop, or Qt's).

#include "architecture/di/DependencyContext.h"
#include "architecture/runtime/Continuation.h"
#include "client/account_test_support.h"
#include "client/config/PlatformCapabilities.h"
#include "client/data/remote/RemoteSessionRepository.h"
#include "client/data/remote/RemoteUserRepository.h"
#include "client/defaults/UserDefaults.h"
#include "client/presentation/profile/ProfileViewModel.h"
#include "client/session/SessionPersistence.h"
#include "client/session/SessionStorage.h"
#include "client/session/SessionStore.h"
#include "client/session/session_test_support.h"
#include "client/usecases/AuthUseCase.h"
#include "client/usecases/UserUseCase.h"
#include "network/mock/MockNetworkClient.h"

#include <boost/uuid/string_generator.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::ProfileTesting {

// The first byte of each id ends up in the token texts of `sessionOf`: 0x0A gives "access-10" for
// Ada and 0x0B gives "access-11" for Bob.
inline const boost::uuids::uuid adaID = boost::uuids::string_generator()("0000000A-0000-0000-0000-000000000001");
inline const boost::uuids::uuid bobID = boost::uuids::string_generator()("0000000B-0000-0000-0000-000000000002");

/// A user reply of the account endpoints; `extraMembers` starts with a comma.
inline std::string userJSON(const char* id, const char* email, const char* extraMembers)
{
    // Plain concatenation without escaping, so the arguments must already be valid inside JSON. An
    // empty `extraMembers` leaves an object of just id, email and is_admin.
    return std::string(R"({"id":")") + id + R"(","email":")" + email + R"(","is_admin":false)" + extraMembers + "}";
}

// Carries a display name and a picture, which the session from `sessionOf` lacks. Seeing "Ada
// Server" therefore proves that this reply was read.
inline const std::string adaReply = userJSON("0000000A-0000-0000-0000-000000000001", "ada@example.com",
                                             R"(,"display_name":"Ada Server","profile_image_url":"/img/ada.jpg")");

// The defaults are also the answer for any path without an entry: status 200 with an empty object.
// Password change and sign-out succeed on that alone, so tests list only the replies they care
// about.
struct Reply {
    int status = 200;
    std::string body = "{}";
};

// Only the upload answer varies; the other two capabilities are fixed.
class UploadSwitch final : public PlatformCapabilitiesProviding {
public:
    explicit UploadSwitch(bool upload) : upload_(upload) {}
    bool supportsProfileImageUpload() const override { return upload_; }
    bool supportsPictureInPicturePlayback() const override { return true; }
    bool supportsOrientationManagement() const override { return false; }

private:
    bool upload_;
};

/// A path listed in `held` waits until `release` answers it. Main thread only.
struct ProfileWorld {
    // Looked up by path alone, so requests with different methods on one path share a reply.
    std::map<std::string, Reply> replies{{"/api/me", {200, adaReply}}};
    // Checked once, when a request arrives. Removing a path later does not free a request already
    // waiting on it.
    std::vector<std::string> held;
    // One slot per path, so a test may hold only one request of a path at a time.
    std::map<std::string, Architecture::Continuation<void>> waiting;
    // Entries read like "GET /api/me", in order of arrival, held requests included.
    std::vector<std::string> sent;
    // Only requests that have a body add an entry, so indexes here need not match those of `sent`.
    std::vector<std::string> bodies;
    // Handed to both use cases and to the model's dependencies; the session store below gets a
    // logger of its own, so its lines do not mix in.
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<SessionStorage> storage = SessionStorage::make(
        SessionPersistence(std::make_shared<InMemoryUserDefaults>(),
                           std::make_shared<SessionTestSupport::ScriptedTokenStore>(), std::nullopt, {},
                           SessionPersistence::CredentialStorage::atomicSnapshot),
        {}, SessionStorage::StreamAuthorization{});
    // Must stay declared after `storage`, because members are initialized in declaration order and
    // this one reads it.
    std::shared_ptr<SessionStore> store =
        SessionStore::make(storage, std::make_shared<AccountTesting::RecordingLogger>());
    // The handler captures `this`, so the world must stay at its address and outlive every request
    // made through the client.
    std::shared_ptr<VantrelNetwork::MockNetworkClient> client = std::make_shared<VantrelNetwork::MockNetworkClient>(
        VantrelNetwork::URL("https://server.example.test"),
        [this](const VantrelNetwork::URLRequest& request) -> Architecture::Task<VantrelNetwork::NetworkResponse> {
            const std::string path(request.url()->path());
            // Recorded before the wait, so a test can count a request that is still held. A
            // request without a method counts as GET.
            sent.push_back(request.httpMethod().value_or("GET") + " " + path);
            if (request.httpBody()) {
                bodies.emplace_back(request.httpBody()->view());
            }
            if (std::find(held.begin(), held.end(), path) != held.end()) {
                // Suspends the handler and files its continuation under the path; nothing below
                // runs until `resume` takes it out.
                co_await Architecture::withContinuation<void>(
                    [&](Architecture::Continuation<void> continuation) { waiting.emplace(path, std::move(continuation)); });
            }
            // The lookup comes after the wait, so a reply changed while the request is held is the
            // one delivered.
            const auto found = replies.find(path);
            const Reply reply = found != replies.end() ? found->second : Reply{};
            co_return VantrelNetwork::NetworkResponse{
                VantrelNetwork::Data(reply.body),
                std::make_shared<VantrelNetwork::HTTPURLResponse>(*request.url(), reply.status)};
        });

    /// The window's dependency values: the account use cases over the mock client, the upload
    /// capability and the recording logger.
    Architecture::DependencyContext dependencies(bool uploads = true) const
    {
        return Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            // The decoder has to be the snake case one, since the replies spell their members
            // "is_admin" and "display_name".
            setUserUseCase(values, UserUseCase(std::make_shared<RemoteUserRepository>(client, AccountTesting::snakeCaseDecoder()),
                                               logger));
            // Both client arguments are the same mock, so whichever the repository uses, the
            // request shows up in `sent`.
            setAuthUseCase(values, AuthUseCase(std::make_shared<RemoteSessionRepository>(client, client), logger));
            setPlatformCapabilitiesProvider(values, std::make_shared<UploadSwitch>(uploads));
            values.set<Architecture::LoggerKey>(logger);
        });
    }

    // Builds a session without a display name or any other optional user member. The tokens differ
    // per user through the first id byte, and neither has the optional second value.
    static UserSession sessionOf(boost::uuids::uuid id, std::string email)
    {
        return UserSession(User(id, std::move(email), std::nullopt, false, std::nullopt, std::nullopt, std::nullopt),
                           TokenEnvelope("access-" + std::to_string(id.data[0]), std::nullopt),
                           TokenEnvelope("refresh-" + std::to_string(id.data[0]), std::nullopt));
    }

    /// Answers the held request of `path`; false when none waits.
    bool resume(const std::string& path)
    {
        // The entry leaves the map before the request runs on, so code run by the resumption finds
        // the slot free and may hold the same path again.
        auto node = waiting.extract(path);
        if (node.empty()) {
            return false;
        }
        std::move(node.mapped()).resume();
        return true;
    }

    std::optional<boost::uuids::uuid> signedInUser() const
    {
        // Reads the store's current value rather than the storage, so tasks still under way in the
        // store are not yet reflected.
        const auto& session = *store->session();
        return session ? std::optional<boost::uuids::uuid>(session->user().id()) : std::nullopt;
    }
};

} // namespace Vantrel::ProfileTesting
