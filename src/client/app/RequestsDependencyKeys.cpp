/*
 * Builds the values behind the keys for media requests, share links, the server status check and
 * recommendations. Each of the four areas follows one pattern: a stub repository as default, a
 * refusing repository as composed fallback, and a use case made over either of them with a logger
 * from `makeUseCaseDefaultLogger`. Default use cases take the shared default repository and
 * fallback use cases the shared fallback, so the two sides never mix. The repository types are
 * only declared in the header, which is why the values are made here, where the types are
 * complete.
 */
#include "client/app/RequestsDependencyKeys.h"

#include "client/data/stubs/StubRecommendationsRepository.h"
#include "client/data/stubs/StubRequestsRepository.h"
#include "client/data/stubs/StubShareLinkRepository.h"
#include "client/data/stubs/StubStatusRepository.h"
#include "client/app/AppDependencyKeys.h"
#include "client/domain/repositories/RecommendationsRepository.h"
#include "client/domain/repositories/RequestsRepository.h"
#include "client/domain/repositories/ShareLinkRepository.h"
#include "client/domain/repositories/StatusRepository.h"
#include "client/support/UnavailableDefault.h"

namespace Vantrel {

namespace {

using Architecture::Task;

// The texts name the repository and not the operation, so a logged failure tells which dependency
// was left unset but not which call met it.
constexpr const char* requestsUnavailable = "Requests repository is unavailable.";
constexpr const char* shareLinksUnavailable = "Share-link repository is unavailable.";
constexpr const char* recommendationsUnavailable = "Recommendations repository is unavailable.";

/// Sends nothing: every call fails before anything leaves the process.
class UnavailableRequestsRepository final : public RequestsRepository {
public:
    // The parameters are unnamed because no argument is looked at: an empty query or an odd page
    // fails in the same way as a valid one. `override` turns a changed signature in the contract
    // into a compile error here.
    Task<MediaRequestDiscoveryResponse> discover(std::string, std::int64_t, std::int64_t, Locale,
                                                 std::vector<MediaRequestMediaType>) override
    {
        return refuseUnavailable<MediaRequestDiscoveryResponse>(requestsUnavailable);
    }
    Task<MediaRequestSummary> lookup(MediaRequestMediaType, std::int64_t, Locale) override
    {
        return refuseUnavailable<MediaRequestSummary>(requestsUnavailable);
    }
    Task<MediaRequestSummary> create(CreateMediaRequest, Locale) override
    {
        return refuseUnavailable<MediaRequestSummary>(requestsUnavailable);
    }
    // Fails instead of answering with an empty list, which a caller could not tell from a member
    // who has made no requests.
    Task<std::vector<MediaRequestSummary>> fetchMine(Locale) override
    {
        return refuseUnavailable<std::vector<MediaRequestSummary>>(requestsUnavailable);
    }
    // The form without a type argument serves operations that return nothing; awaiting it still
    // throws, so a deletion is never mistaken for done.
    Task<void> deleteRequest(boost::uuids::uuid) override { return refuseUnavailable(requestsUnavailable); }
};

/// Sends nothing: every call fails before anything leaves the process.
class UnavailableShareLinkRepository final : public ShareLinkRepository {
public:
    // No page is prepared and no placeholder is returned, so a caller can't go on to share a link
    // that nothing stands behind.
    Task<SharePagePreparation> prepare(ShareMediaType, std::int64_t, std::string, Text, Text, Text, Text,
                                       Text) override
    {
        return refuseUnavailable<SharePagePreparation>(shareLinksUnavailable);
    }
    Task<ShareResolution> resolve(ShareMediaType, std::int64_t) override
    {
        return refuseUnavailable<ShareResolution>(shareLinksUnavailable);
    }
};

/// Sends nothing: every check fails before anything leaves the process.
class UnavailableStatusRepository final : public StatusRepository {
public:
    // The text stands inline because this is the class's one operation. For a status check the
    // failure is itself the answer: completing normally would report a server as reachable that
    // was never asked.
    Task<void> checkServerStatus() override { return refuseUnavailable("Status repository is unavailable."); }
};

/// Sends nothing: every call fails before anything leaves the process.
class UnavailableRecommendationsRepository final : public RecommendationsRepository {
public:
    Task<RecommendationPreferencesPayload> fetchPreferences() override
    {
        return refuseUnavailable<RecommendationPreferencesPayload>(recommendationsUnavailable);
    }
    // Does not echo the given preferences back, since that would look like a successful save.
    Task<RecommendationPreferencesPayload> savePreferences(RecommendationPreferencesPayload) override
    {
        return refuseUnavailable<RecommendationPreferencesPayload>(recommendationsUnavailable);
    }
    Task<void> clearPreferences() override { return refuseUnavailable(recommendationsUnavailable); }
    Task<MovieRecommendationResponse> fetchRecommendedMovies(std::optional<std::int64_t>, std::optional<std::string>,
                                                             bool, bool) override
    {
        return refuseUnavailable<MovieRecommendationResponse>(recommendationsUnavailable);
    }
    Task<ShowRecommendationResponse> fetchRecommendedShows(std::optional<std::int64_t>, std::optional<std::string>,
                                                           bool, bool) override
    {
        return refuseUnavailable<ShowRecommendationResponse>(recommendationsUnavailable);
    }
    Task<RecommendationQueryResponse> queryRecommendations(RecommendationQueryRequest) override
    {
        return refuseUnavailable<RecommendationQueryResponse>(recommendationsUnavailable);
    }
    // Movie and show feedback have the same parameter types and differ only in name, so the
    // compiler does not notice when the two are swapped.
    Task<RecommendationFeedbackResponse> sendMovieFeedback(boost::uuids::uuid, RecommendationFeedbackValue) override
    {
        return refuseUnavailable<RecommendationFeedbackResponse>(recommendationsUnavailable);
    }
    Task<RecommendationFeedbackResponse> sendShowFeedback(boost::uuids::uuid, RecommendationFeedbackValue) override
    {
        return refuseUnavailable<RecommendationFeedbackResponse>(recommendationsUnavailable);
    }
};

} // namespace

// Makes a new stub on each call. The one object that all readers share comes from
// `sharedDefaultValue`, so code that wants to see the shared records must go through that and not
// call this directly.
RequestsRepositoryKey::Value RequestsRepositoryKey::defaultValue()
{
    return std::make_shared<StubRequestsRepository>();
}

RequestsRepositoryKey::Value RequestsRepositoryKey::composedFallbackValue()
{
    return std::make_shared<UnavailableRequestsRepository>();
}

// Built over the shared stub, so requests made through this use case show up in the records that
// readers of the repository default see.
RequestsUseCaseKey::Value RequestsUseCaseKey::defaultValue()
{
    return RequestsUseCase(Architecture::detail::sharedDefaultValue<RequestsRepositoryKey>(),
                           makeUseCaseDefaultLogger());
}

// Differs from the default only in the repository it is given. Swapping in `sharedDefaultValue`
// would still compile, but a composed application would then get canned answers in place of an
// error.
RequestsUseCaseKey::Value RequestsUseCaseKey::composedFallbackValue()
{
    return RequestsUseCase(Architecture::detail::sharedComposedFallbackValue<RequestsRepositoryKey>(),
                           makeUseCaseDefaultLogger());
}

ShareLinkRepositoryKey::Value ShareLinkRepositoryKey::defaultValue()
{
    return std::make_shared<StubShareLinkRepository>();
}

// Returned as a pointer to the contract, so a reader can't tell it from a working repository until
// an awaited call fails.
ShareLinkRepositoryKey::Value ShareLinkRepositoryKey::composedFallbackValue()
{
    return std::make_shared<UnavailableShareLinkRepository>();
}

// Shares its stub with the readers of the share-link repository default, whose records therefore
// include what this use case asks for.
ShareLinkUseCaseKey::Value ShareLinkUseCaseKey::defaultValue()
{
    return ShareLinkUseCase(Architecture::detail::sharedDefaultValue<ShareLinkRepositoryKey>(),
                            makeUseCaseDefaultLogger());
}

ShareLinkUseCaseKey::Value ShareLinkUseCaseKey::composedFallbackValue()
{
    return ShareLinkUseCase(Architecture::detail::sharedComposedFallbackValue<ShareLinkRepositoryKey>(),
                            makeUseCaseDefaultLogger());
}

StatusRepositoryKey::Value StatusRepositoryKey::defaultValue()
{
    return std::make_shared<StubStatusRepository>();
}

// The fallback has no state, so it makes no difference to behaviour whether readers share one
// object or hold several.
StatusRepositoryKey::Value StatusRepositoryKey::composedFallbackValue()
{
    return std::make_shared<UnavailableStatusRepository>();
}

StatusUseCaseKey::Value StatusUseCaseKey::defaultValue()
{
    return StatusUseCase(Architecture::detail::sharedDefaultValue<StatusRepositoryKey>(), makeUseCaseDefaultLogger());
}

// With this value a status check ends in the repository's network error, not in the stub's
// success.
StatusUseCaseKey::Value StatusUseCaseKey::composedFallbackValue()
{
    return StatusUseCase(Architecture::detail::sharedComposedFallbackValue<StatusRepositoryKey>(), makeUseCaseDefaultLogger());
}

RecommendationsRepositoryKey::Value RecommendationsRepositoryKey::defaultValue()
{
    return std::make_shared<StubRecommendationsRepository>();
}

// The refusal covers reads, saves and feedback alike, so no part of the recommendations appears to
// work while the repository is unset.
RecommendationsRepositoryKey::Value RecommendationsRepositoryKey::composedFallbackValue()
{
    return std::make_shared<UnavailableRecommendationsRepository>();
}

RecommendationsUseCaseKey::Value RecommendationsUseCaseKey::defaultValue()
{
    return RecommendationsUseCase(Architecture::detail::sharedDefaultValue<RecommendationsRepositoryKey>(),
                                  makeUseCaseDefaultLogger());
}

// Replacing the repository key's value later does not reach a use case made here: it is built over
// the fallback repository, so both keys have to be set.
RecommendationsUseCaseKey::Value RecommendationsUseCaseKey::composedFallbackValue()
{
    return RecommendationsUseCase(Architecture::detail::sharedComposedFallbackValue<RecommendationsRepositoryKey>(),
                                  makeUseCaseDefaultLogger());
}

} // namespace Vantrel
