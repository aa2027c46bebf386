#pragma once

#include "client/data/stubs/CannedRepository.h"
#include "client/domain/repositories/RecommendationsRepository.h"

#include <exception>

namespace Vantrel {

/// A recommendations repository that answers every operation with a stored value, or fails it
/// with an error set for that operation, for code that runs without a server: the default of
/// `RecommendationsRepositoryKey`. Saving returns the payload given and clearing does nothing:
/// neither changes `preferences`. Nothing is recorded and no argument is checked; the answers
/// ignore the arguments. Every operation hops to the main executor before it reads a field; the
/// fields may be changed between calls, on the main executor. A set error is thrown unchanged
/// on every call of its operation until it is cleared.
class StubRecommendationsRepository final : public RecommendationsRepository, public CannedRepository {
public:
    /// The default fixtures: the empty profile; no recommended movies, shows or query items, each
    /// response with the stub metadata (generated in the distant past, no expiry, no cache hit,
    /// strategy "stub", profile version 1) and the query with an empty intent (mixed media,
    /// confidence 0); feedback answered "interested" for a movie and a show id drawn now.
    StubRecommendationsRepository();

    VANTREL_RECOMMENDATIONS_OPERATIONS(, override);

    /// The stub metadata of the default responses.
    static RecommendationResponseMetadata stubMetadata();

    RecommendationPreferencesPayload preferences;
    MovieRecommendationResponse recommendedMovies;
    ShowRecommendationResponse recommendedShows;
    RecommendationQueryResponse queryResponse;
    RecommendationFeedbackResponse movieFeedbackResponse;
    RecommendationFeedbackResponse showFeedbackResponse;
    std::exception_ptr fetchPreferencesError;
    std::exception_ptr savePreferencesError;
    std::exception_ptr clearPreferencesError;
    std::exception_ptr recommendedMoviesError;
    std::exception_ptr recommendedShowsError;
    std::exception_ptr queryError;
    std::exception_ptr movieFeedbackError;
    std::exception_ptr showFeedbackError;
};

} // namespace Vantrel
