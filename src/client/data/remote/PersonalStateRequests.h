#pragma once

// The request values of the personal-state repositories: personalization (histories, continue
// watching, progress, trailer sessions, home, per-title state), ratings and watchlists. Each
// group is a holder type that its repository derives from, so a request is named after its
// repository (`RemotePersonalizationRepository::GetHomeBootstrapRequest`).
//
// Identifiers are written as upper-case UUID text in paths, queries and the expected-user
// header; an optional text counts only when it is not empty and is never trimmed; page sizes
// are held to 1...50 when written.

#include "client/data/remote/RequestSupport.h"
#include "client/domain/entities/personal/HomeBootstrapResponse.h"
#include "client/domain/entities/playback/ProgressAndRatingUpdates.h"
#include "client/domain/entities/playback/TrailerStreamSession.h"
#include "network/request/GetRequest.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel {

/// The header that names the account a request acts for; the bearer interceptor consumes it.
inline constexpr const char* personalExpectedUserHeader = "X-Vantrel-Expected-User-ID";

/// The default JSON headers, "X-Vantrel-Expected-User-ID" with the owner's upper-case UUID
/// when there is an owner, and "If-None-Match" with the weak validator W/"<revision>" (the
/// revision unescaped) when the revision is present and can be sent as a header value. A
/// revision holding a control character other than tab (CR, LF, NUL, …) cannot be; the read
/// then goes out unconditional instead of failing.
VantrelNetwork::HTTPHeaders versionedPersonalizationHeaders(const std::optional<boost::uuids::uuid>& ownerUserID,
                                                            const std::optional<std::string>& revision);

/// "limit" held to 1...50, then "locale" and "cursor" when present.
VantrelNetwork::QueryParameters versionedPageQuery(const std::optional<std::string>& locale, std::int64_t limit,
                                                   const std::optional<std::string>& cursor);

/// The page size as written: at least 1, at most 50.
std::int64_t clampedPersonalPageLimit(std::int64_t limit) noexcept;

/// True when `revision` goes out as "If-None-Match": present, not empty, and a valid header
/// value.
bool sendsConditionalRevision(const std::optional<std::string>& revision) noexcept;

namespace PersonalRequestBases {

using Locale = std::optional<std::string>;
using OwnerID = std::optional<boost::uuids::uuid>;

/// A GET with the default JSON headers and no query.
class PlainGet : public VantrelNetwork::GetRequest {
public:
    std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
};

/// A GET with the default JSON headers and "locale" alone (no query without one).
class LocaleGet : public PlainGet {
public:
    explicit LocaleGet(Locale locale) : locale(std::move(locale)) {}
    Locale locale;
    std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
};

/// A GET for a versioned answer: the versioned headers; it handles a 304 itself exactly when
/// it sends a revision.
class VersionedGet : public VantrelNetwork::GetRequest {
public:
    VersionedGet(OwnerID ownerUserID, Locale revision)
        : ownerUserID(ownerUserID), revision(std::move(revision))
    {
    }
    OwnerID ownerUserID;
    std::optional<std::string> revision;
    std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
    bool handlesNotModifiedResponse() const override;
};

/// A versioned collection page: the page query.
class VersionedPageGet : public VersionedGet {
public:
    VersionedPageGet(Locale locale, std::int64_t limit, Locale cursor, OwnerID ownerUserID, Locale revision)
        : VersionedGet(ownerUserID, std::move(revision)), locale(std::move(locale)), limit(limit),
          cursor(std::move(cursor))
    {
    }
    Locale locale;
    std::int64_t limit;
    std::optional<std::string> cursor;
    std::optional<VantrelNetwork::QueryParameters> queryParameters() const final;
};

/// A POST or DELETE for an owner: the default JSON headers and the expected-user header; the
/// body (if any) is encoded with the given encoder (read back through `body()` and `encoder()`).
template <template <class> class Method, class Body>
class OwnedBodyRequest : public Method<Body> {
public:
    OwnedBodyRequest(std::optional<Body> body, VantrelNetwork::JSONEncoder encoder, OwnerID ownerUserID)
        : ownerUserID(ownerUserID), body_(std::move(body)), encoder_(std::move(encoder))
    {
    }
    OwnerID ownerUserID;

