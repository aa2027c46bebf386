/*
 * Turns the typed arguments of admin operations into request values: a path plus query parameters
 * for the GET family, or a path plus an optional body for the command family. Small helpers build
 * the shared path prefixes, the page pair and the optional filters, and the constructors call them
 * in their initialiser lists, so a request is complete once constructed. Nothing is sent here and
 * no mutable state is shared. A filter without a value is left out of the query instead of being
 * sent empty. Deleting a single session first checks the caller's text and throws if it cannot
 * serve as a path segment.
 */
#include "client/data/remote/RemoteAdminRequests.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "network/core/NetworkError.h"
#include "network/support/Text.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <vector>

namespace Vantrel {

using Requests = RemoteAdminRequests;
using VantrelNetwork::JsonWriter;
using VantrelNetwork::QueryParameters;

namespace {

// The prefix for everything that belongs to one user. The update and delete requests use it
// unchanged, while password, admin, session and single-session requests append to it, so an edit
// here moves all of them together.
std::string userPath(const boost::uuids::uuid& userID) { return "/api/admin/users/" + AccountCoding::uuidText(userID); }
std::string jobPath(const boost::uuids::uuid& id)
{
    return "/api/admin/torrent-downloads/" + AccountCoding::uuidText(id);
}

/// "page" and the page size under `perName`, in decimal.
QueryParameters pageQuery(std::int64_t page, std::int64_t per, const char* perName = "per")
{
    // The numbers go out as given, with no clamping: page 0 becomes "0". Both keys are present in
    // every query that starts from this helper, so such a query is never empty.
    return {{"page", std::to_string(page)}, {perName, std::to_string(per)}};
}

/// The raw values sorted and joined with ","; none for an empty set.
template <class E>
void addJoinedSet(QueryParameters& query, const char* name, const std::set<E>& values)
{
    // Leaving the key out means "no filter"; an empty value under the same key would be a
    // different query.
    if (values.empty()) {
        return;
    }
    using RawValueCoding::rawValue;
    // Unlike addKnown, this does not skip `unknown`: whatever the caller puts in the set is sent
    // with its raw value.
    std::vector<std::string> texts;
    for (const E value : values) {
        texts.emplace_back(rawValue(value));
    }
    // The set iterates in the order of the enum values, not of their texts. Sorting the texts
    // makes the parameter independent of how the enum is declared: raw values "b" and "a" give
    // "a,b" whichever enumerator comes first.
    std::ranges::sort(texts);
    std::string joined;
    for (const std::string& text : texts) {
        // The comma goes before a text once something has been written, so a single value has no
        // separator and a list has no trailing one.
        joined += (joined.empty() ? "" : ",") + text;
    }
    query.emplace(name, std::move(joined));
}

/// A single filter unless it is absent or `unknown`.
template <class E>
void addKnown(QueryParameters& query, const char* name, const std::optional<E>& value)
{
    // The type must have an `unknown` enumerator for this to compile. A filter type without one
    // needs its own presence test, as the activity type has below.
    if (value && *value != E::unknown) {
        query.emplace(name, std::string(rawValue(*value)));
    }
}

// Keeps three cases apart. A null pointer from asSet() writes no key at all, a set value writes
// the text, and a set but empty optional writes an explicit nil. Collapsing the last two would
// make clearing a field look the same as setting it, and writing nil in the first case would touch
// a field the caller left alone.
void writeFieldUpdate(JsonWriter& writer, std::string_view key, const FieldUpdate<std::string>& field)
{
    if (const std::optional<std::string>* value = field.asSet()) {
        if (*value) {
            writer.encode(key, **value);
        } else {
            writer.encodeNil(key);
        }
    }
}

} // namespace

// The GET constructors below pass only a path and, where needed, a query; their headers come from
// this one definition.
std::optional<VantrelNetwork::HTTPHeaders> Requests::AdminGetRequest::headers() const
{
    return VantrelNetwork::HTTPHeaders::defaultJSON();
}

// Keys are written exactly as the bodies spell them, such as "displayName" or "newPassword", and
// dates as seconds since 1970. The key strings in the encode methods are therefore the names on
// the wire, and renaming one changes the request.
VantrelNetwork::JSONEncoder Requests::fieldNameEncoder()
{
    return VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                              VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
}

Requests::CreateAdminUserRequest::CreateAdminUserRequest(AdminCreateUserRequest body)
    : AdminCommandRequest("/api/admin/users", std::move(body))
{
}

// Each field decides for itself whether it appears, so an update that sets only the display name
// writes only that key, and an update with nothing set writes no keys.
void Requests::UpdateAdminUserBody::encode(JsonWriter& writer) const
{
    writeFieldUpdate(writer, "email", request.email());
    writeFieldUpdate(writer, "displayName", request.displayName());
    writeFieldUpdate(writer, "profileImageURL", request.profileImageURL());
}

// The update is moved into the body, which owns it from then on; encoding later does not depend on
// the caller's object.
Requests::UpdateAdminUserRequest::UpdateAdminUserRequest(UUID userID, AdminUserUpdateRequest request)
    : AdminCommandRequest(userPath(userID), UpdateAdminUserBody{std::move(request)})
{
}

void Requests::ResetAdminUserPasswordBody::encode(JsonWriter& writer) const { writer.encode("newPassword", newPassword); }

// Only the new password is copied out of the request. The user is identified by the path alone and
// does not appear in the body.
Requests::ResetAdminUserPasswordRequest::ResetAdminUserPasswordRequest(UUID userID,
                                                                       const AdminUserPasswordResetRequest& request)
    : AdminCommandRequest(userPath(userID) + "/password/reset", ResetAdminUserPasswordBody{request.newPassword})
{
}

Requests::DeleteAdminUserRequest::DeleteAdminUserRequest(UUID userID) : AdminCommandRequest(userPath(userID)) {}

void Requests::UpdateAdminUserAdminStatusBody::encode(JsonWriter& writer) const { writer.encode("isAdmin", isAdmin); }

// The flag is the wanted end state and not a toggle, so the same request covers both granting and
// removing: true or false under "isAdmin".
Requests::UpdateAdminUserAdminStatusRequest::UpdateAdminUserAdminStatusRequest(UUID userID, bool isAdmin)
    : AdminCommandRequest(userPath(userID) + "/admin", UpdateAdminUserAdminStatusBody{isAdmin})
{
}

Requests::GetAdminUserSessionsRequest::GetAdminUserSessionsRequest(UUID userID, std::int64_t page, std::int64_t per)
    : AdminGetRequest(userPath(userID) + "/sessions", pageQuery(page, per))
{
}

// Addresses the whole collection of a user's sessions. The request for a single session has one
// more segment, which is why that segment must not be empty.
Requests::DeleteAdminUserSessionsRequest::DeleteAdminUserSessionsRequest(UUID userID)
    : AdminCommandRequest(userPath(userID) + "/sessions")
{
}

namespace {

/// The session's segment; refuses one that would name the person's own path or its parent.
std::string sessionPath(const boost::uuids::uuid& userID, const std::string& sessionID)
{
    // With ".." the path would end in "/sessions/.." and resolve to the user itself, the path of
    // the delete-user request; with "." or an empty text it would resolve to the whole session
    // collection. Dots are unreserved in URLs, so percent-encoding does not change them, and the
    // test has to come before the encoding.
    if (isDotOrEmptyPathSegment(sessionID)) {
        throw VantrelNetwork::NetworkError::invalidURL();
    }
    // The session ID is free text, unlike the UUIDs elsewhere, so it is encoded to stay within one
    // segment: a slash inside it must not start a new one.
    return userPath(userID) + "/sessions/" + encodedForPathComponent(sessionID);
}

} // namespace

// sessionPath runs while the base is being initialised, so a refused ID throws out of the
// constructor and no request object exists. Callers have to construct this request where a thrown
// NetworkError can be handled.
Requests::DeleteAdminUserSessionRequest::DeleteAdminUserSessionRequest(UUID userID, const std::string& sessionID)
    : AdminCommandRequest(sessionPath(userID, sessionID))
{
}

Requests::TriggerScanRequest::TriggerScanRequest() : AdminCommandRequest("/api/admin/movies/scan") {}

// The encoder comes from the caller here, whereas the other commands with a body pass none. This
// is what lets the import body use a different key style from the rest.
Requests::ImportTMDBRequest::ImportTMDBRequest(TMDBImportRequest body, VantrelNetwork::JSONEncoder encoder)
    : AdminCommandRequest("/api/admin/movies/tmdb-import", body, std::move(encoder))
{
}

namespace {

QueryParameters requestsQuery(std::int64_t page, std::int64_t per, const std::optional<std::string>& locale,
                              std::optional<MediaRequestStatus> status, std::optional<MediaRequestMediaType> mediaType,
                              const std::optional<std::string>& query, const std::set<MediaRequestStatus>& statuses,
                              const std::set<MediaRequestMediaType>& mediaTypes)
{
    // This listing names its page size "limit", while the other paged queries use the default
    // "per".
    QueryParameters parameters = pageQuery(page, per, "limit");
    if (locale && !locale->empty()) {
        parameters.emplace("locale", *locale);
    }
    addKnown(parameters, "status", status);
    // Sent whenever present, without the `unknown` test that the status gets on the line before.
    if (mediaType) {
        parameters.emplace("mediaType", std::string(rawValue(*mediaType)));
    }
    // Trimming serves only to decide whether there is anything to search for. A text of blanks is
    // dropped, but " dune " is sent with its spaces, unlike the analytics user search, which sends
    // the trimmed text.
    if (query && !VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*query).empty()) {
        parameters.emplace("query", *query);
    }
    // The single filter and the set are independent keys. If the caller gives both, both are sent,
    // and nothing here merges them or prefers one.
    addJoinedSet(parameters, "statuses", statuses);
    addJoinedSet(parameters, "mediaTypes", mediaTypes);
    return parameters;
}

QueryParameters jobsQuery(std::int64_t page, std::int64_t per, std::optional<TorrentDownload::Status> status,
                          std::optional<TorrentDownload::MediaType> mediaType,
                          const std::optional<boost::uuids::uuid>& rorAravItemID,
                          std::optional<TorrentDownload::HLSStatus> hlsStatus,
                          const std::optional<std::string>& infoHash, bool includeFailed,
                          const std::set<TorrentDownload::Status>& statuses,
                          const std::set<TorrentDownload::MediaType>& mediaTypes)
{
    QueryParameters parameters = pageQuery(page, per);
    // Always sent, even when false, so the reply does not depend on a default chosen by the
    // server.
    parameters.emplace("includeFailed", includeFailed ? "true" : "false");
    addKnown(parameters, "status", status);
    addKnown(parameters, "mediaType", mediaType);
    if (rorAravItemID) {
        parameters.emplace("rorAravItemID", AccountCoding::uuidText(*rorAravItemID));
    }
    addKnown(parameters, "hlsStatus", hlsStatus);
    // An empty hash counts as no filter, the same as an absent one. Other text is passed on
    // without checking its form or changing its case.
    if (infoHash && !infoHash->empty()) {
        parameters.emplace("infoHash", *infoHash);
    }
    addJoinedSet(parameters, "statuses", statuses);
    addJoinedSet(parameters, "mediaTypes", mediaTypes);
    return parameters;
}

} // namespace

