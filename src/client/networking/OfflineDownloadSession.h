#pragma once

#include "client/networking/ApplicationURLSession.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

/// The session of offline downloads: in-process resumable transfers under the offline-download
/// configuration. The network factory only keeps it for the downloads that share its services.
class OfflineDownloadSession {
public:
    explicit OfflineDownloadSession(const std::optional<std::string>& bundleIdentifier = std::nullopt)
        : configuration_(OfflineDownloadURLSession::configuration(bundleIdentifier))
    {
    }

    /// The process-wide session, made on first use and never destroyed.
    static const std::shared_ptr<OfflineDownloadSession>& shared()
    {
        static const auto* const instance = new std::shared_ptr<OfflineDownloadSession>(
            std::make_shared<OfflineDownloadSession>());
        return *instance;
    }

    const URLSessionConfiguration& configuration() const noexcept { return configuration_; }

private:
    URLSessionConfiguration configuration_;
};

} // namespace Vantrel
