/*
 * Collects the answers of the class's virtual getters into one MacApplicationShown and publishes
 * it through shown_. The getters stay the source of truth; shown_ is a snapshot that changes only
 * when refreshShown is called, so a caller has to run it after a change. The login and
 * selectEnvironment bodies here complete at once without effect, for subclasses that have no
 * model.
 */
#include "desktop/app/MacApplicationAccess.h"

#include <algorithm>

namespace Vantrel::Desktop {

Architecture::Task<void> MacApplicationAccess::login(std::string, std::string)
{
    co_return;
}

Architecture::Task<void> MacApplicationAccess::selectEnvironment(EnvironmentOption)
{
    co_return;
}

void MacApplicationAccess::refreshShown()
{
    // Filled in a local first, so observers of shown_ get one complete value instead of a
    // half-updated one.
    MacApplicationShown shown;
    shown.authenticated = isAuthenticated();
    shown.busy = isBusy();
    shown.environmentTitle = environmentTitle();
    shown.issueMessage = issueMessage();
    shown.settingsConnectionState = settingsConnectionState();
    for (const EnvironmentOption& option : environmentOptions()) {
        shown.environmentIDs.emplace_back(option.rawValue());
        shown.environmentTitles.push_back(option.title());
    }
    const EnvironmentOption selected = selectedEnvironment();
    shown.environmentID = std::string(selected.rawValue());
    const auto found = std::find(shown.environmentIDs.begin(), shown.environmentIDs.end(), shown.environmentID);
    // With IDs {"a", "b", "c"} and "b" selected the index is 1.
    shown.environmentIndex = found == shown.environmentIDs.end() ? -1 : static_cast<int>(found - shown.environmentIDs.begin());
    shown.environmentDetail = selected.detail();
    shown.accountEmail = accountEmail().value_or("");
    shown.settingsCheckedAt = settingsConnectionCompletedAt();
    shown.restoring = isRestoring();
    shown.credentialsAvailable = credentialsAvailable();
    shown.hasFeatureEnvironment = hasFeatureEnvironment();
    shown.connection = connectionState();
    shown.generation = generation();
    shown_.set(std::move(shown));
}

} // namespace Vantrel::Desktop