    std::optional<VantrelNetwork::HTTPHeaders> headers() const override
    {
        return versionedPersonalizationHeaders(ownerUserID, std::nullopt);
    }
    std::optional<Body> body() const override { return body_; }
    VantrelNetwork::JSONEncoder encoder() const override { return encoder_; }

private:
    std::optional<Body> body_;
    VantrelNetwork::JSONEncoder encoder_;
};

/// A POST or DELETE for an owner that sends no body (and still sends the JSON headers).
template <template <class> class Method>
class OwnedBodylessRequest : public Method<NoRequestBody> {
public:
    explicit OwnedBodylessRequest(OwnerID ownerUserID) : ownerUserID(ownerUserID) {}
    OwnerID ownerUserID;
    std::optional<VantrelNetwork::HTTPHeaders> headers() const override
    {
        return versionedPersonalizationHeaders(ownerUserID, std::nullopt);
    }
};

} // namespace PersonalRequestBases

/// The requests of the remote personalization repository.
struct RemotePersonalizationRepositoryRequests {
    using Locale = PersonalRequestBases::Locale;
    using OwnerID = PersonalRequestBases::OwnerID;
    using UUID = boost::uuids::uuid;

    /// GET "/api/movies/history", no query.
    struct GetMovieHistoryRequest final : PersonalRequestBases::PlainGet {
        std::string path() const override { return "/api/movies/history"; }
    };

    /// GET "/api/movies/history/page", the page query, versioned.
    struct GetMovieHistoryPageRequest final : PersonalRequestBases::VersionedPageGet {
        using VersionedPageGet::VersionedPageGet;
        std::string path() const override { return "/api/movies/history/page"; }
    };

    /// GET "/api/movies/continue-watching", locale.
    struct GetMovieContinueWatchingRequest final : PersonalRequestBases::LocaleGet {
        using LocaleGet::LocaleGet;
        std::string path() const override { return "/api/movies/continue-watching"; }
    };

    /// GET "/api/continue-watching", locale: movies and shows in one list.
    struct GetUnifiedContinueWatchingRequest final : PersonalRequestBases::LocaleGet {
        using LocaleGet::LocaleGet;
        std::string path() const override { return "/api/continue-watching"; }
    };

    /// POST "/api/movies/<movie>/progress" with the progress body and its "Idempotency-Key".
    struct UpdateMovieProgressRequest final
        : PersonalRequestBases::OwnedBodyRequest<VantrelNetwork::PostRequest, ProgressUpdateRequest> {
        UpdateMovieProgressRequest(UUID movieID, std::optional<ProgressUpdateRequest> body,
                                   VantrelNetwork::JSONEncoder encoder, OwnerID ownerUserID)
            : OwnedBodyRequest(std::move(body), std::move(encoder), ownerUserID), movieID(movieID)
        {
        }
        UUID movieID;
        std::string path() const override;
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
    };

    /// POST "/api/streams/<identifier as one path segment>/playback-sessions". An identifier
    /// that is empty, "." or ".." would post to the streams collection or above it (the
    /// transport removes dot segments), so building the request refuses it with
    /// `NetworkError::invalidURL()` and nothing is sent.
    struct CreateTrailerPlaybackSessionRequest final
        : PersonalRequestBases::OwnedBodyRequest<VantrelNetwork::PostRequest, TrailerStreamSessionRequest> {
        CreateTrailerPlaybackSessionRequest(std::string streamIdentifier,
                                            std::optional<TrailerStreamSessionRequest> body,
                                            VantrelNetwork::JSONEncoder encoder, OwnerID ownerUserID)
            : OwnedBodyRequest(std::move(body), std::move(encoder), ownerUserID),
              streamIdentifier(std::move(streamIdentifier))
        {
        }
        std::string streamIdentifier;
        std::string path() const override;
        VantrelNetwork::URLRequest asURLRequest(const VantrelNetwork::URL& baseURL) const override;
    };

    /// GET "/api/home": "version" 1, "include" (the sections' raw values sorted and joined
    /// with ","), "limit" held to 1...50 and the locale; versioned.
    struct GetHomeBootstrapRequest final : PersonalRequestBases::VersionedGet {
        GetHomeBootstrapRequest(std::set<HomeBootstrapSectionID> sections, Locale locale, std::int64_t limit,
                                OwnerID ownerUserID, Locale revision)
            : VersionedGet(ownerUserID, std::move(revision)), sections(std::move(sections)),
              locale(std::move(locale)), limit(limit)
        {
        }
        std::set<HomeBootstrapSectionID> sections;
        Locale locale;
        std::int64_t limit;
        std::string path() const override { return "/api/home"; }
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
        /// The "include" value: raw values sorted by code point, joined with ",".
        static std::string includeValue(const std::set<HomeBootstrapSectionID>& sections);
    };

