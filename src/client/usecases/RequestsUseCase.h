#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/runtime/Task.h"
#include "client/domain/repositories/RequestsRepository.h"
#include "client/usecases/UseCaseLog.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The one way screen models reach media requests. Each operation logs a start line, awaits
/// the repository and logs the outcome (lookup logs no success line); a cancellation is logged
/// and rethrown as it came, any other failure converted to `AppError`, logged at error level and
/// thrown. Discovery trims the query and refuses a blank one with
/// `AppError::validation("Query must not be empty")` before anything is logged or sent. Log
/// lines show the locale as given ("-" when absent) and the page and limit unclamped; the
/// repository trims and clamps them.
class RequestsUseCase {
public:
    using Locale = RequestsRepository::Locale;
    /// The active member's id, or none; called from any thread.
    using ActiveUserIDProvider = std::function<std::optional<boost::uuids::uuid>()>;

    /// With a provider that never knows a member.
    RequestsUseCase(std::shared_ptr<RequestsRepository> repository, std::shared_ptr<Architecture::Logger> logger);
    RequestsUseCase(std::shared_ptr<RequestsRepository> repository, std::shared_ptr<Architecture::Logger> logger,
                    ActiveUserIDProvider activeUserIDProvider);

    VANTREL_REQUESTS_OPERATIONS(, const);
    /// Whether a member is signed in at this moment; logs nothing.
    bool hasActiveUserSnapshot() const;

    const std::shared_ptr<RequestsRepository>& repository() const noexcept { return repository_; }

private:
    std::shared_ptr<RequestsRepository> repository_;
    UseCaseLog log_;
    ActiveUserIDProvider activeUserIDProvider_;
};

} // namespace Vantrel
