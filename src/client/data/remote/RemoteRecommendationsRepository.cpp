/*
 * Turns recommendation calls into HTTP requests and decodes their replies. Each operation hops to
 * the main executor, builds a request value from its arguments and hands it to the client with the
 * stored decoder. Requests with a body take a copy of the stored encoder, while the list requests
 * keep their raw arguments and work out the query when asked for it. All query rules sit in one
 * static function that both recommended lists share, so movies and shows cannot drift apart.
 */
#include "client/data/remote/RemoteRecommendationsRepository.h"

#include "architecture/runtime/Executor.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/EmptyResponse.h"

#include <algorithm>

namespace Vantrel {

using Architecture::Task;
using VantrelNetwork::HTTPHeaders;
using VantrelNetwork::QueryParameters;
using RemoteRecommendations = RemoteRecommendationsRepository;

namespace {

// Shared by the PUT and the DELETE. The GET in the header spells the same path out itself, so a
// change has to be made in both places.
constexpr const char* preferencesPath = "/api/me/recommendation-preferences";

// The collection must end with a slash, since the identifier is appended directly: "/api/movies/"
// gives "/api/movies/<id>/recommendation-feedback".
std::string feedbackPath(const char* collection, const boost::uuids::uuid& id)
{
    return std::string(collection) + AccountCoding::uuidText(id) + "/recommendation-feedback";
}

} // namespace

std::optional<HTTPHeaders> RemoteRecommendations::PlainRecommendationsGet::headers() const { return HTTPHeaders::defaultJSON(); }

RemoteRecommendations::PutRecommendationPreferencesRequest::PutRecommendationPreferencesRequest(
    RecommendationPreferencesPayload body, VantrelNetwork::JSONEncoder encoder)
    : StoredBodyRequest(preferencesPath, HTTPHeaders::defaultJSON(), std::move(body), std::move(encoder))
{
}

// The body is passed as nullopt; the encoder is still needed because the shared base constructor
// takes one.
RemoteRecommendations::DeleteRecommendationPreferencesRequest::DeleteRecommendationPreferencesRequest(
    VantrelNetwork::JSONEncoder encoder)
    : StoredBodyRequest(preferencesPath, HTTPHeaders::defaultJSON(), std::nullopt, std::move(encoder))
{
}

std::optional<HTTPHeaders> RemoteRecommendations::RecommendedListGet::headers() const { return HTTPHeaders::defaultJSON(); }

// Computed from the stored fields at each call, not in the constructor. A limit of 200 therefore
// stays 200 in the field and becomes 50 only in the query.
std::optional<QueryParameters> RemoteRecommendations::RecommendedListGet::queryParameters() const
{
    return recommendationQueryParameters(limit, locale, includeReasons, refresh);
}

// The query travels in the JSON body, so this request adds no URL parameters of its own.
RemoteRecommendations::PostRecommendationQueryRequest::PostRecommendationQueryRequest(RecommendationQueryRequest body,
                                                                           VantrelNetwork::JSONEncoder encoder)
    : StoredBodyRequest("/api/recommendations/query", HTTPHeaders::defaultJSON(), std::move(body), std::move(encoder))
{
}

RemoteRecommendations::PostMovieRecommendationFeedbackRequest::PostMovieRecommendationFeedbackRequest(
    boost::uuids::uuid movieID, RecommendationFeedbackRequest body, VantrelNetwork::JSONEncoder encoder)
    : StoredBodyRequest(feedbackPath("/api/movies/", movieID), HTTPHeaders::defaultJSON(), std::move(body),
                        std::move(encoder))
{
}

RemoteRecommendations::PostShowRecommendationFeedbackRequest::PostShowRecommendationFeedbackRequest(
    boost::uuids::uuid showID, RecommendationFeedbackRequest body, VantrelNetwork::JSONEncoder encoder)
    : StoredBodyRequest(feedbackPath("/api/shows/", showID), HTTPHeaders::defaultJSON(), std::move(body),
                        std::move(encoder))
{
}

RemoteRecommendations::RemoteRecommendationsRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                                            VantrelNetwork::JSONEncoder encoder, VantrelNetwork::JSONDecoder decoder)
    : client_(std::move(client)), encoder_(std::move(encoder)), decoder_(std::move(decoder))
{
}

RemoteRecommendations::Locale RemoteRecommendations::normalizedRecommendationLocale(const Locale& locale)
{
    // The namespace qualifier is essential: without it the name would resolve to this member
    // function and the call would recurse without end.
    return Vantrel::normalizedRecommendationLocale(locale);
}

