#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/runtime/Task.h"
#include "architecture/usecase/UseCase.h"
#include "client/domain/repositories/RecommendationsRepository.h"
#include "client/usecases/UseCaseLog.h"

#include <memory>

namespace Vantrel {

/// The one way screen models reach recommendations. Each operation logs a start line, awaits
/// the repository and logs the outcome; a cancellation is logged and rethrown as it came, any
/// other failure converted to `AppError`, logged at error level and thrown.
///
/// The recommended lists trim the locale (blank counts as absent) and pass the limit and flags
/// on unchanged. A free-text query is trimmed and refused, before anything is logged or sent
/// but one error line, when it is blank or longer than 500 user-perceived characters; the rest
/// of the request is normalised: the limit held to 1...30, the locale trimmed, "mixed" dropped,
/// `includeReasons` kept only as false, `allowRewatch` and `includeWatchlist` only as true.
///
/// A value: copies share the repository and the logger. As a use case it runs the query.
class RecommendationsUseCase final
    : public Architecture::UseCase<RecommendationQueryRequest, RecommendationQueryResponse> {
public:
    /// The longest query, in user-perceived characters.
    static constexpr std::size_t maximumQueryLength = 500;

    RecommendationsUseCase(std::shared_ptr<RecommendationsRepository> repository,
                           std::shared_ptr<Architecture::Logger> logger);

    VANTREL_RECOMMENDATIONS_OPERATIONS(, const);
    Architecture::Task<RecommendationQueryResponse> callAsFunction(RecommendationQueryRequest request) override;

    /// The request that is sent for `request`, once its query passed the checks.
    static RecommendationQueryRequest normalizedQueryRequest(RecommendationQueryRequest request);

    const std::shared_ptr<RecommendationsRepository>& repository() const noexcept { return repository_; }

private:
    std::shared_ptr<RecommendationsRepository> repository_;
    UseCaseLog log_;
};

} // namespace Vantrel
