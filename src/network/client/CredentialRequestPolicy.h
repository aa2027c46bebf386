#pragma once

#include "network/core/URLRequest.h"

#include <string_view>

namespace VantrelNetwork {

/// Marks a request whose body carries a credential (a password, a refresh token). The transport
/// lets such a request follow no redirect to another origin (scheme, host and port): a redirect
/// that keeps the method would send the body along, so the transfer fails before it follows.
/// Adds or removes no header.
class CredentialRequestPolicy {
public:
    CredentialRequestPolicy() = delete;

    /// The request property that holds the mark (a `bool`); never sent.
    static constexpr std::string_view propertyKey = "VantrelNetwork.CarriesCredential";

    /// Stores the mark, replacing an earlier one (false is stored too).
    static void configure(URLRequest& request, bool carriesCredential);

    /// True when the request is marked true.
    static bool carriesCredential(const URLRequest& request);
};

} // namespace VantrelNetwork
