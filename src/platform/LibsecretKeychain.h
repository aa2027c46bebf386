#pragma once

#include "client/session/KeychainSessionTokenStore.h"

namespace Vantrel {

/// The keychain calls over the Secret Service (libsecret), for `KeychainSessionTokenStore`.
///
/// Items use the schema "org.vantrel.Vantrel2.SessionToken" with the string attributes
/// "service" and "account"; new items go to the default collection. Secrets are handed over as
/// raw bytes (the store checks UTF-8 itself). A query that forbids interaction never unlocks
/// anything and never prompts: an item or collection that is locked answers -25308. Without a
/// reachable Secret Service (no session bus, no keyring) every call answers -25291. The
/// data-protection backend and the accessibility class have no equivalent here and are ignored:
/// items live in the default collection, which the login session unlocks.
KeychainSessionTokenStore::Operations libsecretKeychainOperations();

/// A keychain token store over `libsecretKeychainOperations()`.
KeychainSessionTokenStore makeKeychainSessionTokenStore(std::string service, KeychainBackend backend,
                                                        bool permitsUserInteraction);

} // namespace Vantrel
