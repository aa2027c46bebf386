/*
 * Converts the analytics models' optional values into the QVariants, tiles and list roles that
 * several analytics screens share. Wording and formatting come from AdminAnalyticsPageRules; this
 * code adds the map keys and decides how absence looks to QML. Errors, metadata and records become
 * a null QVariant, whereas text fields become an empty string or a fallback text.
 */
#include "AdminAnalyticsScreenLinks.h"

#include "AdminAnalyticsPageRules.h"

#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"
#include "client/domain/entities/analytics/AdminContentInsights.h"
#include "client/domain/entities/analytics/AdminContentViewerPages.h"
#include "client/text/LocalizedText.h"
#include "desktop/bridge/QtValues.h"

#include <QtCore/QVariantMap>

namespace Vantrel::Desktop {

QVariant analyticsErrorText(const std::optional<std::string>& text)
{
    // An empty error text still gives a valid QVariant holding an empty string, which differs from
    // the null one for no error.
    return text ? QVariant(analyticsText(*text)) : QVariant();
}

QVariant analyticsMetadata(const std::optional<AdminAnalyticsPageMetadata>& metadata)
{
    if (!metadata) {
        return {};
    }
    // The "pageCount" key is present even when the count is unknown, with a null value. The casts
    // to qint64 give QVariant one fixed integer type, as std::int64_t is a different type on some
    // platforms.
    return QVariantMap{{QStringLiteral("page"), static_cast<qint64>(metadata->page)},
                       {QStringLiteral("pageCount"),
                        metadata->pageCount ? QVariant(static_cast<qint64>(*metadata->pageCount)) : QVariant()},
                       {QStringLiteral("total"), static_cast<qint64>(metadata->total)}};
}

QVariantList analyticsStatsMetrics(const std::optional<AdminContentAggregateStats>& stats)
{
    QVariantList tiles;
    if (!stats) {
        return tiles;
    }
    for (const AdminAnalyticsPageRules::Metric& metric : AdminAnalyticsPageRules::metrics(*stats)) {
        tiles.append(QVariantMap{{QStringLiteral("key"), analyticsText(metric.key)},
                                 {QStringLiteral("title"), analyticsText(metric.title)},
                                 {QStringLiteral("value"), analyticsText(metric.value)}});
    }
    return tiles;
}

QString analyticsStatsLastPlayed(const std::optional<AdminContentAggregateStats>& stats)
{
    if (!stats) {
        return {};
    }
    // Statistics without a play date say so in words; the empty text above is kept for missing
    // statistics.
    return analyticsText(stats->lastPlayedAt ? AdminAnalyticsPageRules::dateTime(*stats->lastPlayedAt)
                                             : LocalizedText::resolved("Not recorded"));
}

std::vector<ListRole<AdminContentViewerItem>> analyticsViewerRoles()
{
    // Each lambda declares QVariant as its return type so that all roles share one signature,
    // although their bodies yield QString.
    return {
        {"name", [](const AdminContentViewerItem& viewer) -> QVariant {
             return analyticsText(AdminAnalyticsPageRules::viewerName(viewer.userDisplayName, viewer.userEmail));
         }},
        {"userId", [](const AdminContentViewerItem& viewer) -> QVariant {
             return viewer.userID ? toQt(*viewer.userID) : QString();
         }},
        {"subtitle", [](const AdminContentViewerItem& viewer) -> QVariant {
             return viewer.lastPlayedAt ? analyticsText(AdminAnalyticsPageRules::dateTime(*viewer.lastPlayedAt)) : QString();
         }},
        {"runtimeText", [](const AdminContentViewerItem& viewer) -> QVariant {
             return viewer.runtimeMinute ? analyticsText(AdminAnalyticsPageRules::minutes(*viewer.runtimeMinute)) : QString();
         }},
    };
}

QVariant analyticsViewersRecord(const std::vector<AdminContentViewerItem>& viewers)
{
    // Without this check an empty list would be encoded as a record of its own. Null also results
    // when encoding fails, so it does not prove that there were no viewers.
    if (viewers.empty()) {
        return {};
    }
    return analyticsRecord(viewers);
}

} // namespace Vantrel::Desktop
