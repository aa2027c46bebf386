#pragma once

// The people models in tests: the real admin use case over a repository whose people calls wait
// on the switchboard until the test answers them, a manual clock, the model's and the use case's
// recording loggers, a session store over memory and a switchable UI-test mode.

#include "client/admin/admin_scripted_repository.h"
#include "client/switchboard_harness.h"

#include "client/app/AdminDependencyKeys.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/people/AdminUITestMode.h"
#include "client/reporting/ErrorReporting.h"
#include "client/session/SessionPersistence.h"
#include "client/session/SessionStorage.h"
#include "client/session/SessionStore.h"
#include "client/session/session_test_support.h"
#include "client/defaults/UserDefaults.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Vantrel::PeopleTesting {

using Architecture::Task;
using HomeTesting::Switchboard;

inline std::string idText(const boost::uuids::uuid& id) { return AccountCoding::uuidText(id); }

inline std::string fieldText(const FieldUpdate<std::string>& field)
{
    if (field.isUnchanged()) {
        return "unchanged";
    }
    const std::optional<std::string>& value = *field.asSet();
    return value ? "set(" + *value + ")" : "set()";
}

/// Every people call of the admin console on the switchboard: "users page=N per=M query=Q" (Q
/// "-" when none), "detail <id>", "updateUser <id> email=… name=… image=…", "resetPassword <id>
/// <password>", "deleteUser <id>", "setAdmin <id> true|false", "revokeSession <id> <session>",
/// "revokeAll <id>", and the collections "movieProgress", "episodeProgress", "watchlistMovies",
/// "watchlistShows", "devices", "sessions" with "page=N per=M user=<id>".
class SwitchboardAdminRepository final : public AdminTesting::ScriptedAdminRepository {
public:
    using AdminRepository::fetchAnalyticsUsers;

    explicit SwitchboardAdminRepository(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    Task<AdminUserListPage> fetchAnalyticsUsers(std::int64_t page, std::int64_t per,
                                                std::optional<std::string> query) override
    {
        return board_->call<AdminUserListPage>("users", paging(page, per) + " query=" + query.value_or("-"));
    }
    Task<AdminUserListPage> fetchAnalyticsUsers(std::int64_t page, std::int64_t per) override
    {
        return fetchAnalyticsUsers(page, per, std::nullopt);
    }
    Task<AdminUserDetail> fetchAnalyticsUserDetail(UUID userID) override
    {
        return board_->call<AdminUserDetail>("detail", idText(userID));
    }
    Task<User> updateUser(UUID userID, AdminUserUpdateRequest request) override
    {
        return board_->call<User>("updateUser", idText(userID) + " email=" + fieldText(request.email()) + " name=" +
                                                    fieldText(request.displayName()) +
                                                    " image=" + fieldText(request.profileImageURL()));
    }
    Task<void> resetUserPassword(UUID userID, AdminUserPasswordResetRequest request) override
    {
        co_await board_->call<bool>("resetPassword", idText(userID) + " " + request.newPassword);
    }
    Task<void> deleteUser(UUID userID) override { co_await board_->call<bool>("deleteUser", idText(userID)); }
    Task<User> setUserAdminStatus(UUID userID, bool isAdmin) override
    {
        return board_->call<User>("setAdmin", idText(userID) + (isAdmin ? " true" : " false"));
    }
    Task<void> revokeUserSession(UUID userID, std::string sessionID) override
    {
        co_await board_->call<bool>("revokeSession", idText(userID) + " " + sessionID);
    }
    Task<void> revokeAllUserSessions(UUID userID) override { co_await board_->call<bool>("revokeAll", idText(userID)); }
    Task<UserSessionPage> fetchUserSessions(UUID userID, std::int64_t page, std::int64_t per) override
    {
        return board_->call<UserSessionPage>("sessions", collection(userID, page, per));
    }
    Task<AdminUserMovieProgressPage> fetchAnalyticsUserMovieProgress(UUID userID, std::int64_t page,
                                                                     std::int64_t per) override
    {
        return board_->call<AdminUserMovieProgressPage>("movieProgress", collection(userID, page, per));
    }
    Task<AdminUserEpisodeProgressPage> fetchAnalyticsUserEpisodeProgress(UUID userID, std::int64_t page,
                                                                         std::int64_t per) override
    {
        return board_->call<AdminUserEpisodeProgressPage>("episodeProgress", collection(userID, page, per));
    }
    Task<AdminUserWatchlistMoviesPage> fetchAnalyticsUserMovieWatchlist(UUID userID, std::int64_t page,
                                                                        std::int64_t per) override
    {
        return board_->call<AdminUserWatchlistMoviesPage>("watchlistMovies", collection(userID, page, per));
    }
    Task<AdminUserWatchlistShowsPage> fetchAnalyticsUserShowWatchlist(UUID userID, std::int64_t page,
                                                                      std::int64_t per) override
    {
        return board_->call<AdminUserWatchlistShowsPage>("watchlistShows", collection(userID, page, per));
    }
    Task<AdminUserDevicePage> fetchAnalyticsUserDevices(UUID userID, std::int64_t page, std::int64_t per) override
    {
        return board_->call<AdminUserDevicePage>("devices", collection(userID, page, per));
    }

private:
    static std::string paging(std::int64_t page, std::int64_t per)
    {
        return "page=" + std::to_string(page) + " per=" + std::to_string(per);
    }
    static std::string collection(const UUID& userID, std::int64_t page, std::int64_t per)
    {
        return paging(page, per) + " user=" + idText(userID);
    }

    std::shared_ptr<Switchboard> board_;
};

/// Keeps the message of every report.
class PeopleRecordingReporter final : public ErrorReporting {
public:
    void submit(ClientErrorReport report, std::optional<boost::uuids::uuid>) override
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(report.message().value_or("") + " " + report.code().value_or("") + " " +
                            report.path().value_or(""));
    }
    Task<void> report(ClientErrorReport) override { co_return; }
    using ErrorReporting::report;
    Task<void> flush() override { co_return; }
    std::vector<std::string> messages()
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> messages_;
};

