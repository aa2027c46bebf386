#pragma once

#include <boost/uuid/uuid.hpp>

namespace Vantrel {

/// A new random (version 4) identifier; safe to call from any thread.
boost::uuids::uuid randomUUID();

} // namespace Vantrel
