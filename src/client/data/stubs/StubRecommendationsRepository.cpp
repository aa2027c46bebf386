/*
 * Answers recommendation calls from the public fields of the repository. Most operations hand
 * their own error and answer fields to one coroutine template, which moves to the main executor,
 * then throws the error or returns a copy of the answer. Saving and clearing spell out the same
 * steps themselves. The constructor fills the answers and leaves the error pointers null, so calls
 * succeed until an error is set.
 */
#include "client/data/stubs/StubRecommendationsRepository.h"

#include "architecture/runtime/Executor.h"
#include "client/data/stubs/StubFixtures.h"

namespace Vantrel {

using Architecture::Task;

namespace {

/// On the main executor: throws `error` when one is set, else answers a copy of `answer`.
template <class T>
Task<T> recommendationsAnswer(const std::exception_ptr& error, const T& answer)
{
    // Both parameters are references to fields, and a coroutine does not copy what they refer to,
    // so the repository must outlive the task. The fields are read after the hop, so a change made
    // on the main executor before then still counts.
    co_await Architecture::hopTo(Architecture::mainExecutor());
    if (error) {
        // The null test above is required, because rethrowing a null exception_ptr is undefined
        // behaviour.
        std::rethrow_exception(error);
    }
    co_return answer;
}

RecommendationInterpretedIntent emptyRecommendationIntent()
{
    return RecommendationInterpretedIntent("", RecommendationQueryMediaPreference::mixed, {}, {}, {}, {}, {}, {},
                                           std::nullopt, std::nullopt, 0);
}

} // namespace

RecommendationResponseMetadata StubRecommendationsRepository::stubMetadata()
{
    return RecommendationResponseMetadata(StubFixtures::distantPast(), std::nullopt, false, "stub", std::nullopt,
                                          std::nullopt, 1);
}

// The two feedback answers mirror each other: the movie one has its first id filled and the second
// absent, the show one the reverse.
StubRecommendationsRepository::StubRecommendationsRepository()
    : preferences(RecommendationPreferencesPayload::empty()), recommendedMovies({}, stubMetadata()),
      recommendedShows({}, stubMetadata()), queryResponse(emptyRecommendationIntent(), {}, stubMetadata()),
      movieFeedbackResponse(RecommendationMediaType::movie, StubFixtures::newID(), std::nullopt,
                            RecommendationFeedbackValue::interested, std::nullopt),
      showFeedbackResponse(RecommendationMediaType::show, std::nullopt, StubFixtures::newID(),
                           RecommendationFeedbackValue::interested, std::nullopt)
{
}

Task<RecommendationPreferencesPayload> StubRecommendationsRepository::fetchPreferences()
{
    return recommendationsAnswer(fetchPreferencesError, preferences);
}

// The answer is the argument rather than a field, so the shared template is not used. Taking the
// payload by value keeps it in the coroutine frame across the hop.
Task<RecommendationPreferencesPayload> StubRecommendationsRepository::savePreferences(
    RecommendationPreferencesPayload given)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    if (savePreferencesError) {
        std::rethrow_exception(savePreferencesError);
    }
    co_return given;
}

// Written out because the shared template needs an answer to refer to, and a reference to void
// cannot be formed.
Task<void> StubRecommendationsRepository::clearPreferences()
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    if (clearPreferencesError) {
        std::rethrow_exception(clearPreferencesError);
    }
}

Task<MovieRecommendationResponse> StubRecommendationsRepository::fetchRecommendedMovies(std::optional<std::int64_t>,
                                                                                        std::optional<std::string>,
                                                                                        bool, bool)
{
    return recommendationsAnswer(recommendedMoviesError, recommendedMovies);
}

Task<ShowRecommendationResponse> StubRecommendationsRepository::fetchRecommendedShows(std::optional<std::int64_t>,
                                                                                      std::optional<std::string>, bool,
                                                                                      bool)
{
    return recommendationsAnswer(recommendedShowsError, recommendedShows);
}

Task<RecommendationQueryResponse> StubRecommendationsRepository::queryRecommendations(RecommendationQueryRequest)
{
    return recommendationsAnswer(queryError, queryResponse);
}

// The reply carries the id drawn in the constructor, not the one passed in, and the stored
// feedback value whatever was sent.
Task<RecommendationFeedbackResponse> StubRecommendationsRepository::sendMovieFeedback(boost::uuids::uuid,
                                                                                      RecommendationFeedbackValue)
{
    return recommendationsAnswer(movieFeedbackError, movieFeedbackResponse);
}

Task<RecommendationFeedbackResponse> StubRecommendationsRepository::sendShowFeedback(boost::uuids::uuid,
                                                                                     RecommendationFeedbackValue)
{
    return recommendationsAnswer(showFeedbackError, showFeedbackResponse);
}

} // namespace Vantrel
