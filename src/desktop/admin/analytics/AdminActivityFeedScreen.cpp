/*
 * Puts the activity model in the form the feed page binds to. The model's items are grouped by day
 * through the page rules, flattened into rows with a heading on each day's first row, and set on
 * the `entries_` list again whenever the items change. Free functions project the other model
 * fields to Qt values. In the other direction, filter clicks become actions carrying a whole new
 * filter set, and opening a row passes its entry to the selection callback.
 */
#include "AdminActivityFeedScreen.h"

#include "AdminActivityPageRules.h"

#include "desktop/bridge/QtValues.h"
#include "desktop/views/UtilityScreenStyle.h"

#include <QtCore/QVariantMap>
#include <QtGui/QColor>

#include <algorithm>
#include <utility>

namespace Vantrel::Desktop {

namespace {

namespace ActivityRules = AdminActivityPageRules;

// Finds the filter by comparing ids, the same ids `filterOptions` puts in each option's "value". A
// string that matches no id gives none, which the callers treat as nothing to do.
std::optional<AdminActivityFeedFilter> activityFilterNamed(const QString& value)
{
    for (const AdminActivityFeedFilter filter : AdminActivityFeedFilters::allCases) {
        if (value == QLatin1String(AdminActivityFeedFilters::id(filter).data(),
                                   static_cast<qsizetype>(AdminActivityFeedFilters::id(filter).size()))) {
            return filter;
        }
    }
    return std::nullopt;
}

QString activityQt(const std::string& text) { return QString::fromStdString(text); }

// The weak pointer is taken by value so that it lives in the coroutine's frame. Once locked,
// `model` keeps the screen model alive until the awaited load is done; if the model is already
// gone, the task ends without submitting anything.
Architecture::Task<void> loadActivityFeed(std::weak_ptr<AdminAnalyticsActivityViewModel> weak)
{
    if (auto model = weak.lock()) {
        co_await model->submitActionAndWait(AdminAnalyticsActivityAction::load());
    }
}

Architecture::Task<void> activityFeedNothing() { co_return; }

} // namespace

// Flattens the day groups into one list. `position` indexes `items`, not the rows, and goes into
// the row's id together with the entry's own id.
std::vector<AdminActivityFeedRow> activityFeedRows(const std::vector<AdminActivityItem>& items)
{
    std::vector<AdminActivityFeedRow> rows;
    rows.reserve(items.size());
    for (const ActivityRules::Day& day : ActivityRules::days(items)) {
        std::string heading = ActivityRules::dayHeading(day.date);
        for (const std::size_t position : day.items) {
            const AdminActivityItem& item = items[position];
            // `std::exchange` hands the heading to the day's first row and leaves an empty string
            // for the rest: a day with positions 0 and 2 gives one row with the heading, then one
            // without.
            rows.push_back({detail::keyText(item.id, position), item, std::exchange(heading, std::string())});
        }
    }
    return rows;
}

std::vector<IdListModel<AdminActivityFeedRow>::Role> activityFeedRoles()
{
    using Row = AdminActivityFeedRow;
    return {
        {"heading", [](const Row& row) -> QVariant { return activityQt(row.heading); }},
        {"title", [](const Row& row) -> QVariant { return activityQt(ActivityRules::title(row.item)); }},
        {"episode", [](const Row& row) -> QVariant { return activityQt(ActivityRules::episode(row.item).value_or("")); }},
        {"metadata", [](const Row& row) -> QVariant { return activityQt(ActivityRules::metadata(row.item)); }},
        {"typeTitle", [](const Row& row) -> QVariant { return activityQt(ActivityRules::typeTitle(row.item.type)); }},
        {"time", [](const Row& row) -> QVariant {
             return row.item.occurredAt ? activityQt(ActivityRules::timeOfDay(*row.item.occurredAt)) : QString();
         }},
        {"symbol", [](const Row& row) -> QVariant { return QString::fromLatin1(ActivityRules::symbol(row.item.type).data()); }},
        {"lightTint", [](const Row& row) -> QVariant { return activityTintColor(ActivityRules::tint(row.item), false); }},
        {"darkTint", [](const Row& row) -> QVariant { return activityTintColor(ActivityRules::tint(row.item), true); }},
    };
}

// The two palettes use different sources: dark looks up a system colour by name, light takes the
// fixed components. Movie progress, for example, is the system "blue" in dark and (0, 87, 184) in
// light.
QVariant activityTintColor(const AdminActivityPageRules::Tint& tint, bool dark)
{
    if (tint.secondary) {
        return {};
    }
    if (dark) {
        return UtilityScreenStyle::systemColor(QString::fromLatin1(tint.darkSystemColor.data(),
                                                                   static_cast<qsizetype>(tint.darkSystemColor.size())),
                                               true);
    }
    return QColor(tint.red, tint.green, tint.blue);
}

QVariantList activityErrorGroups(const std::vector<AdminActivityErrorGroup>& groups)
{
    QVariantList list;
    for (const AdminActivityErrorGroup& group : groups) {
        // A group has no message to fall back on, so none is passed for the title; its count picks
        // the singular or plural wording. The count goes out as a double, the number type of QML's
        // JavaScript.
        list << QVariantMap{
            {QStringLiteral("key"), activityQt(group.key)},
            {QStringLiteral("title"), activityQt(ActivityRules::errorTitle(group.key, group.title, std::nullopt, group.count))},
            {QStringLiteral("count"), static_cast<double>(group.count)},
            {QStringLiteral("countText"), activityQt(ActivityRules::capturedEvents(group.count))},
        };
    }
    return list;
}

// The ids come out in the set's own order, that of the filter values, whatever order they were
// clicked in.
QStringList activitySelectedFilters(const std::set<AdminActivityFeedFilter>& filters)
{
    QStringList values;
    for (const AdminActivityFeedFilter filter : filters) {
        const std::string_view id = AdminActivityFeedFilters::id(filter);
        values << QString::fromLatin1(id.data(), static_cast<qsizetype>(id.size()));
    }
    return values;
}

QString activityFilterSummary(const std::set<AdminActivityFeedFilter>& filters)
{
    return activityQt(ActivityRules::filterSummary(filters));
}

QVariant activityNextPage(const std::optional<std::int64_t>& page)
{
    // The cast names the 64-bit type `QVariant` has a constructor for, as `std::int64_t` is a
    // different type on some platforms.
    return page ? QVariant(static_cast<qlonglong>(*page)) : QVariant();
}

AdminActivityFeedScreen::AdminActivityFeedScreen(std::shared_ptr<AdminAnalyticsActivityViewModel> model,
                                                 ModelOwnership ownership, Select onSelect, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), onSelect_(std::move(onSelect)),
      entries_(activityFeedRoles(), this)
{
    // `this->` is needed because the parameter `model` hides the method and has already been moved
    // from. The rows are set once here for the items the model already holds; the observer then
    // replaces them on later changes. Without a model the list stays empty.
    if (AdminAnalyticsActivityViewModel* shown = this->model()) {
        entries_.setRows(activityFeedRows(*shown->items));
        watches_.add(shown->items.observe(
            [this](const std::vector<AdminActivityItem>& items) { entries_.setRows(activityFeedRows(items)); }));
    }
}

QVariantList AdminActivityFeedScreen::filterOptions()
{
    QVariantList options;
    for (const AdminActivityFeedFilter filter : AdminActivityFeedFilters::allCases) {
        const std::string_view id = AdminActivityFeedFilters::id(filter);
        options << QVariantMap{{QStringLiteral("value"), QString::fromLatin1(id.data(), static_cast<qsizetype>(id.size()))},
                               {QStringLiteral("title"), activityQt(AdminActivityFeedFilters::title(filter))}};
    }
    return options;
}

bool AdminActivityFeedScreen::filterChecked(const QString& value) const
{
    const AdminAnalyticsActivityViewModel* shown = model();
    const std::optional<AdminActivityFeedFilter> filter = activityFilterNamed(value);
    return shown && filter && ActivityRules::filterChecked(*shown->selectedFilters, *filter);
}

// Sends nothing when the model is gone, the id is unknown, or the click would change nothing
// ("all" with an empty selection). The menu row itself does not switch: its check mark comes from
// the model's selection through `filterChecked`.
void AdminActivityFeedScreen::clickFilter(const QString& value)
{
    const AdminAnalyticsActivityViewModel* shown = model();
    const std::optional<AdminActivityFeedFilter> filter = activityFilterNamed(value);
    if (!shown || !filter) {
        return;
    }
    if (auto next = ActivityRules::filtersAfterClick(*shown->selectedFilters, *filter)) {
        send(AdminAnalyticsActivityAction::setFilters(std::move(*next)));
    }
}

// Unlike a click on "all", this sends the empty set even when no filter is set.
void AdminActivityFeedScreen::clearFilters() { send(AdminAnalyticsActivityAction::setFilters({})); }

void AdminActivityFeedScreen::open(const QString& itemId)
{
    const std::string key = itemId.toStdString();
    const auto& rows = entries_.rows();
    const auto found = std::ranges::find_if(rows, [&](const AdminActivityFeedRow& row) { return row.id == key; });
    if (found != rows.end() && onSelect_ && model()) {
        // The callback gets a reference into the list's rows, so code that keeps the entry beyond
        // the call must copy it.
        onSelect_(found->item);
    }
}

Architecture::ViewLifecycleBinding AdminActivityFeedScreen::makeLifecycleBinding()
{
    // The model has no lifecycle actions: each appearance submits `load` and waits for it.
    std::weak_ptr<AdminAnalyticsActivityViewModel> weak = weakModel();
    return Architecture::ViewLifecycleBinding(activityFeedNothing, [weak] { return loadActivityFeed(weak); },
                                              activityFeedNothing);
}

} // namespace Vantrel::Desktop
