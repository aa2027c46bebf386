/*
 * Shows one request from a requests model that other pages may share, keeping no copy of its own
 * beyond the one the route supplied. Every text and row is computed on demand from `current()`,
 * and a change of the model's list raises `currentChanged` so that bindings read them again. Data
 * is reloaded only by sending `refreshVisible`, from `refresh` or from the polling run. Navigation
 * leaves through the callbacks in `inputs_`, which are checked before use and skipped once the
 * screen is retired.
 */
#include "desktop/admin/requests/AdminRequestDetailScreen.h"

#include "architecture/runtime/Cancellation.h"
#include "client/presentation/admin/console/AdminNavigationRoute.h"
#include "desktop/admin/AdminAcquisitionValue.h"
#include "desktop/admin/AdminDiagnosticsFormat.h"
#include "desktop/admin/requests/AdminRequestsPageRules.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/components/MacComponents.h"
#include "shell/admin/MacAdminContentDestination.h"

#include <QtCore/QVariantMap>

#include <span>
#include <utility>

namespace Vantrel::Desktop {

namespace {

// `co_return` is what makes this a coroutine that yields a finished task; the lifecycle binding
// needs a task for each of its three hooks even though nothing happens in them.
Architecture::Task<void> requestDetailNoLifecycle()
{
    co_return;
}

} // namespace

AdminRequestDetailScreen::AdminRequestDetailScreen(std::shared_ptr<AdminRequestsViewModel> model,
                                                   ModelOwnership ownership, Inputs inputs, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs))
{
    setWindowRefresh(AdminRequestsAction::refreshVisible());
    setPageRefresh(AdminRequestsAction::refreshVisible());
    // The parameter `model` was moved from in the initialiser list and hides the method of that
    // name, so the stored model has to be reached through `this->`.
    if (AdminRequestsViewModel* shown = this->model()) {
        watches_.add(shown->requests.observe([this](const auto&) { Q_EMIT currentChanged(); }));
    }
}

// The run is detached from the screen's lifetime: `poll` is static and reaches the screen only
// through a `QPointer`, so a run still unwinding after this cancel finds null instead of a dead
// object.
AdminRequestDetailScreen::~AdminRequestDetailScreen() { polling_.cancel(); }

Architecture::ViewLifecycleBinding AdminRequestDetailScreen::makeLifecycleBinding()
{
    return Architecture::ViewLifecycleBinding(requestDetailNoLifecycle, requestDetailNoLifecycle,
                                              requestDetailNoLifecycle);
}

// Returns a reference into the model's list or to `inputs_.request`. Use it at once and don't keep
// it over anything that may replace the list.
const MediaRequestSummary& AdminRequestDetailScreen::current() const
{
    const AdminRequestsViewModel* shown = model();
    if (!shown) {
        return inputs_.request;
    }
    return AdminRequestsRules::currentRequest(std::span<const MediaRequestSummary>(shown->requests.get()),
                                              inputs_.request);
}

QString AdminRequestDetailScreen::requestTitle() const { return toQt(current().title); }

QVariant AdminRequestDetailScreen::overview() const { return optionalText(current().overview); }

QString AdminRequestDetailScreen::posterKind() const
{
    // Every media type other than `show` is treated as a movie.
    return QString::fromLatin1(current().mediaType == MediaRequestMediaType::show ? "tmdbShow" : "tmdbMovie");
}

QString AdminRequestDetailScreen::posterId() const { return QString::number(current().tmdbID); }

QString AdminRequestDetailScreen::posterPath() const { return toQt(current().posterPath); }

QVariant AdminRequestDetailScreen::acquisition() const
{
    const auto presentation = AdminRequestsViewModel::acquisitionPresentation(current());
    return presentation ? QVariant(adminAcquisitionValue(*presentation)) : QVariant();
}

QString AdminRequestDetailScreen::typeText() const { return toQt(AdminRequestsViewModel::mediaTypeText(current())); }

QString AdminRequestDetailScreen::statusText() const { return toQt(AdminRequestsViewModel::statusText(current())); }

QVariant AdminRequestDetailScreen::notice() const
{
    const auto presentation = AdminRequestsViewModel::availabilityNoticePresentation(current());
    return presentation ? QVariant(toQt(presentation->message)) : QVariant();
}

QStringList AdminRequestDetailScreen::downloadIDs() const
{
    QStringList ids;
    for (const boost::uuids::uuid& id : AdminRequestsRules::linkedDownloadIDs(current())) {
        // `openDownload` compares its argument with these exact texts, so the case used here and
        // the check there must stay in step.
        ids << toQt(id).toUpper();
    }
    return ids;
}

QString AdminRequestDetailScreen::requesterCount() const { return MacComponents::countText(current().requesterCount); }

