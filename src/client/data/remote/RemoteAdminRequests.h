#pragma once

// The request values of the server's admin API: one per endpoint, named after its call.

#include "client/data/remote/RequestSupport.h"
#include "client/domain/entities/account/AdminUserUpdateRequest.h"
#include "client/domain/entities/account/MediaRequestMediaType.h"
#include "client/domain/entities/admin/AdminAccountRequests.h"
#include "client/domain/entities/admin/LibraryOperations.h"
#include "client/domain/entities/admin/TorrentDownload.h"
#include "client/domain/entities/analytics/AdminActivity.h"
#include "client/domain/entities/requests/MediaRequestStates.h"
#include "network/request/GetRequest.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace Vantrel {

/// Every value carries the default JSON headers; identifiers stand in paths and queries in
/// upper case. A value that changes something on the server (every POST, PATCH and DELETE) is
/// sent once: no retry, no second try on the fallback server, no replay after a 401 (the server
/// may have acted on it although its answer was lost). The two bodies that carry a password
/// follow no redirect to another origin.
struct RemoteAdminRequests {
    RemoteAdminRequests() = delete;

    using UUID = boost::uuids::uuid;
    using QueryParameters = VantrelNetwork::QueryParameters;

    /// A GET of a path with its query (none when absent).
    class AdminGetRequest : public VantrelNetwork::GetRequest {
    public:
        explicit AdminGetRequest(std::string path, std::optional<QueryParameters> query = std::nullopt)
            : path_(std::move(path)), query_(std::move(query))
        {
        }
        std::string path() const override { return path_; }
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
        std::optional<QueryParameters> queryParameters() const override { return query_; }

    private:
        std::string path_;
        std::optional<QueryParameters> query_;
    };

    /// A POST, PATCH or DELETE, sent once.
    template <template <class> class Method, class Body = NoRequestBody>
    class AdminCommandRequest : public StoredBodyRequest<Method, Body> {
    public:
        explicit AdminCommandRequest(std::string path, std::optional<Body> body = std::nullopt,
                                     VantrelNetwork::JSONEncoder encoder = fieldNameEncoder())
            : StoredBodyRequest<Method, Body>(std::move(path), VantrelNetwork::HTTPHeaders::defaultJSON(),
                                              std::move(body), std::move(encoder))
        {
        }
        bool allowsAutomaticReplay() const override { return false; }
    };

    // People and their sessions.

    /// POST "/api/admin/users"; the body carries the password.
    struct CreateAdminUserRequest final : AdminCommandRequest<VantrelNetwork::PostRequest, AdminCreateUserRequest> {
        explicit CreateAdminUserRequest(AdminCreateUserRequest body);
        bool carriesCredential() const override { return true; }
    };

    /// The edit as sent: an unchanged field is left out, a cleared one written as null.
    struct UpdateAdminUserBody {
        AdminUserUpdateRequest request;
        void encode(VantrelNetwork::JsonWriter& writer) const;
    };
    /// PATCH "/api/admin/users/<ID>"; all fields unchanged still sends "{}".
    struct UpdateAdminUserRequest final : AdminCommandRequest<VantrelNetwork::PatchRequest, UpdateAdminUserBody> {
        UpdateAdminUserRequest(UUID userID, AdminUserUpdateRequest request);
    };

    struct ResetAdminUserPasswordBody {
        std::string newPassword;
        void encode(VantrelNetwork::JsonWriter& writer) const;
    };
    /// POST "/api/admin/users/<ID>/password/reset" with {"newPassword": …}; carries the password.
    struct ResetAdminUserPasswordRequest final
        : AdminCommandRequest<VantrelNetwork::PostRequest, ResetAdminUserPasswordBody> {
        ResetAdminUserPasswordRequest(UUID userID, const AdminUserPasswordResetRequest& request);
        bool carriesCredential() const override { return true; }
    };

    /// DELETE "/api/admin/users/<ID>".
    struct DeleteAdminUserRequest final : AdminCommandRequest<VantrelNetwork::DeleteRequest> {
        explicit DeleteAdminUserRequest(UUID userID);
    };

    struct UpdateAdminUserAdminStatusBody {
        bool isAdmin = false;
        void encode(VantrelNetwork::JsonWriter& writer) const;
    };
    /// PATCH "/api/admin/users/<ID>/admin" with {"isAdmin": …}.
    struct UpdateAdminUserAdminStatusRequest final
        : AdminCommandRequest<VantrelNetwork::PatchRequest, UpdateAdminUserAdminStatusBody> {
        UpdateAdminUserAdminStatusRequest(UUID userID, bool isAdmin);
    };

