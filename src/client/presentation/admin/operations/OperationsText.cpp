/*
 * Turns a localized message with a "%d" placeholder into finished text.
 */
#include "client/presentation/admin/operations/OperationsText.h"

#include "client/config/DeviceLocale.h"
#include "client/text/LocalizedText.h"
#include "client/text/NumberText.h"

namespace Vantrel::OperationsText {

std::string filledInteger(std::string_view format, std::int64_t value)
{
    std::string text = LocalizedText::resolved(std::string(format));
    // Only the first "%d" is replaced; a translation without one comes back unchanged.
    if (const std::size_t at = text.find("%d"); at != std::string::npos) {
        text.replace(at, 2, NumberText::integerWithoutGrouping(value, deviceLocaleIdentifier()));
    }
    return text;
}

} // namespace Vantrel::OperationsText