// The arguments must reach requestsQuery in its own order. The two optional texts, locale and
// query, have the same type, so swapping them would still compile.
Requests::GetAdminRequestsRequest::GetAdminRequestsRequest(
    std::int64_t page, std::int64_t per, const std::optional<std::string>& locale,
    std::optional<MediaRequestStatus> status, std::optional<MediaRequestMediaType> mediaType,
    const std::optional<std::string>& query, const std::set<MediaRequestStatus>& statuses,
    const std::set<MediaRequestMediaType>& mediaTypes)
    : AdminGetRequest("/api/admin/requests",
                      requestsQuery(page, per, locale, status, mediaType, query, statuses, mediaTypes))
{
}

Requests::GetRorAravItemsRequest::GetRorAravItemsRequest(std::int64_t page, std::int64_t per)
    : AdminGetRequest("/api/admin/rorarav/items", pageQuery(page, per))
{
}

Requests::GetTorrentDownloadsRequest::GetTorrentDownloadsRequest(
    std::int64_t page, std::int64_t per, std::optional<TorrentDownload::Status> status,
    std::optional<TorrentDownload::MediaType> mediaType, const std::optional<UUID>& rorAravItemID,
    std::optional<TorrentDownload::HLSStatus> hlsStatus, const std::optional<std::string>& infoHash,
    bool includeFailed, const std::set<TorrentDownload::Status>& statuses,
    const std::set<TorrentDownload::MediaType>& mediaTypes)
    : AdminGetRequest("/api/admin/torrent-downloads", jobsQuery(page, per, status, mediaType, rorAravItemID, hlsStatus,
                                                                infoHash, includeFailed, statuses, mediaTypes))
{
}

