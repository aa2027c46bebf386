#pragma once

#include "client/domain/entities/share/ShareResolution.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// Builds what a detail page shares for a title: the message, the link and the poster. Pure
/// and synchronous; every intent gets a new random id.
///
/// The link is the first of: the prepared share page; the title's own web site; its page on
/// the movie database's web site; the app link "vantrel2://<host>/<lower-case library id>".
/// Only http and https links from data are used: a page, web site or image address with
/// another scheme is passed over. There is no share service picker on this system: the views
/// offer the intent to copy.
class ShareContentUseCase {
public:
    using ContentType = ShareContentType;

    struct Input {
        ContentType contentType = ContentType::movie;
        boost::uuids::uuid contentID{};
        std::string title;
        std::optional<std::int64_t> tmdbID;
        /// Carried; plays no part in the intent.
        std::optional<std::string> imdbID;
        std::optional<std::string> homepage;
        /// A movie-database image path ("/abc.jpg") or a full address.
        std::optional<std::string> posterPath;
        std::optional<std::string> backdropPath;
        /// The host word of the app link ("movie", "show").
        std::optional<std::string> appDeepLinkHost;
        std::optional<VantrelNetwork::URL> webShareURL;

        static Input movie(boost::uuids::uuid contentID, std::string title, std::optional<std::int64_t> tmdbID,
                           std::optional<std::string> imdbID, std::optional<std::string> homepage,
                           std::optional<std::string> posterPath, std::optional<std::string> backdropPath,
                           std::optional<VantrelNetwork::URL> webShareURL);
        static Input show(boost::uuids::uuid contentID, std::string title, std::optional<std::int64_t> tmdbID,
                          std::optional<std::string> imdbID, std::optional<std::string> homepage,
                          std::optional<std::string> posterPath, std::optional<std::string> backdropPath,
                          std::optional<VantrelNetwork::URL> webShareURL);
    };

    struct ShareIntent {
        boost::uuids::uuid id{};
        boost::uuids::uuid contentID{};
        std::string title;
        std::string message;
        std::optional<VantrelNetwork::URL> url;
        std::optional<VantrelNetwork::URL> posterImageURL;

        friend bool operator==(const ShareIntent&, const ShareIntent&) = default;
    };

    ShareIntent operator()(const Input& input) const;
};

} // namespace Vantrel
