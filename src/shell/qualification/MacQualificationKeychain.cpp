/*
 * Exercises insert, read, replace and delete on a token store with throwaway values under the
 * given account. Once the insert has succeeded, `verify` holds back a failure instead of throwing
 * it, so that `cleanUp` runs before anything leaves the function.
 */
#include "shell/qualification/MacQualificationKeychain.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/session/SessionTokenStoring.h"
#include "client/support/RandomUUID.h"
#include "shell/qualification/MacQualificationFailure.h"

#include <optional>

namespace Vantrel::MacQualificationKeychain {

namespace {

using Code = MacQualificationFailure::Code;

std::string newUUIDText() { return AccountCoding::uuidText(randomUUID()); }

/// The clean-up after a successful insert: the item is deleted and reads as absent.
std::optional<MacQualificationFailure> cleanUp(SessionTokenStoring& store, const std::string& account)
{
    try {
        store.deleteToken(account);
        // Reading again catches a delete that reported no error but left the item in place.
        if (store.readToken(account)) {
            return MacQualificationFailure(Code::keychainCleanup);
        }
    } catch (...) {
        // Only the system code is taken from the classified error; the failure code stays
        // `keychainCleanup`.
        return MacQualificationFailure(Code::keychainCleanup,
                                       MacQualificationFailure::classify(std::current_exception()).systemCode());
    }
    return std::nullopt;
}

} // namespace

std::string newAccount() { return "fixture." + newUUIDText(); }

void verify(SessionTokenStoring& store, const std::string& account)
{
    // A new UUID in each value keeps a leftover of an earlier run from passing for the value just
    // written.
    const std::string first = "synthetic-qualification-first-" + newUUIDText();
    const std::string second = "synthetic-qualification-second-" + newUUIDText();

    // This throws before the clean-up on purpose: an item already there was not created by this
    // run and must not be deleted.
    if (!store.insertTokenIfAbsent(first, account)) {
        throw MacQualificationFailure(Code::keychainVerification);
    }

    std::optional<MacQualificationFailure> failure;
    try {
        // An absent item compares unequal too, so it takes the same path as a wrong value.
        if (store.readToken(account) != first) {
            failure = MacQualificationFailure(Code::keychainVerification);
        } else {
            store.writeToken(second, account);
            if (store.readToken(account) != second) {
                failure = MacQualificationFailure(Code::keychainVerification);
            }
        }
    } catch (...) {
        failure = MacQualificationFailure::classify(std::current_exception());
    }

    if (std::optional<MacQualificationFailure> cleanupFailure = cleanUp(store, account)) {
        throw *cleanupFailure;
    }
    if (failure) {
        throw *failure;
    }
}

} // namespace Vantrel::MacQualificationKeychain
