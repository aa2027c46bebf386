#pragma once

#include "architecture/runtime/Task.h"

#include <concepts>
#include <tuple>

namespace Architecture {

/// The shape of a domain operation: one asynchronous, failing call from an input to an
/// output. A use case with nothing to take uses `std::tuple<>` as its input and can then
/// be called with no argument.
template <class InputT, class OutputT>
class UseCase {
public:
    using Input = InputT;
    using Output = OutputT;

    virtual ~UseCase() = default;

    /// Runs the use case once.
    virtual Task<Output> callAsFunction(Input input) = 0;

    Task<Output> operator()(Input input) { return callAsFunction(std::move(input)); }

    Task<Output> operator()()
        requires std::same_as<Input, std::tuple<>>
    {
        return callAsFunction(std::tuple<>{});
    }
};

} // namespace Architecture
