/*
 * Connects the requests page to its view model: it supplies the row roles, forwards activity,
 * opens rows and keeps the empty-state flag. Window conditions and sleep signals pass through
 * `activity_`, whose values go to the model as actions in order. Changes in the list, the loading
 * flag or the error recompute the empty state, which signals only when it differs. A press on a
 * row is resolved against the model's current list and leaves through the navigation callback.
 */
#include "desktop/screens/RequestsScreen.h"

#include "desktop/bridge/LocalizedText.h"
#include "desktop/screens/SearchPageRules.h"
#include "desktop/window/SleepSignals.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <utility>

namespace Vantrel::Desktop {

namespace {

QVariant requestOptionalText(const std::optional<std::string>& text)
{
    return text ? QVariant(QString::fromStdString(*text)) : QVariant();
}

} // namespace

QVariant requestsErrorText(const std::optional<std::string>& text) { return requestOptionalText(text); }

// The roles compute their values from the row when read and store nothing, so a replaced row needs
// no other state updated here.
std::vector<ListRole<MediaRequestSummary>> requestRowRoles()
{
    using Row = MediaRequestSummary;
    using Acquisition = std::optional<MediaRequestAcquisitionPresentation>;
    // Wraps a reader of the acquisition panel as a row role. The panel is derived from the request
    // on each read and may be empty, so a reader has to handle a row without one.
    auto acquisitionRole = [](const char* name, std::function<QVariant(const Acquisition&)> value) {
        return ListRole<Row>{name, [value = std::move(value)](const Row& request) {
                                 return value(RequestsViewModel::acquisitionPresentation(request));
                             }};
    };
    return {
        {"title", [](const Row& request) -> QVariant { return QString::fromStdString(RequestsViewModel::title(request)); }},
        {"mediaTypeText", [](const Row& request) -> QVariant {
             return QString::fromStdString(RequestsViewModel::mediaTypeText(request));
         }},
        {"statusText", [](const Row& request) -> QVariant {
             return QString::fromStdString(RequestsViewModel::statusText(request));
         }},
        {"statusColor", [](const Row& request) -> QVariant {
             // The notice is worked out first because it lets green win over blue for an available
             // title that is still acquiring.
             const bool notice = RequestsViewModel::availabilityNoticePresentation(request).has_value();
             const std::string_view name = RequestsPage::colorName(RequestsPage::statusColor(request, notice));
             // A `string_view` promises no terminating zero, so the size is passed along; the
             // colour names are plain ASCII, which Latin-1 reads unchanged.
             return QString::fromLatin1(name.data(), static_cast<int>(name.size()));
         }},
        {"requesterText", [](const Row& request) -> QVariant {
             return requestOptionalText(RequestsViewModel::requesterCountText(request));
         }},
        {"noticeText", [](const Row& request) -> QVariant {
             const auto notice = RequestsViewModel::availabilityNoticePresentation(request);
             return notice ? QVariant(QString::fromStdString(notice->message)) : QVariant();
         }},
        acquisitionRole("hasAcquisition", [](const Acquisition& panel) -> QVariant { return panel.has_value(); }),
        acquisitionRole("progress", [](const Acquisition& panel) -> QVariant {
            // Null means that no progress is known, which the page can tell apart from a progress
            // of 0.
            return panel && panel->progress ? QVariant(*panel->progress) : QVariant();
        }),
        acquisitionRole("indeterminate", [](const Acquisition& panel) -> QVariant {
            // True only without a progress value, so a row does not offer a measured and an
            // indeterminate bar together.
            return panel && !panel->progress && panel->showsIndeterminateProgress;
        }),
        acquisitionRole("stageText", [](const Acquisition& panel) -> QVariant {
            return panel ? QString::fromStdString(panel->stageText) : QString();
        }),
        acquisitionRole("message", [](const Acquisition& panel) -> QVariant {
            return panel ? requestOptionalText(panel->message) : QVariant();
        }),
        acquisitionRole("retryText", [](const Acquisition& panel) -> QVariant {
            return panel ? requestOptionalText(panel->retryText) : QVariant();
        }),
        acquisitionRole("downloads", [](const Acquisition& panel) -> QVariant {
            // Without a panel the list is empty and not null, so the page can go through it
            // without a check.
            QStringList lines;
            if (panel) {
                for (const MediaRequestDownloadProgressPresentation& download : panel->downloads) {
                    lines << QString::fromStdString(download.compactText());
                }
            }
            return lines;
        }),
        {"overview", [](const Row& request) -> QVariant { return requestOptionalText(SearchPage::nonempty(request.overview)); }},
        {"posterPath", [](const Row& request) -> QVariant {
             return QString::fromStdString(RequestsViewModel::posterThumbnailPath(request).value_or(std::string()));
         }},
        {"canOpen", [](const Row& request) -> QVariant { return RequestsPage::detailRoute(request).has_value(); }},
    };
}

RequestsScreen::RequestsScreen(std::shared_ptr<RequestsViewModel> model, ModelOwnership ownership, Inputs inputs, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs))
{
    setWindowRefresh(RequestsAction::refresh());
    setPageRefresh(RequestsAction::refresh());
    if (inputs_.sleep) {
        // `this` as the context object ends the connection when the screen is destroyed. The
        // signal's value is true before sleep and false after waking.
        connect(inputs_.sleep, &SleepSignals::prepareForSleep, this, [this](bool starting) {
            if (isRetired()) {
                return;
            }
            sendActivity(starting ? activity_.sleep() : activity_.wake());
            Q_EMIT isAwakeChanged();
        });
    }
    // The constructor's `model` parameter hides the method of that name and has been moved from,
    // hence `this->model()`.
    if (RequestsViewModel* shown = this->model()) {
        auto follow = [this](const auto&) { updateEmptyState(); };
        // These three observables are the inputs of the empty-state rule; a further input to the
        // rule would need its own watch here.
        watches_.add(shown->requests.observe(follow));
        watches_.add(shown->isLoading.observe(follow));
        watches_.add(shown->errorMessage.observe(follow));
    }
    // Sets the first value without waiting for one of the three to change.
    updateEmptyState();
}

