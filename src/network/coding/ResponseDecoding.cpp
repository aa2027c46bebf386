#include "network/coding/ResponseDecoding.h"

#include "network/support/Text.h"

namespace VantrelNetwork::ResponseDecoding {

bool isSemanticallyEmptyPayload(const Data& body) noexcept
{
    if (body.empty()) {
        return true;
    }
    if (!Text::isValidUTF8(body.view())) {
        return false;
    }
    return Text::trimmingWhitespaceAndNewlines(body.view()).empty();
}

} // namespace VantrelNetwork::ResponseDecoding
