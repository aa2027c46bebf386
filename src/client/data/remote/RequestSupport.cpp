#include "client/data/remote/RequestSupport.h"

#include "network/request/PercentEncoding.h"

namespace Vantrel {

std::string encodedForPathComponent(std::string_view text)
{
    return VantrelNetwork::percentEncoded(text, VantrelNetwork::URLCharacterSet::pathSegment);
}

bool isDotOrEmptyPathSegment(std::string_view segment) noexcept
{
    return segment.empty() || segment == "." || segment == "..";
}

} // namespace Vantrel
