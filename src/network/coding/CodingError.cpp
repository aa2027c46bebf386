/*
 * Turns the kind of a decoding failure into its numeric code, and builds the one-line texts of
 * both coding errors.
 */
#include "network/coding/CodingError.h"

namespace VantrelNetwork {

namespace {
// An empty path gives the bare words top level; items[3].user_id comes out inside double quotes.
std::string location(const std::string& path) { return path.empty() ? "top level" : "\"" + path + "\""; }
} // namespace

std::int64_t DecodingError::code() const
{
    switch (kind_) {
    case Kind::valueNotFound:
    case Kind::keyNotFound:
        return 4865;
    case Kind::typeMismatch:
    case Kind::dataCorrupted:
        return 4864;
    }
    // Reached only if `kind_` holds a value outside the enumeration.
    return 4864;
}

std::string DecodingError::description() const
{
    // This initial name serves `dataCorrupted`, whose case below changes nothing.
    const char* name = "dataCorrupted";
    switch (kind_) {
    case Kind::typeMismatch:
        name = "typeMismatch";
        break;
    case Kind::valueNotFound:
        name = "valueNotFound";
        break;
    case Kind::keyNotFound:
        name = "keyNotFound";
        break;
    case Kind::dataCorrupted:
        break;
    }
    return std::string("DecodingError.") + name + " at " + location(codingPath_) + ": " + debugDescription_;
}

std::string EncodingError::description() const
{
    return "EncodingError.invalidValue at " + location(codingPath_) + ": " + debugDescription_;
}

} // namespace VantrelNetwork
