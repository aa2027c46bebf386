#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/presentation/Observable.h"
#include "architecture/runtime/Task.h"
#include "client/domain/entities/admin/LibraryStatus.h"

#include <optional>

namespace Vantrel {

class LibraryStatusUseCase;

/// The library counts of a browse tab. A load does nothing while one runs; a failure is logged
/// and never shown (the counts already shown stay).
struct LibraryStatusLoading {
    Architecture::Observable<bool> isLoading{false};
    Architecture::Observable<std::optional<LibraryStatus>> status;
    /// Set by the first successful load; never cleared.
    bool hasCompletedLoad = false;

    Architecture::Task<void> load(const LibraryStatusUseCase& useCase, Architecture::Logger& logger);
};

} // namespace Vantrel
