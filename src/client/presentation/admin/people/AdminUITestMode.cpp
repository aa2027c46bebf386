#include "client/presentation/admin/people/AdminUITestMode.h"

#include <boost/uuid/string_generator.hpp>

namespace Vantrel {

boost::uuids::uuid AdminUITestMode::fixturePersonID()
{
    static const boost::uuids::uuid id = boost::uuids::string_generator()("00000000-0000-0000-0000-00000000A001");
    return id;
}

} // namespace Vantrel
