/*
 * Builds the paths, queries and headers of the personalization, rating and watchlist requests from
 * the fields each request holds. The free helpers carry the shared rules, and the request methods
 * mostly supply a prefix, a suffix or a field to them. Owned and versioned requests get their
 * headers from versionedPersonalizationHeaders; the two progress updates then add an idempotency
 * key derived from their own ids, body and owner. Results are not stored here, so a changed public
 * field shows up in the next call.
 */
#include "client/data/remote/PersonalStateRequests.h"

#include "client/data/remote/PersonalizationProgressIdempotencyKey.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/core/NetworkError.h"
#include "network/core/URLRequest.h"

#include <algorithm>

namespace Vantrel {

using VantrelNetwork::HTTPHeaders;
using VantrelNetwork::QueryParameters;
using VantrelNetwork::URL;
using VantrelNetwork::URLRequest;
using Locale = PersonalRequestBases::Locale;

namespace {

constexpr const char* ifNoneMatchHeader = "If-None-Match";
constexpr const char* idempotencyKeyHeader = "Idempotency-Key";

// Text made only of spaces still counts as present, since nothing is trimmed here.
bool isPresent(const std::optional<std::string>& text) noexcept { return text && !text->empty(); }

// Revision 42 becomes W/"42"; callers check first that the revision can be sent.
std::string weakValidator(const std::string& revision) { return "W/\"" + revision + "\""; }

void addIfPresent(QueryParameters& query, const char* name, const std::optional<std::string>& value)
{
    if (isPresent(value)) {
        query.emplace(name, *value);
    }
}

/// The query, or none at all when it is empty.
std::optional<QueryParameters> queryOrNone(QueryParameters query)
{
    // A request without parameters thus reports "no query" as nullopt, not as an empty collection.
    if (query.empty()) {
        return std::nullopt;
    }
    return query;
}

std::optional<QueryParameters> presentLocaleQuery(const Locale& locale)
{
    QueryParameters query;
    addIfPresent(query, "locale", locale);
    return queryOrNone(std::move(query));
}

// Nothing is inserted between the parts, so the prefix must end with a slash and the suffix must
// start with one. UUID text holds only hex digits and hyphens and needs no percent-encoding.
std::string idPath(std::string_view prefix, const boost::uuids::uuid& id, std::string_view suffix)
{
    std::string path(prefix);
    path += AccountCoding::uuidText(id);
    path += suffix;
    return path;
}

/// An absent progress body counts as minute 0 without marker fields.
ProgressUpdateRequest progressBodyOrZero(const std::optional<ProgressUpdateRequest>& body)
{
    // Only the idempotency key sees this replacement; the request's own body stays absent. An
    // absent body and an explicit minute 0 without markers therefore give the same key for the
    // same ids and owner.
    return body.value_or(ProgressUpdateRequest(0, std::nullopt, std::nullopt));
}

} // namespace

// For example 0 and -5 become 1, 20 stays 20 and 200 becomes 50.
std::int64_t clampedPersonalPageLimit(std::int64_t limit) noexcept { return std::clamp<std::int64_t>(limit, 1, 50); }

bool sendsConditionalRevision(const std::optional<std::string>& revision) noexcept
{
    // The presence test must come first because it guards the dereference. The bare revision is
    // what gets tested; the W/ and quotes added later are plain visible ASCII.
    return isPresent(revision) && URLRequest::isValidHeaderField(ifNoneMatchHeader, *revision);
}

HTTPHeaders versionedPersonalizationHeaders(const std::optional<boost::uuids::uuid>& ownerUserID,
                                            const std::optional<std::string>& revision)
{
    HTTPHeaders headers = HTTPHeaders::defaultJSON();
    if (ownerUserID) {
        headers[personalExpectedUserHeader] = AccountCoding::uuidText(*ownerUserID);
    }
    // VersionedGet::handlesNotModifiedResponse asks the same question, so the header and the 304
    // handling must keep using this one predicate.
    if (sendsConditionalRevision(revision)) {
        headers[ifNoneMatchHeader] = weakValidator(*revision);
    }
    return headers;
}

QueryParameters versionedPageQuery(const std::optional<std::string>& locale, std::int64_t limit,
                                   const std::optional<std::string>& cursor)
{
    // The limit is written even when locale and cursor are absent, so this query is never empty
    // and needs no queryOrNone.
    QueryParameters query{{"limit", std::to_string(clampedPersonalPageLimit(limit))}};
    addIfPresent(query, "locale", locale);
    addIfPresent(query, "cursor", cursor);
    return query;
}

namespace PersonalRequestBases {

std::optional<HTTPHeaders> PlainGet::headers() const { return HTTPHeaders::defaultJSON(); }

std::optional<QueryParameters> LocaleGet::queryParameters() const { return presentLocaleQuery(locale); }

std::optional<HTTPHeaders> VersionedGet::headers() const
{
    return versionedPersonalizationHeaders(ownerUserID, revision);
}

// A 304 answers a conditional request, so this must be false when the revision was dropped, for
// instance because it holds a line break.
bool VersionedGet::handlesNotModifiedResponse() const { return sendsConditionalRevision(revision); }

std::optional<QueryParameters> VersionedPageGet::queryParameters() const
{
    return versionedPageQuery(locale, limit, cursor);
}

} // namespace PersonalRequestBases

// Personalization.

using Personalization = RemotePersonalizationRepositoryRequests;

std::string Personalization::UpdateMovieProgressRequest::path() const
{
    return idPath("/api/movies/", movieID, "/progress");
}
std::optional<HTTPHeaders> Personalization::UpdateMovieProgressRequest::headers() const
{
    // This override replaces the base class's headers, so it has to build the expected-user header
    // again before adding the key.
    HTTPHeaders headers = versionedPersonalizationHeaders(ownerUserID, std::nullopt);
    // The key comes from the request's content, so repeating the same minute for the same movie
    // and owner repeats the key. Marker fields in the body do not affect a movie key.
    headers[idempotencyKeyHeader] =
        PersonalizationProgressIdempotencyKey::movie(movieID, progressBodyOrZero(body()), ownerUserID);
    return headers;
}

std::string Personalization::CreateTrailerPlaybackSessionRequest::path() const
{
    // Unlike the UUIDs in other paths, this identifier is free text and must be encoded to remain
    // a single segment.
    return "/api/streams/" + encodedForPathComponent(streamIdentifier) + "/playback-sessions";
}
URLRequest Personalization::CreateTrailerPlaybackSessionRequest::asURLRequest(const URL& baseURL) const
{
    // Encoding cannot cover this case, because dots are unreserved characters and pass through
    // percent-encoding unchanged. The check runs before the base class builds anything; path()
    // does not make it itself.
    if (isDotOrEmptyPathSegment(streamIdentifier)) {
        throw VantrelNetwork::NetworkError::invalidURL();
    }
    return OwnedBodyRequest::asURLRequest(baseURL);
}

std::string Personalization::GetHomeBootstrapRequest::includeValue(const std::set<HomeBootstrapSectionID>& sections)
{
    std::vector<std::string_view> names;
    names.reserve(sections.size());
    for (const HomeBootstrapSectionID section : sections) {
        names.push_back(rawValue(section));
    }
    // The set iterates in the order of the enum values, so sorting the texts keeps the result
    // independent of how the enumerators are arranged. Names "b" and "a" give "a,b".
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string_view name : names) {
        if (!joined.empty()) {
            joined += ',';
        }
        joined += name;
    }
    return joined;
}
std::optional<QueryParameters> Personalization::GetHomeBootstrapRequest::queryParameters() const
{
    // An empty section set still writes "include", with empty text, whereas an absent locale
    // leaves its parameter out.
    QueryParameters query{{"version", "1"},
                          {"include", includeValue(sections)},
                          {"limit", std::to_string(clampedPersonalPageLimit(limit))}};
    addIfPresent(query, "locale", locale);
    return query;
}