    /// GET "/api/admin/users/<ID>/sessions" with "page" and "per".
    struct GetAdminUserSessionsRequest final : AdminGetRequest {
        GetAdminUserSessionsRequest(UUID userID, std::int64_t page, std::int64_t per);
    };

    /// DELETE "/api/admin/users/<ID>/sessions".
    struct DeleteAdminUserSessionsRequest final : AdminCommandRequest<VantrelNetwork::DeleteRequest> {
        explicit DeleteAdminUserSessionsRequest(UUID userID);
    };

    /// DELETE "/api/admin/users/<ID>/sessions/<session id as one encoded segment>"; an empty
    /// id, "." and ".." fail with `NetworkError::invalidURL()` while the value is built.
    struct DeleteAdminUserSessionRequest final : AdminCommandRequest<VantrelNetwork::DeleteRequest> {
        DeleteAdminUserSessionRequest(UUID userID, const std::string& sessionID);
    };

    // Library and media requests.

    /// POST "/api/admin/movies/scan", no body.
    struct TriggerScanRequest final : AdminCommandRequest<VantrelNetwork::PostRequest> {
        TriggerScanRequest();
    };

    /// POST "/api/admin/movies/tmdb-import" with the repository's snake-case encoder.
    struct ImportTMDBRequest final : AdminCommandRequest<VantrelNetwork::PostRequest, TMDBImportRequest> {
        ImportTMDBRequest(TMDBImportRequest body, VantrelNetwork::JSONEncoder encoder);
    };

    /// GET "/api/admin/requests": "page", "limit" (the page size), a non-empty "locale", a
    /// known "status", "mediaType", a "query" that is not blank (sent untrimmed), and the sets
    /// as "statuses" and "mediaTypes" (raw values sorted, joined with ",").
    struct GetAdminRequestsRequest final : AdminGetRequest {
        GetAdminRequestsRequest(std::int64_t page, std::int64_t per, const std::optional<std::string>& locale,
                                std::optional<MediaRequestStatus> status, std::optional<MediaRequestMediaType> mediaType,
                                const std::optional<std::string>& query, const std::set<MediaRequestStatus>& statuses = {},
                                const std::set<MediaRequestMediaType>& mediaTypes = {});
    };

    // Release feed and acquisition jobs.

    /// GET "/api/admin/rorarav/items" with "page" and "per".
    struct GetRorAravItemsRequest final : AdminGetRequest {
        GetRorAravItemsRequest(std::int64_t page, std::int64_t per);
    };

    /// GET "/api/admin/torrent-downloads": "page", "per" and "includeFailed" always; a single
    /// status, media type or packaging state unless `unknown`; the feed item; a non-empty info
    /// hash (untrimmed); the sets as "statuses" and "mediaTypes" (`unknown` included).
    struct GetTorrentDownloadsRequest final : AdminGetRequest {
        GetTorrentDownloadsRequest(std::int64_t page, std::int64_t per, std::optional<TorrentDownload::Status> status,
                                   std::optional<TorrentDownload::MediaType> mediaType,
                                   const std::optional<UUID>& rorAravItemID,
                                   std::optional<TorrentDownload::HLSStatus> hlsStatus,
                                   const std::optional<std::string>& infoHash, bool includeFailed,
                                   const std::set<TorrentDownload::Status>& statuses = {},
                                   const std::set<TorrentDownload::MediaType>& mediaTypes = {});
    };

    /// GET "/api/admin/torrent-downloads/<ID>".
    struct GetTorrentDownloadDetailRequest final : AdminGetRequest {
        explicit GetTorrentDownloadDetailRequest(UUID id);
    };

    /// POST "/api/rorarav/items/<ID>/download", no body.
    struct CreateRorAravDownloadRequest final : AdminCommandRequest<VantrelNetwork::PostRequest> {
        explicit CreateRorAravDownloadRequest(UUID itemID);
    };

    /// POST "/api/admin/torrent-downloads/<ID>/retry", no body.
    struct RetryTorrentDownloadRequest final : AdminCommandRequest<VantrelNetwork::PostRequest> {
        explicit RetryTorrentDownloadRequest(UUID id);
    };

    /// POST "/api/admin/torrent-downloads/<ID>/force-retry", no body.
    struct ForceRetryTorrentDownloadRequest final : AdminCommandRequest<VantrelNetwork::PostRequest> {
        explicit ForceRetryTorrentDownloadRequest(UUID id);
    };

    /// DELETE "/api/admin/torrent-downloads/<ID>".
    struct DeleteTorrentDownloadRequest final : AdminCommandRequest<VantrelNetwork::DeleteRequest> {
        explicit DeleteTorrentDownloadRequest(UUID id);
    };

