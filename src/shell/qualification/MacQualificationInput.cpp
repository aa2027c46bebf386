/*
 * Turns the JSON document of a self-test into a checked token, user identifier and endpoint, and
 * answers whatever breaks a rule with the same failure. `decode` checks the document's shape and
 * passes the three values to the constructor, which checks the token itself, so an input built
 * directly obeys the same token rules. `baseURL` maps the endpoint to the address that a client is
 * then built for.
 */
#include "shell/qualification/MacQualificationInput.h"

#include "client/config/APIConfiguration.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "shell/qualification/MacQualificationFailure.h"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <ostream>
#include <set>

namespace Vantrel {

namespace {

[[noreturn]] void rejectInput()
{
    throw MacQualificationFailure(MacQualificationFailure::Code::invalidInput);
}

const boost::json::string& stringMember(const boost::json::object& object, std::string_view key)
{
    // `if_contains` gives null for a missing key, so a missing member and one of another type end
    // alike. The returned reference points into `object` and must not outlive it.
    const boost::json::value* value = object.if_contains(key);
    if (!value || !value->is_string()) {
        rejectInput();
    }
    return value->get_string();
}

} // namespace

std::string_view rawValue(MacQualificationEndpoint endpoint) noexcept
{
    switch (endpoint) {
    case MacQualificationEndpoint::publicProduction:
        return "publicProduction";
    case MacQualificationEndpoint::localProduction:
        break;
    }
    return "localProduction";
}

std::optional<MacQualificationEndpoint> qualificationEndpoint(std::string_view text) noexcept
{
    // Comparing against `rawValue` keeps parsing and printing in step. An endpoint left out of the
    // array would print but not be recognised.
    for (const MacQualificationEndpoint endpoint : allMacQualificationEndpoints) {
        if (rawValue(endpoint) == text) {
            return endpoint;
        }
    }
    return std::nullopt;
}

VantrelNetwork::URL baseURL(MacQualificationEndpoint endpoint)
{
    switch (endpoint) {
    case MacQualificationEndpoint::publicProduction:
        return APIConfiguration::production().baseURL();
    case MacQualificationEndpoint::localProduction:
        break;
    }
    return VantrelNetwork::URL("http://127.0.0.1:3005");
}

MacQualificationInput::MacQualificationInput(std::string accessToken, boost::uuids::uuid expectedUserID,
                                             MacQualificationEndpoint endpoint)
    : accessToken_(std::move(accessToken)), expectedUserID_(expectedUserID), endpoint_(endpoint)
{
    // The checks read the member, because the parameter was already moved from in the initializer
    // list.
    if (accessToken_.empty() || accessToken_.size() > maximumTokenBytes) {
        rejectInput();
    }
    for (const char character : accessToken_) {
        // The cast gives a value from 0 to 255 whether or not `char` is signed: 0xC3 becomes 195
        // and exceeds 0x7E, while a line feed (0x0A) falls below 0x21.
        const auto byte = static_cast<unsigned char>(character);
        // Every byte of a non-ASCII scalar is above 0x7E, so a byte check covers scalars too.
        if (byte < 0x21 || byte > 0x7E) {
            rejectInput();
        }
    }
}

MacQualificationInput MacQualificationInput::decode(std::string_view data)
{
    if (data.empty() || data.size() > maximumDocumentBytes) {
        rejectInput();
    }
    boost::json::error_code error;
    // This overload reports a syntax error through `error` instead of throwing, so malformed text
    // also ends as `invalidInput`.
    const boost::json::value document = boost::json::parse(data, error);
    if (error || !document.is_object()) {
        rejectInput();
    }
    const boost::json::object& object = document.get_object();
    static const std::set<std::string_view> expectedKeys{"accessToken", "expectedUserID", "endpoint"};
    std::set<std::string_view> keys;
    for (const auto& member : object) {
        keys.insert(member.key());
    }
    // Comparing whole sets refuses both a missing and an additional key: without "endpoint" the
    // set holds two entries, with an unknown key beside the three it holds four.
    if (keys != expectedKeys || object.size() != expectedKeys.size()) {
        rejectInput();
    }
    const boost::json::string& token = stringMember(object, "accessToken");
    const auto userID = AccountCoding::parseUUID(stringMember(object, "expectedUserID"));
    const auto endpoint = qualificationEndpoint(stringMember(object, "endpoint"));
    if (!userID || !endpoint) {
        rejectInput();
    }
    // The constructor can still refuse here: a token of 4097 bytes fits into a document of 8192
    // but exceeds the token limit.
    return MacQualificationInput(std::string(token), *userID, *endpoint);
}

std::string MacQualificationInput::description() const { return "MacQualificationInput(<redacted>)"; }

std::ostream& operator<<(std::ostream& out, const MacQualificationInput& input) { return out << input.description(); }

} // namespace Vantrel
