#pragma once

#include "client/data/stubs/CannedRepository.h"
#include "client/data/stubs/StubAdminFixtures.h"
#include "client/domain/repositories/AdminRepository.h"

namespace Vantrel {

/// The canned admin repository: one stored answer per kind of admin response (the fields of
/// `StubAdminResponses`, which the owner may reassign), served on the main executor. Most
/// operations return their stored answer whatever the arguments; a new user, the administrator
/// flag, a job by id, the resumed shutdown, one person's sessions, the people search and one
/// episode's viewers are computed from the arguments and the stored answers; deletions, the
/// password reset and session revocations do nothing. No operation changes a stored answer or
/// records a call. The playback history is left to the contract's default, which always fails
/// with `URLError(unsupportedURL)`, and the include-failed job list answers as the plain one.
class StubAdminRepository final : public AdminRepository, public CannedRepository, public StubAdminResponses {
public:
    /// Every absent answer takes its fixture (see `StubAdminFixtures.h`).
    explicit StubAdminRepository(StubAdminAnswers answers = {});

    using AdminRepository::fetchAnalyticsActivity;
    using AdminRepository::fetchAnalyticsUsers;
    using AdminRepository::fetchAnalyticsUserSessions;
    using AdminRepository::fetchRequests;
    using AdminRepository::fetchTorrentDownloads;

    VANTREL_ADMIN_REQUIRED_OPERATIONS(, override);

    Architecture::Task<User> createUser(AdminCreateUserRequest request) override;
    Architecture::Task<ShutdownStatus> resumeShutdown() override;
    Architecture::Task<AdminUserSessionActivityPage> fetchAnalyticsUserSessions(std::int64_t page, std::int64_t per,
                                                                                std::optional<UUID> userID) override;
    Architecture::Task<AdminUserListPage> fetchAnalyticsUsers(std::int64_t page, std::int64_t per,
                                                              std::optional<std::string> query) override;
    Architecture::Task<AdminContentEpisodeViewerPage> fetchAnalyticsContentEpisodeViewers(UUID episodeID,
                                                                                          std::int64_t page,
                                                                                          std::int64_t per) override;
    Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                                   std::set<Status> statuses,
                                                                   std::set<MediaType> mediaTypes,
                                                                   std::optional<UUID> rorAravItemID,
                                                                   std::optional<HLSStatus> hlsStatus,
                                                                   std::optional<std::string> infoHash,
                                                                   bool includeFailed) override;
    Architecture::Task<AdminRequestsPage> fetchRequests(std::int64_t page, std::int64_t per,
                                                        std::optional<std::string> locale,
                                                        std::set<MediaRequestStatus> statuses,
                                                        std::set<MediaRequestMediaType> mediaTypes,
                                                        std::optional<std::string> query) override;
    Architecture::Task<AdminActivityFeed> fetchAnalyticsActivity(std::int64_t page, std::int64_t per,
                                                                 std::optional<Date> since, std::optional<UUID> userID,
                                                                 std::set<ActivityFilter> types) override;
};

} // namespace Vantrel
