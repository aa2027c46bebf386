#pragma once

// What the canned repositories answer with: a copy of a field, taken on the main executor, as
// the contracts they stand in for run there.

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"

namespace Vantrel::StubCopies {

/// A copy of `field`, taken on the main executor.
template <class T>
Architecture::Task<T> copyOnMain(const T& field)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return field;
}

/// Nothing, on the main executor.
inline Architecture::Task<void> nothingOnMain() { co_await Architecture::hopTo(Architecture::mainExecutor()); }

} // namespace Vantrel::StubCopies
