#pragma once

#include "architecture/runtime/Task.h"
#include "client/session/StreamingAuthorizationContext.h"
#include "network/core/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class HostConfigurationStore;
class StreamingProxyService;

/// Bearer authorization of stream requests for the media player. The player fetches playlists
/// and segments itself, so it is given loopback proxy URLs (`playerURL`); the proxy adds the
/// token of the registration that covers each request. Playback registers its stream paths
/// with `configure` and hands the contexts back to `clear`; the session storage calls
/// `updateToken` with refreshed tokens and `clearAll` when the active user changes or signs
/// out. All operations may be called from any thread.
class StreamingAuthorizationURLProtocol {
public:
    /// Registers the base URL's host, scheme and port with the token for the given path
    /// prefixes (normalised: "" → "/", a leading "/" added, one trailing "/" removed, repeats
    /// dropped). Returns one context per remaining prefix, all with one new registration id;
    /// with a base URL without host nothing is registered and nothing starts. The first
    /// registration starts the loopback proxy.
    static std::vector<StreamingAuthorizationContext> configure(const std::string& token,
                                                                const VantrelNetwork::URL& baseURL,
                                                                const std::vector<std::string>& pathPrefixes);
    /// Gives every registration of the base URL's host, scheme and port the token, whatever its
    /// prefixes. False when there is none.
    static bool updateToken(const std::string& token, const VantrelNetwork::URL& baseURL);
    /// Removes the contexts' prefixes. A registration left without prefixes goes away; its
    /// running transfers may finish.
    static void clear(const std::vector<StreamingAuthorizationContext>& contexts);
    /// Removes every registration and cuts every running transfer.
    static void clearAll();

    /// The loopback URL the player should load for this stream URL,
    /// "http://127.0.0.1:<port>/secure/<capability>/<path and query>", from the registration
    /// that best covers it; absent when none does or the proxy is not running.
    static std::optional<VantrelNetwork::URL> playerURL(const VantrelNetwork::URL& url);
    /// The loopback URL of this stream URL under one registration: absent unless that
    /// registration covers the URL and the proxy is running.
    static std::optional<VantrelNetwork::URL> playerURL(const VantrelNetwork::URL& url,
                                                        const boost::uuids::uuid& registrationID);

    /// Installs the proxy that `configure` starts (the composition root does this once).
    static void installProxyService(std::shared_ptr<StreamingProxyService> service);

    /// Renews a token the stream's server refused (given a URL of that server): the new token,
    /// or none.
    using TokenRefresh =
        std::function<Architecture::Task<std::optional<std::string>>(VantrelNetwork::URL server, std::string refused)>;
    /// Installs the renewal that `refreshedToken` runs (the composition that signs in does
    /// this); empty removes it.
    static void installTokenRefresh(TokenRefresh refresh);
    /// Runs the installed renewal on the pool and waits for it: for the proxy's connection
    /// threads, never for a task or the main executor's thread. None without a renewal.
    static std::optional<std::string> refreshedToken(const VantrelNetwork::URL& server, const std::string& refused);
    /// The process-wide table.
    static HostConfigurationStore& store();
};

} // namespace Vantrel
