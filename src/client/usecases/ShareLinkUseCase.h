#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/runtime/Task.h"
#include "client/domain/repositories/ShareLinkRepository.h"
#include "client/usecases/UseCaseLog.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

/// Share pages for the detail screens and share links for the window. It checks the title's
/// identity before any request (`AppError::validation`, logged at error level) and passes the
/// repository's failures on unchanged after one error line; cancellations pass silently. It
/// writes no start line: `prepare` logs its prepared page, `resolve` only its failures.
class ShareLinkUseCase {
public:
    using Text = ShareLinkRepository::Text;

    ShareLinkUseCase(std::shared_ptr<ShareLinkRepository> repository, std::shared_ptr<Architecture::Logger> logger);

    /// Needs an id of at least 1 and a title that is not blank; the title goes to the server
    /// trimmed, the other texts as given.
    Architecture::Task<SharePagePreparation> prepare(ShareMediaType mediaType, std::int64_t tmdbID, std::string title,
                                                     Text tagline, Text overview, Text posterPath, Text backdropPath,
                                                     Text releaseLabel) const;
    /// Needs an id of at least 1.
    Architecture::Task<ShareResolution> resolve(ShareMediaType mediaType, std::int64_t tmdbID) const;

    const std::shared_ptr<ShareLinkRepository>& repository() const noexcept { return repository_; }

private:
    std::shared_ptr<ShareLinkRepository> repository_;
    UseCaseLog log_;
};

} // namespace Vantrel
