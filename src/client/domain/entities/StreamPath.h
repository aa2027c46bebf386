#pragma once

// The path below a title's stream folder, shared by the movie and the episode stream
// endpoints: how its components are cleaned and checked, joined and appended to a URL.

#include "network/core/URL.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::StreamPath {

/// Why a component was refused, in the order the checks run.
enum class Refusal { componentIsTraversal, componentContainsColon, componentContainsBackslash };

struct RefusedComponent {
    Refusal reason;
    /// Trimmed.
    std::string component;
};

/// Splits `text` at every "/", trims each piece of white space and line breaks, drops empty
/// pieces and appends the rest to `components`. Stops at the first piece that is "." or "..",
/// or holds ":" or "\" (checked in that order), and returns it.
///
/// Splitting before checking means no component can carry a "/" past the checks, so ".." can
/// never reach the URL, where it would be removed together with the folder before it.
std::optional<RefusedComponent> appendComponents(std::vector<std::string>& components, std::string_view text);

/// `The stream path component "<component>"` and the refusal's ending, naming `owner`
/// ("movie's", "show's") in the traversal text.
std::string description(Refusal reason, std::string_view component, std::string_view owner);

/// The components joined with "/"; empty when there are none.
std::string joined(const std::vector<std::string>& components);

/// The base URL's path, then `folder` (segments that need no encoding, without leading or
/// trailing "/"), then each component as one path segment ("%", "?", "#", "/" and spaces
/// percent-encoded). A base URL that ends in "/" gets no second slash.
VantrelNetwork::URL url(const VantrelNetwork::URL& baseURL, std::string_view folder,
                        const std::vector<std::string>& components);

} // namespace Vantrel::StreamPath
