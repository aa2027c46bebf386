#pragma once

#include <concepts>

namespace Architecture {

/// A dependency key is a type, never an instance:
///
///     struct MoviesUseCaseKey {
///         using Value = std::shared_ptr<MoviesUseCase>;
///         static Value defaultValue();
///     };
///
/// `Value` must be copyable and safe to share between threads (a `shared_ptr` to a
/// thread-safe interface, or a plain value). `defaultValue()` is called at most once per
/// process, on the first read of a key that holds no value; that one instance is then shared
/// by every later read.
template <class K>
concept DependencyKey = requires {
    typename K::Value;
    { K::defaultValue() } -> std::convertible_to<typename K::Value>;
} && std::copy_constructible<typename K::Value>;

namespace detail {

// One object per type; its address identifies the type across the whole program without
// RTTI or string names.
template <class T>
inline constexpr char typeTag = 0;

template <class T>
constexpr const void* typeIdentity() noexcept
{
    return &typeTag<T>;
}

/// The key's default, built once by thread-safe one-time initialization and never destroyed
/// (so nothing can race its destruction at exit).
template <DependencyKey K>
const typename K::Value& sharedDefaultValue()
{
    static const typename K::Value* const value = new typename K::Value(K::defaultValue());
    return *value;
}

} // namespace detail
} // namespace Architecture