    /// GET "/api/movies/<movie>/user-state", locale; versioned.
    struct GetMovieUserStateRequest final : PersonalRequestBases::VersionedGet {
        GetMovieUserStateRequest(UUID movieID, Locale locale, OwnerID ownerUserID, Locale revision)
            : VersionedGet(ownerUserID, std::move(revision)), movieID(movieID), locale(std::move(locale))
        {
        }
        UUID movieID;
        Locale locale;
        std::string path() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// GET "/api/shows/history", no query.
    struct GetShowHistoryRequest final : PersonalRequestBases::PlainGet {
        std::string path() const override { return "/api/shows/history"; }
    };

    /// GET "/api/shows/history/page", the page query, versioned.
    struct GetShowHistoryPageRequest final : PersonalRequestBases::VersionedPageGet {
        using VersionedPageGet::VersionedPageGet;
        std::string path() const override { return "/api/shows/history/page"; }
    };

    /// GET "/api/shows/continue-watching", locale.
    struct GetShowContinueWatchingRequest final : PersonalRequestBases::LocaleGet {
        using LocaleGet::LocaleGet;
        std::string path() const override { return "/api/shows/continue-watching"; }
    };

    /// POST "/api/shows/<show>/episodes/<episode>/progress" with the progress body and its
    /// "Idempotency-Key".
    struct UpdateShowProgressRequest final
        : PersonalRequestBases::OwnedBodyRequest<VantrelNetwork::PostRequest, ProgressUpdateRequest> {
        UpdateShowProgressRequest(UUID showID, UUID episodeID, std::optional<ProgressUpdateRequest> body,
                                  VantrelNetwork::JSONEncoder encoder, OwnerID ownerUserID)
            : OwnedBodyRequest(std::move(body), std::move(encoder), ownerUserID), showID(showID),
              episodeID(episodeID)
        {
        }
        UUID showID;
        UUID episodeID;
        std::string path() const override;
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
    };

    /// GET "/api/shows/<show>/user-state": "locale" and "episodeIDs" (the ids in the given
    /// order, upper case, joined with ","), each only when present; versioned.
    struct GetShowUserStateRequest final : PersonalRequestBases::VersionedGet {
        GetShowUserStateRequest(UUID showID, std::vector<UUID> episodeIDs, Locale locale, OwnerID ownerUserID,
                                Locale revision)
            : VersionedGet(ownerUserID, std::move(revision)), showID(showID), episodeIDs(std::move(episodeIDs)),
              locale(std::move(locale))
        {
        }
        UUID showID;
        std::vector<UUID> episodeIDs;
        Locale locale;
        std::string path() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };
};

/// The requests of the remote ratings repository.
struct RemoteRatingsRepositoryRequests {
    using Locale = PersonalRequestBases::Locale;
    using OwnerID = PersonalRequestBases::OwnerID;
    using UUID = boost::uuids::uuid;

    /// GET "/api/movies/ratings", locale.
    struct GetMovieRatingsRequest final : PersonalRequestBases::LocaleGet {
        using LocaleGet::LocaleGet;
        std::string path() const override { return "/api/movies/ratings"; }
    };

    /// POST "/api/movies/<movie>/rating" with the rating body.
    struct RateMovieRequest final
        : PersonalRequestBases::OwnedBodyRequest<VantrelNetwork::PostRequest, RatingUpdateRequest> {
        RateMovieRequest(UUID movieID, std::optional<RatingUpdateRequest> body, VantrelNetwork::JSONEncoder encoder,
                         OwnerID ownerUserID)
            : OwnedBodyRequest(std::move(body), std::move(encoder), ownerUserID), movieID(movieID)
        {
        }
        UUID movieID;
        std::string path() const override;
    };

    /// DELETE "/api/movies/<movie>/rating", no body.
    struct RemoveMovieRatingRequest final : PersonalRequestBases::OwnedBodylessRequest<VantrelNetwork::DeleteRequest> {
        RemoveMovieRatingRequest(UUID movieID, OwnerID ownerUserID)
            : OwnedBodylessRequest(ownerUserID), movieID(movieID)
        {
        }
        UUID movieID;
        std::string path() const override;
    };

