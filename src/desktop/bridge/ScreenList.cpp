#include "desktop/bridge/ScreenList.h"

#include "architecture/presentation/Identifiers.h"

namespace Vantrel::Desktop::detail {

std::string keyText(const boost::uuids::uuid& key, std::size_t) { return Architecture::presentation::lowercaseText(key); }

std::string keyText(const std::optional<boost::uuids::uuid>& key, std::size_t position)
{
    // No UUID text starts with "#": a row without an id cannot take another row's key.
    return key ? Architecture::presentation::lowercaseText(*key) : positionKey(position);
}

std::string positionKey(std::size_t position) { return "#" + std::to_string(position); }

} // namespace Vantrel::Desktop::detail
