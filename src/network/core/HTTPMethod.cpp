#include "network/core/HTTPMethod.h"

#include <array>

namespace VantrelNetwork {

namespace {
constexpr std::array<std::string_view, 9> rawValues = {"GET",  "POST",    "PUT",   "DELETE", "PATCH",
                                                       "HEAD", "OPTIONS", "TRACE", "CONNECT"};
}

std::string_view rawValue(HTTPMethod method) noexcept { return rawValues[static_cast<std::size_t>(method)]; }

std::optional<HTTPMethod> httpMethodFromRawValue(std::string_view rawValue) noexcept
{
    for (std::size_t i = 0; i < rawValues.size(); ++i) {
        if (rawValues[i] == rawValue) {
            return static_cast<HTTPMethod>(i);
        }
    }
    return std::nullopt;
}

} // namespace VantrelNetwork
