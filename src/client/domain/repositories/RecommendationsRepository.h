/*
 * Declares, through one macro, the asynchronous contract for taste profiles, ranked titles,
 * free-text queries and feedback. A class that expands the macro gets the complete set of
 * signatures, and the two arguments decide whether they come out pure virtual, overriding or
 * const. A signature changed in the macro therefore changes in each class that expands it, and the
 * definitions have to follow. The macro itself ignores the namespace: the unqualified payload
 * types are looked up where it is expanded, so that place must be able to see them.
 */
#pragma once

#include "architecture/runtime/Task.h"
#include "client/domain/entities/recommendations/RecommendationFeedback.h"
#include "client/domain/entities/recommendations/RecommendationPreferences.h"
#include "client/domain/entities/recommendations/RecommendationQuery.h"
#include "client/domain/entities/recommendations/RecommendedTitles.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// The operations on recommendations, declared once for the repository, its implementations
/// and the use case: `BEFORE` and `AFTER` frame each declaration (`virtual`, `= 0`; `override`;
/// `const`).
#define VANTREL_RECOMMENDATIONS_OPERATIONS(BEFORE, AFTER)                                                              \
    /* The member's taste profile. */                                                                                  \
    BEFORE Architecture::Task<RecommendationPreferencesPayload> fetchPreferences() AFTER;                              \
    /* The profile as the server stored it. */                                                                         \
    BEFORE Architecture::Task<RecommendationPreferencesPayload> savePreferences(                                       \
        RecommendationPreferencesPayload preferences) AFTER;                                                           \
    BEFORE Architecture::Task<void> clearPreferences() AFTER;                                                          \
    BEFORE Architecture::Task<MovieRecommendationResponse> fetchRecommendedMovies(                                     \
        std::optional<std::int64_t> limit, std::optional<std::string> locale, bool includeReasons, bool refresh)      \
        AFTER;                                                                                                         \
    BEFORE Architecture::Task<ShowRecommendationResponse> fetchRecommendedShows(                                       \
        std::optional<std::int64_t> limit, std::optional<std::string> locale, bool includeReasons, bool refresh)      \
        AFTER;                                                                                                         \
    BEFORE Architecture::Task<RecommendationQueryResponse> queryRecommendations(RecommendationQueryRequest request)    \
        AFTER;                                                                                                         \
    BEFORE Architecture::Task<RecommendationFeedbackResponse> sendMovieFeedback(                                       \
        boost::uuids::uuid movieID, RecommendationFeedbackValue feedback) AFTER;                                       \
    BEFORE Architecture::Task<RecommendationFeedbackResponse> sendShowFeedback(boost::uuids::uuid showID,             \
                                                                               RecommendationFeedbackValue feedback)  \
        AFTER

/// A member's taste profile, ranked movie and show recommendations, free-text queries and
/// feedback on recommended titles.
class RecommendationsRepository {
public:
    // Lets an implementation be destroyed through a pointer to this class, which would be
    // undefined behaviour without a virtual destructor. It stands outside the macro because it is
    // no operation to be repeated by the classes that expand it.
    virtual ~RecommendationsRepository() = default;

    // With these arguments `clearPreferences`, for example, becomes `virtual
    // Architecture::Task<void> clearPreferences() = 0;`. The last declaration in the macro has no
    // semicolon, so the one written here closes it. An operation added to the macro is pure
    // virtual here at once, and an implementation stays abstract until it defines it.
    VANTREL_RECOMMENDATIONS_OPERATIONS(virtual, = 0);
};

} // namespace Vantrel
