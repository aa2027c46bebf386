#pragma once

#include <string>

namespace Vantrel {

class SessionTokenStoring;

/// The self-test's round trip of a synthetic item through the user's keychain.
namespace MacQualificationKeychain {

/// The keychain service of the synthetic item, apart from every session item.
inline constexpr const char* service = "hvx.Vantrel2.macOS.qualification";

/// "fixture." followed by a new UUID in upper case: a fresh account for one round trip.
std::string newAccount();

/// Inserts "synthetic-qualification-first-<UUID>" (an item already there fails with
/// `keychainVerification`; an error of the insert is thrown unchanged), reads it back, replaces
/// it with "synthetic-qualification-second-<UUID>", reads that back, then deletes it and
/// checks that nothing is left. A missing or different value is `keychainVerification`; an
/// error while reading or writing is kept as its classification. After a successful insert
/// the clean-up always runs, and its failure (`keychainCleanup`, with the system code of the
/// error behind it) replaces any earlier one. Throws `MacQualificationFailure` or the store's
/// error.
void verify(SessionTokenStoring& store, const std::string& account);

} // namespace MacQualificationKeychain

} // namespace Vantrel
