#pragma once

#include "client/data/stubs/CannedRepository.h"
#include "client/domain/repositories/ShareLinkRepository.h"

#include <exception>
#include <vector>

namespace Vantrel {

/// Share pages answered from stored values, for code that runs without a server: the default
/// of `ShareLinkRepositoryKey` (made with no argument), one instance shared by every reader of
/// the key, so its records add up over all callers. Each call hops to the main executor, records
/// itself, then fails with `error`, unchanged, while one is set, else answers `preparation` or
/// `resolution` whatever was asked. Fields and records are read and written on the main executor.
class StubShareLinkRepository final : public ShareLinkRepository, public CannedRepository {
public:
    struct PreparedRequest {
        ShareMediaType mediaType;
        std::int64_t tmdbID;
        std::string title;
        friend bool operator==(const PreparedRequest&, const PreparedRequest&) = default;
    };
    struct ResolvedRequest {
        ShareMediaType mediaType;
        std::int64_t tmdbID;
        friend bool operator==(const ResolvedRequest&, const ResolvedRequest&) = default;
    };

    /// An absent preparation or resolution is the fixture of movie 278: its web share link on
    /// this installation's share host, and (for the resolution) in the library as item
    /// 00000000-0000-0000-0000-000000000001.
    explicit StubShareLinkRepository(std::optional<SharePagePreparation> preparation = std::nullopt,
                                     std::optional<ShareResolution> resolution = std::nullopt,
                                     std::exception_ptr error = nullptr);

    Architecture::Task<SharePagePreparation> prepare(ShareMediaType mediaType, std::int64_t tmdbID, std::string title,
                                                     Text tagline, Text overview, Text posterPath, Text backdropPath,
                                                     Text releaseLabel) override;
    Architecture::Task<ShareResolution> resolve(ShareMediaType mediaType, std::int64_t tmdbID) override;

    const std::vector<PreparedRequest>& preparedRequests() const noexcept { return preparedRequests_; }
    const std::vector<ResolvedRequest>& resolvedRequests() const noexcept { return resolvedRequests_; }

    SharePagePreparation preparation;
    ShareResolution resolution;
    std::exception_ptr error;

private:
    std::vector<PreparedRequest> preparedRequests_;
    std::vector<ResolvedRequest> resolvedRequests_;
};

} // namespace Vantrel
