#pragma once

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

namespace Vantrel {

/// A new random (version 4) identifier; safe to call from any thread.
inline boost::uuids::uuid randomUUID()
{
    static thread_local boost::uuids::random_generator generate;
    return generate();
}

} // namespace Vantrel