    /// GET "/api/shows/ratings", locale.
    struct GetShowRatingsRequest final : PersonalRequestBases::LocaleGet {
        using LocaleGet::LocaleGet;
        std::string path() const override { return "/api/shows/ratings"; }
    };

    /// POST "/api/shows/<show>/rating" with the rating body.
    struct RateShowRequest final
        : PersonalRequestBases::OwnedBodyRequest<VantrelNetwork::PostRequest, RatingUpdateRequest> {
        RateShowRequest(UUID showID, std::optional<RatingUpdateRequest> body, VantrelNetwork::JSONEncoder encoder,
                        OwnerID ownerUserID)
            : OwnedBodyRequest(std::move(body), std::move(encoder), ownerUserID), showID(showID)
        {
        }
        UUID showID;
        std::string path() const override;
    };

    /// DELETE "/api/shows/<show>/rating", no body.
    struct RemoveShowRatingRequest final : PersonalRequestBases::OwnedBodylessRequest<VantrelNetwork::DeleteRequest> {
        RemoveShowRatingRequest(UUID showID, OwnerID ownerUserID) : OwnedBodylessRequest(ownerUserID), showID(showID)
        {
        }
        UUID showID;
        std::string path() const override;
    };
};

/// The requests of the remote watchlist repository.
struct RemoteWatchlistRepositoryRequests {
    using Locale = PersonalRequestBases::Locale;
    using OwnerID = PersonalRequestBases::OwnerID;
    using UUID = boost::uuids::uuid;

    /// GET "/api/movies/watchlist", locale.
    struct GetWatchlistRequest final : PersonalRequestBases::LocaleGet {
        using LocaleGet::LocaleGet;
        std::string path() const override { return "/api/movies/watchlist"; }
    };

    /// GET "/api/movies/watchlist/page", the page query, versioned.
    struct GetWatchlistPageRequest final : PersonalRequestBases::VersionedPageGet {
        using VersionedPageGet::VersionedPageGet;
        std::string path() const override { return "/api/movies/watchlist/page"; }
    };

    /// POST "/api/movies/<movie>/watchlist", locale, no body.
    struct AddToWatchlistRequest final : PersonalRequestBases::OwnedBodylessRequest<VantrelNetwork::PostRequest> {
        AddToWatchlistRequest(UUID movieID, Locale locale, OwnerID ownerUserID)
            : OwnedBodylessRequest(ownerUserID), movieID(movieID), locale(std::move(locale))
        {
        }
        UUID movieID;
        Locale locale;
        std::string path() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// DELETE "/api/movies/<movie>/watchlist", no body.
    struct RemoveFromWatchlistRequest final
        : PersonalRequestBases::OwnedBodylessRequest<VantrelNetwork::DeleteRequest> {
        RemoveFromWatchlistRequest(UUID movieID, OwnerID ownerUserID)
            : OwnedBodylessRequest(ownerUserID), movieID(movieID)
        {
        }
        UUID movieID;
        std::string path() const override;
    };

    /// GET "/api/shows/watchlist", locale.
    struct GetShowWatchlistRequest final : PersonalRequestBases::LocaleGet {
        using LocaleGet::LocaleGet;
        std::string path() const override { return "/api/shows/watchlist"; }
    };

    /// GET "/api/shows/watchlist/page", the page query, versioned.
    struct GetShowWatchlistPageRequest final : PersonalRequestBases::VersionedPageGet {
        using VersionedPageGet::VersionedPageGet;
        std::string path() const override { return "/api/shows/watchlist/page"; }
    };

    /// POST "/api/shows/<show>/watchlist", locale, no body.
    struct AddToShowWatchlistRequest final : PersonalRequestBases::OwnedBodylessRequest<VantrelNetwork::PostRequest> {
        AddToShowWatchlistRequest(UUID showID, Locale locale, OwnerID ownerUserID)
            : OwnedBodylessRequest(ownerUserID), showID(showID), locale(std::move(locale))
        {
        }
        UUID showID;
        Locale locale;
        std::string path() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// DELETE "/api/shows/<show>/watchlist", no body.
    struct RemoveFromShowWatchlistRequest final
        : PersonalRequestBases::OwnedBodylessRequest<VantrelNetwork::DeleteRequest> {
        RemoveFromShowWatchlistRequest(UUID showID, OwnerID ownerUserID)
            : OwnedBodylessRequest(ownerUserID), showID(showID)
        {
        }
        UUID showID;
        std::string path() const override;
    };
};

} // namespace Vantrel