    // Followed shows, shows and the server.

    /// GET "/api/admin/auto-downloads/shows".
    struct GetAutoDownloadShowsRequest final : AdminGetRequest {
        GetAutoDownloadShowsRequest();
    };

    /// POST "/api/admin/auto-downloads/shows" with {"tmdbID": …, "title": …} (field names).
    struct CreateAutoDownloadShowRequest final
        : AdminCommandRequest<VantrelNetwork::PostRequest, AutoDownloadShowRequest> {
        explicit CreateAutoDownloadShowRequest(AutoDownloadShowRequest body);
    };

    /// DELETE "/api/admin/auto-downloads/shows/<tmdb id>".
    struct DeleteAutoDownloadShowRequest final : AdminCommandRequest<VantrelNetwork::DeleteRequest> {
        explicit DeleteAutoDownloadShowRequest(std::int64_t tmdbID);
    };

    /// DELETE "/api/admin/shows/tmdb/<tmdb id>".
    struct DeleteShowByTMDBRequest final : AdminCommandRequest<VantrelNetwork::DeleteRequest> {
        explicit DeleteShowByTMDBRequest(std::int64_t tmdbID);
    };

    /// GET "/api/admin/shows/missing-released-episodes".
    struct GetAdminMissingReleasedEpisodesRequest final : AdminGetRequest {
        GetAdminMissingReleasedEpisodesRequest();
    };

    /// POST "/api/admin/shutdown/prepare", no body.
    struct PrepareShutdownRequest final : AdminCommandRequest<VantrelNetwork::PostRequest> {
        PrepareShutdownRequest();
    };

    /// POST "/api/admin/shutdown/resume", no body.
    struct ResumeShutdownRequest final : AdminCommandRequest<VantrelNetwork::PostRequest> {
        ResumeShutdownRequest();
    };

    /// GET "/api/admin/shutdown/status".
    struct GetShutdownStatusRequest final : AdminGetRequest {
        GetShutdownStatusRequest();
    };

    // Analytics: every value a GET under "/api/admin/analytics". Dates go as whole seconds since
    // 1970 (the fraction dropped toward zero), identifiers upper case.

    using Date = VantrelNetwork::Date;

    /// GET "/api/admin/analytics/overview".
    struct GetAdminAnalyticsOverviewRequest final : AdminGetRequest {
        GetAdminAnalyticsOverviewRequest();
    };

    /// GET "/api/admin/analytics/activity": "page", "per"; "since", "userID", "type" when given;
    /// "types" (texts sorted, joined with ",") when the set is not empty.
    struct GetAdminAnalyticsActivityRequest final : AdminGetRequest {
        GetAdminAnalyticsActivityRequest(std::int64_t page, std::int64_t per, std::optional<Date> since,
                                         std::optional<UUID> userID, std::optional<AdminAnalyticsActivityFilter> type,
                                         const std::set<AdminAnalyticsActivityFilter>& types = {});
    };

    /// GET "/api/admin/analytics/sessions": "page", "per"; "userID" when given.
    struct GetAdminAnalyticsUserSessionsRequest final : AdminGetRequest {
        GetAdminAnalyticsUserSessionsRequest(std::int64_t page, std::int64_t per, std::optional<UUID> userID);
    };

    /// GET "/api/admin/analytics/playbacks": "page", "per"; "snapshot", "userID", "sessionID",
    /// "appSessionID" when given.
    struct GetAdminPlaybackHistoryRequest final : AdminGetRequest {
        GetAdminPlaybackHistoryRequest(std::int64_t page, std::int64_t per, std::optional<double> snapshot,
                                       std::optional<UUID> userID, std::optional<UUID> sessionID,
                                       std::optional<UUID> appSessionID);
    };

    /// GET "/api/admin/analytics/sessions/<ID>": "page", "per"; "snapshot" when given.
    struct GetAdminAnalyticsUserSessionDetailRequest final : AdminGetRequest {
        GetAdminAnalyticsUserSessionDetailRequest(UUID sessionID, std::int64_t page, std::int64_t per,
                                                  std::optional<double> snapshot);
    };

    /// GET "/api/admin/analytics/users": "page", "per"; "query" trimmed, when something remains.
    struct GetAdminAnalyticsUsersRequest final : AdminGetRequest {
        GetAdminAnalyticsUsersRequest(std::int64_t page, std::int64_t per, const std::optional<std::string>& query);
    };

    /// GET "/api/admin/analytics/users/<ID>".
    struct GetAdminAnalyticsUserDetailRequest final : AdminGetRequest {
        explicit GetAdminAnalyticsUserDetailRequest(UUID userID);
    };

