/*
 * Fetches the library counts through the use case and publishes them in observables, with
 * `isLoading` as the guard that lets one request run at a time. A failed or cancelled fetch ends
 * in the log, so an awaiting caller sees the load complete either way.
 */
#include "client/presentation/browse/LibraryStatusLoading.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "client/usecases/MoviesUseCase.h"

#include <exception>

namespace Vantrel {

Architecture::Task<void> LibraryStatusLoading::load(const LibraryStatusUseCase& useCase, Architecture::Logger& logger)
{
    if (isLoading.get()) {
        co_return;
    }
    isLoading.set(true);
    try {
        LibraryStatus loaded = co_await useCase.fetchLibraryStatus();
        status.set(std::move(loaded));
        hasCompletedLoad = true;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (Architecture::isCancellation(failure)) {
            logger.info([] { return std::string("Library status request cancelled"); });
        } else {
            const std::string description = Architecture::AppError(failure).description();
            logger.error([&] { return "Failed loading library status: " + description; });
        }
    }
    // Reached after success, failure and cancellation alike; a flag left true would turn each
    // later load away at the guard.
    isLoading.set(false);
}

} // namespace Vantrel
