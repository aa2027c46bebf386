#pragma once

// The steps every versioned personal-state read shares, for the repositories over the shared
// response cache (personalization, watchlist).

#include "architecture/runtime/Task.h"
#include "client/data/remote/PersonalizationResponseCache.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace Vantrel::VersionedPersonalRead {

/// A 304 answer (`NetworkError` `badStatus` or `api`).
bool isNotModified(std::exception_ptr error) noexcept;
/// `VersionedPersonalizationContractError::unsupported()`, or a 404 or 405 answer.
bool isUnsupportedContract(std::exception_ptr error) noexcept;

/// After its one cache lookup (`cached`, which later invalidations do not change): a fresh entry
/// is returned when `useFresh`; otherwise the request goes out with the cached revision (also
/// when forced, so it stays conditional), and the answer is stored and returned. A 304 returns
/// the cached value as it is (with nothing cached it is rethrown); an unsupported contract takes
/// `fallback`; any other failure is rethrown unchanged.
template <class Value, class Send, class Store, class Fallback>
Architecture::Task<Value> read(std::optional<PersonalizationResponseCache::Cached<Value>> cached, bool useFresh,
                               Send send, Store store, Fallback fallback)
{
    if (useFresh && cached) {
        co_return cached->value;
    }
    std::optional<std::string> revision;
    if (cached) {
        revision = cached->value.revision;
    }
    std::exception_ptr failure;
    try {
        Value value = co_await send(std::move(revision));
        co_await store(value);
        co_return value;
    } catch (...) {
        failure = std::current_exception();
    }
    if (cached && isNotModified(failure)) {
        co_return cached->value;
    }
    if (isUnsupportedContract(failure)) {
        co_return co_await fallback();
    }
    std::rethrow_exception(failure);
}

} // namespace Vantrel::VersionedPersonalRead
