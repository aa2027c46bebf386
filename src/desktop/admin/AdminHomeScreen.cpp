/*
 * Reduces the server's shutdown status to plain values for QML, sends card and link choices to the
 * console as routes, and waits for a status load while the home is shown. Choices carry the
 * context id given at construction. The load lives in `loading_`, which starting, stopping and
 * destruction all cancel.
 */
#include "desktop/admin/AdminHomeScreen.h"

#include "client/presentation/admin/console/AdminSection.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "desktop/bridge/QtValues.h"

namespace Vantrel::Desktop {

bool adminHomeHasStatus(const std::optional<ShutdownStatus>& status) { return status.has_value(); }

// False also while no status is known, so `hasStatus` is needed to tell the two cases apart.
bool adminHomeAcceptingJobs(const std::optional<ShutdownStatus>& status) { return status && status->acceptingJobs; }

double adminHomeActiveJobCount(const std::optional<ShutdownStatus>& status)
{
    // A count of 0 can likewise mean that no status has arrived.
    return status ? static_cast<double>(status->activeJobCount) : 0;
}

QVariant adminHomeError(const std::optional<std::string>& message)
{
    return message ? QVariant(toQt(*message)) : QVariant();
}

bool adminHomeHasError(const std::optional<std::string>& message) { return message.has_value(); }

AdminHomeScreen::AdminHomeScreen(std::shared_ptr<AdminViewModel> model, AdminConsoleScreen* console,
                                 boost::uuids::uuid contextID, QString localeName, QObject* parent)
    : ScreenAdapter(std::move(model), ModelOwnership::shared, parent), console_(console), contextID_(contextID),
      localeName_(std::move(localeName))
{
}

AdminHomeScreen::~AdminHomeScreen() { loading_.cancel(); }

void AdminHomeScreen::openSection(const QString& section)
{
    const std::optional<AdminSection> chosen = adminSection(section.toStdString());
    // An unknown name or a console already destroyed (`console_` then reads null) makes this do
    // nothing.
    if (chosen && console_) {
        console_->navigate(route(*chosen), contextID_);
    }
}

void AdminHomeScreen::openLink(const QString& link)
{
    std::optional<AdminNavigationRoute> chosen;
    if (link == QLatin1String("activityFeed")) {
        chosen = AdminNavigationRoute::analyticsActivity();
    } else if (link == QLatin1String("downloads")) {
        chosen = AdminNavigationRoute::downloads();
    } else if (link == QLatin1String("requests")) {
        chosen = AdminNavigationRoute::requests();
    } else if (link == QLatin1String("system")) {
        chosen = AdminNavigationRoute::system();
    }
    if (chosen && console_) {
        console_->navigate(*chosen, contextID_);
    }
}

void AdminHomeScreen::startLoading()
{
    // Ends an earlier wait, so repeated calls leave a single load in `loading_`.
    loading_.cancel();
    const std::shared_ptr<AdminViewModel> shown = weakModel().lock();
    if (!shown) {
        return;
    }
    // The model is a parameter, not a capture: the coroutine frame keeps parameters, while
    // captures would die with the temporary lambda at the end of this statement.
    loading_ = Architecture::spawn(
        [](std::shared_ptr<AdminViewModel> model) -> Architecture::Task<void> {
            co_await model->submitActionAndWait(AdminAction::loadShutdownStatus());
        }(shown),
        &Architecture::mainExecutor());
}

void AdminHomeScreen::stopLoading()
{
    loading_.cancel();
    loading_ = {};
}

} // namespace Vantrel::Desktop