Requests::GetTorrentDownloadDetailRequest::GetTorrentDownloadDetailRequest(UUID id) : AdminGetRequest(jobPath(id)) {}

// The one path here that lies outside "/api/admin"; the listing of the same items is under
// "/api/admin/rorarav/items".
Requests::CreateRorAravDownloadRequest::CreateRorAravDownloadRequest(UUID itemID)
    : AdminCommandRequest("/api/rorarav/items/" + AccountCoding::uuidText(itemID) + "/download")
{
}

Requests::RetryTorrentDownloadRequest::RetryTorrentDownloadRequest(UUID id) : AdminCommandRequest(jobPath(id) + "/retry")
{
}

// Differs from the plain retry only in the last segment. The choice between them is made by
// picking the type, as neither request carries a flag or a body.
Requests::ForceRetryTorrentDownloadRequest::ForceRetryTorrentDownloadRequest(UUID id)
    : AdminCommandRequest(jobPath(id) + "/force-retry")
{
}

Requests::DeleteTorrentDownloadRequest::DeleteTorrentDownloadRequest(UUID id) : AdminCommandRequest(jobPath(id)) {}

Requests::GetAutoDownloadShowsRequest::GetAutoDownloadShowsRequest() : AdminGetRequest("/api/admin/auto-downloads/shows")
{
}

