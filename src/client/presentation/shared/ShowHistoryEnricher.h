#pragma once

#include "architecture/core/Clock.h"
#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/logging/Logger.h"
#include "architecture/runtime/Task.h"
#include "client/domain/entities/show/PersonalShowItems.h"
#include "client/domain/entities/show/Show.h"
#include "client/usecases/ShowsUseCase.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// `HistoryMovieEnricher` for episode history: fills the show of entries that came without it
/// from the library's show detail, through the process's `HistoryMetadataCache`.
class ShowHistoryEnricher {
public:
    ShowHistoryEnricher(ShowsUseCase showsUseCase, std::optional<std::string> locale,
                        std::shared_ptr<Architecture::Logger> logger, std::size_t maxEntries, double cacheTTL);

    Architecture::Task<std::vector<ShowHistoryEntry>> enrich(std::vector<ShowHistoryEntry> entries) const;

private:
    ShowsUseCase showsUseCase_;
    std::optional<std::string> locale_;
    std::shared_ptr<Architecture::Logger> logger_;
    std::size_t maxEntries_;
    double cacheTTL_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
};

/// The list item a history row shows for a library show, as for movies; without a core record
/// every figure it gives is absent.
ShowListItem makeHistoryShowListItem(const Show& show, const boost::uuids::uuid& fallbackID,
                                     const std::optional<std::string>& languageCode);

} // namespace Vantrel
