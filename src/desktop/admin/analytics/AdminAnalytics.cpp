/*
 * Forwards QML's layout and load-more questions to the Qt-free page rules, converting only the
 * loosely typed page count on the way.
 */
#include "AdminAnalytics.h"

#include "AdminAnalyticsPageRules.h"

#include "desktop/bridge/QtValues.h"

namespace Vantrel::Desktop {

AdminAnalytics::AdminAnalytics(QObject* parent) : QObject(parent) {}

int AdminAnalytics::overviewColumns(double width) { return AdminAnalyticsPageRules::overviewColumns(width); }

int AdminAnalytics::metricColumns(double width) { return AdminAnalyticsPageRules::metricColumns(width); }

bool AdminAnalytics::hasMore(qint64 page, const QVariant& pageCount, qint64 total, qint64 loadedCount)
{
    // Stays empty when the QVariant holds no whole number, so the rule sees an unknown page count,
    // not 0.
    std::optional<std::int64_t> count;
    if (const auto known = detail::wholeNumber(pageCount)) {
        count = static_cast<std::int64_t>(*known);
    }
    return AdminAnalyticsPageRules::hasMore(page, count, total, loadedCount);
}

} // namespace Vantrel::Desktop
