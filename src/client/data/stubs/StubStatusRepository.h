#pragma once

#include "client/data/stubs/CannedRepository.h"
#include "client/domain/repositories/StatusRepository.h"

#include <cstdint>
#include <exception>
#include <mutex>

namespace Vantrel {

/// A server check that answers at once, for code that runs without a server: the default of
/// `StatusRepositoryKey` (made with no error). Each check first counts itself, then fails with
/// the set error, unchanged, while one is set, else succeeds. Lock-guarded: any thread may
/// check, set the error or read the count.
class StubStatusRepository final : public StatusRepository, public CannedRepository {
public:
    explicit StubStatusRepository(std::exception_ptr nextError = nullptr) : nextError_(std::move(nextError)) {}

    Architecture::Task<void> checkServerStatus() override;

    void setNextError(std::exception_ptr error);
    /// How many checks ran; it only grows.
    std::int64_t checkCallCount() const;

private:
    mutable std::mutex mutex_;
    std::exception_ptr nextError_;
    std::int64_t checkCallCount_ = 0;
};

} // namespace Vantrel
