#pragma once

#include "client/data/remote/RequestSupport.h"
#include "client/domain/repositories/RecommendationsRepository.h"
#include "network/client/NetworkClient.h"
#include "network/coding/JSONCoder.h"
#include "network/request/BodyRequest.h"
#include "network/request/GetRequest.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

/// The recommendation endpoints of the platform server, through the client it is given (the
/// authenticated one in the application). Every call moves to the main executor, sends one
/// request value with the default JSON headers and returns the decoded reply; it validates
/// nothing, logs nothing, and every failure of the client reaches the caller unchanged. Bodies
/// are written with the encoder it is given.
class RemoteRecommendationsRepository final : public RecommendationsRepository {
public:
    using Locale = std::optional<std::string>;

    /// A GET with the default JSON headers and no query.
    struct PlainRecommendationsGet : VantrelNetwork::GetRequest {
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
    };

    /// GET "/api/me/recommendation-preferences".
    struct GetRecommendationPreferencesRequest final : PlainRecommendationsGet {
        std::string path() const override { return "/api/me/recommendation-preferences"; }
    };

    /// PUT "/api/me/recommendation-preferences" with the profile.
    struct PutRecommendationPreferencesRequest final
        : StoredBodyRequest<VantrelNetwork::PutRequest, RecommendationPreferencesPayload> {
        PutRecommendationPreferencesRequest(RecommendationPreferencesPayload body, VantrelNetwork::JSONEncoder encoder);
    };

    /// DELETE "/api/me/recommendation-preferences", no body.
    struct DeleteRecommendationPreferencesRequest final
        : StoredBodyRequest<VantrelNetwork::DeleteRequest, NoRequestBody> {
        explicit DeleteRecommendationPreferencesRequest(VantrelNetwork::JSONEncoder encoder);
    };

    /// A recommended list's GET: the query of `recommendationQueryParameters`, computed from
    /// the arguments as given.
    struct RecommendedListGet : VantrelNetwork::GetRequest {
        RecommendedListGet(std::optional<std::int64_t> limit, Locale locale, bool includeReasons, bool refresh)
            : limit(limit), locale(std::move(locale)), includeReasons(includeReasons), refresh(refresh)
        {
        }
        std::optional<std::int64_t> limit;
        Locale locale;
        bool includeReasons;
        bool refresh;
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// GET "/api/movies/recommended".
    struct GetRecommendedMoviesRequest final : RecommendedListGet {
        using RecommendedListGet::RecommendedListGet;
        std::string path() const override { return "/api/movies/recommended"; }
    };

    /// GET "/api/shows/recommended".
    struct GetRecommendedShowsRequest final : RecommendedListGet {
        using RecommendedListGet::RecommendedListGet;
        std::string path() const override { return "/api/shows/recommended"; }
    };

    /// POST "/api/recommendations/query" with the query.
    struct PostRecommendationQueryRequest final
        : StoredBodyRequest<VantrelNetwork::PostRequest, RecommendationQueryRequest> {
        PostRecommendationQueryRequest(RecommendationQueryRequest body, VantrelNetwork::JSONEncoder encoder);
    };

    /// POST "/api/movies/<UPPER-CASE UUID>/recommendation-feedback" with {"feedback": …}.
    struct PostMovieRecommendationFeedbackRequest final
        : StoredBodyRequest<VantrelNetwork::PostRequest, RecommendationFeedbackRequest> {
        PostMovieRecommendationFeedbackRequest(boost::uuids::uuid movieID, RecommendationFeedbackRequest body,
                                               VantrelNetwork::JSONEncoder encoder);
    };

    /// POST "/api/shows/<UPPER-CASE UUID>/recommendation-feedback" with {"feedback": …}.
    struct PostShowRecommendationFeedbackRequest final
        : StoredBodyRequest<VantrelNetwork::PostRequest, RecommendationFeedbackRequest> {
        PostShowRecommendationFeedbackRequest(boost::uuids::uuid showID, RecommendationFeedbackRequest body,
                                              VantrelNetwork::JSONEncoder encoder);
    };

    RemoteRecommendationsRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                                    VantrelNetwork::JSONEncoder encoder, VantrelNetwork::JSONDecoder decoder);

    /// Trimmed of white space and line breaks at both ends; none when nothing is left.
    static Locale normalizedRecommendationLocale(const Locale& locale);
    /// "limit" held to 1...50 when given, the normalised locale, "includeReasons=false" only when
    /// false, "refresh=true" only when true; none (no query string at all) when empty.
    static std::optional<VantrelNetwork::QueryParameters> recommendationQueryParameters(
        std::optional<std::int64_t> limit, const Locale& locale, bool includeReasons, bool refresh);

    VANTREL_RECOMMENDATIONS_OPERATIONS(, override);

private:
    std::shared_ptr<VantrelNetwork::NetworkClient> client_;
    VantrelNetwork::JSONEncoder encoder_;
    VantrelNetwork::JSONDecoder decoder_;
};

} // namespace Vantrel
