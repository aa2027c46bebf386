/*
 * Asks the repository whether the server answers and logs a start line and one outcome line. A
 * cancellation leaves from its own handler; any other failure is kept as an exception pointer,
 * converted for the log, and then thrown either as the original `NetworkError` or as the converted
 * `AppError`.
 */
#include "client/usecases/StatusUseCase.h"

#include "architecture/runtime/Cancellation.h"
#include "client/config/NetworkErrorMapping.h"
#include "network/core/NetworkError.h"

#include <exception>

namespace Vantrel {

using Architecture::Task;

namespace {

constexpr const char* checkFunction = "checkServerStatus()";

bool isNetworkError(const std::exception_ptr& error)
{
    // Rethrowing is how the type behind an `exception_ptr` is found; the pointer must not be null.
    try {
        std::rethrow_exception(error);
    } catch (const VantrelNetwork::NetworkError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

StatusUseCase::StatusUseCase(std::shared_ptr<StatusRepository> repository,
                             std::shared_ptr<Architecture::Logger> logger)
    : repository_(std::move(repository)), log_(std::move(logger))
{
}

Task<void> StatusUseCase::checkServerStatus() const
{
    log_.info(checkFunction, "Checking server status");
    std::exception_ptr failure;
    try {
        co_await repository_->checkServerStatus();
        log_.info(checkFunction, "Server status check succeeded");
        co_return;
    } catch (const Architecture::CancellationError&) {
        log_.info(checkFunction, "Server status check cancelled");
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    Architecture::AppError converted =
        log_.failure(checkFunction, "Server status check failed: ", convertToAppError(failure));
    // Rethrowing the stored pointer keeps the original type and its details for callers that catch
    // `NetworkError`; `converted` would lose that type.
    if (isNetworkError(failure)) {
        std::rethrow_exception(failure);
    }
    throw converted;
}

Task<void> StatusUseCase::callAsFunction(std::tuple<>) { return checkServerStatus(); }

} // namespace Vantrel
