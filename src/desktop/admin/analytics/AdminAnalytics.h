#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

namespace Vantrel::Desktop {

/// The analytics pages' layout and load-more rules for QML (singleton `AdminAnalytics`), from
/// `AdminAnalyticsPageRules`.
class AdminAnalytics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AdminAnalytics(QObject* parent = nullptr);

    Q_INVOKABLE static int overviewColumns(double width);
    Q_INVOKABLE static int metricColumns(double width);
    /// "Load more" for a page, a page count (a number, or null / undefined when unknown), a total
    /// and the items loaded.
    Q_INVOKABLE static bool hasMore(qint64 page, const QVariant& pageCount, qint64 total, qint64 loadedCount);
};

} // namespace Vantrel::Desktop
