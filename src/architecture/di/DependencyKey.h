#pragma once

#include <concepts>
#include <string_view>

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

/// A key whose default is a canned stand-in (a stub answering from fixtures) also declares
/// what a composed application gets when its composition did not register the key:
///
///     static Value composedFallbackValue();   // an object that refuses every call
///
/// Values marked composed (`DependencyValues::markComposed`) never hand out such a key's
/// default: a read of the key that they do not hold gives this fallback and logs one error
/// line naming the key.
template <class K>
concept ComposedFallbackKey = DependencyKey<K> && requires {
    { K::composedFallbackValue() } -> std::convertible_to<typename K::Value>;
};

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

/// The key's composed fallback, built once on first use and never destroyed, as the default is.
template <ComposedFallbackKey K>
const typename K::Value& sharedComposedFallbackValue()
{
    static const typename K::Value* const value = new typename K::Value(K::composedFallbackValue());
    return *value;
}

/// The unqualified name of type `K` as the compiler spells it ("CatalogRepositoryKey"), for
/// messages only.
template <class K>
std::string_view keyName() noexcept
{
    const std::string_view signature = __PRETTY_FUNCTION__;
    const std::size_t start = signature.find("K = ");
    if (start == std::string_view::npos) {
        return signature;
    }
    std::string_view name = signature.substr(start + 4);
    name = name.substr(0, name.find_first_of(";]"));
    if (const std::size_t colons = name.rfind("::"); colons != std::string_view::npos) {
        name.remove_prefix(colons + 2);
    }
    return name;
}

} // namespace detail
} // namespace Architecture
