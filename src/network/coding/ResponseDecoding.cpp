#include "network/coding/ResponseDecoding.h"

#include "network/support/Text.h"

namespace VantrelNetwork::ResponseDecoding {

bool isSemanticallyEmptyPayload(const Data& body) noexcept
{
    if (body.empty()) {
        return true;
    }
    // A body with an ASCII character that is not white space is not empty, whatever follows;
    // a JSON body shows one at once.
    for (const char c : body.view()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            break; // the full look below
        }
        if (byte != 0x20 && (byte < 0x09 || byte > 0x0D)) {
            return false;
        }
    }
    if (!Text::isValidUTF8(body.view())) {
        return false;
    }
    return Text::trimmingWhitespaceAndNewlines(body.view()).empty();
}

} // namespace VantrelNetwork::ResponseDecoding
