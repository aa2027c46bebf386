/*
 * Connects the admin requests page to a requests model: it builds the row roles, filter menus and
 * summary the page shows, and turns clicks and typing into actions sent to the model. Menus and
 * summary read the filters the model holds, so a toggle shows once the model has changed and
 * filtersChanged fires. The search text is kept apart from the applied query and becomes part of
 * it through applyQuery. The paging flags are cached and worked out again when a watched model
 * field changes. Once the adapter is retired, sending filters, loading more and selecting have no
 * effect.
 */
#include "desktop/admin/requests/AdminRequestsScreen.h"

#include "desktop/admin/requests/AdminRequestsPageRules.h"
#include "shell/admin/MacAdminBrowseState.h"

#include <QtCore/QVariantMap>

#include <algorithm>
#include <utility>

namespace Vantrel::Desktop {

namespace {

QString adminRequestsText(std::string_view text)
{
    // The length goes along because a string_view need not end in a null byte; without it the
    // conversion could read past the text.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::vector<ListRole<MediaRequestSummary>> adminRequestRowRoles()
{
    using Row = MediaRequestSummary;
    using Model = AdminRequestsViewModel;
    return {
        {"requestTitle", [](const Row& request) -> QVariant { return QString::fromStdString(request.title); }},
        {"subtitle", [](const Row& request) -> QVariant {
             return QString::fromStdString(Model::mediaTypeText(request) + " \u00B7 " + Model::statusText(request));
         }},
        {"posterKind", [](const Row& request) -> QVariant {
             // Anything but a show counts as a movie here, so a new media type would need its own
             // case.
             return QString::fromLatin1(request.mediaType == MediaRequestMediaType::show ? "tmdbShow" : "tmdbMovie");
         }},
        {"posterId", [](const Row& request) -> QVariant { return QString::number(request.tmdbID); }},
        {"posterPath", [](const Row& request) -> QVariant {
             // A missing path becomes an empty string, not null as for "progress" and "message".
             return QString::fromStdString(request.posterPath.value_or(std::string()));
         }},
        {"detail", [](const Row& request) -> QVariant {
             return QString::fromStdString(Model::requestersText(request).value_or(std::string()));
         }},
        {"progress", [](const Row& request) -> QVariant {
             // Either the acquisition or its progress may be absent. Both give an invalid
             // QVariant, which keeps "no progress" distinct from a progress of 0.
             return request.acquisition && request.acquisition->progress ? QVariant(*request.acquisition->progress)
                                                                         : QVariant();
         }},
        {"message", [](const Row& request) -> QVariant {
             return request.acquisition ? optionalText(request.acquisition->message) : QVariant();
         }},
    };
}

AdminRequestsScreen::AdminRequestsScreen(std::shared_ptr<AdminRequestsViewModel> model, ModelOwnership ownership,
                                         Inputs inputs, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs))
{
    setWindowRefresh(AdminRequestsAction::refresh());
    setPageRefresh(AdminRequestsAction::refresh());
    // The parameter named model hides the method and has already been moved from, so the call has
    // to go through this.
    if (AdminRequestsViewModel* shown = this->model()) {
        // The generic parameter lets one handler watch fields of different types. The value is
        // ignored because the property getters read the model again.
        auto filters = [this](const auto&) { Q_EMIT filtersChanged(); };
        watches_.add(shown->query.observe(filters));
        watches_.add(shown->statusFilters.observe(filters));
        watches_.add(shown->mediaTypeFilters.observe(filters));
        // canLoadMore() is a plain call on the model and announces nothing itself, so the flags
        // are worked out again on a change of any of these five fields.
        auto paging = [this](const auto&) { updatePaging(); };
        watches_.add(shown->requests.observe(paging));
        watches_.add(shown->isLoadingInitial.observe(paging));
        watches_.add(shown->isLoadingMore.observe(paging));
        watches_.add(shown->pageErrorMessage.observe(paging));
        watches_.add(shown->metadata.observe(paging));
    }
    // setSearchText emits nothing itself when there is a browse state; this watch is what tells
    // the page, also when other code changes the stored query.
    if (inputs_.browseState) {
        watches_.add(inputs_.browseState->requestQuery.observe([this](const auto&) { Q_EMIT searchTextChanged(); }));
    }
    // The model may already hold rows when the adapter is made, while the flags start as empty
    // with nothing more to load.
    updatePaging();
}

AdminRequestsScreen::~AdminRequestsScreen() = default;

QString AdminRequestsScreen::summary() const
{
    const AdminRequestsViewModel* shown = model();
    if (!shown) {
        return {};
    }
    return QString::fromStdString(
        AdminRequestsRules::filterSummary(shown->query.get(), shown->statusFilters.get(), shown->mediaTypeFilters.get()));
}

// The entries are built even without a model, all of them unchecked. Each key is the status's raw
// value, the text that toggleStatus gets back and parses.
QVariantList AdminRequestsScreen::statusMenu() const
{
    QVariantList entries;
    const AdminRequestsViewModel* shown = model();
    for (const MediaRequestStatus status : AdminRequestsRules::offeredStatuses()) {
        entries << QVariantMap{{QStringLiteral("key"), adminRequestsText(rawValue(status))},
                               {QStringLiteral("title"), adminRequestsText(AdminRequestsRules::statusTitle(status))},
                               {QStringLiteral("checked"), shown && shown->statusFilters.get().contains(status)}};
    }
    return entries;
}

QVariantList AdminRequestsScreen::typeMenu() const
{
    QVariantList entries;
    const AdminRequestsViewModel* shown = model();
    for (const MediaRequestMediaType type : {MediaRequestMediaType::movie, MediaRequestMediaType::show}) {
        entries << QVariantMap{{QStringLiteral("key"), adminRequestsText(rawValue(type))},
                               {QStringLiteral("title"), adminRequestsText(AdminRequestsRules::mediaTypeTitle(type))},
                               {QStringLiteral("checked"), shown && shown->mediaTypeFilters.get().contains(type)}};
    }
    return entries;
}

QString AdminRequestsScreen::searchText() const
{
    return QString::fromStdString(inputs_.browseState ? inputs_.browseState->requestQuery.get() : localText_);
}

// With a browse state the new text is only stored there and the watch set in the constructor
// signals it. The local text has no watch, so that branch compares and emits on its own.
void AdminRequestsScreen::setSearchText(const QString& text)
{
    const std::string next = text.toStdString();
    if (inputs_.browseState) {
        inputs_.browseState->requestQuery.set(next);
    } else if (next != localText_) {
        localText_ = next;
        Q_EMIT searchTextChanged();
    }
}

void AdminRequestsScreen::applyQuery()
{
    // The statuses and types come from the model and only the query from the search field, so
    // applying a search keeps the current filters.
    if (const AdminRequestsViewModel* shown = model(); shown && !isRetired()) {
        send(AdminRequestsAction::applyFilterSelections(searchText().toStdString(), shown->statusFilters.get(),
                                                        shown->mediaTypeFilters.get()));
    }
}

void AdminRequestsScreen::toggleStatus(const QString& key, bool on)
{
    const AdminRequestsViewModel* shown = model();
    // A key that names no status gives no value, and the call then ends without sending anything.
    const auto status = requestState<MediaRequestStatus>(key.toStdString());
    if (!shown || !status || isRetired()) {
        return;
    }
    // This is a copy, so the model's own set stays as it is until the model handles the action.
    auto statuses = shown->statusFilters.get();
    // With A and B applied, switching B off sends A alone, and switching A on again sends both
    // unchanged. The casts to void are there because insert and erase return different types,
    // which the conditional operator can't combine.
    on ? void(statuses.insert(*status)) : void(statuses.erase(*status));
    // Passes on the query already applied, not the search text, so words typed but not yet
    // submitted don't take effect through a menu click.
    send(AdminRequestsAction::applyFilterSelections(shown->query.get(), std::move(statuses), shown->mediaTypeFilters.get()));
}

void AdminRequestsScreen::toggleType(const QString& key, bool on)
{
    const AdminRequestsViewModel* shown = model();
    const auto type = mediaRequestMediaType(key.toStdString());
    if (!shown || !type || isRetired()) {
        return;
    }
    // Works as in toggleStatus: a copy of the applied types is edited, while query and statuses
    // are sent back unchanged.
    auto types = shown->mediaTypeFilters.get();
    on ? void(types.insert(*type)) : void(types.erase(*type));
    send(AdminRequestsAction::applyFilterSelections(shown->query.get(), shown->statusFilters.get(), std::move(types)));
}

void AdminRequestsScreen::clear()
{
    if (isRetired()) {
        return;
    }
    // This empties just the search field. The applied query stays in the model until the action
    // below replaces it.
    setSearchText(QString());
    send(AdminRequestsAction::applyFilterSelections(std::string(), {}, {}));
}

void AdminRequestsScreen::loadMore()
{
    const AdminRequestsViewModel* shown = model();
    // The check for rows must come before back(), which is undefined on an empty list. With rows
    // a, b and c, the id of c is sent, and the model decides whether a page is needed.
    if (shown && !isRetired() && !shown->requests.get().empty()) {
        send(AdminRequestsAction::loadNextPageIfNeeded(shown->requests.get().back().id()));
    }
}

void AdminRequestsScreen::select(const QString& itemId)
{
    const AdminRequestsViewModel* shown = model();
    if (!shown || !inputs_.onSelect || isRetired()) {
        return;
    }
    const std::string id = itemId.toStdString();
    const auto& requests = shown->requests.get();
    // The row is looked up in the current list because the page passes only an id. An id that is
    // no longer listed is ignored.
    const auto found = std::ranges::find_if(requests, [&](const MediaRequestSummary& row) { return row.id() == id; });
    if (found != requests.end()) {
        inputs_.onSelect(*found);
    }
}

void AdminRequestsScreen::updatePaging()
{
    const AdminRequestsViewModel* shown = model();
    const bool empty = !shown || shown->requests.get().empty();
    // Rows are required too: with an empty list this stays false even if the model reports further
    // pages.
    const bool more = shown && !empty && shown->canLoadMore();
    // Both properties share one signal, so a change in either one emits it, and a change in both
    // emits it once. The fields are set first so that handlers read the new values.
    if (more != canLoadMore_ || empty != isEmpty_) {
        canLoadMore_ = more;
        isEmpty_ = empty;
        Q_EMIT canLoadMoreChanged();
    }
}

} // namespace Vantrel::Desktop