QVariantList AdminRequestDetailScreen::requesters() const
{
    QVariantList rows;
    for (const MediaRequestRequester& requester : current().requesters) {
        rows << QVariantMap{{QStringLiteral("id"), toQt(requester.id)},
                            {QStringLiteral("title"), toQt(requester.displayName.value_or(requester.email))},
                            {QStringLiteral("subtitle"), toQt(requester.email)}};
    }
    return rows;
}

QString AdminRequestDetailScreen::diagnostics() const
{
    const auto text = AdminDiagnosticsFormat::formatted(current());
    return text ? toQt(*text) : QString();
}

void AdminRequestDetailScreen::refresh()
{
    if (!isRetired()) {
        send(AdminRequestsAction::refreshVisible());
    }
}

void AdminRequestDetailScreen::openTitle()
{
    if (!isRetired() && inputs_.openContent) {
        inputs_.openContent(MacAdminContentDestination::request(current()));
    }
}

// The id is lowered for parsing only. Membership is tested on the text as passed, so an id must
// match an entry of `downloadIDs` exactly, upper case included, and must still be linked to the
// current copy when the click arrives.
void AdminRequestDetailScreen::openDownload(const QString& id)
{
    const auto uuid = fromQt<boost::uuids::uuid>(QVariant(id.toLower()));
    if (!isRetired() && uuid && inputs_.navigate && downloadIDs().contains(id)) {
        inputs_.navigate(AdminNavigationRoute::downloaderDetail(*uuid));
    }
}

void AdminRequestDetailScreen::openRequesters()
{
    if (!isRetired() && inputs_.navigate) {
        inputs_.navigate(AdminNavigationRoute::requesters(current().id()));
    }
}

void AdminRequestDetailScreen::openRequester(const QString& id)
{
    const auto uuid = fromQt<boost::uuids::uuid>(QVariant(id.toLower()));
    if (!isRetired() && uuid && inputs_.navigate) {
        inputs_.navigate(AdminNavigationRoute::analyticsUserDetail(*uuid));
    }
}

void AdminRequestDetailScreen::setPolling(bool shown, bool active)
{
    // Both flags start as empty optionals, which equal neither true nor false, so the first call
    // gets past this test even with (false, false).
    if (pollingShown_ == shown && pollingActive_ == active) {
        return;
    }
    pollingShown_ = shown;
    pollingActive_ = active;
    // The old run is cancelled before a new one is spawned, so a quick series of flag changes
    // doesn't leave several uncancelled loops refreshing the same model.
    polling_.cancel();
    polling_ = {};
    if (!shown || isRetired() || !inputs_.clock) {
        return;
    }
    // The run gets copies and weak references, never `this`, and resumes on the main executor
    // because it touches the model and emits this screen's signals.
    polling_ = Architecture::spawn(poll(weakModel(), inputs_.request, inputs_.clock, inputs_.pollingInterval, active,
                                        QPointer<AdminRequestDetailScreen>(this)),
                                   &Architecture::mainExecutor());
}

Architecture::Task<void> AdminRequestDetailScreen::poll(std::weak_ptr<AdminRequestsViewModel> weak,
                                                        MediaRequestSummary request,
                                                        std::shared_ptr<Architecture::Clock> clock,
                                                        std::chrono::nanoseconds interval, bool active,
                                                        QPointer<AdminRequestDetailScreen> owner)
{
    // A page that is shown while the application is inactive gets a run that ends here, without a
    // refresh and without raising `pollCount`.
    if (!active) {
        co_return;
    }
    try {
        while (!Architecture::isCurrentTaskCancelled()) {
            // The model is held for the refresh only, never across the wait.
            if (const auto model = weak.lock()) {
                // The count rises before the refresh is awaited, so it tells how many were
                // started, not how many finished.
                if (owner) {
                    ++owner->pollCount_;
                    Q_EMIT owner->pollCountChanged();
                }
                co_await model->submitActionAndWait(AdminRequestsAction::refreshVisible());
            } else {
                co_return;
            }
            // The refresh may have taken long enough for the page to be left; a cancellation is
            // thrown here, before the list is read.
            Architecture::checkCancellation();
            {
                // The model is locked again because the first reference ended with its block. This
                // scope also ends before the sleep, and `current` may point into the model's list,
                // so it must not be used beyond it.
                const auto model = weak.lock();
                if (!model) {
                    co_return;
                }
                const MediaRequestSummary& current = AdminRequestsRules::currentRequest(
                    std::span<const MediaRequestSummary>(model->requests.get()), request);
                // The test comes after the refresh, so even a settled request is refreshed once.
                // Ending here is final for this run: only a later change of a flag in `setPolling`
                // starts another.
                if (!current.requiresAcquisitionPolling()) {
                    co_return;
                }
            }
            // The wait starts when the refresh has ended: with the default 15 seconds and a
            // refresh that takes 2, refreshes start 17 seconds apart.
            co_await clock->sleep(interval);
        }
    } catch (const Architecture::CancellationError&) {
        // Leaving the page or a change of activity ends the run quietly.
    }
}

} // namespace Vantrel::Desktop