/// The environment of a switchable UI-test mode.
inline EnvironmentLookup uiTestEnvironment(std::shared_ptr<bool> enabled)
{
    return [enabled](std::string_view name) -> std::optional<std::string> {
        if (*enabled && name == "VANTREL2_UI_TEST_MODE") {
            return std::string("1");
        }
        return std::nullopt;
    };
}

/// A session store over memory. Its observation reads the storage on the pool and comes back to
/// the main loop, so `keeper` keeps that loop until the storage is let go.
inline std::shared_ptr<SessionStore> memorySessionStore(Testing::LoopKeeper& keeper)
{
    std::shared_ptr<SessionStorage> storage = keeper.watch(SessionStorage::make(
        SessionPersistence(std::make_shared<InMemoryUserDefaults>(),
                           std::make_shared<SessionTestSupport::ScriptedTokenStore>(), std::nullopt, {},
                           SessionPersistence::CredentialStorage::atomicSnapshot),
        {}, SessionStorage::StreamAuthorization{}));
    return SessionStore::make(storage, std::make_shared<AccountTesting::RecordingLogger>());
}

/// The admin use case over the switchboard, the clock and the model's logger of `harness`.
template <class Harness>
Architecture::DependencyContext adminTestContext(const Harness& harness)
{
    return Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
        setAdminUseCase(values, AdminUseCase(std::make_shared<SwitchboardAdminRepository>(harness.board),
                                             harness.useCaseLogger));
        values.set<Architecture::ClockKey>(harness.clock);
        values.set<Architecture::LoggerKey>(harness.logger);
    });
}

/// A model of the people pages in the world above.
template <class Model>
struct PeopleHarness : SwitchboardTesting::SwitchboardHarness<Model> {
    std::shared_ptr<bool> uiTestMode = std::make_shared<bool>(false);
    std::shared_ptr<SessionStore> sessionStore = memorySessionStore(this->keeper);

    Architecture::DependencyContext context() const { return adminTestContext(*this); }
    template <class... Arguments>
    void make(Arguments... arguments)
    {
        this->model = context().scope([&] { return std::make_shared<Model>(arguments...); });
    }
    /// The call arguments of `name`, oldest first ("name " dropped).
    std::vector<std::string> arguments(const std::string& name) const
    {
        std::vector<std::string> result;
        for (const std::string& call : this->board->calls(name)) {
            result.push_back(call.size() > name.size() ? call.substr(name.size() + 1) : std::string());
        }
        return result;
    }
};

} // namespace Vantrel::PeopleTesting
