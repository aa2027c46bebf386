#pragma once

namespace Architecture {

/// One visitor made of several lambdas, for `std::visit`: each lambda handles the alternatives
/// its parameter accepts.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace Architecture