Requests::CreateAutoDownloadShowRequest::CreateAutoDownloadShowRequest(AutoDownloadShowRequest body)
    : AdminCommandRequest("/api/admin/auto-downloads/shows", std::move(body))
{
}

// Takes the numeric TMDB ID, so 42 gives ".../auto-downloads/shows/42". DeleteShowByTMDBRequest
// takes the same kind of number but addresses the show itself and not its auto-download entry, and
// the compiler cannot tell a mix-up.
Requests::DeleteAutoDownloadShowRequest::DeleteAutoDownloadShowRequest(std::int64_t tmdbID)
    : AdminCommandRequest("/api/admin/auto-downloads/shows/" + std::to_string(tmdbID))
{
}

Requests::DeleteShowByTMDBRequest::DeleteShowByTMDBRequest(std::int64_t tmdbID)
    : AdminCommandRequest("/api/admin/shows/tmdb/" + std::to_string(tmdbID))
{
}

Requests::GetAdminMissingReleasedEpisodesRequest::GetAdminMissingReleasedEpisodesRequest()
    : AdminGetRequest("/api/admin/shows/missing-released-episodes")
{
}

Requests::PrepareShutdownRequest::PrepareShutdownRequest() : AdminCommandRequest("/api/admin/shutdown/prepare") {}

