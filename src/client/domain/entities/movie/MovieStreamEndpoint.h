#pragma once

#include "architecture/runtime/Error.h"
#include "client/domain/entities/StreamPath.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// Why a stream path component was refused. Equal when the case and the component are.
class MovieStreamEndpointError final : public Architecture::Error {
public:
    using Kind = StreamPath::Refusal;

    MovieStreamEndpointError(Kind kind, std::string component) : kind_(kind), component_(std::move(component)) {}

    Kind kind() const noexcept { return kind_; }
    /// The refused component, trimmed.
    const std::string& component() const noexcept { return component_; }

    std::string domain() const override { return "Vantrel.MovieStreamEndpointError"; }
    std::int64_t code() const override { return static_cast<std::int64_t>(kind_); }
    /// `The stream path component "<component>" attempts to escape the movie's directory.`
    /// (or "cannot contain colon characters." / "cannot contain backslash characters.").
    std::string description() const override;

    friend bool operator==(const MovieStreamEndpointError& lhs, const MovieStreamEndpointError& rhs) noexcept
    {
        return lhs.kind_ == rhs.kind_ && lhs.component_ == rhs.component_;
    }

private:
    Kind kind_;
    std::string component_;
};

/// One resource below a library movie's stream folder on the server, and its URL.
///
/// Construction cleans and checks the path so that it cannot leave the movie's stream folder:
/// each component is split at "/", trimmed of white space and line breaks, dropped when empty,
/// and refused when it is "." or "..", or holds a colon or a backslash. The URL carries every
/// component as one percent-encoded path segment below `api/movies/<UPPER-CASE UUID>/stream`.
class MovieStreamEndpoint {
public:
    /// Throws `MovieStreamEndpointError` for the first refused component. A component holding
    /// "/" is split like a path ("hls/index.m3u8" gives two components).
    MovieStreamEndpoint(boost::uuids::uuid movieID, const std::vector<std::string>& components);
    /// An absent or empty path gives no components; empty segments ("//", a leading or
    /// trailing "/") are dropped. Throws like the other form.
    MovieStreamEndpoint(boost::uuids::uuid movieID, std::optional<std::string_view> path);

    const boost::uuids::uuid& movieID() const noexcept { return movieID_; }
    /// Trimmed, non-empty, never "." or "..", without "/", ":" or "\".
    const std::vector<std::string>& components() const noexcept { return components_; }

    /// The components joined with "/"; empty when there are none.
    std::string path() const;
    /// The base URL's path, then "api", "movies", the movie's UUID in upper case, "stream" and
    /// each component, one segment each ("%", "?", "#", "/" and spaces percent-encoded). A base
    /// URL that ends in "/" gets no second slash.
    VantrelNetwork::URL url(const VantrelNetwork::URL& baseURL) const;

    friend bool operator==(const MovieStreamEndpoint&, const MovieStreamEndpoint&) = default;

private:
    void append(std::string_view text);

    boost::uuids::uuid movieID_;
    std::vector<std::string> components_;
};

} // namespace Vantrel
