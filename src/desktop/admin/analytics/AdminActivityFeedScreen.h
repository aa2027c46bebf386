#pragma once

#include "AdminActivityPageRules.h"

#include "client/presentation/admin/analytics/AdminAnalyticsActivityViewModel.h"
#include "client/presentation/admin/console/AdminNavigationRoute.h"
#include "desktop/bridge/IdListModel.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/screens/BrowseScreenRows.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

/// One row of the feed: an entry, with the heading of its day when it is the day's first.
struct AdminActivityFeedRow {
    std::string id;
    AdminActivityItem item;
    /// The day's heading on its first row; empty on the others.
    std::string heading;
    bool operator==(const AdminActivityFeedRow&) const = default;
};

/// The feed's rows in day order: each calendar day of the entries (the process's zone), its
/// entries in list order, the first one carrying the day's heading.
std::vector<AdminActivityFeedRow> activityFeedRows(const std::vector<AdminActivityItem>& items);
/// A row's roles: "heading", "title", "episode" (empty for none), "metadata", "typeTitle",
/// "time" (the time of day; empty without one), "symbol", "lightTint" and "darkTint" (colours;
/// null for an unknown entry, which takes the secondary text colour).
std::vector<IdListModel<AdminActivityFeedRow>::Role> activityFeedRoles();
/// A tint as a colour: the system colour in a dark palette, the fixed one in a light one; null
/// for the secondary text colour.
QVariant activityTintColor(const AdminActivityPageRules::Tint& tint, bool dark);
/// The error breakdown: maps of "key", "title" (the group's readable title), "count" (a number)
/// and "countText" ("3 captured events").
QVariantList activityErrorGroups(const std::vector<AdminActivityErrorGroup>& groups);
/// The selected filters' ids ("movies", …).
QStringList activitySelectedFilters(const std::set<AdminActivityFeedFilter>& filters);
QString activityFilterSummary(const std::set<AdminActivityFeedFilter>& filters);
QVariant activityNextPage(const std::optional<std::int64_t>& page);

/// The activity feed's adapter, over the model the console's store keeps. Every appearance of
/// its page submits `load` and waits for it (the model loads the first page once). The filter
/// menu's rows show the model's selection and never switch themselves: a click sends the
/// complete new set.
class AdminActivityFeedScreen : public VANTREL_SCREEN_ADAPTER(AdminAnalyticsActivityViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the console's pages.")
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_FIELD(bool, isLoadingMore, isLoadingMore)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QStringList, selectedFilters, selectedFilters, activitySelectedFilters)
    VANTREL_PROJECTED_FIELD(QString, filterSummary, selectedFilters, activityFilterSummary)
    VANTREL_PROJECTED_FIELD(QVariantList, errorGroups, errorGroups, activityErrorGroups)
    VANTREL_PROJECTED_FIELD(QVariant, nextPageToLoad, nextPageToLoad, activityNextPage)
    VANTREL_ACTION(load, AdminAnalyticsActivityAction::load())
    VANTREL_ACTION(refresh, AdminAnalyticsActivityAction::refresh())
    VANTREL_ACTION1(loadNextPage, AdminAnalyticsActivityAction::loadNextPage, std::int64_t)
    /// {value, title} of each filter, in menu order ("all" first).
    Q_PROPERTY(QVariantList filterOptions READ filterOptions CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* entries READ entries CONSTANT FINAL)

public:
    using Navigate = std::function<void(const AdminNavigationRoute&)>;
    using Select = std::function<void(const AdminActivityItem&)>;

    AdminActivityFeedScreen(std::shared_ptr<AdminAnalyticsActivityViewModel> model, ModelOwnership ownership,
                            Select onSelect, QObject* parent = nullptr);

    static QVariantList filterOptions();
    IdListModelBase* entries() noexcept { return &entries_; }

    /// Whether the menu row of `value` shows checked: "all" while no filter is set.
    Q_INVOKABLE bool filterChecked(const QString& value) const;
    /// A click on the menu row of `value`: sends the complete new set (for "all" the empty set,
    /// and nothing while no filter is set).
    Q_INVOKABLE void clickFilter(const QString& value);
    /// Sends the empty set.
    Q_INVOKABLE void clearFilters();
    /// Opens the entry of the row `itemId`.
    Q_INVOKABLE void open(const QString& itemId);

protected:
    Architecture::ViewLifecycleBinding makeLifecycleBinding() override;

private:
    Select onSelect_;
    IdListModel<AdminActivityFeedRow> entries_;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