Requests::ResumeShutdownRequest::ResumeShutdownRequest() : AdminCommandRequest("/api/admin/shutdown/resume") {}

Requests::GetShutdownStatusRequest::GetShutdownStatusRequest() : AdminGetRequest("/api/admin/shutdown/status") {}

// The cast drops the fraction towards zero: 1700000000.9 seconds gives "1700000000". Filters built
// from dates therefore have a resolution of one second, and two dates within the same second give
// the same text.
std::string Requests::secondsText(Date date)
{
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count());
}

std::string Requests::snapshotText(double snapshot)
{
    // Fixed notation has no exponent, so the length grows with the magnitude. The largest finite
    // double needs 309 digits and the tiniest ones need well over 300 decimal places; both fit in
    // 400 characters.
    char text[400];
    // Without a precision argument, to_chars writes the shortest digits that read back as the same
    // double, so the snapshot survives the round trip exactly. It also ignores the locale, so the
    // decimal separator is a point.
    const auto [end, error] = std::to_chars(text, text + sizeof text, snapshot, std::chars_format::fixed);
    std::string written(text, error == std::errc() ? end : text);
    // Whole numbers come out without a point, so they get one: 1700000000 becomes "1700000000.0",
    // while 1700000000.25 stays as it is.
    if (written.find('.') == std::string::npos) {
        written += ".0";
    }
    return written;
}

namespace {

constexpr const char* analyticsPath = "/api/admin/analytics";

// `rest` must bring its slash on both sides of the inserted ID and `suffix` its leading one:
// "/users/" and "/devices" give "/api/admin/analytics/users/<id>/devices". The UUID text needs no
// encoding, as it holds only hexadecimal digits and hyphens.
std::string analyticsPathOf(const char* rest, const boost::uuids::uuid& id, const char* suffix = "")
{
    return std::string(analyticsPath) + rest + AccountCoding::uuidText(id) + suffix;
}

// Presence alone decides, so a date at the epoch itself is still sent, as "0".
void addDate(QueryParameters& query, const char* name, const std::optional<VantrelNetwork::Date>& date)
{
    if (date) {
        query.emplace(name, Requests::secondsText(*date));
    }
}

void addID(QueryParameters& query, const char* name, const std::optional<boost::uuids::uuid>& id)
{
    if (id) {
        query.emplace(name, AccountCoding::uuidText(*id));
    }
}

} // namespace

Requests::GetAdminAnalyticsOverviewRequest::GetAdminAnalyticsOverviewRequest()
    : AdminGetRequest(std::string(analyticsPath) + "/overview")
{
}

Requests::GetAdminAnalyticsActivityRequest::GetAdminAnalyticsActivityRequest(
    std::int64_t page, std::int64_t per, std::optional<Date> since, std::optional<UUID> userID,
    std::optional<AdminAnalyticsActivityFilter> type, const std::set<AdminAnalyticsActivityFilter>& types)
    : AdminGetRequest(std::string(analyticsPath) + "/activity", [&] {
          // The lambda is called on the spot, which allows several statements inside a base
          // initialiser. It captures the constructor's parameters by reference, which is fine
          // because it finishes before the constructor does and returns the query by value.
          QueryParameters query = pageQuery(page, per);
          addDate(query, "since", since);
          addID(query, "userID", userID);
          // The type is sent whenever present, and the set in "types" goes out beside it under its
          // own key.
          if (type) {
              query.emplace("type", std::string(RawValueCoding::rawValue(*type)));
          }
          addJoinedSet(query, "types", types);
          return query;
      }())
{
}

