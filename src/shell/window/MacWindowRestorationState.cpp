/*
 * Converts a window's destination and back stack to bounded JSON text and back. Writing starts
 * from a snapshot built out of the navigation state and runs through `encoded`, `encode` and
 * `encodeRoute`. Reading runs through the reader overload of `decode`, `decodeRoute` and
 * `routeOf`, after which the public `decode` compares the result with the caller's owner,
 * namespace and role. `storedValue` and `routeOf` are the two halves of one format: a value the
 * first writes and the second refuses costs the whole snapshot, because one bad route fails the
 * entire read.
 */
#include "shell/window/MacWindowRestorationState.h"

#include "client/config/APIConfiguration.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/text/TextPatterns.h"
#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <algorithm>
#include <charconv>

namespace Vantrel {
namespace {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;
using Kind = MacContentRoute::Kind;

// Inclusive, and measured with `characterCount` rather than `size()`: a count of 128 passes and
// 129 is refused.
constexpr std::size_t maximumGenreCharacters = 128;

/// An optional sign and one or more decimal digits, nothing else, fitting 64 bits, at least 1.
std::optional<std::int64_t> positiveIdentifier(std::string_view text)
{
    // Only the digit check uses this copy without the sign; `text` keeps its sign for the parse
    // below.
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    // A lone "+" leaves nothing and "+-5" leaves "-5", so both stop here. Passing this check also
    // proves that `text` is not empty, which `text.front()` below relies on.
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // from_chars takes "-" but not "+".
    const std::string_view parsed = text.front() == '+' ? digits : text;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(parsed.data(), parsed.data() + parsed.size(), value);
    // A number too large for 64 bits sets `error`, while "0" and "-5" parse well and fail the last
    // test. "+007" gives 7 and would be written back as "7".
    if (error != std::errc() || end != parsed.data() + parsed.size() || value < 1) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> genreName(std::string_view text)
{
    // A genre route stored without a value arrives here as empty text and is refused.
    if (text.empty() || TextPatterns::characterCount(text) > maximumGenreCharacters) {
        return std::nullopt;
    }
    return std::string(text);
}

// Builds a route from its kind and stored text, or nothing when the text breaks the rule of that
// kind. A new kind that carries a value needs a branch here and a matching one in `storedValue`.
std::optional<MacContentRoute> routeOf(Kind kind, const std::string& value)
{
    switch (kind) {
    case Kind::movie:
    case Kind::show: {
        const std::optional<boost::uuids::uuid> id = AccountCoding::parseUUID(value);
        if (!id) {
            return std::nullopt;
        }
        return kind == Kind::movie ? MacContentRoute::movie(*id) : MacContentRoute::show(*id);
    }
    case Kind::person:
    case Kind::tmdbMovie:
    case Kind::tmdbShow: {
        const std::optional<std::int64_t> id = positiveIdentifier(value);
        if (!id) {
            return std::nullopt;
        }
        if (kind == Kind::person) {
            return MacContentRoute::person(*id);
        }
        return kind == Kind::tmdbMovie ? MacContentRoute::tmdbMovie(*id) : MacContentRoute::tmdbShow(*id);
    }
    case Kind::movieGenre:
    case Kind::showGenre: {
        std::optional<std::string> name = genreName(value);
        if (!name) {
            return std::nullopt;
        }
        return kind == Kind::movieGenre ? MacContentRoute::movieGenre(std::move(*name))
                                        : MacContentRoute::showGenre(std::move(*name));
    }
    case Kind::movieCollection:
        if (const auto list = movieGenreLibraryList(value)) {
            return MacContentRoute::movieCollection(*list);
        }
        return std::nullopt;
    case Kind::showCollection:
        if (const auto list = showGenreLibraryList(value)) {
            return MacContentRoute::showCollection(*list);
        }
        return std::nullopt;
    // The kinds from here on carry no value, so any text stored with them is ignored instead of
    // failing the route.
    case Kind::downloads: return MacContentRoute::downloads();
    case Kind::profile: return MacContentRoute::profile();
    case Kind::preferences: return MacContentRoute::preferences();
    case Kind::requests: return MacContentRoute::requests();
    case Kind::admin: return MacContentRoute::admin();
    }
    return std::nullopt;
}

// Finds the text to store by asking the route's accessors in turn; the first that answers decides.
// Nothing comes back for a route without a value, and `encodeRoute` then leaves the key out.
std::optional<std::string> storedValue(const MacContentRoute& route)
{
    if (const auto id = route.libraryID()) {
        return AccountCoding::uuidText(*id);
    }
    if (const auto id = route.tmdbID()) {
        return std::to_string(*id);
    }
    if (const std::string* name = route.genreName()) {
        return *name;
    }
    if (const auto list = route.movieList()) {
        return std::string(cardID(*list));
    }
    if (const auto list = route.showList()) {
        return std::string(cardID(*list));
    }
    return std::nullopt;
}

} // namespace

// `decode` compares this text exactly, so a snapshot stored under a different namespace or URL
// text is not restored.
std::string MacWindowRestorationState::namespaceFor(const APIConfiguration& configuration)
{
    if (std::optional<std::string> slug = configuration.sessionPersistenceNamespace()) {
        return std::move(*slug);
    }
    return configuration.baseURL().absoluteString();
}

MacWindowRestorationState::MacWindowRestorationState(const boost::uuids::uuid& ownerID, std::string namespace_,
                                                     const MacNavigationState& navigation)
    : ownerID(ownerID), namespace_(std::move(namespace_)), destination(rawValue(navigation.destination()))
{
    const MacNavigationState::Path& stack = navigation.path();
    // The top of the stack is at the end, so the oldest routes are the ones dropped: of 40 routes,
    // 32 are kept, those at indexes 8 to 39.
    const std::size_t kept = std::min(stack.size(), maximumRoutes);
    path.assign(stack.end() - static_cast<std::ptrdiff_t>(kept), stack.end());
}

std::optional<AppRootDestination> MacWindowRestorationState::rootDestination() const
{
    return appRootDestination(destination);
}

std::optional<std::string> MacWindowRestorationState::encoded() const
{
    try {
        // The snapshot holds no dates, so the date strategy has no effect on the text. Default
        // keys matter, since the reader looks up the same literal names that `encode` writes.
        const VantrelNetwork::JSONEncoder encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                                  VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
        const VantrelNetwork::Data data = encoder.encode(*this);
        // Text over the limit is given up whole, as a shortened one would no longer be valid JSON.
        // Exactly 32768 bytes still pass.
        if (data.size() > maximumBytes) {
            return std::nullopt;
        }
        return std::string(data.view());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<MacWindowRestorationState> MacWindowRestorationState::decode(std::string_view text,
                                                                           const boost::uuids::uuid& ownerID,
                                                                           std::string_view namespace_,
                                                                           bool isAdministrator)
{
    // Checked before parsing, so oversized text costs no decoding work.
    if (text.size() > maximumBytes) {
        return std::nullopt;
    }
    std::optional<MacWindowRestorationState> state;
    try {
        state.emplace(VantrelNetwork::JSONDecoder().decode<MacWindowRestorationState>(text));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The text is well formed by now; these checks tie it to this user and server. A single
    // administrator route anywhere in the path refuses the whole snapshot for other users, so a
    // stack is never restored with a route missing from its middle.
    const bool refused =
        state->version != currentVersion || state->ownerID != ownerID || state->namespace_ != namespace_
        || !state->rootDestination() || state->path.size() > maximumRoutes
        || (!isAdministrator && std::ranges::any_of(state->path, &MacContentRoute::requiresAdministrator));
    if (refused) {
        return std::nullopt;
    }
    return state;
}

// Reads the fields and throws on the first that does not fit. Version, owner, namespace and limits
// are not judged here but in the public `decode`, which also turns the exception into an empty
// result.
MacWindowRestorationState MacWindowRestorationState::decode(const JsonReader& reader)
{
    MacWindowRestorationState state;
    state.version = reader.decode<std::int64_t>("version");
    state.ownerID = AccountCoding::decodeUUID(reader.nested("ownerID"));
    state.namespace_ = reader.decode<std::string>("namespace");
    state.destination = reader.decode<std::string>("destination");
    const JsonReader path = reader.nested("path");
    if (path.kind() != JsonReader::Kind::array) {
        path.failTypeMismatch("Array");
    }
    const std::size_t count = path.count();
    // The reservation stops at 33, one past the limit, whatever count the text claims. The loop
    // still reads each element, so with 40 routes the path ends up with 40 and the size check in
    // `decode` sees the excess.
    state.path.reserve(std::min(count, maximumRoutes + 1));
    for (std::size_t i = 0; i < count; ++i) {
        state.path.push_back(decodeRoute(path.element(i)));
    }
    return state;
}

void MacWindowRestorationState::encode(JsonWriter& writer) const
{
    writer.encode("version", version);
    writer.nested("ownerID").writeString(AccountCoding::uuidText(ownerID));
    writer.encode("namespace", namespace_);
    writer.encode("destination", destination);
    JsonWriter routes = writer.nested("path");
    // Opened even for an empty path, because the reader refuses a "path" that is not an array.
    routes.beginArray();
    for (const MacContentRoute& route : path) {
        JsonWriter element = routes.appendElement();
        encodeRoute(element, route);
    }
}

MacContentRoute MacWindowRestorationState::decodeRoute(const JsonReader& reader)
{
    const std::string kindText = reader.decode<std::string>("kind");
    // A null value counts as absent, and absent reads as the empty text.
    const std::string value = reader.decodeIfPresent<std::string>("value").value_or(std::string());
    // An unknown kind and a value its kind refuses both fall through to the same failure below.
    if (const std::optional<Kind> kind = contentRouteKind(kindText)) {
        if (std::optional<MacContentRoute> route = routeOf(*kind, value)) {
            return std::move(*route);
        }
    }
    // No return follows, so this call has to leave by throwing.
    reader.nested("kind").failDataCorrupted("Invalid native restoration route.");
}

void MacWindowRestorationState::encodeRoute(JsonWriter& writer, const MacContentRoute& route)
{
    // `kindName` must stay the inverse of `contentRouteKind`, or stored routes are refused when
    // read.
    writer.encode("kind", kindName(route.kind()));
    if (const std::optional<std::string> value = storedValue(route)) {
        writer.encode("value", *value);
    }
}

} // namespace Vantrel
