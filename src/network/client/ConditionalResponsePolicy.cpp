/*
 * Stores the caller's mark on the request itself, then weighs it with method and headers when
 * asked.
 */
#include "network/client/ConditionalResponsePolicy.h"

#include "network/support/Text.h"

namespace VantrelNetwork {

void ConditionalResponsePolicy::configure(URLRequest& request, bool handlesNotModifiedResponse)
{
    request.setProperty(std::string(propertyKey), handlesNotModifiedResponse);
}

bool ConditionalResponsePolicy::handlesNotModifiedResponse(const URLRequest& request)
{
    const bool* mark = request.property<bool>(propertyKey);
    if (!mark || !*mark) {
        return false;
    }
    // With no method set, the empty string fails the test below and gives false.
    const std::string method = Text::asciiUppercased(request.httpMethod().value_or(""));
    if (method != "GET" && method != "HEAD") {
        return false;
    }
    for (const std::string_view header : {"If-None-Match", "If-Modified-Since"}) {
        // A blank value counts as absent, so the loop still tries the second header.
        if (const auto value = request.headerValue(header);
            value && !Text::trimmingWhitespaceAndNewlines(*value).empty()) {
            return true;
        }
    }
    return false;
}

} // namespace VantrelNetwork