Requests::GetAdminAnalyticsUserSessionsRequest::GetAdminAnalyticsUserSessionsRequest(std::int64_t page,
                                                                                     std::int64_t per,
                                                                                     std::optional<UUID> userID)
    : AdminGetRequest(std::string(analyticsPath) + "/sessions", [&] {
          QueryParameters query = pageQuery(page, per);
          addID(query, "userID", userID);
          return query;
      }())
{
}

Requests::GetAdminPlaybackHistoryRequest::GetAdminPlaybackHistoryRequest(std::int64_t page, std::int64_t per,
                                                                         std::optional<double> snapshot,
                                                                         std::optional<UUID> userID,
                                                                         std::optional<UUID> sessionID,
                                                                         std::optional<UUID> appSessionID)
    : AdminGetRequest(std::string(analyticsPath) + "/playbacks", [&] {
          QueryParameters query = pageQuery(page, per);
          // Tests for presence and not for a nonzero value: a snapshot of 0 is sent as "0.0".
          if (snapshot) {
              query.emplace("snapshot", snapshotText(*snapshot));
          }
          addID(query, "userID", userID);
          addID(query, "sessionID", sessionID);
          addID(query, "appSessionID", appSessionID);
          return query;
      }())
{
}

// The session is part of the path here, while the playback history takes it as the optional
// "sessionID" filter.
Requests::GetAdminAnalyticsUserSessionDetailRequest::GetAdminAnalyticsUserSessionDetailRequest(
    UUID sessionID, std::int64_t page, std::int64_t per, std::optional<double> snapshot)
    : AdminGetRequest(analyticsPathOf("/sessions/", sessionID), [&] {
          QueryParameters query = pageQuery(page, per);
          if (snapshot) {
              query.emplace("snapshot", snapshotText(*snapshot));
          }
          return query;
      }())
{
}

Requests::GetAdminAnalyticsUsersRequest::GetAdminAnalyticsUsersRequest(std::int64_t page, std::int64_t per,
                                                                       const std::optional<std::string>& query)
    : AdminGetRequest(std::string(analyticsPath) + "/users", [&] {
          QueryParameters parameters = pageQuery(page, per);
          if (query) {
              // The view points into the caller's string, so it is copied into a std::string
              // before it is stored. " ann " is sent as "ann", and a text of blanks leaves the key
              // out.
              const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*query);
              if (!trimmed.empty()) {
                  parameters.emplace("query", std::string(trimmed));
              }
          }
          return parameters;
      }())
{
}

Requests::GetAdminAnalyticsUserDetailRequest::GetAdminAnalyticsUserDetailRequest(UUID userID)
    : AdminGetRequest(analyticsPathOf("/users/", userID))
{
}

Requests::GetAdminAnalyticsUserMovieProgressRequest::GetAdminAnalyticsUserMovieProgressRequest(UUID userID,
                                                                                               std::int64_t page,
                                                                                               std::int64_t per)
    : AdminGetRequest(analyticsPathOf("/users/", userID, "/progress/movies"), pageQuery(page, per))
{
}

Requests::GetAdminAnalyticsUserEpisodeProgressRequest::GetAdminAnalyticsUserEpisodeProgressRequest(UUID userID,
                                                                                                   std::int64_t page,
                                                                                                   std::int64_t per)
    : AdminGetRequest(analyticsPathOf("/users/", userID, "/progress/episodes"), pageQuery(page, per))
{
}

Requests::GetAdminAnalyticsUserMovieWatchlistRequest::GetAdminAnalyticsUserMovieWatchlistRequest(UUID userID,
                                                                                                 std::int64_t page,
                                                                                                 std::int64_t per)
    : AdminGetRequest(analyticsPathOf("/users/", userID, "/watchlist/movies"), pageQuery(page, per))
{
}

