#pragma once

#include "network/coding/EmptyResponse.h"
#include "network/coding/JSONCoder.h"
#include "network/core/Data.h"
#include "network/core/NetworkError.h"

#include <exception>
#include <optional>
#include <type_traits>

namespace VantrelNetwork {

namespace detail {
template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;
} // namespace detail

/// The one place where the body of a successful answer becomes the value the caller asked for.
namespace ResponseDecoding {

/// True for a body of no bytes, or of valid UTF-8 that is only white space and line breaks.
bool isSemanticallyEmptyPayload(const Data& body) noexcept;

/// `Data` gets the body as it is (the same bytes, not a copy). A semantically empty body gives absent for an optional type
/// and `EmptyResponse()` for `EmptyResponse`. Anything else is decoded with `decoder`; its
/// failure is thrown as `NetworkError::decoding` wrapping the decoder's error.
template <class T>
T decode(const Data& body, const JSONDecoder& decoder)
{
    if constexpr (std::is_same_v<T, Data>) {
        return body;
    } else {
        if (isSemanticallyEmptyPayload(body)) {
            if constexpr (detail::isOptional<T>) {
                return T();
            } else if constexpr (std::is_same_v<T, EmptyResponse>) {
                return EmptyResponse();
            }
        }
        try {
            return decoder.decode<T>(body);
        } catch (...) {
            throw NetworkError::decoding(std::current_exception());
        }
    }
}

} // namespace ResponseDecoding

} // namespace VantrelNetwork
