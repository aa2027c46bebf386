#pragma once

namespace VantrelNetwork {

/// Classifies an HTTP status code.
struct HTTPStatus {
    int code;

    constexpr explicit HTTPStatus(int code) noexcept : code(code) {}

    constexpr bool isSuccess() const noexcept { return code >= 200 && code <= 299; }
    constexpr bool isClientError() const noexcept { return code >= 400 && code <= 499; }
    constexpr bool isServerError() const noexcept { return code >= 500 && code <= 599; }
    /// 408, 429, 500, 502, 503 and 504.
    constexpr bool isRetriableError() const noexcept
    {
        switch (code) {
        case 408:
        case 429:
        case 500:
        case 502:
        case 503:
        case 504:
            return true;
        default:
            return false;
        }
    }
};

} // namespace VantrelNetwork
