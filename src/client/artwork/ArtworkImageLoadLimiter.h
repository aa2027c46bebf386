#pragma once

#include "architecture/core/ConcurrencyLimiter.h"

namespace Vantrel {

/// The gate that keeps the artwork pipeline to its most concurrent loads.
using ArtworkImageLoadLimiter = Architecture::ConcurrencyLimiter;

} // namespace Vantrel