    /// GET "/api/admin/analytics/users/<ID>/progress/movies" with "page" and "per".
    struct GetAdminAnalyticsUserMovieProgressRequest final : AdminGetRequest {
        GetAdminAnalyticsUserMovieProgressRequest(UUID userID, std::int64_t page, std::int64_t per);
    };

    /// GET "/api/admin/analytics/users/<ID>/progress/episodes" with "page" and "per".
    struct GetAdminAnalyticsUserEpisodeProgressRequest final : AdminGetRequest {
        GetAdminAnalyticsUserEpisodeProgressRequest(UUID userID, std::int64_t page, std::int64_t per);
    };

    /// GET "/api/admin/analytics/users/<ID>/watchlist/movies" with "page" and "per".
    struct GetAdminAnalyticsUserMovieWatchlistRequest final : AdminGetRequest {
        GetAdminAnalyticsUserMovieWatchlistRequest(UUID userID, std::int64_t page, std::int64_t per);
    };

    /// GET "/api/admin/analytics/users/<ID>/watchlist/shows" with "page" and "per".
    struct GetAdminAnalyticsUserShowWatchlistRequest final : AdminGetRequest {
        GetAdminAnalyticsUserShowWatchlistRequest(UUID userID, std::int64_t page, std::int64_t per);
    };

    /// GET "/api/admin/analytics/users/<ID>/devices" with "page" and "per".
    struct GetAdminAnalyticsUserDevicesRequest final : AdminGetRequest {
        GetAdminAnalyticsUserDevicesRequest(UUID userID, std::int64_t page, std::int64_t per);
    };

    /// GET "/api/admin/analytics/content/movies" with "page" and "per".
    struct GetAdminAnalyticsContentMoviesRequest final : AdminGetRequest {
        GetAdminAnalyticsContentMoviesRequest(std::int64_t page, std::int64_t per);
    };

    /// GET "/api/admin/analytics/content/movies/<ID>" with "page" and "per".
    struct GetAdminAnalyticsContentMovieDetailRequest final : AdminGetRequest {
        GetAdminAnalyticsContentMovieDetailRequest(UUID movieID, std::int64_t page, std::int64_t per);
    };

    /// GET "/api/admin/analytics/content/episodes/<ID>/viewers" with "page" and "per".
    struct GetAdminAnalyticsContentEpisodeViewersRequest final : AdminGetRequest {
        GetAdminAnalyticsContentEpisodeViewersRequest(UUID episodeID, std::int64_t page, std::int64_t per);
    };

    /// GET "/api/admin/analytics/content/shows" with "page" and "per".
    struct GetAdminAnalyticsContentShowsRequest final : AdminGetRequest {
        GetAdminAnalyticsContentShowsRequest(std::int64_t page, std::int64_t per);
    };

    /// GET "/api/admin/analytics/content/shows/<ID>/episodes" with "page" and "per".
    struct GetAdminAnalyticsContentShowEpisodesRequest final : AdminGetRequest {
        GetAdminAnalyticsContentShowEpisodesRequest(UUID showID, std::int64_t page, std::int64_t per);
    };

    /// GET "/api/admin/analytics/errors": "since", "until", "userID" when given, "type" when
    /// given and not empty (untrimmed); no query at all when nothing is given.
    struct GetAdminAnalyticsErrorSummaryRequest final : AdminGetRequest {
        GetAdminAnalyticsErrorSummaryRequest(std::optional<Date> since, std::optional<Date> until,
                                             const std::optional<std::string>& type, std::optional<UUID> userID);
    };

    /// GET "/api/admin/analytics/errors/recent": "page", "per"; "since" when given.
    struct GetAdminAnalyticsRecentErrorsRequest final : AdminGetRequest {
        GetAdminAnalyticsRecentErrorsRequest(std::int64_t page, std::int64_t per, std::optional<Date> since);
    };

    /// GET "/api/admin/analytics/errors/<ID>".
    struct GetAdminAnalyticsErrorDetailRequest final : AdminGetRequest {
        explicit GetAdminAnalyticsErrorDetailRequest(UUID errorID);
    };

    /// The whole seconds of a date since 1970, truncated toward zero ("1", "-1").
    static std::string secondsText(Date date);
    /// A snapshot as the shortest decimal text that reads back the same, with a point and at
    /// least one digit after it ("86400.0", "1.25").
    static std::string snapshotText(double snapshot);

    /// Dates as seconds since 1970, keys as the records name them.
    static VantrelNetwork::JSONEncoder fieldNameEncoder();
};

} // namespace Vantrel
