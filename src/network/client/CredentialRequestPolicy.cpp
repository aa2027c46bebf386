/*
 * Writes and reads one boolean property on the request.
 */
#include "network/client/CredentialRequestPolicy.h"

#include <string>

namespace VantrelNetwork {

void CredentialRequestPolicy::configure(URLRequest& request, bool carriesCredential)
{
    request.setProperty(std::string(propertyKey), carriesCredential);
}

bool CredentialRequestPolicy::carriesCredential(const URLRequest& request)
{
    const bool* mark = request.property<bool>(propertyKey);
    // An unmarked request gives a null pointer, which reads as false.
    return mark && *mark;
}

} // namespace VantrelNetwork
