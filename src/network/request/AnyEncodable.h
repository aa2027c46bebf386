#pragma once

#include "network/coding/JsonCoding.h"

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace VantrelNetwork {

/// Any encodable value behind one type. It encodes exactly as the wrapped value does (no
/// extra level of nesting).
class AnyEncodable {
public:
    template <class T>
        requires JsonEncodable<std::decay_t<T>> && (!std::same_as<std::decay_t<T>, AnyEncodable>)
    explicit AnyEncodable(T&& value)
        : encodeClosure_([wrapped = std::decay_t<T>(std::forward<T>(value))](JsonWriter& writer) {
              JsonCoding<std::decay_t<T>>::encode(writer, wrapped);
          })
    {
    }

    void encode(JsonWriter& writer) const { encodeClosure_(writer); }

private:
    std::function<void(JsonWriter&)> encodeClosure_;
};

/// Written as the wrapped value, not as an object around it.
template <>
struct JsonCoding<AnyEncodable> {
    static void encode(JsonWriter& writer, const AnyEncodable& value) { value.encode(writer); }
};

} // namespace VantrelNetwork
