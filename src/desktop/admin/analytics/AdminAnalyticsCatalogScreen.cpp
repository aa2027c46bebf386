/*
 * Turns the movie and show lists of one content view model into rows for QML and passes the page's
 * requests on. Both sets of roles come from one template and differ in fallback title, source kind
 * and runtime. Load-more calls go to the model as actions, while opening a row goes to the
 * navigation callback. Which list is visible is kept apart from the model, in the shared browse
 * state if there is one, else in a local flag.
 */
#include "AdminAnalyticsCatalogScreen.h"

#include "AdminAnalyticsPageRules.h"

#include "client/presentation/admin/analytics/AdminAnalyticsText.h"
#include "client/text/LocalizedText.h"
#include "desktop/bridge/QtValues.h"

#include <QtCore/QVariantMap>

namespace Vantrel::Desktop {

namespace {

QString catalogText(const std::string& text) { return QString::fromStdString(text); }

// The lambdas keep the two pointers, not copies of the text, so callers must pass strings that
// outlive the roles, such as literals.
template <class Item>
std::vector<ListRole<Item>> catalogRoles(const char* untitled, const char* sourceKind, bool withRuntime)
{
    return {
        {"title", [untitled](const Item& item) -> QVariant {
             // Only an absent title gets the fallback; an empty one is shown as it is.
             return catalogText(item.title ? *item.title : LocalizedText::resolved(untitled));
         }},
        {"sourceKind", [sourceKind](const Item&) -> QVariant { return QString::fromLatin1(sourceKind); }},
        {"sourceId", [](const Item& item) -> QVariant { return toQt(item.id); }},
        {"runtimeText", [withRuntime](const Item& item) -> QVariant {
             // Lets the template compile for an item type without this field. A recorded runtime
             // of 0 still gets its text; only an absent one leaves the string empty.
             if constexpr (requires { item.totalRuntimeMinutes; }) {
                 if (withRuntime && item.totalRuntimeMinutes) {
                     const std::string minutes = AdminAnalyticsPageRules::minutes(*item.totalRuntimeMinutes);
                     return catalogText(AdminAnalyticsText::formatted("Recorded runtime: %@", {minutes}));
                 }
             }
             return QString();
         }},
        {"viewersText", [](const Item& item) -> QVariant {
             const std::string count = AdminAnalyticsPageRules::count(item.viewerCount);
             return catalogText(AdminAnalyticsText::formatted("Viewers %@", {count}));
         }},
        {"lastPlayedText", [](const Item& item) -> QVariant {
             const std::string date = item.lastPlayedAt ? AdminAnalyticsPageRules::abbreviatedDateTime(*item.lastPlayedAt)
                                                        : LocalizedText::resolved("Not recorded");
             return catalogText(AdminAnalyticsText::formatted("Last played %@", {date}));
         }},
        {"viewerCount", [](const Item& item) -> QVariant { return static_cast<double>(item.viewerCount.value_or(0)); }},
    };
}

} // namespace

std::vector<ListRole<AdminContentMovieListItem>> catalogMovieRoles()
{
    return catalogRoles<AdminContentMovieListItem>("Untitled", "libraryMovie", true);
}

std::vector<ListRole<AdminContentShowListItem>> catalogShowRoles()
{
    return catalogRoles<AdminContentShowListItem>("Untitled Show", "libraryShow", false);
}

QString catalogError(const std::optional<std::string>& text) { return text ? catalogText(*text) : QString(); }

AdminAnalyticsCatalogScreen::AdminAnalyticsCatalogScreen(std::shared_ptr<AdminAnalyticsContentViewModel> model,
                                                         ModelOwnership ownership, Navigate onNavigate,
                                                         std::shared_ptr<MacAdminBrowseState> browseState, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), onNavigate_(std::move(onNavigate)),
      browseState_(std::move(browseState))
{
    // With a shared state, this watch is what tells QML about a change, whether it came from
    // setShowsList or from elsewhere.
    if (browseState_) {
        watches_.add(browseState_->shows.observe([this](bool) { Q_EMIT showsListChanged(); }));
    }
}

bool AdminAnalyticsCatalogScreen::showsList() const { return browseState_ ? browseState_->shows.get() : localShowsList_; }

void AdminAnalyticsCatalogScreen::setShowsList(bool shows)
{
    // No signal is emitted here for the shared state, since the constructor's watch does that. The
    // local flag has no watch, so it compares and emits by itself.
    if (browseState_) {
        browseState_->shows.set(shows);
    } else if (localShowsList_ != shows) {
        localShowsList_ = shows;
        Q_EMIT showsListChanged();
    }
}

void AdminAnalyticsCatalogScreen::loadMoreMovies()
{
    // The emptiness check must come before back(), which is undefined on an empty list.
    if (const auto* model = this->model(); model && !model->movies.items->empty()) {
        send(AdminAnalyticsContentAction::loadMoviesNextPageIfNeeded(model->movies.items->back().id));
    }
}

void AdminAnalyticsCatalogScreen::loadMoreShows()
{
    if (const auto* model = this->model(); model && !model->shows.items->empty()) {
        send(AdminAnalyticsContentAction::loadShowsNextPageIfNeeded(model->shows.items->back().id));
    }
}

void AdminAnalyticsCatalogScreen::openMovie(const QString& itemId)
{
    // An id that doesn't parse, or a missing callback, makes the click do nothing.
    if (const auto id = detail::uuidFrom(itemId); id && onNavigate_) {
        onNavigate_(AdminNavigationRoute::analyticsMovieDetail(*id));
    }
}

void AdminAnalyticsCatalogScreen::openShow(const QString& itemId)
{
    if (const auto id = detail::uuidFrom(itemId); id && onNavigate_) {
        onNavigate_(AdminNavigationRoute::analyticsShowDetail(*id));
    }
}

} // namespace Vantrel::Desktop
