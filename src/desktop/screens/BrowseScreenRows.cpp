/*
 * Maps catalog items and library metrics to the values QML delegates read. One template builds the
 * poster roles for movies and shows, which differ just in item type and fallback title. Library
 * status goes through the metric rules first, then has its labels localized before conversion for
 * QML.
 */
#include "desktop/screens/BrowseScreenRows.h"

#include "desktop/bridge/LocalizedText.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/components/DetailValues.h"
#include "desktop/screens/BrowsePageRules.h"

#include <boost/uuid/uuid_io.hpp>

#include <utility>

namespace Vantrel::Desktop {

namespace {

template <class Item>
std::vector<ListRole<Item>> posterRoles(const char* fallback)
{
    // The lambda keeps the bare pointer, so the fallback must outlive the roles; the callers pass
    // string literals.
    return {{"title", [fallback](const Item& item) -> QVariant {
                 // The fallback replaces an absent title; a title that is present but empty stays
                 // empty.
                 return item.title ? toQt(*item.title) : localizedText(fallback);
             }},
            {"posterPath", [](const Item& item) -> QVariant {
                 return item.images ? toQt(item.images->primaryPosterPath) : QString();
             }},
            {"titleId", [](const Item& item) -> QVariant { return identifierText(item.id); }}};
}

QVariantList metricsValue(const std::vector<BrowsePages::LibraryMetric>& metrics)
{
    std::vector<MacLibraryStatusMetric> shown;
    shown.reserve(metrics.size());
    for (const BrowsePages::LibraryMetric& metric : metrics) {
        // The label key is resolved here, because the target struct carries finished text rather
        // than a key.
        shown.push_back({metric.id, localizedText(metric.labelKey).toStdString(), metric.value});
    }
    return libraryMetricsForQml(shown);
}

} // namespace

QVariant optionalText(const std::optional<std::string>& text)
{
    return text ? QVariant(QString::fromStdString(*text)) : QVariant();
}

QString identifierText(const std::optional<boost::uuids::uuid>& id)
{
    return id ? toQt(*id) : QString();
}

std::vector<ListRole<MovieListItem>> moviePosterRoles()
{
    return posterRoles<MovieListItem>("Movie");
}

std::vector<ListRole<ShowListItem>> showPosterRoles()
{
    return posterRoles<ShowListItem>("Show");
}

QVariantList movieLibraryMetricsValue(const std::optional<LibraryStatus>& status)
{
    return metricsValue(BrowsePages::movieLibraryMetrics(status));
}

QVariantList showLibraryMetricsValue(const std::optional<LibraryStatus>& status)
{
    return metricsValue(BrowsePages::showLibraryMetrics(status));
}

} // namespace Vantrel::Desktop
