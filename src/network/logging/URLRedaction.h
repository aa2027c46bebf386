#pragma once

#include "network/core/URL.h"

#include <string>

namespace VantrelNetwork {

/// The form in which every URL appears in the library's log lines: the user name, the
/// password, every query value, the fragment and the segment after each "secure" segment
/// read "REDACTED"; the scheme, host, port, the rest of the path and the query names stay.
/// A URL with nothing to hide is returned exactly as written; one that cannot be taken apart
/// gives "<redacted-url>".
std::string redactedForLogging(const URL& url);

} // namespace VantrelNetwork