// Builds the query from the values that differ from the silent defaults. For example limit 80,
// locale " en ", reasons wanted and no refresh give limit=50 and locale=en, with neither flag
// present.
std::optional<QueryParameters> RemoteRecommendations::recommendationQueryParameters(std::optional<std::int64_t> limit,
                                                                         const Locale& locale, bool includeReasons,
                                                                         bool refresh)
{
    QueryParameters query;
    // A missing limit and a limit of zero differ: the first sends no parameter, the second is
    // raised to 1. Negative values also become 1.
    if (limit) {
        query.emplace("limit", std::to_string(std::clamp<std::int64_t>(*limit, 1, 50)));
    }
    // The condition tests whether the normalised optional holds a value, so a locale made of white
    // space alone is left out just like a missing one.
    if (Locale normalized = normalizedRecommendationLocale(locale)) {
        query.emplace("locale", std::move(*normalized));
    }
    // The two flags are written in opposite cases: reasons are mentioned when switched off, a
    // refresh when switched on. Leaving both out stands for reasons wanted and no refresh.
    if (!includeReasons) {
        query.emplace("includeReasons", "false");
    }
    if (refresh) {
        query.emplace("refresh", "true");
    }
    // Reached with nothing set when there is no limit, no usable locale, reasons are wanted and no
    // refresh is asked for. Returning nullopt keeps "no query" distinct from an empty parameter
    // set.
    if (query.empty()) {
        return std::nullopt;
    }
    return query;
}

Task<RecommendationPreferencesPayload> RemoteRecommendations::fetchPreferences()
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await client_->send<RecommendationPreferencesPayload>(GetRecommendationPreferencesRequest(), decoder_);
}

Task<RecommendationPreferencesPayload> RemoteRecommendations::savePreferences(RecommendationPreferencesPayload preferences)
{
    // The hop precedes the use of the client and the encoder. The encoder is copied into the
    // request, so the member stays usable for later calls.
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // The result is the profile decoded from the server's reply, not the one passed in, so callers
    // should go on with the returned value.
    co_return co_await client_->send<RecommendationPreferencesPayload>(
        PutRecommendationPreferencesRequest(std::move(preferences), encoder_), decoder_);
}

Task<void> RemoteRecommendations::clearPreferences()
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // The reply is decoded as an empty response and dropped; success is simply the absence of an
    // exception.
    co_await client_->send<VantrelNetwork::EmptyResponse>(DeleteRecommendationPreferencesRequest(encoder_), decoder_);
}

Task<MovieRecommendationResponse> RemoteRecommendations::fetchRecommendedMovies(std::optional<std::int64_t> limit, Locale locale,
                                                                     bool includeReasons, bool refresh)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // The arguments go into the request unchecked; the limit is clamped and the locale trimmed
    // when the request's query is read.
    co_return co_await client_->send<MovieRecommendationResponse>(
        GetRecommendedMoviesRequest(limit, std::move(locale), includeReasons, refresh), decoder_);
}

Task<ShowRecommendationResponse> RemoteRecommendations::fetchRecommendedShows(std::optional<std::int64_t> limit, Locale locale,
                                                                   bool includeReasons, bool refresh)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await client_->send<ShowRecommendationResponse>(
        GetRecommendedShowsRequest(limit, std::move(locale), includeReasons, refresh), decoder_);
}

Task<RecommendationQueryResponse> RemoteRecommendations::queryRecommendations(RecommendationQueryRequest request)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // The request is moved into the body, so the parameter must not be read after this point.
    co_return co_await client_->send<RecommendationQueryResponse>(
        PostRecommendationQueryRequest(std::move(request), encoder_), decoder_);
}

Task<RecommendationFeedbackResponse> RemoteRecommendations::sendMovieFeedback(boost::uuids::uuid movieID,
                                                                   RecommendationFeedbackValue feedback)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // The bare feedback value is wrapped in its request type here, because the body is encoded
    // from that type and not from the value alone.
    co_return co_await client_->send<RecommendationFeedbackResponse>(
        PostMovieRecommendationFeedbackRequest(movieID, RecommendationFeedbackRequest(feedback), encoder_), decoder_);
}

Task<RecommendationFeedbackResponse> RemoteRecommendations::sendShowFeedback(boost::uuids::uuid showID,
                                                                  RecommendationFeedbackValue feedback)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // Differs from the movie variant in the request type alone, which selects the show collection
    // in the path.
    co_return co_await client_->send<RecommendationFeedbackResponse>(
        PostShowRecommendationFeedbackRequest(showID, RecommendationFeedbackRequest(feedback), encoder_), decoder_);
}

} // namespace Vantrel