Requests::GetAdminAnalyticsUserShowWatchlistRequest::GetAdminAnalyticsUserShowWatchlistRequest(UUID userID,
                                                                                               std::int64_t page,
                                                                                               std::int64_t per)
    : AdminGetRequest(analyticsPathOf("/users/", userID, "/watchlist/shows"), pageQuery(page, per))
{
}

Requests::GetAdminAnalyticsUserDevicesRequest::GetAdminAnalyticsUserDevicesRequest(UUID userID, std::int64_t page,
                                                                                   std::int64_t per)
    : AdminGetRequest(analyticsPathOf("/users/", userID, "/devices"), pageQuery(page, per))
{
}

Requests::GetAdminAnalyticsContentMoviesRequest::GetAdminAnalyticsContentMoviesRequest(std::int64_t page,
                                                                                       std::int64_t per)
    : AdminGetRequest(std::string(analyticsPath) + "/content/movies", pageQuery(page, per))
{
}

// Although it names a single movie, this request is paged too, so the page pair is required just
// as in the movie list.
Requests::GetAdminAnalyticsContentMovieDetailRequest::GetAdminAnalyticsContentMovieDetailRequest(UUID movieID,
                                                                                                 std::int64_t page,
                                                                                                 std::int64_t per)
    : AdminGetRequest(analyticsPathOf("/content/movies/", movieID), pageQuery(page, per))
{
}

Requests::GetAdminAnalyticsContentEpisodeViewersRequest::GetAdminAnalyticsContentEpisodeViewersRequest(
    UUID episodeID, std::int64_t page, std::int64_t per)
    : AdminGetRequest(analyticsPathOf("/content/episodes/", episodeID, "/viewers"), pageQuery(page, per))
{
}

Requests::GetAdminAnalyticsContentShowsRequest::GetAdminAnalyticsContentShowsRequest(std::int64_t page,
                                                                                     std::int64_t per)
    : AdminGetRequest(std::string(analyticsPath) + "/content/shows", pageQuery(page, per))
{
}

Requests::GetAdminAnalyticsContentShowEpisodesRequest::GetAdminAnalyticsContentShowEpisodesRequest(UUID showID,
                                                                                                   std::int64_t page,
                                                                                                   std::int64_t per)
    : AdminGetRequest(analyticsPathOf("/content/shows/", showID, "/episodes"), pageQuery(page, per))
{
}

// The lambda states its return type because it returns either nullopt or a query, and the compiler
// could not deduce one type from the two.
Requests::GetAdminAnalyticsErrorSummaryRequest::GetAdminAnalyticsErrorSummaryRequest(
    std::optional<Date> since, std::optional<Date> until, const std::optional<std::string>& type,
    std::optional<UUID> userID)
    : AdminGetRequest(std::string(analyticsPath) + "/errors", [&]() -> std::optional<QueryParameters> {
          QueryParameters query;
          addDate(query, "since", since);
          addDate(query, "until", until);
          if (type && !type->empty()) {
              query.emplace("type", *type);
          }
          addID(query, "userID", userID);
          // This query has no page pair, so it is empty when no filter is given. Returning nullopt
          // then passes the base "no query" instead of an empty one.
          if (query.empty()) {
              return std::nullopt;
          }
          return query;
      }())
{
}

// Paged and limited only by a start date; the end date, type and user filters belong to the
// summary request above.
Requests::GetAdminAnalyticsRecentErrorsRequest::GetAdminAnalyticsRecentErrorsRequest(std::int64_t page,
                                                                                     std::int64_t per,
                                                                                     std::optional<Date> since)
    : AdminGetRequest(std::string(analyticsPath) + "/errors/recent", [&] {
          QueryParameters query = pageQuery(page, per);
          addDate(query, "since", since);
          return query;
      }())
{
}

Requests::GetAdminAnalyticsErrorDetailRequest::GetAdminAnalyticsErrorDetailRequest(UUID errorID)
    : AdminGetRequest(analyticsPathOf("/errors/", errorID))
{
}

} // namespace Vantrel
