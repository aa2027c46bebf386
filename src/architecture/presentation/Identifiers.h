#pragma once

#include <boost/uuid/uuid.hpp>

#include <string>
#include <typeinfo>

namespace Architecture::presentation {

/// A new random (version 4) UUID.
boost::uuids::uuid newUUID();

/// The hyphenated lower-case text form of a UUID.
std::string lowercaseText(const boost::uuids::uuid& id);

/// The name of a type as written in code, with namespaces, enclosing types and template
/// arguments ("Vantrel::Outer::Inner<int>"); anonymous namespaces are left out so that
/// types of a private scope read like ordinary qualified names.
std::string qualifiedTypeName(const std::type_info& type);

/// The name of a type without namespaces or enclosing types ("Inner<int>").
std::string plainTypeName(const std::type_info& type);

} // namespace Architecture::presentation
