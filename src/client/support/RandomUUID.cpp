#include "client/support/RandomUUID.h"

// The generator's header (Boost.Random with its type traits) stays here, out of every file that
// only needs a new identifier.
#include <boost/uuid/random_generator.hpp>

namespace Vantrel {

boost::uuids::uuid randomUUID()
{
    static thread_local boost::uuids::random_generator generate;
    return generate();
}

} // namespace Vantrel