std::string Personalization::GetMovieUserStateRequest::path() const
{
    return idPath("/api/movies/", movieID, "/user-state");
}
std::optional<QueryParameters> Personalization::GetMovieUserStateRequest::queryParameters() const
{
    return presentLocaleQuery(locale);
}

std::string Personalization::UpdateShowProgressRequest::path() const
{
    return idPath("/api/shows/", showID, "/episodes/" + AccountCoding::uuidText(episodeID) + "/progress");
}
std::optional<HTTPHeaders> Personalization::UpdateShowProgressRequest::headers() const
{
    // No revision is passed, so a progress update never carries If-None-Match.
    HTTPHeaders headers = versionedPersonalizationHeaders(ownerUserID, std::nullopt);
    // The episode is part of this key, and so are the resume marker and its creation time, which a
    // movie key leaves out.
    headers[idempotencyKeyHeader] =
        PersonalizationProgressIdempotencyKey::show(showID, episodeID, progressBodyOrZero(body()), ownerUserID);
    return headers;
}

std::string Personalization::GetShowUserStateRequest::path() const
{
    return idPath("/api/shows/", showID, "/user-state");
}
std::optional<QueryParameters> Personalization::GetShowUserStateRequest::queryParameters() const
{
    QueryParameters query;
    addIfPresent(query, "locale", locale);
    // An empty list omits the parameter altogether. Duplicate ids are kept, and the order is the
    // caller's, not sorted as in includeValue.
    if (!episodeIDs.empty()) {
        std::string joined;
        for (const auto& id : episodeIDs) {
            // UUID text is never empty, so the joined text is empty only before the first id.
            if (!joined.empty()) {
                joined += ',';
            }
            joined += AccountCoding::uuidText(id);
        }
        query.emplace("episodeIDs", std::move(joined));
    }
    return queryOrNone(std::move(query));
}

// Ratings.

using Ratings = RemoteRatingsRepositoryRequests;

// Rating and removing a rating share one path per title; only the HTTP method tells them apart.
std::string Ratings::RateMovieRequest::path() const { return idPath("/api/movies/", movieID, "/rating"); }
std::string Ratings::RemoveMovieRatingRequest::path() const { return idPath("/api/movies/", movieID, "/rating"); }
std::string Ratings::RateShowRequest::path() const { return idPath("/api/shows/", showID, "/rating"); }
std::string Ratings::RemoveShowRatingRequest::path() const { return idPath("/api/shows/", showID, "/rating"); }

// Watchlists.

using Watchlist = RemoteWatchlistRepositoryRequests;

std::string Watchlist::AddToWatchlistRequest::path() const { return idPath("/api/movies/", movieID, "/watchlist"); }
std::optional<QueryParameters> Watchlist::AddToWatchlistRequest::queryParameters() const
{
    // This POST has no body, so the locale travels in the query.
    return presentLocaleQuery(locale);
}
std::string Watchlist::RemoveFromWatchlistRequest::path() const
{
    return idPath("/api/movies/", movieID, "/watchlist");
}
std::string Watchlist::AddToShowWatchlistRequest::path() const { return idPath("/api/shows/", showID, "/watchlist"); }
std::optional<QueryParameters> Watchlist::AddToShowWatchlistRequest::queryParameters() const
{
    return presentLocaleQuery(locale);
}
std::string Watchlist::RemoveFromShowWatchlistRequest::path() const
{
    return idPath("/api/shows/", showID, "/watchlist");
}

} // namespace Vantrel
