/*
 * Makes random UUIDs and turns runtime type information into readable names. The plain name is cut
 * from the qualified one, so both leave out anonymous namespaces alike.
 */
#include "architecture/presentation/Identifiers.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Architecture::presentation {

boost::uuids::uuid newUUID()
{
    // One generator per thread, so concurrent callers share no generator state and need no lock.
    thread_local boost::uuids::random_generator generator;
    return generator();
}

std::string lowercaseText(const boost::uuids::uuid& id)
{
    return boost::uuids::to_string(id); // already lower case
}

std::string qualifiedTypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler's buffer comes from malloc, hence std::free; when demangling fails, the raw
    // name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
    static const std::string anonymous = "(anonymous namespace)::";
    for (auto at = name.find(anonymous); at != std::string::npos; at = name.find(anonymous, at)) {
        name.erase(at, anonymous.size());
    }
    return name;
}

std::string plainTypeName(const std::type_info& type)
{
    const std::string name = qualifiedTypeName(type);
    // The last "::" outside template arguments and parentheses ends the qualification.
    int nesting = 0;
    std::size_t start = 0;
    // For "A::B<C::D>" the first "::" moves start to 3; the second lies at nesting 1 and is passed
    // over, which leaves "B<C::D>".
    for (std::size_t index = 0; index < name.size(); ++index) {
        const char character = name[index];
        if (character == '<' || character == '(') {
            ++nesting;
        } else if (character == '>' || character == ')') {
            --nesting;
        } else if (nesting == 0 && character == ':' && index + 1 < name.size() && name[index + 1] == ':') {
            start = index + 2;
            ++index;
        }
    }
    return name.substr(start);
}

} // namespace Architecture::presentation
