#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/runtime/Task.h"
#include "architecture/usecase/UseCase.h"
#include "client/domain/repositories/StatusRepository.h"
#include "client/usecases/UseCaseLog.h"

#include <memory>
#include <tuple>

namespace Vantrel {

/// Whether the server answers again (the offline window's way back). Logs "Checking server
/// status", then the outcome; a cancellation is logged and rethrown as it came. Every other
/// failure is logged with the description of its `AppError` and thrown as that `AppError`,
/// except a `NetworkError`, which is thrown as itself.
class StatusUseCase final : public Architecture::UseCase<std::tuple<>, void> {
public:
    StatusUseCase(std::shared_ptr<StatusRepository> repository, std::shared_ptr<Architecture::Logger> logger);

    Architecture::Task<void> checkServerStatus() const;
    Architecture::Task<void> callAsFunction(std::tuple<>) override;

    const std::shared_ptr<StatusRepository>& repository() const noexcept { return repository_; }

private:
    std::shared_ptr<StatusRepository> repository_;
    UseCaseLog log_;
};

} // namespace Vantrel
