#include "network/core/URLError.h"

namespace VantrelNetwork {

std::string URLError::description() const
{
    std::string text = "URLError(" + std::to_string(code()) + ")";
    if (!message_.empty()) {
        text += ": " + message_;
    }
    return text;
}

} // namespace VantrelNetwork