void RequestsScreen::reportConditions(bool sceneActive, bool networkAvailable)
{
    // Tested before `conditions` is called, so a retired screen does not record an activity that
    // it would not send.
    if (!isRetired()) {
        sendActivity(activity_.conditions(sceneActive, networkAvailable));
    }
}

void RequestsScreen::sendActivity(const std::vector<bool>& values)
{
    // Repeated values are sent as they come: going to sleep while active sends false twice.
    for (const bool value : values) {
        send(RequestsAction::activityChanged(value));
    }
}

void RequestsScreen::open(const QString& itemId)
{
    const RequestsViewModel* shown = model();
    if (!shown || !inputs_.onNavigate) {
        return;
    }
    const std::vector<MediaRequestSummary>& requests = shown->requests.get();
    const std::string id = itemId.toStdString();
    // The row is looked up by id at the moment of the press, so one that has since left the list
    // opens nothing.
    const auto found = std::find_if(requests.begin(), requests.end(), [&](const MediaRequestSummary& row) { return row.id() == id; });
    if (found == requests.end()) {
        return;
    }
    // A row without a route does nothing. The route is a local value, so the callback does not
    // depend on the list staying unchanged.
    if (const std::optional<MacContentRoute> route = RequestsPage::detailRoute(*found)) {
        inputs_.onNavigate(*route);
    }
}

void RequestsScreen::discover()
{
    if (inputs_.onSearch && !isRetired()) {
        inputs_.onSearch();
    }
}

void RequestsScreen::updateEmptyState()
{
    const RequestsViewModel* shown = model();
    // An empty list gives false while it loads and true once loading ends without an error.
    // Without a model the flag is false.
    const bool next = shown ? RequestsPage::showsEmptyState(shown->requests.get().empty(), shown->isLoading.get(),
                                                            shown->errorMessage.get().has_value())
                            : false;
    if (next != showsEmptyState_) {
        showsEmptyState_ = next;
        Q_EMIT showsEmptyStateChanged();
    }
}

} // namespace Vantrel::Desktop
