/*
 * Backs the followed-shows page: it turns the model's shows into list roles, relays the model's
 * changes as Qt signals and turns the page's calls into model actions. Rows are addressed by their
 * id text, which openShow and remove look up in the current list before they use the show's
 * numeric tmdbID. Adding is the one awaited action: addWaiting_ blocks a second add until the
 * spawned task has seen the first one handled and has emitted addFinished.
 */
#include "desktop/admin/requests/AdminManagedShowsScreen.h"

#include "client/config/DeploymentHosts.h"
#include "client/text/TextPatterns.h"
#include "desktop/admin/AdminDiagnosticsFormat.h"
#include "desktop/admin/analytics/AdminAnalyticsPageRules.h"
#include "desktop/admin/requests/AdminRequestsPageRules.h"
#include "desktop/bridge/QtValues.h"
#include "shell/admin/MacAdminContentDestination.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace Vantrel::Desktop {

std::vector<ListRole<AutoDownloadShow>> adminManagedShowRoles()
{
    using Row = AutoDownloadShow;
    return {
        {"showTitle", [](const Row& show) -> QVariant { return optionalText(show.title); }},
        {"tmdbID", [](const Row& show) -> QVariant { return QString::number(show.tmdbID); }},
        {"created", [](const Row& show) -> QVariant {
             // A missing date becomes an invalid QVariant, not an empty text, so the page can tell
             // "no date" from a formatted one.
             return show.createdAt ? QVariant(toQt(AdminAnalyticsPageRules::dateTime(*show.createdAt))) : QVariant();
         }},
        {"diagnostics", [](const Row& show) -> QVariant {
             return toQt(AdminDiagnosticsFormat::formatted(show).value_or(std::string()));
         }},
    };
}

AdminManagedShowsScreen::AdminManagedShowsScreen(std::shared_ptr<AutoDownloadShowsViewModel> model,
                                                 ModelOwnership ownership,
                                                 std::function<void(const MacAdminContentDestination&)> openContent,
                                                 QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), openContent_(std::move(openContent))
{
    setWindowRefresh(AutoDownloadShowsAction::refresh());
    setPageRefresh(AutoDownloadShowsAction::refresh());
    // The constructor's parameter hides the model() method and has already been moved from, so the
    // model must be reached through this->.
    if (AutoDownloadShowsViewModel* shown = this->model()) {
        watches_.add(shown->shows.observe([this](const auto&) { Q_EMIT showsChanged(); }));
        watches_.add(shown->removalInFlight.observe([this](const auto&) { Q_EMIT removingChanged(); }));
    }
}

// Ends the wait for an add that is still running when the screen goes away.
AdminManagedShowsScreen::~AdminManagedShowsScreen() { adding_.cancel(); }

// Having no model counts as empty, the same as a model with no shows.
bool AdminManagedShowsScreen::isEmpty() const { return !model() || model()->shows.get().empty(); }

QStringList AdminManagedShowsScreen::removingIDs() const
{
    QStringList ids;
    if (const AutoDownloadShowsViewModel* shown = model()) {
        for (const boost::uuids::uuid& id : shown->removalInFlight.get()) {
            ids << toQt(id);
        }
    }
    return ids;
}

QString AdminManagedShowsScreen::tvSearchURL() const
{
    const ServerHost site = DeploymentHosts::resolve(DeploymentHosts::Setting::movieDatabaseSite);
    return QStringLiteral("https://") + toQt(site.host) + QStringLiteral("/search/tv");
}

// Looks the id up in the list as it is now, so an id whose show has since left the list opens
// nothing.
void AdminManagedShowsScreen::openShow(const QString& id)
{
    const AutoDownloadShowsViewModel* shown = model();
    if (!shown || isRetired() || !openContent_) {
        return;
    }
    const auto& shows = shown->shows.get();
    const auto found = std::ranges::find_if(shows, [&](const AutoDownloadShow& show) { return toQt(show.id) == id; });
    if (found != shows.end()) {
        openContent_(MacAdminContentDestination::tmdbShow(found->tmdbID));
    }
}

void AdminManagedShowsScreen::remove(const QString& id)
{
    const AutoDownloadShowsViewModel* shown = model();
    if (!shown || isRetired()) {
        return;
    }
    const auto& shows = shown->shows.get();
    const auto found = std::ranges::find_if(shows, [&](const AutoDownloadShow& show) { return toQt(show.id) == id; });
    if (found != shows.end()) {
        // The page names the row by its id, but the action takes the show's tmdbID; the lookup
        // above translates between them.
        send(AutoDownloadShowsAction::remove(found->tmdbID));
    }
}

bool AdminManagedShowsScreen::readsAsID(const QString& identifier)
{
    return AdminRequestsRules::tmdbID(identifier.toStdString()).has_value();
}

bool AdminManagedShowsScreen::hasDraft(const QString& identifier, const QString& title)
{
    return AdminRequestsRules::hasDraft(identifier.toStdString(), title.toStdString());
}

// Checks everything before changing any state: an identifier that does not parse, a missing model,
// a retired screen or an add still waiting leaves the form as it was and emits nothing.
void AdminManagedShowsScreen::add(const QString& identifier, const QString& title)
{
    const std::optional<std::int64_t> id = AdminRequestsRules::tmdbID(identifier.toStdString());
    const std::shared_ptr<AutoDownloadShowsViewModel> shown = weakModel().lock();
    if (!id || !shown || isRetired() || addWaiting_) {
        return;
    }
    // Kept in a named local because the trimming may hand back a view into this text, which must
    // outlive the copy on the next line.
    const std::string typed = title.toStdString();
    const std::string trimmed(TextPatterns::trimmingWhitespace(typed));
    // A blank title is sent as no title: "  " becomes nullopt, while " Dark " becomes "Dark".
    std::optional<std::string> named = trimmed.empty() ? std::nullopt : std::optional(trimmed);
    // Set before the spawn, so the task's own reset to false cannot come first and leave the flag
    // stuck at true.
    setAddWaiting(true);
    // The task gets its values as parameters, not captures: parameters are kept in the coroutine's
    // frame, while captures would die with this temporary lambda at the first suspension. The
    // model is passed weakly and the screen as a QPointer, so neither is kept alive by the task
    // itself.
    adding_ = Architecture::spawn(
        [](std::weak_ptr<AutoDownloadShowsViewModel> weak, AutoDownloadShowsAction action,
           QPointer<AdminManagedShowsScreen> owner) -> Architecture::Task<void> {
            // The locked pointer keeps the model alive across the await and is released at the end
            // of this block.
            if (const auto model = weak.lock()) {
                co_await model->submitActionAndWait(std::move(action));
            }
            // Locked again because the model may have gone once the block above let go of it; the
            // QPointer likewise reads null if the screen was destroyed meanwhile.
            const auto model = weak.lock();
            if (owner && model) {
                // Cleared before addFinished is emitted, so a handler of that signal can already
                // start another add.
                owner->setAddWaiting(false);
                Q_EMIT owner->addFinished(!model->addErrorMessage.get().has_value());
            }
        }(shown, AutoDownloadShowsAction::add(*id, std::move(named)), QPointer<AdminManagedShowsScreen>(this)),
        &Architecture::mainExecutor());
}

void AdminManagedShowsScreen::setAddWaiting(bool waiting)
{
    // Emits only on a real change, so setting the same value twice does not make bindings run
    // again.
    if (waiting != addWaiting_) {
        addWaiting_ = waiting;
        Q_EMIT addWaitingChanged();
    }
}

} // namespace Vantrel::Desktop
