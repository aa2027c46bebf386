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

/// Why a stream path component of an episode was refused. Equal when the case and the
/// component are.
class ShowStreamEndpointError final : public Architecture::Error {
public:
    using Kind = StreamPath::Refusal;

    ShowStreamEndpointError(Kind kind, std::string component) : kind_(kind), component_(std::move(component)) {}

    Kind kind() const noexcept { return kind_; }
    /// The refused component, trimmed.
    const std::string& component() const noexcept { return component_; }

    std::string domain() const override { return "Vantrel.ShowStreamEndpointError"; }
    std::int64_t code() const override { return static_cast<std::int64_t>(kind_); }
    /// `The stream path component "<component>" attempts to escape the show's directory.`
    /// (or "cannot contain colon characters." / "cannot contain backslash characters.").
    std::string description() const override;

    friend bool operator==(const ShowStreamEndpointError& lhs, const ShowStreamEndpointError& rhs) noexcept
    {
        return lhs.kind_ == rhs.kind_ && lhs.component_ == rhs.component_;
    }

private:
    Kind kind_;
    std::string component_;
};

/// One resource below an episode's stream folder on the server, and its URL.
///
/// Construction cleans and checks the path so that it cannot leave the episode's stream
/// folder: each component is split at "/", trimmed of white space and line breaks, dropped when
/// empty, and refused when it is "." or "..", or holds a colon or a backslash. The URL carries
/// every component as one percent-encoded path segment below
/// `api/shows/<UPPER-CASE UUID>/episodes/<UPPER-CASE UUID>/stream`.
class ShowStreamEndpoint {
public:
    /// Throws `ShowStreamEndpointError` for the first refused component. A component holding
    /// "/" is split like a path ("hls/index.m3u8" gives two components).
    ShowStreamEndpoint(boost::uuids::uuid showID, boost::uuids::uuid episodeID,
                       const std::vector<std::string>& components);
    /// An absent or empty path gives no components; empty segments ("//", a leading or
    /// trailing "/") are dropped. Throws like the other form.
    ShowStreamEndpoint(boost::uuids::uuid showID, boost::uuids::uuid episodeID, std::optional<std::string_view> path);

    const boost::uuids::uuid& showID() const noexcept { return showID_; }
    const boost::uuids::uuid& episodeID() const noexcept { return episodeID_; }
    /// Trimmed, non-empty, never "." or "..", without "/", ":" or "\".
    const std::vector<std::string>& components() const noexcept { return components_; }

    /// The components joined with "/"; empty when there are none.
    std::string path() const;
    /// The base URL's path, then "api", "shows", the show's UUID, "episodes", the episode's
    /// UUID (both upper case), "stream" and each component, one segment each.
    VantrelNetwork::URL url(const VantrelNetwork::URL& baseURL) const;

    friend bool operator==(const ShowStreamEndpoint&, const ShowStreamEndpoint&) = default;

private:
    void append(std::string_view text);

    boost::uuids::uuid showID_;
    boost::uuids::uuid episodeID_;
    std::vector<std::string> components_;
};

} // namespace Vantrel
